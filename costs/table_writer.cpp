/*
 * Writes a sweep's rows as CSV, JSON or Markdown, with one writer class for each format behind
 * TableWriter. MakeTableWriter picks the class; the caller then calls Begin, Row for each result
 * and End. The writers share the helpers that turn a row's seed, counts and order into text, and
 * each call flushes the stream. They hold the stream by reference, so it must outlive them.
 */
#include "table_writer.h"

#include <cstdio>

namespace {

// The order must match CountAt's and that of the count names in CostCsvHeader, or numbers land
// under the wrong heading.
constexpr const char* CountColumns[] = {"steps", "comparisons", "swaps", "writes", "bit_tests"};

// The column is not checked: it must be 0 to 4, and a new count needs the loops' limit of 5 raised
// in all three writers.
std::int64_t CountAt(const SortCounts& counts, int column) {
    const std::int64_t all[] = {counts.steps, counts.comparisons, counts.swaps, counts.writes,
                                counts.bitTests};
    return all[column];
}

// Empty for a shape that draws no values, which leaves the CSV field or Markdown cell blank.
std::string SeedText(const CostRow& row) {
    return row.seed ? std::to_string(*row.seed) : std::string();
}

std::string CountText(const CostRow& row, int column) {
    return row.counts ? std::to_string(CountAt(*row.counts, column)) : "skipped";
}

// A field as CSV takes it: quoted where it holds a comma, a quote or a line break.
std::string SortedText(const CostRow& row) {
    // A skipped row still carries the default `sorted` of true, so the counts are asked first.
    return row.counts ? (row.sorted ? "yes" : "no") : "";
}

// Quotes inside a quoted field are doubled: a"b,c becomes "a""b,c".
std::string CsvField(const std::string& text) {
    if (text.find_first_of(",\"\n\r") == std::string::npos)
        return text;
    std::string quoted = "\"";
    for (char c : text) {
        if (c == '"')
            quoted += '"';
        quoted += c;
    }
    return quoted + '"';
}

std::string JsonString(const std::string& text) {
    std::string quoted = "\"";
    for (char c : text) {
        if (c == '"' || c == '\\') {
            quoted += '\\';
            quoted += c;
        } else if (static_cast<unsigned char>(c) < 0x20) {
            // Six characters and the closing null fit in the eight bytes.
            char escape[8];
            std::snprintf(escape, sizeof escape, "\\u%04x", c);
            quoted += escape;
        } else {
            quoted += c;
        }
    }
    return quoted + '"';
}

// Rows are complete lines and nothing closes the table, so the output is well formed after any
// row.
class CsvWriter : public TableWriter {
public:
    CsvWriter(std::ostream& out, bool sorted) : m_out(out), m_sorted(sorted) {}
    void Begin() override {
        // The extra heading and the extra field in Row hang on the same flag, which keeps the
        // columns even.
        m_out << CostCsvHeader << (m_sorted ? ",sorted" : "") << '\n' << std::flush;
    }
    void Row(const CostRow& row) override {
        m_out << CsvField(row.sort) << ',' << ShapeName(row.shape) << ',' << row.n << ','
              << SeedText(row);
        for (int column = 0; column < 5; ++column)
            m_out << ',' << CountText(row, column);
        if (m_sorted)
            m_out << ',' << SortedText(row);
        m_out << '\n' << std::flush;
    }
    void End() override { m_out << std::flush; }

private:
    std::ostream& m_out;
    bool m_sorted;
};

// An array of one object a row, one a line.
class JsonWriter : public TableWriter {
public:
    JsonWriter(std::ostream& out, bool sorted) : m_out(out), m_sorted(sorted) {}
    void Begin() override { m_out << '[' << std::flush; }
    void Row(const CostRow& row) override {
        // The separator goes before a row, not after it, since no row knows whether another
        // follows; this way the last one has no trailing comma.
        m_out << (m_first ? "\n" : ",\n") << "{\"sort\":" << JsonString(row.sort) << ",\"data\":\""
              << ShapeName(row.shape) << "\",\"n\":" << row.n
              << ",\"seed\":" << (row.seed ? SeedText(row) : "null");
        // A skipped count is null rather than the word "skipped", so the value is a number
        // wherever there is one.
        for (int column = 0; column < 5; ++column)
            m_out << ",\"" << CountColumns[column]
                  << "\":" << (row.counts ? CountText(row, column) : "null");
        m_out << ",\"skipped\":" << (row.counts ? "false" : "true");
        if (m_sorted)
            m_out << ",\"sorted\":" << (row.counts ? (row.sorted ? "true" : "false") : "null");
        m_out << '}' << std::flush;
        m_first = false;
    }
    // The array is closed only here, so End is needed after a stopped sweep too. Without rows the
    // output is "[]".
    void End() override { m_out << (m_first ? "]\n" : "\n]\n") << std::flush; }

private:
    std::ostream& m_out;
    bool m_sorted;
    bool m_first = true;
};

// The table needs its heading and the line of dashes below it to have equally many columns, so the
// optional column is added to both in Begin and to each row.
class MarkdownWriter : public TableWriter {
public:
    MarkdownWriter(std::ostream& out, bool sorted) : m_out(out), m_sorted(sorted) {}
    void Begin() override {
        m_out << "| sort | data | n | seed |";
        for (const char* column : CountColumns)
            m_out << ' ' << column << " |";
        // A colon after the dashes aligns a column to the right, as the numbers are; the text
        // columns go without.
        m_out << (m_sorted ? " sorted |" : "") << "\n| --- | --- | ---: | ---: |";
        for (std::size_t column = 0; column < std::size(CountColumns); ++column)
            m_out << " ---: |";
        m_out << (m_sorted ? " --- |" : "") << '\n' << std::flush;
    }
    void Row(const CostRow& row) override {
        m_out << "| " << row.sort << " | " << ShapeName(row.shape) << " | " << row.n << " | "
              << SeedText(row) << " |";
        for (int column = 0; column < 5; ++column)
            m_out << ' ' << CountText(row, column) << " |";
        if (m_sorted)
            m_out << ' ' << SortedText(row) << " |";
        m_out << '\n' << std::flush;
    }
    void End() override { m_out << std::flush; }

private:
    std::ostream& m_out;
    bool m_sorted;
};

} // namespace

// The match is exact, so "CSV" gives none.
std::optional<TableFormat> TableFormatNamed(std::string_view name) {
    if (name == "csv")
        return TableFormat::Csv;
    if (name == "json")
        return TableFormat::Json;
    if (name == "markdown")
        return TableFormat::Markdown;
    return std::nullopt;
}

std::unique_ptr<TableWriter> MakeTableWriter(TableFormat format, std::ostream& out,
                                             bool sortedColumn) {
    switch (format) {
    case TableFormat::Csv:
        return std::make_unique<CsvWriter>(out, sortedColumn);
    case TableFormat::Json:
        return std::make_unique<JsonWriter>(out, sortedColumn);
    // Markdown leaves the switch for the return below, so the function ends in a return for any
    // value.
    case TableFormat::Markdown:
        break;
    }
    return std::make_unique<MarkdownWriter>(out, sortedColumn);
}
