/*
 * Turns a sweep's rows into chart lines with legends. CostLines groups the rows by sort and shape,
 * averages the chosen cost at each size and passes the points to FitUpperHalf, which fits a
 * straight line to their logarithms. On the way each run's count is held against ClosedCount, and
 * one mismatch ends the line's claim to be exact. LegendText then words the finished line.
 */
#include "fit.h"

#include "sort_table.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

// The counts of the table's sorts that no data changes, as closed formulas of n; none for the
// rest.
std::optional<std::int64_t> ClosedCount(std::string_view sort, Cost cost, std::int64_t n) {
    // A name outside the table, such as a script's, has no formula, so its line can't be exact.
    const auto item = SortNamed(sort);
    const SortEntry* entry = item ? SortAt(*item) : nullptr;
    if (!entry)
        return std::nullopt;
    const std::string_view name = entry->name;
    if (cost == Cost::Steps && entry->rule.count)
        return entry->rule.count(static_cast<int>(n));
    if (name == "bubble" && cost == Cost::Comparisons)
        return n * (n - 1) / 2;
    if (name == "shaker" && cost == Cost::Comparisons) {
        // n / 2 + 1 cycles, cycle t comparing n - 1 - t pairs each way.
        const std::int64_t cycles = n / 2 + 1;
        // For n = 5 there are 3 cycles of 4, 3 and 2 pairs each way: 2 * (3 * 4 - 3) = 18.
        return 2 * (cycles * (n - 1) - cycles * (cycles - 1) / 2);
    }
    if (name == "selection" && cost == Cost::Comparisons)
        return n * (n + 1) / 2;
    if (name == "selection" && cost == Cost::Swaps)
        return n;
    return std::nullopt;
}

} // namespace

std::optional<CostFit> FitUpperHalf(std::span<const std::pair<int, double>> points) {
    std::vector<std::pair<double, double>> logs;
    // Zero has no logarithm, so such points are dropped before the upper half is chosen.
    for (const auto& [n, cost] : points)
        if (cost > 0)
            logs.emplace_back(std::log(static_cast<double>(n)), std::log(cost));
    if (logs.size() < 2)
        return std::nullopt;
    // The second bound keeps at least two points: of 3 points the last 2 are fitted, of 5 the last
    // 3.
    const std::size_t from = std::min(logs.size() / 2, logs.size() - 2);
    const auto count = static_cast<double>(logs.size() - from);
    double meanX = 0;
    double meanY = 0;
    for (std::size_t i = from; i < logs.size(); ++i) {
        meanX += logs[i].first / count;
        meanY += logs[i].second / count;
    }
    double sxx = 0;
    double sxy = 0;
    for (std::size_t i = from; i < logs.size(); ++i) {
        sxx += (logs[i].first - meanX) * (logs[i].first - meanX);
        sxy += (logs[i].first - meanX) * (logs[i].second - meanY);
    }
    // Points that all share one n have no spread, and the slope would divide by zero.
    if (sxx <= 0)
        return std::nullopt;
    const double exponent = sxy / sxx;
    // The line's intercept is the logarithm of the factor. Points (10, 50) and (100, 5000) give
    // the slope ln 100 / ln 10 = 2 and the factor 50 / 10^2 = 0.5.
    return CostFit{std::exp(meanY - exponent * meanX), exponent};
}

std::vector<CostLine> CostLines(std::span<const CostRow> rows, Cost cost) {
    std::vector<CostLine> lines;
    // Per line: the sum and number of runs at each size, in the order the sizes come.
    std::vector<std::vector<std::pair<int, std::pair<double, int>>>> sums;
    for (const CostRow& row : rows) {
        // `lines` and `sums` grow together, so one index serves both.
        std::size_t at = 0;
        while (at < lines.size() && (lines[at].sort != row.sort || lines[at].shape != row.shape))
            ++at;
        if (at == lines.size()) {
            lines.push_back({row.sort, row.shape, cost, {}, std::nullopt, true});
            sums.emplace_back();
        }
        // Skipped only after the line exists, so a sort without any counts still gets its place in
        // the chart.
        if (!row.counts)
            continue;
        lines[at].sorted = lines[at].sorted && row.sorted;
        const std::int64_t value = CostOf(*row.counts, cost);
        // A cost without a formula compares unequal to any value, so it clears the flag too.
        if (ClosedCount(row.sort, cost, row.n) != value)
            lines[at].exact = false;
        auto& line = sums[at];
        // Only the last size is looked at, so a line's rows of one size must come one after
        // another, as the sweep gives them.
        if (line.empty() || line.back().first != row.n)
            line.push_back({row.n, {0.0, 0}});
        line.back().second.first += static_cast<double>(value);
        ++line.back().second.second;
    }
    for (std::size_t i = 0; i < lines.size(); ++i) {
        for (const auto& [n, sum] : sums[i])
            lines[i].points.emplace_back(n, sum.first / sum.second);
        lines[i].fit = FitUpperHalf(lines[i].points);
        // The flag starts true, and without this a line whose rows were all skipped would stay
        // exact.
        lines[i].exact = lines[i].exact && !lines[i].points.empty();
    }
    return lines;
}

namespace {

// The legend's words before whether the runs sorted.
std::string LegendFitText(const CostLine& line, bool withShape) {
    std::string text = line.sort;
    if (withShape)
        text += std::string(", ") + ShapeName(line.shape);
    const bool none = std::ranges::all_of(line.points, [](const auto& p) { return p.second == 0; });
    // all_of holds for an empty list too; a line without points must read "no fit", not that it
    // counted none.
    if (none && !line.points.empty()) {
        std::string name = CostName(line.cost);
        std::ranges::replace(name, '-', ' ');
        return text + ": no " + name;
    }
    if (!line.fit)
        return text + ": no fit";
    // A factor of 0.034 keeps both its figures, where two decimals would show 0.03.
    char fit[64];
    // Two decimals, or two figures where the factor is below one tenth.
    std::snprintf(fit, sizeof fit,
                  line.fit->factor >= 0.095 ? "%.2f \u00B7 n^%.2f" : "%.2g \u00B7 n^%.2f",
                  line.fit->factor, line.fit->exponent);
    text += std::string(": ") + fit;
    if (line.exact)
        text += ", exact";
    return text;
}

} // namespace

std::string LegendText(const CostLine& line, bool withShape) {
    const std::string unsorted = line.sorted ? "" : ", not sorted";
    return LegendFitText(line, withShape) + unsorted;
}
