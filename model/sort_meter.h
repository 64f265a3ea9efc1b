#pragma once

#include <cstddef>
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
        if (m_onSwap)
            m_onSwap(static_cast<std::size_t>(&x - m_base), static_cast<std::size_t>(&y - m_base),
                     m_counts);
        ++m_counts.swaps;
        std::swap(x, y);
    }

    void Step() {
        ++m_counts.steps;
        if (m_onStep)
            m_onStep(m_counts);
    }

    const SortCounts& Counts() const { return m_counts; }

    // Tells `onSwap` the indices of every swap in the array that starts at `base`, with the
    // counts before it, so that a run can be replayed from its log.
    using SwapHandler = std::function<void(std::size_t, std::size_t, const SortCounts&)>;
    void LogSwaps(const std::int32_t* base, SwapHandler onSwap) {
        m_base = base;
        m_onSwap = std::move(onSwap);
    }

    // Nothing observes the comparisons unless asked; the observer outlives the sort.
    void Observe(CompareObserver* observer) { m_observer = observer; }

private:
    StepHandler m_onStep;
    SortCounts m_counts;
    const std::int32_t* m_base = nullptr;
    SwapHandler m_onSwap;
    CompareObserver* m_observer = nullptr;
};
