/*
 * Words a place in a sort's listing for display and for a screen reader. SpokenPlace joins the
 * code line from ListingLine to the variables' text from PlaceVariablesText.
 */
#include "code_texts.h"

QString VariableWords(const char* name, std::int32_t value) {
    return QString("%1 = %2").arg(QString::fromUtf8(name)).arg(value);
}

QStringList PlaceVariables(const SortCode& code, const SortPlace& place) {
    QStringList named;
    for (std::size_t k = 0; k < code.variables.size(); ++k) {
        // Variables still Unset are left out, so the list may be empty.
        if (place.Var(k) != SortPlace::Unset)
            named << VariableWords(code.variables[k], place.Var(k));
    }
    return named;
}

QString PlaceVariablesText(const SortCode* code, const std::optional<SortPlace>& place) {
    if (!place)
        return "The start, before the first event";
    if (place->line == 0 || !code)
        return "Its events are tied to no line";
    return PlaceVariables(*code, *place).join(", ");
}

QString ListingLine(const SortCode* code, int line) {
    if (!code || line <= 0 || static_cast<std::size_t>(line) > code->lines.size())
        return {};
    return QString::fromUtf8(code->lines[static_cast<std::size_t>(line) - 1]);
}

QString SpokenPlace(const SortCode* code, const std::optional<SortPlace>& place) {
    const QString variables = PlaceVariablesText(code, place);
    const QString line = place ? ListingLine(code, place->line) : QString();
    // Past this check there is a place, since without one the line is empty, so place->line can be
    // read.
    if (line.isEmpty())
        return variables;
    // The listing's indent says nothing when heard.
    return QString("Line %1: %2. %3").arg(place->line).arg(line.trimmed()).arg(variables);
}
