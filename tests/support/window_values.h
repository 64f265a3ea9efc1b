#pragma once

#include "shapes.h"
#include "values.h"

#include <cstdint>

// The window's values set as its "Random" sets them, for tests that drive the window or read
// its values.
inline void GenerateValues() {
    Values = RandomValues();
}

inline void GenerateValues(Shape shape, std::uint64_t seed) {
    Values = MakeValues(shape, seed);
}
