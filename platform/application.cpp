#include "application.h"

#include "accessible.h"

#include <QAbstractEventDispatcher>
#include <QAccessible>
#include <QApplication>
#include <QRegularExpression>
#include <QStyle>
#include <QStyleFactory>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <unistd.h>

#ifdef __SANITIZE_ADDRESS__
#include <sanitizer/lsan_interface.h>
#endif

namespace {

TApplication theApplication;

// Qt's start-up messages, held back until we know whether a display was found: without one
// Qt prints several lines and aborts, and the user needs one clear line instead.
std::vector<QString> heldStartupMessages;
// What Qt's plugin loader said: a platform named that it could not find, or one it found but
// could not start (no display to connect to).
QString missingPlatform;
bool platformFailed = false;
// Whether X11 was chosen with Wayland to fall back on: a failed X11 is then no news.
bool waylandFallback = false;

void HoldStartupMessage(QtMsgType type, const QMessageLogContext& context, const QString& text) {
    if (type == QtFatalMsg) {
        if (!missingPlatform.isEmpty() && !platformFailed)
            std::fprintf(stderr, "sortvis: no such display platform %s (check QT_QPA_PLATFORM)\n",
                         qPrintable(missingPlatform));
        else
            std::fputs("sortvis: cannot open a display; start it in a graphical session "
                       "(is DISPLAY set?)\n",
                       stderr);
        std::_Exit(1);
    }
    if (qstrcmp(context.category, "qt.qpa.plugin") == 0) {
        static const QRegularExpression notFound(
            R"(Could not find the Qt platform plugin (".*?"))");
        if (const auto match = notFound.match(text); match.hasMatch())
            missingPlatform = match.captured(1);
        platformFailed |= text.contains("even though it was found");
    }
    if (waylandFallback && (qstrcmp(context.category, "qt.qpa.plugin") == 0 ||
                            qstrcmp(context.category, "qt.qpa.xcb") == 0))
        return;
    heldStartupMessages.push_back(qFormatLogMessage(type, context, text));
}

// Qt's X11 and Wayland platforms report a broken connection with this warning and then calls
// exit(1). The static destructors that exit runs would tear our windows down from inside the event
// loop, under a Qt that is already half gone, and crash; so end here, before they run.
QtMessageHandler qtMessageHandler = nullptr;

// Qt's X11 event reader runs in a thread of its own, so the main thread and the reader can both
// see the connection break. The first to see it says so; the other waits for it to end the program.
std::atomic_flag lostDisplayReported;

void WatchForLostDisplay(QtMsgType type, const QMessageLogContext& context, const QString& text) {
    if (text.contains("connection broke")) {
        if (lostDisplayReported.test_and_set()) {
            for (;;)
                pause();
        }
        std::fputs("sortvis: lost the connection to the display\n", stderr);
        std::_Exit(1);
    }
    qtMessageHandler(type, context, text);
}

// In a Wayland session with XWayland there, the window goes to XWayland: the desktop frames it
// as it frames every X window, at its designed place, where a Wayland window may not choose its
// place and, under a compositor that draws no frames, gets Qt's own. Wayland itself when there
// is no XWayland. A platform the user names always wins.
void ChooseDisplayPlatform() {
    const bool waylandSession =
        !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY") || qgetenv("XDG_SESSION_TYPE") == "wayland";
    if (waylandSession && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") &&
        !qEnvironmentVariableIsEmpty("DISPLAY")) {
        qputenv("QT_QPA_PLATFORM", "xcb;wayland");
        waylandFallback = true;
    }
}

// The accessibility bridge opens the session bus in a thread of Qt's own, which finishes only
// after the program's exit has begun: a leak check at exit can come first and count that thread's
// data as lost. So the bridge, which would otherwise come up with the first widget, comes up here,
// with the leak check told to look away from what is Qt's to free.
void StartAccessibilityBridge() {
#ifdef __SANITIZE_ADDRESS__
    const __lsan::ScopedDisabler qtsOwn;
#endif
    QAccessible::isActive();
}

} // namespace

TApplication* const Application = &theApplication;

TApplication::TApplication() = default;
TApplication::~TApplication() = default;

void TApplication::Initialize(int& argc, char** argv) {
    if (!QCoreApplication::instance()) {
        ChooseDisplayPlatform();
        const QtMessageHandler previous = qInstallMessageHandler(HoldStartupMessage);
        m_qtApplication = std::make_unique<QApplication>(argc, argv);
        qInstallMessageHandler(previous);
        for (const QString& message : heldStartupMessages)
            std::fprintf(stderr, "%s\n", qPrintable(message));
        heldStartupMessages.clear();
    }
    if (!qtMessageHandler) {
        qtMessageHandler = qInstallMessageHandler(WatchForLostDisplay);
        QAccessible::installFactory(AccessibleControl);
        StartAccessibilityBridge();
    }
    // Qt's own Windows style with its standard palette is the classic, unthemed look.
    QApplication::setStyle(QStyleFactory::create("Windows"));
    QApplication::setPalette(QApplication::style()->standardPalette());
}

void TApplication::Run() {
    if (!m_forms.empty())
        m_forms.front()->show();
    while (!m_terminated || m_keptOpen > 0)
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    m_forms.clear();
    m_qtApplication.reset();
}

void TApplication::ProcessMessages() {
    QCoreApplication::processEvents(QEventLoop::AllEvents);
}

void TApplication::KeepOpen(bool open) {
    m_keptOpen += open ? 1 : -1;
    if (auto* dispatcher = QAbstractEventDispatcher::instance())
        dispatcher->wakeUp();
}

void TApplication::Terminate() {
    m_terminated = true;
    if (auto* dispatcher = QAbstractEventDispatcher::instance())
        dispatcher->wakeUp();
}
