/*
 * Builds a QApplication from a fixed argument list, with a silent message handler in place just
 * while it is constructed, then runs the work while that application lives.
 */
#include "offscreen.h"

#include <QApplication>

int RunOffscreen(const std::function<int(int& argc, char** argv)>& work) {
    // QApplication keeps references to argc and argv for its whole life, so they are static.
    static char name[] = "sortvis";
    static char platformOption[] = "-platform";
    static char platform[] = "offscreen";
    static char* argv[] = {name, platformOption, platform, nullptr};
    static int argc = 3;
    const QtMessageHandler previous =
        qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
    QApplication application(argc, argv);
    qInstallMessageHandler(previous);
    return work(argc, argv);
}
