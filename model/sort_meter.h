#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <limits>
#include <span>
#include <utility>

struct SortCounts {
    std::int64_t steps = 0;
    std::int64_t comparisons = 0;
    std::int64_t swaps = 0;
    std::int64_t writes = 0;
    // Tests of one bit of one value, by a sort that compares no two values.
    std::int64_t bitTests = 0;

    friend bool operator==(const SortCounts&, const SortCounts&) = default;
};

// One thing a sort did, in the order it did it.
struct RunEvent {
    enum class Kind : std::uint8_t { Comparison, Swap, Write, StepEnd, BitTest };
    // The position of a value the sort holds aside rather than reads from the array, such as
    // quick sort's pivot.
    static constexpr std::int32_t Held = -1;

    Kind kind = Kind::StepEnd;
    // A comparison's two positions, x's and y's, either one Held; a swap's two positions; a
    // write's or a bit test's one position, in i.
    std::int32_t i = Held;
    std::int32_t j = Held;
    // A comparison asks whether x < y; a write stores x where y was; a bit test reads bit y of
    // the value x.
    std::int32_t x = 0;
    std::int32_t y = 0;

    friend bool operator==(const RunEvent&, const RunEvent&) = default;
};

// Where a sort stands in its listing when it makes an event: the line that makes it, counted
// from 1, and the values of the listing's variables, in the order the listing names them. A
// library sort, which has no line, leaves it 0; a variable out of scope there is Unset.
struct SortPlace {
    static constexpr int Slots = 6;
    static constexpr std::int32_t Unset = std::numeric_limits<std::int32_t>::min();

    int line = 0;
    // The variables given; those after them are Unset.
    int count = 0;
    std::array<std::int32_t, Slots> vars{};

    constexpr SortPlace() = default;
    // {3, i, j}: line 3, with the first two variables i and j.
    template <class... Values>
    requires(sizeof...(Values) <= Slots) constexpr SortPlace(int atLine, Values... values)
        : line(atLine), count(sizeof...(Values)), vars{static_cast<std::int32_t>(values)...} {}

    // The variable in slot k, Unset where none was given.
    constexpr std::int32_t Var(std::size_t k) const {
        return k < static_cast<std::size_t>(count) ? vars[k] : Unset;
    }
    // The same place with every slot given, Unset or not, as a log keeps it.
    constexpr SortPlace Whole() const {
        SortPlace whole;
        whole.line = line;
        whole.count = Slots;
        for (std::size_t k = 0; k < Slots; ++k)
            whole.vars[k] = Var(k);
        return whole;
    }

    friend bool operator==(const SortPlace&, const SortPlace&) = default;
};

// The line of a sort's listing, counted from 1, that makes an event; 0 for none.
struct AtLine {
    int number = 0;
};

// Is told every event of a run, in order.
class RunObserver {
public:
    virtual void Seen(const RunEvent& event) = 0;
    // Whether it is told, just before each event, where the sort stands in its listing.
    virtual bool WantsPlaces() const { return false; }
    virtual void At(const SortPlace& /*place*/) {}
    // From the next event on the sort works on the stretch a[lo .. hi] alone, as each of quick
    // sort's partitions does. Only a sort with such a stretch tells it.
    virtual void Partitions(std::int32_t /*lo*/, std::int32_t /*hi*/) {}

protected:
    ~RunObserver() = default;
};

// Watches a sort from outside: every element comparison, swap and write goes through it and is
// counted, and every step is handed on to whoever shows the array. The sorts themselves know
// nothing of drawing or pausing. Each call may name the place in the sort's listing that makes
// it, which only an observer that wants places is told.
class SortMeter {
public:
    using StepHandler = std::function<void(const SortCounts&)>;

    explicit SortMeter(StepHandler onStep = {}) : m_onStep(std::move(onStep)) {}

    // The array the sort works on, whose positions the events name; a value read from anywhere
    // else is one held aside.
    void Watch(std::span<const std::int32_t> array) { m_array = array; }
    // One observer sees every event; it outlives the sort.
    void Observe(RunObserver* observer) {
        m_observer = observer;
        m_places = observer && observer->WantsPlaces();
    }

    // Each call may end with the line of the sort's listing that makes the event and the
    // listing's variables there: Less(a[j], a[j - 1], AtLine{3}, i, j).
    template <class... Vars>
    bool Less(const std::int32_t& x, const std::int32_t& y, AtLine line = {}, Vars... vars) {
        ++m_counts.comparisons;
        if (m_observer) [[unlikely]]
            Tell({RunEvent::Kind::Comparison, PositionOf(x), PositionOf(y), x, y},
                 SortPlace(line.number, vars...));
        return x < y;
    }

    template <class... Vars>
    void Swap(std::int32_t& x, std::int32_t& y, AtLine line = {}, Vars... vars) {
        if (m_observer) [[unlikely]]
            Tell({RunEvent::Kind::Swap, PositionOf(x), PositionOf(y), x, y},
                 SortPlace(line.number, vars...));
        ++m_counts.swaps;
        std::swap(x, y);
    }

    template <class... Vars>
    void Write(std::int32_t& at, std::int32_t value, AtLine line = {}, Vars... vars) {
        if (m_observer) [[unlikely]]
            Tell({RunEvent::Kind::Write, PositionOf(at), RunEvent::Held, value, at},
                 SortPlace(line.number, vars...));
        ++m_counts.writes;
        at = value;
    }

    // Whether bit `bit` of x is set.
    template <class... Vars>
    bool TestBit(const std::int32_t& x, int bit, AtLine line = {}, Vars... vars) {
        ++m_counts.bitTests;
        if (m_observer) [[unlikely]]
            Tell({RunEvent::Kind::BitTest, PositionOf(x), RunEvent::Held, x, bit},
                 SortPlace(line.number, vars...));
        return ((x >> bit) & 1) != 0;
    }

    // The sort partitions a[lo .. hi] next; no cost.
    void Partition(std::int32_t lo, std::int32_t hi) {
        if (m_observer)
            m_observer->Partitions(lo, hi);
    }

    template <class... Vars> void Step(AtLine line = {}, Vars... vars) {
        ++m_counts.steps;
        if (m_observer) [[unlikely]]
            Tell({}, SortPlace(line.number, vars...));
        if (m_onStep)
            m_onStep(m_counts);
    }

    const SortCounts& Counts() const { return m_counts; }

private:
    void Tell(const RunEvent& event, const SortPlace& place) {
        if (m_places)
            m_observer->At(place);
        m_observer->Seen(event);
    }

    std::int32_t PositionOf(const std::int32_t& value) const {
        // Ordered by std::less, which is defined for pointers into different objects.
        const std::less<const std::int32_t*> before;
        const std::int32_t* at = &value;
        if (m_array.empty() || before(at, m_array.data()) ||
            !before(at, m_array.data() + m_array.size()))
            return RunEvent::Held;
        return static_cast<std::int32_t>(at - m_array.data());
    }

    StepHandler m_onStep;
    SortCounts m_counts;
    std::span<const std::int32_t> m_array;
    RunObserver* m_observer = nullptr;
    bool m_places = false;
};
