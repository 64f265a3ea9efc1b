#pragma once

// The items the main window adds to its plot's menu itself, as the menu names them. The data
// items, "Step by" and "Sound" are named by their own classes.
namespace PlotMenu {

inline constexpr const char* Copy = "Copy";
inline constexpr const char* Save = "Save...";
inline constexpr const char* Highlight = "Highlight the step";
inline constexpr const char* Words = "The run in words";
inline constexpr const char* Code = "The code";
inline constexpr const char* CostsAgainstN = "Costs against n";
// The four side by side, on whatever data the plot shows.
inline constexpr const char* Race = "Race the four on this data";

} // namespace PlotMenu
