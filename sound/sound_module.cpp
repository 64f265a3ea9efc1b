// The sound module: Qt Multimedia and the sound server's libraries, loaded only once sound is
// turned on.
#include "module.h"
#include "qt_sound_output.h"

#include <QByteArray>
#include <QtGlobal>

SORTVIS_MODULE();

namespace {

QtMessageHandler previousHandler = nullptr;

// Qt Multimedia tells of a missing or lost server in warnings of its own, some of them once a
// retry; the window says it in one line of its own instead.
void QuietAboutTheServer(QtMsgType type, const QMessageLogContext& context, const QString& text) {
    static const char* const prefixes[] = {
        "PulseAudioService:", "Stream error:", "QAudioSink:", "pa_stream_", "QPulseAudio"};
    // Some come quoted, as QDebug writes a string.
    const QStringView bare = QStringView(text).mid(text.startsWith('"') ? 1 : 0);
    if (type == QtWarningMsg)
        for (const char* prefix : prefixes)
            if (bare.startsWith(QLatin1String(prefix)))
                return;
    if (previousHandler)
        previousHandler(type, context, text);
}

} // namespace

SORTVIS_MODULE_ENTRY SoundOutput* sortvis_sound_output() {
    // Qt 6.4 names its connection to the server "QtPulseAudio:<pid>" and offers no way to set
    // it; libpulse takes the client's name and icon from here instead, and the desktop's mixer
    // shows them on the stream. Set before Qt Multimedia first connects; a user's own wins.
    if (!qEnvironmentVariableIsSet("PULSE_PROP_OVERRIDE"))
        qputenv("PULSE_PROP_OVERRIDE",
                "application.name='sortvis' application.icon_name='sortvis'");
    previousHandler = qInstallMessageHandler(QuietAboutTheServer);
    return new QtSoundOutput;
}
