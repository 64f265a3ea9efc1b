#pragma once

#include "run_log.h"
#include "sort_table.h"

#include <string>

// A logged run as JSON Lines: a first line that names the sort, its start data, its listing and
// its variables, then one line for each event in order, with its positions (null for a value
// held aside), its values, the listing's line that made it and the variables there. Events of a
// sort whose listing is an outline have no line and no variables.
class RunTrace {
public:
    RunTrace(const RunLog& log, const SortEntry& sort) : m_log(log), m_sort(sort), m_places(log) {}

    // The first line, and the line of event `index`, each ending in a line break. Lines asked
    // for in order cost the least.
    std::string Head() const;
    std::string EventLine(std::size_t index);
    // The whole trace, for a short run or a test; a long one is better written line by line.
    std::string Text();

private:
    const RunLog& m_log;
    const SortEntry& m_sort;
    PlaceCursor m_places;
};
