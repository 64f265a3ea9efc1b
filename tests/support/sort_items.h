#pragma once

#include "sort_table.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

// The table's item of the sort that either of its names calls `name`: tests reach a sort by
// its name, never by where it stands in the table. A name the table does not hold is the
// test's own fault, and stops it.
inline int SortItem(std::string_view name) {
    const std::optional<int> item = SortNamed(name);
    if (!item) {
        std::fprintf(stderr, "the table holds no sort named %s\n", std::string(name).c_str());
        std::abort();
    }
    return *item;
}

// The table's entry of the sort named `name`.
inline const SortEntry& SortEntryNamed(std::string_view name) {
    return *SortAt(SortItem(name));
}
