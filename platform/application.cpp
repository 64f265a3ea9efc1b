#include "application.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QStyle>
#include <QStyleFactory>
#include <cstdio>
#include <cstdlib>

namespace {

TApplication theApplication;

// Qt's start-up messages, held back until we know whether a display was found: without one
// Qt prints several lines and aborts, and the user needs one clear line instead.
std::vector<QString> heldStartupMessages;

void HoldStartupMessage(QtMsgType type, const QMessageLogContext& context, const QString& text) {
    if (type == QtFatalMsg) {
        std::fputs("sortvis: cannot open a display; start it in a graphical session "
                   "(is DISPLAY set?)\n",
                   stderr);
        std::_Exit(1);
    }
    heldStartupMessages.push_back(qFormatLogMessage(type, context, text));
}

} // namespace

TApplication* const Application = &theApplication;

TApplication::TApplication() = default;
TApplication::~TApplication() = default;

void TApplication::Initialize(int& argc, char** argv) {
    if (!QCoreApplication::instance()) {
        const QtMessageHandler previous = qInstallMessageHandler(HoldStartupMessage);
        m_qtApplication = std::make_unique<QApplication>(argc, argv);
        qInstallMessageHandler(previous);
        for (const QString& message : heldStartupMessages)
            std::fprintf(stderr, "%s\n", qPrintable(message));
        heldStartupMessages.clear();
    }
    // Qt's own Windows style with its standard palette is the classic, unthemed look.
    QApplication::setStyle(QStyleFactory::create("Windows"));
    QApplication::setPalette(QApplication::style()->standardPalette());
}

void TApplication::Run() {
    if (!m_forms.empty())
        m_forms.front()->show();
    while (!m_terminated)
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    m_forms.clear();
    m_qtApplication.reset();
}

void TApplication::ProcessMessages() {
    QCoreApplication::processEvents(QEventLoop::AllEvents);
}

void TApplication::Terminate() {
    m_terminated = true;
    if (auto* dispatcher = QAbstractEventDispatcher::instance())
        dispatcher->wakeUp();
}
