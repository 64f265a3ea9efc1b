#include "script_options.h"

#include "options.h"

#include <QCommandLineParser>
#include <QFile>
#include <QFileInfo>

namespace {

// A sort of more than this is no sort.
constexpr qint64 LargestScript = 1 << 20;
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

// Read after --script, so that the time lands on the script already read.
QString ReadScriptTime(const QCommandLineParser& given, Options& options) {
    if (!options.script)
        return "--script-time goes with --script";
    const QString text = WithoutSpaces(given.value("script-time"));
    bool ok = false;
    const double seconds = text.toDouble(&ok);
    if (!ok || seconds < 0.1 || seconds > LongestScriptTime)
        return "--script-time takes seconds from 0.1 to 600, not '" + given.value("script-time") +
               "'";
    options.script->seconds = seconds;
    return {};
}

} // namespace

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
    if (input.size() > LargestScript) {
        read.fault = "'" + file + "' is larger than 1 MB: no sort is that long";
        return read;
    }
    const QByteArray text = input.readAll();
    read.choice.source.assign(text.constData(), static_cast<std::size_t>(text.size()));
    return read;
}

std::vector<OptionRule> ScriptRules() {
    return {
        {{"script", "Your own sort in JavaScript, in place of --algorithm.", "file"},
         ReadScript,
         CheckScript},
        {{"script-time", "With --script: its time limit, 0.1 to 600 s (10).", "s"}, ReadScriptTime},
    };
}
