#include "values.h"

#include "random.h"

#include <algorithm>
#include <numeric>
#include <utility>

ValueArray Values(ValueCount, 0);

namespace {

int SizeOf(const ValueArray& values) {
    return static_cast<int>(values.size());
}

// Draws each value anew until it differs from all before it. The values drawn so far are
// marked, so that 100,000 values take a moment rather than minutes; the draws are the same.
void DrawPermutation(ValueArray& values) {
    const int size = SizeOf(values);
    std::vector<bool> drawn(static_cast<std::size_t>(size), false);
    for (int i = 0; i < size; ++i) {
        do
            values[i] = Random(size);
        while (drawn[static_cast<std::size_t>(values[i])]);
        drawn[static_cast<std::size_t>(values[i])] = true;
    }
}

// In order, but with one pair swapped in each stretch of 30, a few places apart; fewer values
// make one stretch, with the pair nearer.
void DrawNearlySorted(ValueArray& values) {
    std::iota(values.begin(), values.end(), 0);
    const int size = SizeOf(values);
    const int stretch = std::min(30, size);
    const int reach = std::min(4, stretch - 1);
    for (int base = 0; base + stretch <= size; base += stretch) {
        const int i = base + Random(stretch - reach - 1);
        const int j = i + 1 + Random(reach);
        std::swap(values[i], values[j]);
    }
}

std::string_view Trimmed(std::string_view text) {
    const auto first = text.find_first_not_of(' ');
    if (first == std::string_view::npos)
        return {};
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

} // namespace

ValueArray RandomValues(int size) {
    Randomize();
    ValueArray values(static_cast<std::size_t>(size));
    DrawPermutation(values);
    return values;
}

ValueArray MakeValues(Shape shape, std::uint64_t seed, int size) {
    RandSeed(seed);
    ValueArray values(static_cast<std::size_t>(size));
    switch (shape) {
    case Shape::Random:
        DrawPermutation(values);
        break;
    case Shape::NearlySorted:
        DrawNearlySorted(values);
        break;
    case Shape::Sorted:
        std::iota(values.begin(), values.end(), 0);
        break;
    case Shape::Reversed:
        for (int i = 0; i < size; ++i)
            values[i] = size - 1 - i;
        break;
    case Shape::OrganPipe:
        // The even values rise over the first half, the odd ones fall over the second; an odd
        // count gives the first half the one more.
        for (int i = 0; i < size; ++i)
            values[i] = i < (size + 1) / 2 ? 2 * i : 2 * (size - 1 - i) + 1;
        break;
    }
    return values;
}

ValueList ReadValueList(std::string_view text) {
    const std::string range = " is not a whole number from 0 to " + std::to_string(LargestOwnValue);
    ValueArray values;
    std::size_t from = 0;
    for (;;) {
        const std::size_t comma = text.find(',', from);
        const std::string_view item =
            Trimmed(text.substr(from, comma == std::string_view::npos ? text.npos : comma - from));
        const std::string place = std::to_string(values.size() + 1);
        if (item.empty())
            return {std::nullopt, "item " + place + " is empty"};
        // Three digits at most, so that no number is too long to read.
        const bool digits = item.size() <= 3 &&
                            std::ranges::all_of(item, [](char c) { return c >= '0' && c <= '9'; });
        if (!digits)
            return {std::nullopt, "item " + place + ", '" + std::string(item) + "'," + range};
        values.push_back(std::stoi(std::string(item)));
        if (comma == std::string_view::npos)
            break;
        from = comma + 1;
    }
    const auto count = static_cast<int>(values.size());
    if (count < FewestValues || count > ValueCount)
        return {std::nullopt, "the list takes " + std::to_string(FewestValues) + " to " +
                                  std::to_string(ValueCount) + " values, not " +
                                  std::to_string(count)};
    return {std::move(values), {}};
}

std::string ValueListText(std::span<const std::int32_t> values) {
    std::string text;
    for (std::size_t i = 0; i < values.size(); ++i) {
        if (i > 0)
            text += ',';
        text += std::to_string(values[i]);
    }
    return text;
}

std::span<std::int32_t> ValuesUpTo(std::span<std::int32_t> a, int high) {
    const int size = static_cast<int>(a.size());
    return a.first(static_cast<std::size_t>(std::clamp(high + 1, 0, size)));
}

std::span<std::int32_t> ValuesFromTo(std::span<std::int32_t> a, int lo, int hi) {
    const int size = static_cast<int>(a.size());
    const int first = std::clamp(lo, 0, size);
    return ValuesUpTo(a.subspan(static_cast<std::size_t>(first)), std::min(hi, size - 1) - first);
}
