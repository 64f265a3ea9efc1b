#pragma once

#include <cstdint>

// What the program and its script worker say to each other through the worker's standard input
// and output.
//
// To the worker, as text: the line "sortvis-script 2"; the script's file name on a line; a line
// "seconds events bytes" of its limits; a line with the count of values and the values; a line
// with the script's length in bytes; then the script itself.
//
// From the worker, records of 32-bit words in the machine's order, each a kind and its fields:
//   Events: a count, then that many events of EventWords words: the first the event's kind in
//           its low three bits and the script's line above them, the second two halves of 16
//           bits, the low one first (see EventKind);
//   Console: the events made before it, the line, a length in bytes, and the text padded to
//            a whole word;
//   End: an Outcome, the line, the column, a length in bytes, and the text padded so.
// The worker ends its output with one End record.
namespace ScriptWire {

inline constexpr const char* Greeting = "sortvis-script 2";
inline constexpr int EventWords = 2;
inline constexpr int KindBits = 3;

// What an event's halves hold, by its kind.
enum class EventKind : std::uint32_t {
    // Two positions.
    Comparison = 0,
    Swap = 1,
    // A position and the held value written there.
    Write = 2,
    // Nothing.
    StepEnd = 3,
    // A position and the bit tested.
    BitTest = 4,
    // Two held values.
    HeldComparison = 5,
};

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
