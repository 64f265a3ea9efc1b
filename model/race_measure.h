#pragma once

// What a race is fair by: every sort does the same amount of it in each frame.
enum class RaceMeasure { Comparisons, Swaps };
