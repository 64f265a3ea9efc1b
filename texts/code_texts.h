#pragma once

#include "sort_code.h"
#include "sort_meter.h"

#include <QString>
#include <QStringList>
#include <optional>

// "i = 4": one of a listing's variables and its value at an event.
QString VariableWords(const char* name, std::int32_t value);

// The variables set at an event's place, "i = 4", "j = 3", in the listing's order.
QStringList PlaceVariables(const SortCode& code, const SortPlace& place);

// What stands under a listing at an event: its variables, "i = 4, j = 3", or what stands in
// their stead at the start, before any event (no place), and at an event tied to no line.
QString PlaceVariablesText(const SortCode* code, const std::optional<SortPlace>& place);

// The line of a listing, counted from 1, as it is written; empty outside the listing.
QString ListingLine(const SortCode* code, int line);

// What a screen reader is told of a place: "Line 3: while j > 0 …. i = 4, j = 3"; at no line,
// the variables' text alone.
QString SpokenPlace(const SortCode* code, const std::optional<SortPlace>& place);
