#pragma once

// What a race is fair by: every sort does the same amount of it in each frame.
enum class RaceMeasure { Comparisons, Swaps };

// A race holds two to six of the table's sorts.
inline constexpr int FewestRacers = 2;
inline constexpr int MostRacers = 6;
