#pragma once

#include <QApplication>
#include <QTest>

#include "platform/ScreenInfo.h"

// Every test runs headless at 96 pixels per inch unless it pins another.
#define DW_TEST_MAIN(TestClass)                                                 \
    int main(int argc, char **argv)                                             \
    {                                                                           \
        dwPrepareTestEnvironment();                                             \
        QApplication app(argc, argv);                                           \
        SetScreenPixelsPerInch(96);                                             \
        TestClass tc;                                                           \
        return QTest::qExec(&tc, argc, argv);                                   \
    }

void dwPrepareTestEnvironment();
// Folder of the committed test fixtures.
QString dwTestData(const QString &name);
