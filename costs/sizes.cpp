/*
 * Parses the text of --sizes into a rising list without repeats. ReadSizes cuts the text at its
 * commas and ReadItem adds each item's sizes to the shared list, checking numbers with
 * WholeNumber. The first bad item ends the reading, and its fault is returned with no sizes.
 */
#include "sizes.h"

#include <algorithm>
#include <charconv>
#include <optional>

namespace {

// A whole number of at most nine digits, so that none overflows.
std::optional<long> WholeNumber(std::string_view text) {
    if (text.empty() || text.size() > 9)
        return std::nullopt;
    long value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // from_chars stops at the first character that is no digit, so "12a" is caught by where it
    // ended. It does accept a minus sign, hence the test for negative values.
    if (error != std::errc() || end != text.data() + text.size() || value < 0)
        return std::nullopt;
    return value;
}

std::string Quoted(std::string_view item) {
    return "'" + std::string(item) + "'";
}

std::string OutOfRange(std::string_view item) {
    return "--sizes: " + Quoted(item) + " is not a whole number from " +
           std::to_string(FewestCostValues) + " to " + std::to_string(MostCostValues);
}

// One item: "n", "a..b" or "a..b:xk". Returns the fault, empty when the item is good.
std::string ReadItem(std::string_view item, std::vector<int>& sizes) {
    // The first two dots split the item: "2...5" leaves ".5" as its end, which is refused as a
    // number.
    const auto dots = item.find("..");
    if (dots == std::string_view::npos) {
        const auto n = WholeNumber(item);
        if (!n || *n < FewestCostValues || *n > MostCostValues)
            return OutOfRange(item);
        sizes.push_back(static_cast<int>(*n));
        return {};
    }
    std::string_view to = item.substr(dots + 2);
    // Zero stands for a range that goes up by one.
    long factor = 0;
    if (const auto colon = to.find(':'); colon != std::string_view::npos) {
        const std::string_view by = to.substr(colon + 1);
        const auto k = by.starts_with('x') ? WholeNumber(by.substr(1)) : std::nullopt;
        // A factor of 1 would never move the loop below past its first size.
        if (!k || *k < 2)
            return "--sizes: the range " + Quoted(item) + " grows by x2, x3, ..., not " +
                   Quoted(by);
        factor = *k;
        to = to.substr(0, colon);
    }
    const std::string_view from = item.substr(0, dots);
    // Tested before the numbers, so "..5" is called an empty range rather than a number out of
    // range.
    if (from.empty() || to.empty())
        return "--sizes: the range " + Quoted(item) + " is empty";
    const auto low = WholeNumber(from);
    const auto high = WholeNumber(to);
    if (!low || *low < FewestCostValues || *low > MostCostValues)
        return OutOfRange(from);
    if (!high || *high < FewestCostValues || *high > MostCostValues)
        return OutOfRange(to);
    if (*low > *high)
        return "--sizes: the range " + Quoted(item) + " runs backwards";
    // The upper end is taken only when a step lands on it: "16..100:x2" gives 16, 32 and 64.
    for (long n = *low; n <= *high; n = factor ? n * factor : n + 1)
        sizes.push_back(static_cast<int>(n));
    return {};
}

} // namespace

SizeList ReadSizes(std::string_view text) {
    SizeList list;
    std::size_t from = 0;
    for (int place = 1;; ++place) {
        const std::size_t comma = text.find(',', from);
        const std::string_view item =
            text.substr(from, comma == std::string_view::npos ? text.npos : comma - from);
        // Empty text fails as item 1, and a trailing comma as in "10," fails as item 2.
        if (item.empty())
            return {{}, "--sizes: item " + std::to_string(place) + " is empty"};
        if (std::string fault = ReadItem(item, list.sizes); !fault.empty())
            return {{}, fault};
        if (comma == std::string_view::npos)
            break;
        from = comma + 1;
    }
    std::ranges::sort(list.sizes);
    // unique drops only neighbours that are equal, so the sort must come first: "2..4,3" reads as
    // 2, 3, 4, 3, sorts to 2, 3, 3, 4 and ends as 2, 3, 4.
    const auto repeats = std::ranges::unique(list.sizes);
    list.sizes.erase(repeats.begin(), repeats.end());
    return list;
}
