/*
 * Loads sorts written by the user, for --script and for the .js items of --sorts, and sets their
 * time limit. Both ways go through ReadScriptFile, which returns the script together with a fault
 * that is empty on success. The time limit is applied to scripts already loaded, so its rule must
 * come after both.
 */
#include "script_options.h"

#include "options.h"

#include <QCommandLineParser>
#include <QFile>
#include <QFileInfo>

namespace {

// A sort of more than this is no sort.
constexpr qint64 LargestScript = 1 << 20;
// In seconds. The fault in ReadScriptTime and the help text in ScriptRules write the 600 out and
// change with it.
constexpr double LongestScriptTime = 600;

QString ReadScript(const QCommandLineParser& given, Options& options) {
    ScriptFile read = ReadScriptFile(given.value("script"));
    if (!read.fault.isEmpty())
        return read.fault;
    options.script = std::move(read.choice);
    return {};
}

QString CheckScript(const QCommandLineParser& given, Options& options) {
    if (given.isSet("algorithm"))
        return "--script does not go with --algorithm: the script is the sort";
    if (options.race)
        return "--script does not go with --race; name the script in --sorts";
    // A recording draws only the table's listings beside the plot.
    if (options.code)
        return "--code does not go with --script: the script is its own listing, in the window";
    return {};
}

// Read after --script and --sorts, so that the time lands on the scripts already read.
QString ReadScriptTime(const QCommandLineParser& given, Options& options) {
    // Tests what has been loaded, not what was typed, so a --sorts list without scripts does not
    // count.
    if (!options.script && options.raceScripts.empty())
        return "--script-time goes with --script, or a script in --sorts";
    const QString text = WithoutSpaces(given.value("script-time"));
    bool ok = false;
    const double seconds = text.toDouble(&ok);
    if (!ok || seconds < 0.1 || seconds > LongestScriptTime)
        return "--script-time takes seconds from 0.1 to 600, not '" + given.value("script-time") +
               "'";
    if (options.script)
        options.script->seconds = seconds;
    for (ScriptChoice& script : options.raceScripts)
        script.seconds = seconds;
    return {};
}

} // namespace

// Differs from both the empty text for success and any fault, so that ReadSorts can tell a table
// name from a script.
const QString NotAScript = QStringLiteral("not a script");

QString ReadListedScript(const QString& item, std::vector<ScriptChoice>& scripts) {
    if (!item.endsWith(".js", Qt::CaseInsensitive))
        return NotAScript;
    ScriptFile read = ReadScriptFile(item);
    if (!read.fault.isEmpty())
        return read.fault;
    // Absolute paths are compared, so a file named once relatively and once in full is found
    // twice.
    const QString path = QFileInfo(item).absoluteFilePath();
    for (const ScriptChoice& script : scripts)
        if (QFileInfo(script.file).absoluteFilePath() == path)
            return "--sorts names " + item + " twice";
    scripts.push_back(std::move(read.choice));
    return {};
}

ScriptFile ReadScriptFile(const QString& file) {
    ScriptFile read;
    read.choice.file = file;
    read.choice.name = QFileInfo(file).fileName().toStdString();
    if (QFileInfo(file).isDir()) {
        read.fault = "cannot read '" + file + "': it is a folder";
        return read;
    }
    QFile input(file);
    if (!input.open(QIODevice::ReadOnly)) {
        read.fault = "cannot read '" + file + "': " + input.errorString();
        return read;
    }
    // Asked before reading, so an oversized file is not loaded first. Exactly 1,048,576 bytes
    // still pass.
    if (input.size() > LargestScript) {
        read.fault = "'" + file + "' is larger than 1 MB: no sort is that long";
        return read;
    }
    const QByteArray text = input.readAll();
    // The length is passed along, so a zero byte in the file does not cut the source short.
    read.choice.source.assign(text.constData(), static_cast<std::size_t>(text.size()));
    return read;
}

std::vector<OptionRule> ScriptRules() {
    return {
        {{"script", "Your own sort in JavaScript, in place of --algorithm.", "file"},
         ReadScript,
         CheckScript},
        {{"script-time", "A script's time limit, 0.1 to 600 s (10).", "s"}, ReadScriptTime},
    };
}
