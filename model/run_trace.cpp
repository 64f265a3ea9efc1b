/*
 * Writes a logged run as text, one JSON object to a line: first a head with the sort, its start
 * data and its listing, then a line for each event. An event line joins what the event did, taken
 * from the log, with the listing line and variables that a place cursor gives for the same index.
 * The helpers append to a string the caller owns, and strings pass through one escaping function.
 */
#include "run_trace.h"

#include <cstdio>

namespace {

void AddString(std::string& out, std::string_view text) {
    out += '"';
    for (const char c : text) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (static_cast<unsigned char>(c) < 0x20) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\u%04x", static_cast<unsigned>(c));
            out += escaped;
        } else {
            // The listings' arrows and signs go as they are: JSON is UTF-8.
            out += c;
        }
    }
    out += '"';
}

void AddPosition(std::string& out, std::int32_t position) {
    // A held value has no place in the array, so its position is written as null.
    out += position == RunEvent::Held ? "null" : std::to_string(position);
}

template <class Items, class Add> void AddList(std::string& out, const Items& items, Add add) {
    out += '[';
    bool first = true;
    for (const auto& item : items) {
        if (!first)
            out += ", ";
        first = false;
        add(item);
    }
    out += ']';
}

const char* KindName(RunEvent::Kind kind) {
    switch (kind) {
    case RunEvent::Kind::Comparison:
        return "compare";
    case RunEvent::Kind::Swap:
        return "swap";
    case RunEvent::Kind::Write:
        return "write";
    case RunEvent::Kind::BitTest:
        return "bit";
    case RunEvent::Kind::StepEnd:
        break;
    }
    return "step";
}

// What the event touched: its positions and their values, and the outcome of a test.
void AddWork(std::string& out, const RunEvent& event) {
    // The list opened here is closed by the case that follows, as a comparison and a swap add a
    // second position first. EventLine handles step ends itself and does not send them here.
    out += ", \"at\": [";
    AddPosition(out, event.i);
    switch (event.kind) {
    case RunEvent::Kind::Comparison: {
        out += ", ";
        AddPosition(out, event.j);
        out += "], \"values\": [" + std::to_string(event.x) + ", " + std::to_string(event.y);
        const char* result = event.x < event.y ? "less" : event.x == event.y ? "equal" : "greater";
        out += std::string("], \"result\": \"") + result + '"';
        break;
    }
    case RunEvent::Kind::Swap:
        out += ", ";
        AddPosition(out, event.j);
        out += "], \"values\": [" + std::to_string(event.x) + ", " + std::to_string(event.y) + "]";
        break;
    case RunEvent::Kind::Write:
        out += "], \"values\": [" + std::to_string(event.x) + "]";
        break;
    case RunEvent::Kind::BitTest:
        // The result is the tested bit itself: for the value 6 and bit 1, 6 >> 1 is 3 and the
        // result is 1.
        out += "], \"values\": [" + std::to_string(event.x) +
               "], \"bit\": " + std::to_string(event.y) +
               ", \"result\": " + std::to_string((event.x >> event.y) & 1);
        break;
    case RunEvent::Kind::StepEnd:
        break;
    }
}

} // namespace

std::string RunTrace::Head() const {
    std::string out = "{\"sort\": ";
    AddString(out, m_sort.item);
    out += ", \"data\": ";
    AddList(out, m_log.StartState(), [&](std::int32_t v) { out += std::to_string(v); });
    out += ", \"code\": ";
    const SortCode* code = m_sort.code;
    const std::span<const char* const> none;
    AddList(out, code ? code->lines : none, [&](const char* line) { AddString(out, line); });
    out += ", \"variables\": ";
    AddList(out, code ? code->variables : none, [&](const char* name) { AddString(out, name); });
    out += "}\n";
    return out;
}

std::string RunTrace::EventLine(std::size_t index) {
    const RunEvent event = m_log.Event(index);
    std::string out = "{\"event\": \"";
    out += KindName(event.kind);
    out += '"';
    if (event.kind == RunEvent::Kind::StepEnd)
        out += ", \"step\": " + std::to_string(m_log.CountsAfter(index + 1).steps);
    else
        AddWork(out, event);
    // The cursor keeps its place between calls, so going through the events in order applies just
    // the changes from one to the next.
    const SortPlace& place = m_places.At(index);
    if (place.line > 0 && m_sort.code) {
        out += ", \"line\": " + std::to_string(place.line) + ", \"vars\": {";
        bool first = true;
        for (std::size_t v = 0; v < m_sort.code->variables.size(); ++v) {
            // Names and values share the index v; a variable with no value at this event is left
            // out, not written as null.
            if (place.vars[v] == SortPlace::Unset)
                continue;
            if (!first)
                out += ", ";
            first = false;
            AddString(out, m_sort.code->variables[v]);
            out += ": " + std::to_string(place.vars[v]);
        }
        out += '}';
    }
    out += "}\n";
    return out;
}

std::string RunTrace::Text() {
    std::string out = Head();
    for (std::size_t k = 0; k < m_log.EventCount(); ++k)
        out += EventLine(k);
    return out;
}
