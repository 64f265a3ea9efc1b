/*
 * Checks the JSON text that a run's trace is written as, one object a line, against the run log it
 * was made from. For each sort and several start arrays, the run is logged, written out as text,
 * parsed back with Qt's JSON classes and replayed on a plain array. A cursor over the log moves
 * along in step with the replay, so the two states can be compared after each event, and the event
 * counts are compared at the end. A last test pins the exact wording of one small insertion sort
 * trace, which parsing would not notice.
 */
#include "event_tally.h"
#include "run_log.h"
#include "run_trace.h"
#include "shapes.h"
#include "sort_table.h"

#include <QByteArray>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QList>
#include <gtest/gtest.h>
#include <ostream>
#include <string>
#include <vector>

namespace {

using Values = std::vector<std::int32_t>;

// Gives one object for each non-empty line; the newline that ends the text leaves an empty last
// piece, which is skipped. A line that fails to parse is reported and still adds an empty object,
// so the lines after it keep their places.
QList<QJsonObject> ReadLines(const std::string& text) {
    QList<QJsonObject> lines;
    for (const QByteArray& line : QByteArray::fromStdString(text).split('\n')) {
        if (line.isEmpty())
            continue;
        QJsonParseError error;
        const QJsonDocument document = QJsonDocument::fromJson(line, &error);
        EXPECT_EQ(error.error, QJsonParseError::NoError)
            << error.errorString().toStdString() << ": " << line.toStdString();
        EXPECT_TRUE(document.isObject());
        lines << document.object();
    }
    return lines;
}

// An element that is not an integer reads as 0, which is toInt's default.
Values Numbers(const QJsonArray& array) {
    Values values;
    for (const QJsonValue& value : array)
        values.push_back(value.toInt());
    return values;
}

std::vector<std::string> Texts(const QJsonArray& array) {
    std::vector<std::string> texts;
    for (const QJsonValue& value : array)
        texts.push_back(value.toString().toStdString());
    return texts;
}

// `sort` is an index into the sort table, counted from 0.
struct Case {
    int sort;
    Values start;
};

// GoogleTest finds this by argument-dependent lookup and uses it to describe a case's parameter.
void PrintTo(const Case& c, std::ostream* out) {
    *out << SortAt(c.sort)->item << " on " << c.start.size() << " values";
}

std::vector<Case> AllCases() {
    std::vector<Case> cases;
    for (int sort = 0; sort < SortCount; ++sort) {
        cases.push_back({sort, ShapeOf(Shape::Random, 8)});
        cases.push_back({sort, ShapeOf(Shape::Reversed, 17)});
        cases.push_back({sort, ShapeOf(Shape::Random, 300)});
        // Repeated values, so that comparisons of equal values can come up too.
        cases.push_back({sort, {2, 0, 2, 1, 0, 2, 1}});
    }
    return cases;
}

// The position of an event's value, which the state there must hold; -1 for one held aside.
int PositionOf(const QJsonValue& at) {
    return at.isNull() ? -1 : at.toInt();
}

class EveryTrace : public testing::TestWithParam<Case> {};

// Read back by a JSON parser and played event by event on its own start data, a trace gives
// the log's state after every event, each event's values and results, the log's counts, and a
// line and variables wherever the listing ties the event to one.
TEST_P(EveryTrace, PlayedBackGivesTheLogsStatesAndCounts) {
    const Case& c = GetParam();
    const SortEntry& sort = SortTable()[static_cast<std::size_t>(c.sort)];
    const RunLog log = LogRun(c.sort, c.start);
    RunTrace trace(log, sort);
    const QList<QJsonObject> lines = ReadLines(trace.Text());
    // The header line and then one line for each event. It is an assertion because the header and
    // the line numbers used below rely on it.
    ASSERT_EQ(static_cast<std::size_t>(lines.size()), log.EventCount() + 1);

    const QJsonObject& head = lines.front();
    EXPECT_EQ(head["sort"].toString().toStdString(), sort.item);
    Values state = Numbers(head["data"].toArray());
    EXPECT_EQ(state, c.start);
    const std::vector<std::string> code = Texts(head["code"].toArray());
    const std::vector<std::string> variables = Texts(head["variables"].toArray());
    ASSERT_EQ(code.size(), sort.code->lines.size());
    for (std::size_t k = 0; k < code.size(); ++k)
        EXPECT_EQ(code[k], sort.code->lines[k]);
    EXPECT_EQ(variables.size(), sort.code->variables.size());

    RunCursor cursor(log);
    SortCounts counts;
    for (qsizetype k = 1; k < lines.size(); ++k) {
        const QJsonObject& line = lines[k];
        SCOPED_TRACE(QJsonDocument(line).toJson(QJsonDocument::Compact).toStdString());
        const std::string event = line["event"].toString().toStdString();
        const QJsonArray at = line["at"].toArray();
        const Values values = Numbers(line["values"].toArray());
        // Each value named at a position is the one the state holds there.
        for (qsizetype v = 0; v < at.size() && event != "write"; ++v) {
            // A write is left out above because its line gives the new value, while the state
            // still holds the old one at that position.
            if (const int p = PositionOf(at[v]); p >= 0) {
                EXPECT_EQ(state.at(static_cast<std::size_t>(p)),
                          values.at(static_cast<std::size_t>(v)));
            }
        }
        if (event == "compare") {
            ++counts.comparisons;
            // The result is that of the first value against the second: 27 and 38 give "less".
            const char* result = values[0] < values[1]    ? "less"
                                 : values[0] == values[1] ? "equal"
                                                          : "greater";
            EXPECT_EQ(line["result"].toString().toStdString(), result);
        } else if (event == "swap") {
            ++counts.swaps;
            // The swap comes after the check above, since its line names the values as they stood
            // before it.
            std::swap(state.at(static_cast<std::size_t>(at[0].toInt())),
                      state.at(static_cast<std::size_t>(at[1].toInt())));
        } else if (event == "write") {
            ++counts.writes;
            state.at(static_cast<std::size_t>(at[0].toInt())) = values.at(0);
        } else if (event == "bit") {
            ++counts.bitTests;
            // The bit is counted from the lowest: value 5 with bit 1 gives (5 >> 1) & 1 = 0.
            EXPECT_EQ(line["result"].toInt(), (values.at(0) >> line["bit"].toInt()) & 1);
        } else {
            ASSERT_EQ(event, "step");
            ++counts.steps;
            // Steps are numbered from 1, so the count is raised before it is compared.
            EXPECT_EQ(line["step"].toInt(), counts.steps);
        }
        cursor.MoveTo(static_cast<std::size_t>(k));
        ASSERT_TRUE(std::ranges::equal(state, cursor.State()));
        // A listing that is only an outline ties no event to a line, so both keys must be absent,
        // not just empty.
        if (sort.code->outline) {
            EXPECT_FALSE(line.contains("line"));
            EXPECT_FALSE(line.contains("vars"));
            continue;
        }
        // Listing lines count from 1; a missing key reads as 0 and fails the first check.
        const int number = line["line"].toInt();
        EXPECT_GE(number, 1);
        EXPECT_LE(number, static_cast<int>(code.size()));
        // An event may give only some of the header's variables, but none that the header lacks.
        for (const QString& name : line["vars"].toObject().keys())
            EXPECT_NE(std::ranges::find(variables, name.toStdString()), variables.end());
    }
    EXPECT_EQ(counts, log.Totals());
}

INSTANTIATE_TEST_SUITE_P(SortsAndData, EveryTrace, testing::ValuesIn(AllCases()));

// The example a reader of the trace first meets: insertion sort's first comparison and swap.
TEST(Trace, InsertionSortsFirstEventsReadAsTheListingSays) {
    const Values start{38, 27, 43};
    const RunLog log = LogRun(*SortNamed("insertion"), start);
    RunTrace trace(log, *SortAt(*SortNamed("insertion")));
    // Searching backwards from position 0 can match only at the start, so this compares the
    // header's beginning and leaves the rest of the listing open.
    EXPECT_EQ(trace.Head().rfind("{\"sort\": \"InsertionSort\", \"data\": [38, 27, 43], "
                                 "\"code\": [\"for i ← 1 to H\", ",
                                 0),
              0u);
    // Values follow the order of the positions: position 1 holds 27 and position 0 holds 38.
    EXPECT_EQ(trace.EventLine(0), "{\"event\": \"compare\", \"at\": [1, 0], \"values\": [27, 38], "
                                  "\"result\": \"less\", \"line\": 3, \"vars\": {\"i\": 1, "
                                  "\"j\": 1}}\n");
    EXPECT_EQ(trace.EventLine(1), "{\"event\": \"swap\", \"at\": [1, 0], \"values\": [27, 38], "
                                  "\"line\": 4, \"vars\": {\"i\": 1, \"j\": 1}}\n");
    // The step ends outside the inner loop, so `j` is no longer among the variables.
    EXPECT_EQ(trace.EventLine(2), "{\"event\": \"step\", \"step\": 1, \"line\": 6, \"vars\": "
                                  "{\"i\": 1}}\n");
}

} // namespace
