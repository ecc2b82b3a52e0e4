#pragma once

#include <QApplication>
#include <QTest>

#include "platform/ScreenInfo.h"

#include <functional>
#include <sys/resource.h>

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

// A regression seed of a fuzz target: fuzz/corpus/<target>/<name>.
QByteArray dwFuzzSeed(const QString &target, const QString &name);

// How much the peak of resident memory grew while `work` ran, in bytes;
// -1 when the system cannot tell.
qint64 dwPeakMemoryGrowth(const std::function<void()> &work);

// While it lives, the process can map at most `extraBytes` more address
// space: a larger allocation fails (malloc gives null) instead of
// succeeding unseen. Shows that a reader refuses before it allocates.
class TAddressSpaceCap {
public:
    explicit TAddressSpaceCap(qint64 extraBytes);
    ~TAddressSpaceCap();
    TAddressSpaceCap(const TAddressSpaceCap &) = delete;
    TAddressSpaceCap &operator=(const TAddressSpaceCap &) = delete;

private:
    rlimit m_saved{};
    bool m_set = false;
};

// Drops Qt's notes that no installed font shapes a script (the seeds with
// letters of many scripts raise one for every font), passing on the rest.
void dwQuietFontFallbackNotes();
