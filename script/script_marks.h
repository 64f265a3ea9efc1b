#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// The global a marked script keeps where it stands in: its line times WhereLineFactor plus its
// column, both from 1.
inline constexpr std::string_view WhereName = "__sortvisAt";
inline constexpr std::int64_t WhereLineFactor = 65536;

// The script with a mark before each call of an operation of the array (and of console.log),
// and at each test of a loop, so that every event and every stop knows the script's line at
// that moment. A call `x.swap(i, j)` becomes `x[(__sortvisAt=K,"swap")](i, j)`, which calls the
// same method of the same object, so a Map's get and set keep working; a loop's test sets the
// mark before it is tested. No line moves: a mark never holds a line break.
std::string MarkScript(std::string_view source);
