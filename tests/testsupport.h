#pragma once

#include <QApplication>
#include <QProcessEnvironment>
#include <QTest>

#include "platform/ScreenInfo.h"

#include <cstdint>

struct TCalendarAttributes;
class TCalendarPanel32;
enum TCalendarLayout : uint8_t;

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
// The English month and day names of the properties dialog's "English"
// button, given to a renderer record (month 1 = January, day 1 = Sunday).
void dwSetEnglishNames(TCalendarAttributes &a);
// A page as the geometry table describes it: half-inch margins, no page
// border, March 1998, `layout` on Letter (paper 0) or A4 (1).
void dwSetUpTablePage(TCalendarPanel32 &p, TCalendarLayout layout, uint8_t paper = 0);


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
