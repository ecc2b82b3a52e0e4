#pragma once

#include <QApplication>
#include <QProcessEnvironment>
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

// Runs this test program again as a child that runs only the test function
// `function`, with `env` added to its environment and DW_TEST_CHILD set.
// With fileSizeLimit >= 0 no file of the child can grow beyond that many
// bytes (RLIMIT_FSIZE, with SIGXFSZ ignored so that the write fails with
// EFBIG instead of ending the child): a full disk that holds for every
// user, the super-user too.
struct TChildRun {
    bool Finished = false;
    int ExitCode = -1;
    QByteArray Output;  // standard output
};
TChildRun dwRunTestChild(const QString &function, const QProcessEnvironment &env,
                         qint64 fileSizeLimit = -1);
// True in a child started by dwRunTestChild.
bool dwIsTestChild();
