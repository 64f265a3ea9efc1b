#pragma once

#include "application.h"

#include <QApplication>
#include <QTest>

// Runs a Qt Test class in the program's own look: the test owns the QApplication and the
// program's application object adopts it.
#define SORTVIS_QTEST_MAIN(TestClass)                                                              \
    int main(int argc, char** argv) {                                                              \
        QApplication app(argc, argv);                                                              \
        Application->Initialize(argc, argv);                                                       \
        TestClass test;                                                                            \
        return QTest::qExec(&test, argc, argv);                                                    \
    }
