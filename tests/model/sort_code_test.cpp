/*
 * Checks sort listings against recorded runs. A run's log pairs each event with a place, that is a
 * line number and the variables' values there; the first parameterized test evaluates the array
 * indexes written on that line with those values and compares them with the event's own positions.
 * A small recursive-descent evaluator does the arithmetic. The second parameterized test runs the
 * same cases and compares the pointers with the events. The plain tests cover the library sorts'
 * outlines, the places kept when a log is cut and refilled, and the form of the listings.
 */
#include "event_tally.h"
#include "run_log.h"
#include "shapes.h"
#include "sort_cases.h"
#include "sort_code.h"
#include "sort_table.h"

#include <cctype>
#include <gtest/gtest.h>
#include <map>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace {

using Values = std::vector<std::int32_t>;
using Names = std::map<std::string, std::int32_t, std::less<>>;

// Reads a listing's index expression, such as "j − h" or "(lo + hi) div 2", with the values
// of its names; none when it names one that has no value there.
class Expression {
public:
    // Keeps a view of the text and a reference to the names, so both must outlive the object.
    Expression(std::string_view text, const Names& names) : m_text(text), m_names(names) {}

    // Good for one call, since m_at is not reset. Text left over after the sum, such as a stray
    // bracket, gives none even when the part before it had a value.
    std::optional<std::int32_t> Value() {
        const auto value = Sum();
        Space();
        return m_at == m_text.size() ? value : std::nullopt;
    }

private:
    void Space() {
        while (m_at < m_text.size() && m_text[m_at] == ' ')
            ++m_at;
    }
    // Leading spaces are consumed even without a match; the token is consumed only on a match.
    // Sizes are in bytes, which lets the multi-byte signs − and · work as tokens.
    bool Take(std::string_view token) {
        Space();
        if (m_text.substr(m_at, token.size()) != token)
            return false;
        m_at += token.size();
        return true;
    }
    // Groups from the left: with j = 7 and h = 2, "j − h − 1" goes 7, 5, 4. After a missing value
    // the parsing goes on, so the text is still consumed, but the result stays none.
    std::optional<std::int32_t> Sum() {
        auto value = Product();
        for (;;) {
            if (Take("+")) {
                const auto next = Product();
                value = value && next ? std::optional(*value + *next) : std::nullopt;
            } else if (Take("−")) {
                const auto next = Product();
                value = value && next ? std::optional(*value - *next) : std::nullopt;
            } else {
                return value;
            }
        }
    }
    // Binds tighter than Sum because Sum takes whole products as its operands. With lo = 3 and hi
    // = 8, "(lo + hi) div 2" is 11 / 2 = 5, the fraction dropped; a zero divisor gives none.
    std::optional<std::int32_t> Product() {
        auto value = Term();
        for (;;) {
            if (Take("·")) {
                const auto next = Term();
                value = value && next ? std::optional(*value * *next) : std::nullopt;
            } else if (Take("div")) {
                const auto next = Term();
                value = value && next && *next != 0 ? std::optional(*value / *next) : std::nullopt;
            } else {
                return value;
            }
        }
    }
    std::optional<std::int32_t> Term() {
        Space();
        if (Take("(")) {
            const auto value = Sum();
            return Take(")") ? value : std::nullopt;
        }
        // A name or number ends at the first character that is not a letter or digit. The cast is
        // needed because the bytes of − and · may be negative as char, which isalnum does not
        // accept.
        std::size_t end = m_at;
        while (end < m_text.size() && std::isalnum(static_cast<unsigned char>(m_text[end])))
            ++end;
        const std::string_view word = m_text.substr(m_at, end - m_at);
        m_at = end;
        // Reached at the end of the text or at a sign with no operand before it; a leading minus
        // is not read as a negation.
        if (word.empty())
            return std::nullopt;
        if (std::isdigit(static_cast<unsigned char>(word.front())))
            return std::stoi(std::string(word));
        const auto found = m_names.find(word);
        return found != m_names.end() ? std::optional(found->second) : std::nullopt;
    }

    std::string_view m_text;
    const Names& m_names;
    std::size_t m_at = 0;
};

// The positions a line names, A[...] after A[...], read with the variables' values; a
// position it cannot read is -2, which no event names.
std::vector<std::int32_t> PositionsNamed(std::string_view line, const Names& names) {
    // Positions come in the order of the text, which callers rely on: "A[j + 1] ← A[j]" with j = 4
    // gives 5, then 4.
    std::vector<std::int32_t> positions;
    for (std::size_t at = line.find("A["); at != std::string_view::npos;
         at = line.find("A[", at + 1)) {
        // An index holds at most one pair of brackets' worth of text: no A[...] inside.
        const std::size_t end = line.find(']', at);
        const auto value = Expression(line.substr(at + 2, end - at - 2), names).Value();
        positions.push_back(value.value_or(-2));
    }
    return positions;
}

// The filter reads through sort.code, so the entries it is given need a listing.
std::vector<SortCase> AllCases() {
    std::vector<Values> starts;
    for (Shape shape : Shapes)
        for (int size : {2, 3, 8, 17, 300})
            starts.push_back(ShapeOf(shape, size));
    // The library's work is tied to no line: see below.
    return EverySortOn(starts, [](const SortEntry& sort) { return !sort.code->outline; });
}

bool Has(std::string_view text, std::string_view part) {
    return text.find(part) != std::string_view::npos;
}

bool IsOneOf(std::int32_t position, const std::vector<std::int32_t>& named) {
    return std::ranges::find(named, position) != named.end();
}

class EveryListedSort : public testing::TestWithParam<SortCase> {};

// Every event is made by one line of the listing, the line that does what the event does, on
// the positions that the line's variables name there.
TEST_P(EveryListedSort, MakesEachEventOnTheLineThatDoesIt) {
    const SortCase& c = GetParam();
    const SortEntry& sort = SortTable()[static_cast<std::size_t>(c.sort)];
    // Asserted before the reference below is bound through the pointer.
    ASSERT_NE(sort.code, nullptr);
    const SortCode& code = *sort.code;
    // Slot v holds the value of variables[v], so a listing cannot have more variables than there
    // are slots.
    ASSERT_LE(code.variables.size(), std::size_t{SortPlace::Slots});
    const RunLog log = LogRun(c.sort, c.start);
    const auto high = static_cast<std::int32_t>(c.start.size()) - 1;
    for (std::size_t k = 0; k < log.EventCount(); ++k) {
        const RunEvent event = log.Event(k);
        const SortPlace place = log.PlaceAt(k);
        SCOPED_TRACE(sort.item + (" event " + std::to_string(k)));
        // Lines count from 1; both bounds are asserted before the subtraction and the indexing
        // below.
        ASSERT_GE(place.line, 1);
        ASSERT_LE(place.line, static_cast<int>(code.lines.size()));
        const std::string_view line = code.lines[static_cast<std::size_t>(place.line - 1)];
        SCOPED_TRACE(std::string(line));
        // Built anew for each event, so no value lingers from an earlier one. For 8 values, H is 7
        // and n is 8.
        Names names{{"H", high}, {"n", high + 1}};
        // An unset variable stays out of the names, so an index that uses it reads as -2 and
        // matches no event, rather than passing on a made-up number.
        for (std::size_t v = 0; v < SortPlace::Slots; ++v) {
            if (v >= code.variables.size()) {
                EXPECT_EQ(place.vars[v], SortPlace::Unset) << "a slot no variable names";
            } else if (place.vars[v] != SortPlace::Unset) {
                names[code.variables[v]] = place.vars[v];
            }
        }
        const std::vector<std::int32_t> named = PositionsNamed(line, names);
        switch (event.kind) {
        case RunEvent::Kind::StepEnd:
            EXPECT_EQ(line.substr(line.find_first_not_of(' ')), "step");
            break;
        case RunEvent::Kind::Comparison:
            EXPECT_TRUE(Has(line, " < "));
            // A held side has no position in the array; it is checked by value or by the line's
            // wording below.
            for (std::int32_t position : {event.i, event.j}) {
                if (position != RunEvent::Held) {
                    EXPECT_TRUE(IsOneOf(position, named)) << position;
                }
            }
            // Uses at() so that a pivot without a value throws and fails the test, where
            // operator[] would insert a zero.
            if (event.i == RunEvent::Held && Has(line, "pivot")) {
                EXPECT_EQ(event.x, names.at("pivot"));
            }
            if (event.j == RunEvent::Held && Has(line, "pivot")) {
                EXPECT_EQ(event.y, names.at("pivot"));
            }
            if (event.i == RunEvent::Held || event.j == RunEvent::Held) {
                EXPECT_TRUE(Has(line, "pivot") || Has(line, "B[")) << "a value held aside";
            }
            break;
        case RunEvent::Kind::Swap:
            ASSERT_TRUE(Has(line, "swap A[")) << line;
            // Both the count and the order matter: the event's i is the first position written on
            // the line, j the second.
            ASSERT_EQ(named.size(), 2u);
            EXPECT_EQ(event.i, named[0]);
            EXPECT_EQ(event.j, named[1]);
            break;
        case RunEvent::Kind::Write:
            // The array must be the target: in "B[k] ← A[i]" the A[ comes after the arrow and the
            // check fails. The first position is then the one written, and later ones are sources.
            ASSERT_TRUE(Has(line, "] ←") && line.find("A[") < line.find("] ←"));
            ASSERT_FALSE(named.empty());
            EXPECT_EQ(event.i, named[0]);
            break;
        case RunEvent::Kind::BitTest:
            ASSERT_TRUE(Has(line, "bit b of A["));
            // For a bit test y carries the number of the bit, not a value from the array.
            EXPECT_EQ(event.y, names.at("b"));
            ASSERT_EQ(named.size(), 1u);
            EXPECT_EQ(event.i, named[0]);
            break;
        }
        // EXPECT failures do not end the loop, so this stops at the first bad event instead of
        // repeating the failure for the rest of the run.
        if (HasFailure())
            return;
    }
}

// Applies to both TEST_P bodies of the suite, including the one defined further down, since they
// are joined by suite name at registration.
INSTANTIATE_TEST_SUITE_P(SortsAndData, EveryListedSort, testing::ValuesIn(AllCases()));

// The pointers under the plot show where each event acts: every comparison, swap, write and
// bit test on the array reads or stores at a position one of the listing's position variables
// holds, and every pointer is a position variable within the array.
TEST_P(EveryListedSort, PointsAtAPositionOfEachEvent) {
    const SortCase& c = GetParam();
    const SortCode& code = *SortTable()[static_cast<std::size_t>(c.sort)].code;
    // Names are compared as string_view, because comparing the char pointers would compare
    // addresses.
    for (const char* name : code.positions)
        EXPECT_TRUE(std::ranges::any_of(code.variables,
                                        [&](const char* v) { return std::string_view(v) == name; }))
            << name << " is no variable";
    const RunLog log = LogRun(c.sort, c.start);
    PlaceCursor places(log);
    for (std::size_t k = 0; k < log.EventCount(); ++k) {
        const RunEvent event = log.Event(k);
        // Skips events that touch no array element, such as a comparison with both sides held.
        if (event.kind == RunEvent::Kind::StepEnd || (event.i < 0 && event.j < 0))
            continue;
        const std::vector<CodePointer> pointers = PointersAt(code, places.At(k), c.start.size());
        for (const CodePointer& pointer : pointers) {
            ASSERT_GE(pointer.at, 0);
            ASSERT_LT(static_cast<std::size_t>(pointer.at), c.start.size());
            ASSERT_TRUE(std::ranges::any_of(code.positions, [&](const char* p) {
                return std::string_view(p) == pointer.name;
            }));
        }
        // One match is enough: a swap of 3 and 7 passes with a pointer at either. A negative side
        // cannot match, since the pointers were asserted to be at 0 or above.
        EXPECT_TRUE(std::ranges::any_of(
            pointers, [&](const CodePointer& p) { return p.at == event.i || p.at == event.j; }))
            << SortTable()[static_cast<std::size_t>(c.sort)].item << " event " << k;
    }
}

TEST(LibrarySortCode, IsAnOutlineWhoseEventsHaveNoLineNorVariables) {
    for (const char* name : {"std-sort", "std-stable-sort"}) {
        SCOPED_TRACE(name);
        const int sort = *SortNamed(name);
        const SortCode& code = *SortAt(sort)->code;
        EXPECT_TRUE(code.outline);
        EXPECT_TRUE(code.variables.empty());
        EXPECT_TRUE(Has(code.lines.back(), "tied to no line"));
        const RunLog log = LogRun(sort, ShapeOf(Shape::Random, 300));
        // Without events the loop below would pass while checking nothing.
        ASSERT_GT(log.EventCount(), 0u);
        for (std::size_t k = 0; k < log.EventCount(); ++k)
            ASSERT_EQ(log.PlaceAt(k), SortPlace().Whole()) << k;
    }
}

// Cut anywhere, around a checkpoint too, a log keeps the places before the cut, and the events
// told after it get theirs as a whole run's would.
TEST(RunLogPlaces, ACutKeepsThePlacesBeforeItAndTakesNewOnes) {
    const int quick = *SortNamed("quick");
    const RunLog whole = LogRun(quick, ShapeOf(Shape::Random, 300));
    ASSERT_GT(whole.EventCount(), 3 * RunLog::CheckpointEvery);
    // The cuts keep nothing, keep one event, fall on either side of the first checkpoint, and fall
    // a little past the second.
    for (const std::size_t cut : {std::size_t{0}, std::size_t{1}, RunLog::CheckpointEvery - 1,
                                  RunLog::CheckpointEvery, 2 * RunLog::CheckpointEvery + 7}) {
        SCOPED_TRACE(cut);
        RunLog log = whole;
        log.DropAfter(cut);
        for (std::size_t k = 0; k < cut; ++k)
            ASSERT_EQ(log.PlaceAt(k), whole.PlaceAt(k)) << k;
        // The rest told again, each event with its place.
        for (std::size_t k = cut; k < whole.EventCount(); ++k) {
            // The place is told before its event, so that the event is recorded with it.
            log.At(whole.PlaceAt(k));
            log.Seen(whole.Event(k));
        }
        // Reads both logs from the start through cursors, so the kept events and the retold ones
        // are compared in one pass.
        PlaceCursor again(log);
        PlaceCursor wanted(whole);
        for (std::size_t k = 0; k < whole.EventCount(); ++k)
            ASSERT_EQ(again.At(k), wanted.At(k)) << k;
    }
}

TEST(SortCode, EveryListingIsShortAndNamesEachVariableOnce) {
    for (const SortEntry& sort : SortTable()) {
        SCOPED_TRACE(sort.item);
        ASSERT_NE(sort.code, nullptr);
        EXPECT_GE(sort.code->lines.size(), 5u);
        EXPECT_LE(sort.code->lines.size(), 20u);
        // A copy, because sorting the listing's own variables would break their pairing with the
        // slots. Sorting brings equal names together: i, j, i becomes i, i, j, and adjacent_find
        // stops at the pair.
        std::vector<std::string_view> names(sort.code->variables.begin(),
                                            sort.code->variables.end());
        std::ranges::sort(names);
        EXPECT_EQ(std::ranges::adjacent_find(names), names.end());
    }
}

} // namespace
