#pragma once

#include "options.h"

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <optional>
#include <vector>

// Reads what the command line gave for one option into the options, or checks it against the
// others; returns the fault as one line without the program's name ("--size takes ..."), or
// nothing when all is well.
using OptionReader = QString (*)(const QCommandLineParser& given, Options& options);

// One option of the command line: how --help lists it, and what it does to the options. Only an
// option that is given is read and checked. The options are read in the table's order, so that
// a reader may use what the readers before it set; the checks follow once every option is read.
struct OptionRule {
    QCommandLineOption option;
    OptionReader read = nullptr;
    OptionReader check = nullptr;
    // Given twice, the option still asks for the same; any other option given twice is refused,
    // as the last of two values would win in silence.
    bool repeatable = false;
};

// Every option, in the order --help lists them. Each group of options (the run's, the
// recording's, the race's...) is a function of its own that returns its rules, in a file of its
// own where it has many; OptionRules lists the groups once, in order.
std::vector<OptionRule> OptionRules();

// The text without the spaces around it: every value and every item of a list may have them.
QString WithoutSpaces(const QString& text);

// The items of a comma-separated list, each without its spaces; an empty item stays empty.
QStringList ListItems(const QString& text);

// A whole number from `least` to `most`, digits only with spaces around them allowed; nothing
// for any other text.
std::optional<std::uint64_t> WholeNumber(const QString& text, std::uint64_t least,
                                         std::uint64_t most);
