#pragma once

#include "sweep.h"

#include <optional>
#include <span>
#include <string>
#include <vector>

// A cost's growth as a · n^b, fitted by least squares on log n and log cost.
struct CostFit {
    double factor = 0;
    double exponent = 0;
};

// The fit over the upper half of the sizes, (n, cost) in rising n, of the points whose cost is
// above zero; none with fewer than two such points among them.
std::optional<CostFit> FitUpperHalf(std::span<const std::pair<int, double>> points);

// One line of a chart: a sort on a shape, its cost at each size measured, averaged over the
// seeds, and its fit.
struct CostLine {
    std::string sort;
    Shape shape = Shape::Random;
    Cost cost = Cost::Comparisons;
    std::vector<std::pair<int, double>> points;
    std::optional<CostFit> fit;
    // The count is the same closed formula of n at every size, whatever the data.
    bool exact = false;
    // Every run counted left its values sorted.
    bool sorted = true;
};

// The rows' lines for `cost`, in the order their sorts and shapes first come; skipped rows
// give no point.
std::vector<CostLine> CostLines(std::span<const CostRow> rows, Cost cost);

// "BubbleSort: 0.50 · n^2.00, exact", with the shape where the chart shows several:
// "BubbleSort, sorted: ..."; "RadixSort: no comparisons" where it counted none, and "no fit"
// where fewer than two sizes counted any. A line of runs that did not all sort ends with ", not
// sorted".
std::string LegendText(const CostLine& line, bool withShape);
