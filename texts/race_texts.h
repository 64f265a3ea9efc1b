#pragma once

#include <QString>
#include <cstddef>

// The race window's own words: its menu's items after the run's keys, its plots' names for a
// screen reader, and what a saved frame is called.
namespace race_texts {

inline constexpr const char* BySwapsItem = "Race by swaps";
inline constexpr const char* SortsMenu = "Sorts";
inline constexpr const char* CopyItem = "Copy";
inline constexpr const char* SaveItem = "Save...";
inline constexpr const char* HighlightItem = "Highlight the step";
inline constexpr const char* MarksItem = "Show the pointers and values";
inline constexpr const char* SaveTitle = "Save the race";
// What the race plays, for the player's title of its frames.
inline constexpr const char* RunName = "Race";

// "Plot of QuickSort": the plot of the racer of that name.
QString PlotName(const QString& racer);
// "race-frame-12.png": the name a save of frame `frame` offers.
QString FrameFileName(std::size_t frame);

} // namespace race_texts
