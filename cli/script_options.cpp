#include "script_options.h"

#include "options.h"

#include <QCommandLineParser>
#include <QFile>
#include <QFileInfo>

namespace {

// A sort of more than this is no sort.
constexpr qint64 LargestScript = 1 << 20;
constexpr double LongestScriptTime = 600;

} // namespace

QList<QCommandLineOption> ScriptCommandLineOptions() {
    return {{"script", "Your own sort in JavaScript, in place of --algorithm.", "file"},
            {"script-time", "With --script: its time limit, 0.1 to 600 s (10).", "s"}};
}

QString ReadScriptOptions(const QCommandLineParser& parser, Options* options) {
    if (!parser.isSet("script")) {
        if (parser.isSet("script-time"))
            return "--script-time goes with --script";
        return {};
    }
    if (parser.isSet("algorithm"))
        return "--script does not go with --algorithm: the script is the sort";
    if (parser.isSet("race"))
        return "--script does not go with --race; name the script in --sorts";
    ScriptChoice script;
    script.file = parser.value("script");
    script.name = QFileInfo(script.file).fileName().toStdString();
    if (parser.isSet("script-time")) {
        const QString text = parser.value("script-time");
        bool ok = false;
        script.seconds = text.toDouble(&ok);
        if (!ok || script.seconds < 0.1 || script.seconds > LongestScriptTime)
            return "--script-time takes seconds from 0.1 to 600, not '" + text + "'";
    }
    QFile file(script.file);
    if (QFileInfo(script.file).isDir())
        return "cannot read '" + script.file + "': it is a folder";
    if (!file.open(QIODevice::ReadOnly))
        return "cannot read '" + script.file + "': " + file.errorString();
    if (file.size() > LargestScript)
        return "'" + script.file + "' is larger than 1 MB: no sort is that long";
    const QByteArray text = file.readAll();
    script.source.assign(text.constData(), static_cast<std::size_t>(text.size()));
    options->script = std::move(script);
    return {};
}
