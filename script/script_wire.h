#pragma once

#include <cstdint>

// What the program and its script worker say to each other through the worker's standard input
// and output.
//
// To the worker, as text: the line "sortvis-script 1"; the script's file name on a line; a line
// "seconds events bytes" of its limits; a line with the count of values and the values; a line
// with the script's length in bytes; then the script itself.
//
// From the worker, records of 32-bit words in the machine's order, each a kind and its fields:
//   Events: a count, then that many events of EventWords words: kind, i, j, x, y and the line;
//   Console: the events made before it, the line, a length in bytes, and the text padded to
//            a whole word;
//   End: an Outcome, the line, the column, a length in bytes, and the text padded so.
// The worker ends its output with one End record.
namespace ScriptWire {

inline constexpr const char* Greeting = "sortvis-script 1";
inline constexpr int EventWords = 6;

enum class Record : std::uint32_t { Events = 1, Console = 2, End = 3 };

enum class Outcome : std::uint32_t {
    // sort(a) returned.
    Finished = 0,
    // An operation was misused, or the script threw: the text says which.
    Fault = 1,
    Syntax = 2,
    NoSortFunction = 3,
    TimeLimit = 4,
    EventLimit = 5,
    MemoryLimit = 6,
    // The worker could not read what it was given.
    BadInput = 7,
};

} // namespace ScriptWire
