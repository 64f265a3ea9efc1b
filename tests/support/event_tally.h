#pragma once

#include "shapes.h"
#include "sort_meter.h"
#include "values.h"

#include <algorithm>
#include <cstdint>
#include <gtest/gtest.h>
#include <utility>
#include <vector>

// The program's data of the shape on seed 7, cut down to n values spread over all 300 and
// ranked, so that small arrays keep the shape and stay a permutation of 0 .. n - 1.
inline std::vector<std::int32_t> ShapeOf(Shape shape, int n) {
    const ValueArray all = MakeValues(shape, 7);
    std::vector<std::int32_t> picked;
    for (int i = 0; i < n; ++i)
        picked.push_back(all[static_cast<std::size_t>(i * ValueCount / n)]);
    std::vector<std::int32_t> order = picked;
    std::sort(order.begin(), order.end());
    for (auto& value : picked)
        value = static_cast<std::int32_t>(std::lower_bound(order.begin(), order.end(), value) -
                                          order.begin());
    return picked;
}

// Counts the events as they come and replays each swap and write on its own copy, checking
// that every event names the values its positions hold.
class EventTally : public RunObserver {
public:
    explicit EventTally(std::vector<std::int32_t> start) : replay(std::move(start)) {}

    void Seen(const RunEvent& e) override {
        switch (e.kind) {
        case RunEvent::Kind::Comparison:
            ++counts.comparisons;
            Holds(e.i, e.x);
            Holds(e.j, e.y);
            break;
        case RunEvent::Kind::Swap:
            ++counts.swaps;
            Holds(e.i, e.x);
            Holds(e.j, e.y);
            if (e.i != RunEvent::Held && e.j != RunEvent::Held)
                std::swap(replay[e.i], replay[e.j]);
            else
                ADD_FAILURE() << "a swap of a value held aside";
            break;
        case RunEvent::Kind::Write:
            ++counts.writes;
            Holds(e.i, e.y);
            if (e.i != RunEvent::Held)
                replay[e.i] = e.x;
            else
                ADD_FAILURE() << "a write outside the array";
            break;
        case RunEvent::Kind::BitTest:
            ++counts.bitTests;
            Holds(e.i, e.x);
            EXPECT_GE(e.y, 0);
            break;
        case RunEvent::Kind::StepEnd:
            ++counts.steps;
            break;
        }
    }

    SortCounts counts;
    std::vector<std::int32_t> replay;

private:
    void Holds(std::int32_t i, std::int32_t value) {
        if (i != RunEvent::Held) {
            EXPECT_EQ(replay[i], value) << "at " << i;
        }
    }
};
