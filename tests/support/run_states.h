#pragma once

#include "first_sorts.h"
#include "sort_meter.h"

#include <span>
#include <vector>

// A run of one of the table's sorts as the window shows it: the start and the state at the end
// of each step, with the costs up to each; element 0 is the start, which has cost nothing.
template <class State> struct RunSteps {
    std::vector<State> states;
    std::vector<SortCounts> counts;
};

template <class State> RunSteps<State> StatesOfRun(int algorithm, const State& start) {
    RunSteps<State> run{{start}, {SortCounts{}}};
    State a = start;
    SortMeter meter([&](const SortCounts& counts) {
        run.states.push_back(a);
        run.counts.push_back(counts);
    });
    SortByItem(algorithm, a, meter);
    return run;
}
