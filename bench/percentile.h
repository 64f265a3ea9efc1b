#pragma once

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <vector>

// The value at fraction `p` of the sorted figures, the nearest rank: 0.5 the median, 0.99 the
// 99th percentile.
inline double Percentile(std::vector<double> v, double p) {
    std::sort(v.begin(), v.end());
    const auto rank = static_cast<std::size_t>(std::ceil(p * static_cast<double>(v.size())));
    return v[std::clamp<std::size_t>(rank, 1, v.size()) - 1];
}
