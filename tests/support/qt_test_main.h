#pragma once

#include "application.h"
#include "private_settings.h"

#include <QApplication>
#include <QTest>

// Runs a Qt Test class in the program's own look: the test owns the QApplication and the
// program's application object adopts it. The program's settings go to a folder of the test's
// own, so that no test reads what another kept, nor touches the user's.
#define SORTVIS_QTEST_MAIN(TestClass)                                                              \
    int main(int argc, char** argv) {                                                              \
        const PrivateSettings settings;                                                            \
        QApplication app(argc, argv);                                                              \
        Application->Initialize(argc, argv);                                                       \
        TestClass test;                                                                            \
        return QTest::qExec(&test, argc, argv);                                                    \
    }
