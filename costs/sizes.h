#pragma once

#include <string>
#include <string_view>
#include <vector>

// The fewest and the most values a sweep of costs measures a sort on.
inline constexpr int FewestCostValues = 2;
inline constexpr int MostCostValues = 100000;

// The sizes a sweep takes, as --sizes reads them: values "10,100,1000", a range "2..300", a
// doubling range "16..65536:x2", or any of them joined by commas. Either the sizes, in rising
// order, each once, or one line that names the bad item.
struct SizeList {
    std::vector<int> sizes;
    std::string fault;
};
SizeList ReadSizes(std::string_view text);
