#include "library_sorts.h"

#include <algorithm>
#include <cassert>
#include <cstddef>
#include <functional>
#include <map>
#include <numeric>
#include <optional>
#include <utility>
#include <vector>

namespace {

class Metered;

// One library run: the meter, the array it watches, and the library's own array of elements,
// which the watched one mirrors event by event.
struct LibraryRun {
    SortMeter& meter;
    std::span<std::int32_t> a;
    const Metered* first = nullptr;
    const Metered* last = nullptr;
    SortCounts atStep;
    // Each position stored since the last step, with the value it held before: the array as
    // that step showed it is had back from these alone, rather than copied at every step.
    std::vector<std::pair<std::size_t, std::int32_t>> changed;

    std::optional<std::size_t> PositionOf(const Metered* element) const;
    bool Less(const Metered& x, const Metered& y);
    // At the end: a step unless the last one showed this array and no comparison came since.
    void StepAtEnd() {
        if (meter.Counts().comparisons != atStep.comparisons || !ShowsLastStep())
            Step();
    }
    void Step() {
        meter.Step();
        atStep = meter.Counts();
        changed.clear();
    }
    bool ShowsLastStep() const {
        std::vector<std::int32_t> shown(a.begin(), a.end());
        for (auto it = changed.rbegin(); it != changed.rend(); ++it)
            shown[it->first] = it->second;
        return std::ranges::equal(a, shown);
    }
    void Write(std::size_t i, std::int32_t value) {
        changed.emplace_back(i, a[i]);
        meter.Write(a[i], value);
    }
    void Swap(std::size_t i, std::size_t j) {
        changed.emplace_back(i, a[i]);
        changed.emplace_back(j, a[j]);
        meter.Swap(a[i], a[j]);
    }
};

// A value as the library sees it. Constructing one, in the array or aside, reports nothing; an
// assignment into the array is a write, a swap of two in the array a swap.
class Metered {
public:
    Metered(std::int32_t value, LibraryRun* run) : m_value(value), m_run(run) {}
    Metered(const Metered&) = default;
    Metered(Metered&&) = default;
    ~Metered() = default;

    Metered& operator=(const Metered& other) {
        Store(other.m_value);
        return *this;
    }
    Metered& operator=(Metered&& other) {
        Store(other.m_value);
        return *this;
    }

    friend void swap(Metered& x, Metered& y) {
        const auto i = x.m_run->PositionOf(&x);
        const auto j = x.m_run->PositionOf(&y);
        LibraryRun& run = *x.m_run;
        const std::int32_t xValue = x.m_value;
        if (i && j)
            run.Swap(*i, *j);
        else if (i)
            run.Write(*i, y.m_value);
        else if (j)
            run.Write(*j, xValue);
        x.m_value = y.m_value;
        y.m_value = xValue;
    }

    std::int32_t Value() const { return m_value; }
    // The value as the meter reads it: from the watched array when this one is in the array,
    // else the one held aside.
    const std::int32_t& Read() const {
        if (const auto i = m_run->PositionOf(this))
            return m_run->a[*i];
        return m_value;
    }

private:
    void Store(std::int32_t value) {
        if (const auto i = m_run->PositionOf(this))
            m_run->Write(*i, value);
        m_value = value;
    }

    std::int32_t m_value;
    LibraryRun* m_run;
};

std::optional<std::size_t> LibraryRun::PositionOf(const Metered* element) const {
    const std::less<const Metered*> before;
    if (before(element, first) || !before(element, last))
        return std::nullopt;
    return static_cast<std::size_t>(element - first);
}

bool LibraryRun::Less(const Metered& x, const Metered& y) {
    const bool less = meter.Less(x.Read(), y.Read());
    if (meter.Counts().comparisons - atStep.comparisons == LibraryComparisonsPerStep)
        Step();
    return less;
}

template <class LibrarySort>
void RunLibrarySort(std::span<std::int32_t> a, SortMeter& meter, LibrarySort librarySort) {
    LibraryRun run{meter, a, nullptr, nullptr, meter.Counts(), {}};
    std::vector<Metered> elements;
    elements.reserve(a.size());
    for (std::int32_t value : a)
        elements.emplace_back(value, &run);
    run.first = elements.data();
    run.last = elements.data() + elements.size();
    librarySort(elements.begin(), elements.end(),
                [&run](const Metered& x, const Metered& y) { return run.Less(x, y); });
    assert(std::ranges::equal(elements, a, {}, &Metered::Value));
    run.StepAtEnd();
}

} // namespace

void StdSort(std::span<std::int32_t> a, SortMeter& meter) {
    RunLibrarySort(a, meter,
                   [](auto first, auto last, auto less) { std::sort(first, last, less); });
}

void StdStableSort(std::span<std::int32_t> a, SortMeter& meter) {
    RunLibrarySort(a, meter,
                   [](auto first, auto last, auto less) { std::stable_sort(first, last, less); });
}

bool PutBackHeldValues(std::span<std::int32_t> values, std::span<const std::int32_t> start) {
    // How many of each start value the array has yet to show.
    std::map<std::int32_t, std::size_t> owed;
    for (std::int32_t value : start)
        ++owed[value];
    std::vector<std::size_t> copies;
    for (std::size_t i = 0; i < values.size(); ++i) {
        const auto it = owed.find(values[i]);
        if (it != owed.end() && it->second > 0)
            --it->second;
        else
            copies.push_back(i);
    }
    auto missing = owed.begin();
    for (std::size_t i : copies) {
        while (missing != owed.end() && missing->second == 0)
            ++missing;
        if (missing == owed.end())
            break;
        values[i] = missing->first;
        --missing->second;
    }
    return !copies.empty();
}

bool PutBackHeldValues(std::span<std::int32_t> values) {
    std::vector<std::int32_t> start(values.size());
    std::iota(start.begin(), start.end(), 0);
    return PutBackHeldValues(values, start);
}
