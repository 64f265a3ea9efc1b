#pragma once

#include "sweep.h"

#include <memory>
#include <optional>
#include <ostream>
#include <string_view>

enum class TableFormat { Csv, Json, Markdown };

// "csv", "json" or "markdown".
std::optional<TableFormat> TableFormatNamed(std::string_view name);

// Writes rows as they come: Begin once, Row for each, End once, each written at once so that
// a sweep stopped early leaves a whole table of the rows so far.
class TableWriter {
public:
    virtual ~TableWriter() = default;
    virtual void Begin() = 0;
    virtual void Row(const CostRow& row) = 0;
    virtual void End() = 0;
};

// With `sortedColumn`, as for a table that holds sorts of one's own, each row ends with whether
// its run left the values sorted: "yes" or "no" (true or false in JSON), empty where skipped.
std::unique_ptr<TableWriter> MakeTableWriter(TableFormat format, std::ostream& out,
                                             bool sortedColumn = false);

// The CSV's first line.
inline constexpr std::string_view CostCsvHeader =
    "sort,data,n,seed,steps,comparisons,swaps,writes,bit_tests";
