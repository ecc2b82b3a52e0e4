// Damaged outside pictures on a calendar page: the metafiles that once
// crashed the program (a header claiming a picture kilometres high, with
// turned text) or blew it up (a font of height -2147483647 with letters of
// many scripts), drawn as the page border, as pictures in a day cell's
// rich text and from inside a document, on the screen and on paper.
#include "testsupport.h"

#include "calendar/Calpanel32.h"
#include "platform/AppDir.h"
#include "platform/Report.h"
#include "platform/WPRtfStorage.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <memory>

namespace {

constexpr qint64 kMegabyte = 1024 * 1024;

QByteArray cellWithPicture(const QByteArray &emf)
{
    return "{\\rtf1\\ansi {\\pict\\emfblip\\picwgoal1440\\pichgoal1440 " + emf.toHex() + "}\\par}";
}

bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

}  // namespace

class TestOutsidePictures : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void damagedMetafilesDrawWithinBounds_data();
    void damagedMetafilesDrawWithinBounds();

private:
    std::unique_ptr<QTemporaryDir> m_dir;
};

void TestOutsidePictures::initTestCase()
{
    dwQuietFontFallbackNotes();
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    QVERIFY(QDir(m_dir->path()).mkdir(QStringLiteral("Borders")));
    const QString borders = m_dir->filePath(QStringLiteral("Borders/"));
    QVERIFY(writeFile(borders + QStringLiteral("Stretched.wpo"),
                      dwFuzzSeed(QStringLiteral("metafile"), QStringLiteral("regress_stretched_text.emf"))));
    QVERIFY(writeFile(borders + QStringLiteral("HugeFont.wpo"),
                      dwFuzzSeed(QStringLiteral("metafile"), QStringLiteral("regress_huge_font.emf"))));
    // The document's border name.
    QVERIFY(QFile::copy(borders + QStringLiteral("Stretched.wpo"), borders + QStringLiteral("Hostile.wpo")));
    SetAppDir(m_dir->path());
    // Fonts and the page's own drawing loaded once, outside the measures.
    TCalendarPanel32 warm;
    warm.RenderToBitmap();
}

void TestOutsidePictures::cleanupTestCase()
{
    SetAppDir(QString());
}

void TestOutsidePictures::damagedMetafilesDrawWithinBounds_data()
{
    QTest::addColumn<QString>("border");
    QTest::addColumn<QString>("cellSeed");  // metafile seed in day cell 10
    QTest::addColumn<QString>("document");  // document seed to open
    QTest::newRow("absurd millimetres as border") << "Stretched" << "" << "";
    QTest::newRow("huge font as border") << "HugeFont" << "" << "";
    QTest::newRow("absurd millimetres in a cell") << "" << "regress_stretched_text.emf" << "";
    QTest::newRow("huge font in a cell") << "" << "regress_huge_font.emf" << "";
    QTest::newRow("both inside a document") << "" << "" << "regress_hostile_metafiles.dwf";
}

void TestOutsidePictures::damagedMetafilesDrawWithinBounds()
{
    QFETCH(QString, border);
    QFETCH(QString, cellSeed);
    QFETCH(QString, document);
    TCalendarPanel32 page;
    if (!border.isEmpty()) {
        page.SetWMFBorderFile(border);
        QCOMPARE(page.WMFBorderFile(), border);
    }
    if (!cellSeed.isEmpty())
        page.CellStorage(10)->SetRtfBytes(cellWithPicture(dwFuzzSeed(QStringLiteral("metafile"), cellSeed)));
    if (!document.isEmpty()) {
        const QString path = m_dir->filePath(document);
        QVERIFY(writeFile(path, dwFuzzSeed(QStringLiteral("document"), document)));
        QVERIFY(page.LoadFromFile(path));
        QCOMPARE(page.WMFBorderFile(), QStringLiteral("Hostile"));
        QVERIFY(!page.CellStorage(5)->IsEmpty() && !page.CellStorage(17)->IsEmpty());
    }

    // The screen at 100 % and a Letter page at 300 dpi (its picture made
    // before the measure).
    QImage paper(2550, 3300, QImage::Format_RGB32);
    paper.fill(Qt::white);
    auto report = TBaseReport::OnImage(paper, 300);
    QImage screen;
    const qint64 growth = dwPeakMemoryGrowth([&] {
        screen = page.RenderToBitmap();
        page.PrintTo(*report, 0, 0);
    });
    report.reset();
    if (growth < 0)
        QSKIP("the peak of resident memory cannot be told here");
    QVERIFY2(growth < 50 * kMegabyte, qPrintable(QStringLiteral("%1 MB").arg(growth / kMegabyte)));
    // The rest of the page is drawn: the calendar's lines are on both.
    QCOMPARE(screen.size(), page.size());
    auto inked = [](const QImage &img) {
        int dark = 0;
        for (int y = 0; y < img.height(); y += 7)
            for (int x = 0; x < img.width(); x += 7)
                dark += qGray(img.pixel(x, y)) < 128;
        return dark;
    };
    QVERIFY(inked(screen) > 100);
    QVERIFY(inked(paper) > 100);
}

DW_TEST_MAIN(TestOutsidePictures)
#include "test_outside_pictures.moc"
