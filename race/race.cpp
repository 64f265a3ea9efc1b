#include "race.h"

#include <algorithm>
#include <numeric>
#include <string>

Race::Race(std::span<const std::int32_t> start, RaceMeasure measure) : m_measure(measure) {
    std::array<std::int64_t, RacerCount> totals{};
    for (int racer = 0; racer < RacerCount; ++racer) {
        m_logs.emplace_back(racer, start);
        totals[static_cast<std::size_t>(racer)] = Total(racer);
    }
    m_places = RacePlaces(totals);
}

std::int64_t Race::PerFrame() const {
    return m_measure == RaceMeasure::Comparisons ? ComparisonsPerFrame : SwapsPerFrame;
}

std::int64_t Race::Total(int racer) const {
    const SortCounts& totals = Log(racer).Totals();
    return m_measure == RaceMeasure::Comparisons ? totals.comparisons : totals.swaps;
}

std::size_t Race::FinishFrame(int racer) const {
    const std::int64_t frames = (Total(racer) + PerFrame() - 1) / PerFrame();
    return static_cast<std::size_t>(std::max<std::int64_t>(frames, 1));
}

std::size_t Race::LastFrame() const {
    std::size_t last = 0;
    for (int racer = 0; racer < RacerCount; ++racer)
        last = std::max(last, FinishFrame(racer));
    return last;
}

RacerFrame Race::At(int racer, std::size_t frame) const {
    const SortLog& log = Log(racer);
    if (frame >= FinishFrame(racer))
        return {static_cast<std::size_t>(log.Totals().swaps), log.Totals(), true};
    const std::int64_t work = static_cast<std::int64_t>(frame) * PerFrame();
    if (m_measure == RaceMeasure::Comparisons) {
        const std::size_t swaps = log.SwapsWithin(work);
        return {swaps, log.CountsAt(swaps, work), false};
    }
    // By swaps, the counts are those just after the last swap made.
    const auto swaps = static_cast<std::size_t>(work);
    const std::int64_t comparisons = log.ComparisonsBeforeSwap(swaps);
    return {swaps, log.CountsAt(swaps, comparisons), false};
}

std::array<int, RacerCount> RacePlaces(const std::array<std::int64_t, RacerCount>& totals) {
    std::array<int, RacerCount> order{};
    std::iota(order.begin(), order.end(), 0);
    // Stable, so that equal totals keep the selector's order.
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
        return totals[static_cast<std::size_t>(a)] < totals[static_cast<std::size_t>(b)];
    });
    std::array<int, RacerCount> places{};
    for (int place = 0; place < RacerCount; ++place)
        places[static_cast<std::size_t>(order[static_cast<std::size_t>(place)])] = place + 1;
    return places;
}

namespace {

std::string OrdinalOf(int n) {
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
