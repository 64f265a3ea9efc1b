#pragma once

#include "script_choice.h"
#include "sweep.h"
#include "table_writer.h"

#include <QString>
#include <QStringList>
#include <cstdint>
#include <optional>
#include <vector>

// What `sortvis --costs` measures and writes; the defaults are --costs alone.
struct CostsOptions {
    // Table items, in the order given; all of them when not given. An item past the table's,
    // SortCount + k, is the script `scripts[k]`.
    std::vector<int> sorts;
    std::vector<ScriptChoice> scripts;
    std::vector<int> sizes;
    std::vector<Shape> shapes{Shape::Random};
    std::uint64_t seed = 1;
    int runs = 1;
    TableFormat format = TableFormat::Csv;
    // A chart of the rows, .png or .svg; none when empty.
    QString plot;
    Cost cost = Cost::Comparisons;
    std::int64_t budget = DefaultCostBudget;
};

// The sizes --costs takes without --sizes.
inline constexpr const char* DefaultCostSizes = "16..65536:x2";

// Whether the arguments ask for --costs, which takes a command line of its own.
bool AsksForCosts(const QStringList& arguments);

// Either the options, or the text for stdout (status 0, after --help) or stderr (status 2, one
// line of bad input).
struct CostsCommandLine {
    std::optional<CostsOptions> options;
    int exitStatus = 0;
    QString output;
};
CostsCommandLine ParseCostsCommandLine(const QStringList& arguments);
