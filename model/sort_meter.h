#pragma once

#include <cstdint>
#include <functional>
#include <utility>

struct SortCounts {
    std::int64_t steps = 0;
    std::int64_t comparisons = 0;
    std::int64_t swaps = 0;

    friend bool operator==(const SortCounts&, const SortCounts&) = default;
};

// Sees the two values of every comparison a sort makes, in order.
class CompareObserver {
public:
    virtual void Compared(std::int32_t x, std::int32_t y) = 0;

protected:
    ~CompareObserver() = default;
};

// Watches a sort from outside: every element comparison and swap goes through it and is counted,
// and every step is handed on to whoever shows the array. The sorts themselves know nothing of
// drawing or pausing.
class SortMeter {
public:
    using StepHandler = std::function<void(const SortCounts&)>;

    explicit SortMeter(StepHandler onStep = {}) : m_onStep(std::move(onStep)) {}

    bool Less(std::int32_t x, std::int32_t y) {
        ++m_counts.comparisons;
        if (m_observer)
            m_observer->Compared(x, y);
        return x < y;
    }

    void Swap(std::int32_t& x, std::int32_t& y) {
        ++m_counts.swaps;
        std::swap(x, y);
    }

    void Step() {
        ++m_counts.steps;
        if (m_onStep)
            m_onStep(m_counts);
    }

    const SortCounts& Counts() const { return m_counts; }

    // Nothing observes the comparisons unless asked; the observer outlives the sort.
    void Observe(CompareObserver* observer) { m_observer = observer; }

private:
    StepHandler m_onStep;
    SortCounts m_counts;
    CompareObserver* m_observer = nullptr;
};
