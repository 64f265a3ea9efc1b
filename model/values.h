#pragma once

#include "shapes.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// The number of values when none is asked for, and the most there can be: one per pixel column
// of the plot, and one pixel row per possible value.
inline constexpr int ValueCount = 300;
// The fewest values a run can take.
inline constexpr int FewestValues = 2;
// The largest value a list of one's own may hold.
inline constexpr int LargestOwnValue = 999;

// Values in positions 0 .. size - 1; the shapes make a permutation of 0 .. size - 1, a list of
// one's own any whole numbers from 0 to LargestOwnValue, repeats allowed.
using ValueArray = std::vector<std::int32_t>;

// The values the main window shows; only the window assigns them. ValueCount zeros before the
// first generation.
extern ValueArray Values;

// A fresh random permutation of `size` values, re-seeding the generator first.
ValueArray RandomValues(int size = ValueCount);

// A permutation of the given shape. The shapes that draw seed the generator with `seed` first,
// so the same seed always gives the same values.
ValueArray MakeValues(Shape shape, std::uint64_t seed, int size = ValueCount);

// A list of one's own values, as the command line and the dialog take it: "38,27,43", spaces
// around an item allowed. Either the values, or one line that names the bad item.
struct ValueList {
    std::optional<ValueArray> values;
    std::string fault;
};
ValueList ReadValueList(std::string_view text);

// The values as ReadValueList takes them: "38,27,43".
std::string ValueListText(std::span<const std::int32_t> values);

// a[0 .. high], the first high + 1 values, never more than the array holds: none for a high
// below 0.
std::span<std::int32_t> ValuesUpTo(std::span<std::int32_t> a, int high);

// a[lo .. hi], within the array: none where lo is past hi. A sort of the stretch alone takes
// the same steps as one bounded to it inside the whole array: its indices are only shifted by
// lo.
std::span<std::int32_t> ValuesFromTo(std::span<std::int32_t> a, int lo, int hi);
