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

std::unique_ptr<TableWriter> MakeTableWriter(TableFormat format, std::ostream& out);

// The CSV's first line.
inline constexpr std::string_view CostCsvHeader =
    "sort,data,n,seed,steps,comparisons,swaps,writes,bit_tests";
