/*
 * Runs several sorts on the same data and answers, for any frame, how far each has got. The
 * constructor makes each run once and keeps its log; ReadBy then sets the measure and the work per
 * frame and ranks the racers. FinishFrame, LastFrame and At derive their answers from the logs on
 * demand, so frames can be asked for in any order. The lists of names, logs, sorted flags and
 * places run parallel to m_sorts and share the racer's index. Free functions handle the choice of
 * racers, the ranking, the grid and the names of places.
 */
#include "race.h"

#include <algorithm>
#include <numeric>
#include <string>

std::vector<int> FirstSorts() {
    std::vector<int> first(FirstSortCount);
    std::iota(first.begin(), first.end(), 0);
    return first;
}

std::vector<int> RacingSorts(std::span<const int> table, std::size_t own) {
    std::vector<int> sorts(table.begin(), table.end());
    // Own racers are numbered on from the table's end: two of them become SortCount and SortCount
    // + 1.
    for (std::size_t k = 0; k < own; ++k)
        sorts.push_back(SortCount + static_cast<int>(k));
    return sorts;
}

std::string RacerName(int sort, std::span<const OwnRacer> own) {
    if (const SortEntry* entry = SortAt(sort))
        return entry->item;
    // A `sort` below SortCount wraps round to a huge k here, so the range test has to come before
    // k is used as an index.
    const auto k = static_cast<std::size_t>(sort - SortCount);
    return sort >= SortCount && k < own.size() ? own[k].name : std::string();
}

bool IsRaceOfSorts(std::span<const int> sorts, std::size_t own) {
    const auto count = static_cast<int>(sorts.size());
    if (count < FewestRacers || count > MostRacers)
        return false;
    const int items = static_cast<int>(SortTable().size()) + static_cast<int>(own);
    // Strictly ascending: different ones, in the table's order.
    for (std::size_t i = 0; i < sorts.size(); ++i)
        if (sorts[i] < 0 || sorts[i] >= items || (i > 0 && sorts[i] <= sorts[i - 1]))
            return false;
    return true;
}

// Compares the end state with a sorted copy of the start data instead of only checking for
// ascending order, so a run that loses a value fails: 3, 1, 2 ending as 1, 1, 3 is ascending but
// not equal.
bool EndsSorted(const RunLog& log) {
    RunCursor cursor(log);
    cursor.MoveTo(log.EventCount());
    std::vector<std::int32_t> sorted(log.StartState().begin(), log.StartState().end());
    std::ranges::sort(sorted);
    return std::ranges::equal(cursor.State(), sorted);
}

// Swaps count double so that they compare with single writes: 10 swaps and 5 writes make 25.
std::int64_t WorkOf(const SortCounts& counts, RaceMeasure measure) {
    return measure == RaceMeasure::Comparisons ? counts.comparisons
                                               : 2 * counts.swaps + counts.writes;
}

Race::Race(std::span<const std::int32_t> start, RaceMeasure measure, std::span<const int> sorts,
           StepBy stepBy, std::span<const OwnRacer> own)
    : m_sorts(sorts.begin(), sorts.end()) {
    // An item outside the table must name an element of `own`, as it is used as an index without a
    // check. Table sorts are taken to sort; only own runs are checked by EndsSorted.
    for (const int sort : m_sorts) {
        m_names.push_back(RacerName(sort, own));
        if (SortAt(sort)) {
            m_logs.push_back(LogRun(sort, start));
            m_sorted.push_back(true);
            continue;
        }
        m_logs.push_back(own[static_cast<std::size_t>(sort - SortCount)].run(start));
        m_sorted.push_back(EndsSorted(m_logs.back()));
    }
    // Comes last because the ranking needs every log and every sorted flag.
    ReadBy(measure, stepBy);
}

SortWork Race::Work(int racer) const {
    if (const SortEntry* entry = SortAt(SortOf(racer)))
        return entry->work;
    // An own racer's counts show what it did, and always its comparisons and swaps.
    const SortCounts totals = Log(racer).Totals();
    return {true, true, totals.writes > 0, totals.bitTests > 0};
}

const SortCode* Race::Code(int racer) const {
    const SortEntry* sort = SortAt(SortOf(racer));
    return sort ? sort->code : nullptr;
}

void Race::ReadBy(RaceMeasure measure, StepBy stepBy) {
    m_measure = measure;
    m_oneAFrame = stepBy != StepBy::Steps;
    std::vector<std::int64_t> totals;
    for (const RunLog& log : m_logs)
        totals.push_back(WorkOf(log.Totals(), measure));
    m_places = RacePlaces(totals, m_sorted);
}

std::int64_t Race::PerFrame() const {
    // One event is 1 comparison, but 2 by the other measure, where the unit is a write and a swap
    // makes two.
    if (m_oneAFrame)
        return m_measure == RaceMeasure::Comparisons ? 1 : 2;
    return m_measure == RaceMeasure::Comparisons ? ComparisonsPerFrame : WritesPerFrame;
}

std::int64_t Race::Total(int racer) const {
    return WorkOf(Log(racer).Totals(), m_measure);
}

std::size_t Race::FinishFrame(int racer) const {
    // Rounds up, so a partly filled last frame counts: at 150 a frame, 300 comparisons take 2
    // frames and 301 take 3. No work at all gives 0, which the next line raises to 1.
    const std::int64_t frames = (Total(racer) + PerFrame() - 1) / PerFrame();
    return static_cast<std::size_t>(std::max<std::int64_t>(frames, 1));
}

std::size_t Race::LastFrame() const {
    std::size_t last = 0;
    for (int racer = 0; racer < Count(); ++racer)
        last = std::max(last, FinishFrame(racer));
    return last;
}

RacerFrame Race::At(int racer, std::size_t frame) const {
    const RunLog& run = Log(racer);
    // Tested before the log is searched, so a finished racer shows its whole run, including events
    // after its last unit of the measure. FinishFrame is at least 1, so frame 0 does not end up
    // here.
    if (frame >= FinishFrame(racer))
        return {static_cast<std::size_t>(run.Totals().swaps), run.Totals(), true, run.EventCount()};
    // The start data, also for a sort whose run holds nothing of the measure at all.
    if (frame == 0)
        return {};
    const std::int64_t work = static_cast<std::int64_t>(frame) * PerFrame();
    // By comparisons, the swaps and writes of the last comparison made belong to it; by swaps,
    // the counts are those just after the last store made.
    const std::size_t events = m_measure == RaceMeasure::Comparisons
                                   ? run.EventsWithinComparisons(work)
                                   : run.EventsWithinWrites(work);
    const SortCounts counts = run.CountsAfter(events);
    return {static_cast<std::size_t>(counts.swaps), counts, false, events};
}

std::vector<int> RacePlaces(std::span<const std::int64_t> totals, const std::vector<bool>& sorted) {
    std::vector<int> order(totals.size());
    std::iota(order.begin(), order.end(), 0);
    // A run that did not sort has not finished the race, however little work it did.
    const auto unsorted = [&](int racer) {
        return !sorted.empty() && !sorted[static_cast<std::size_t>(racer)];
    };
    // Stable, so that equal totals keep the table's order.
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
        // When just one of the two sorted, a goes first exactly if b is the unsorted one; totals
        // decide only between racers of the same kind.
        if (unsorted(a) != unsorted(b))
            return unsorted(b);
        return totals[static_cast<std::size_t>(a)] < totals[static_cast<std::size_t>(b)];
    });
    // Turns the order round, from racer by place to place by racer: totals 30, 10, 20 give the
    // order 1, 2, 0 and so the places 3, 1, 2.
    std::vector<int> places(totals.size());
    for (std::size_t place = 0; place < order.size(); ++place)
        places[static_cast<std::size_t>(order[place])] = static_cast<int>(place) + 1;
    return places;
}

RaceGridShape GridOf(int racers) {
    if (racers <= 2)
        return {2, 1};
    if (racers <= 4)
        return {2, 2};
    return {3, 2};
}

RaceGridCell CellOf(int racer, int racers) {
    const int columns = GridOf(racers).columns;
    // Racer 4 of 5 stands in a grid of 3 columns, at column 1, row 1.
    return {racer % columns, racer / columns};
}

namespace {

std::string OrdinalOf(int n) {
    // The last two digits settle 11 to 13 first, which take "th" although they end in 1, 2 or 3;
    // 21 goes on to "st".
    const int tens = n % 100;
    const char* suffix = "th";
    if (tens < 11 || tens > 13) {
        if (n % 10 == 1)
            suffix = "st";
        else if (n % 10 == 2)
            suffix = "nd";
        else if (n % 10 == 3)
            suffix = "rd";
    }
    return std::to_string(n) + suffix;
}

} // namespace

const char* PlaceName(int place) {
    // Built once, on the first call, and kept to the program's end, so the pointers handed out
    // stay valid.
    static const std::array<std::string, LastPlaceNamed> names = [] {
        std::array<std::string, LastPlaceNamed> all;
        for (int n = 1; n <= LastPlaceNamed; ++n)
            all[static_cast<std::size_t>(n - 1)] = OrdinalOf(n);
        return all;
    }();
    return place >= 1 && place <= LastPlaceNamed
               ? names[static_cast<std::size_t>(place - 1)].c_str()
               : "";
}
