// Text in a recorded drawing (a metafile canvas): replayed into a PDF it is
// text where it keeps its shape (the same size, evenly enlarged, turned)
// and filled outlines where a stretch would deform it, its letters in
// both cases where the drawing laid them out; written as an EMF it keeps
// its letters.
#include "testsupport.h"

#include "platform/Report.h"
#include "platform/TPicture.h"

#include <QPainter>
#include <QTemporaryDir>

namespace {

const QString kWord = QStringLiteral("Searchable");

// The word in 20-pixel DejaVu Sans at (6, 8) of a canvas, turned by
// `escapement` tenths of a degree.
void drawWord(TCanvas &c, int escapement)
{
    c.Font.SetName(QStringLiteral("DejaVu Sans"));
    c.Font.SetHeight(-20);
    c.SetBkMode(bkTransparent);
    c.SetFontEscapement(escapement);
    c.TextOut(6, escapement ? 150 : 8, kWord);
}

QRect inkOf(const QImage &img, const QRect &within)
{
    return dwInkBounds(img, within, 160);
}

} // namespace

class TestRecordedText : public QObject {
    Q_OBJECT
private slots:
    void textReplayedOnPaper_data();
    void textReplayedOnPaper();
    void emfKeepsTheLetters();

private:
    QTemporaryDir m_dir;
};

void TestRecordedText::textReplayedOnPaper_data()
{
    QTest::addColumn<int>("escapement");
    QTest::addColumn<double>("sx");
    QTest::addColumn<double>("sy");
    QTest::addColumn<bool>("asText");
    QTest::newRow("same size") << 0 << 1.0 << 1.0 << true;
    QTest::newRow("enlarged evenly") << 0 << 2.5 << 2.5 << true;
    QTest::newRow("turned") << 900 << 1.0 << 1.0 << true;
    QTest::newRow("stretched 3 : 1") << 0 << 3.0 << 1.0 << false;
    QTest::newRow("squeezed a tenth") << 0 << 1.0 << 0.9 << false;
}

void TestRecordedText::textReplayedOnPaper()
{
    QFETCH(int, escapement);
    QFETCH(double, sx);
    QFETCH(double, sy);
    QFETCH(bool, asText);
    if (!dwPopplerInstalled())
        QSKIP("pdftotext or pdftoppm is not installed");
    const QSize size = escapement ? QSize(40, 160) : QSize(160, 40);
    TMetafile recorded;
    {
        TMetafileCanvas c(recorded, size.width(), size.height());
        drawWord(c.Canvas(), escapement);
    }
    // The same word drawn straight onto the screen's pixels, for where the
    // letters belong.
    QImage direct(size, QImage::Format_RGB32);
    direct.fill(Qt::white);
    {
        QPainter p(&direct);
        TCanvas c(&p);
        drawWord(c, escapement);
    }
    const QRect screen = inkOf(direct, direct.rect());
    QVERIFY(!screen.isEmpty());

    // Played into (1, 1) inch of a 600-dpi Letter PDF, stretched by (sx, sy).
    const QRectF target(96, 96, size.width() * sx, size.height() * sy);
    const QString pdf = m_dir.filePath(QStringLiteral("recorded-%1.pdf").arg(QTest::currentDataTag()).replace(' ', '-'));
    dwWritePdf(pdf, [&](TBaseReport &report) {
        report.StretchDraw(target.left() / 96, target.top() / 96, target.right() / 96, target.bottom() / 96,
                           recorded);
    });
    QCOMPARE(dwPdfText(pdf).contains(kWord), asText);
    const QImage paper = dwPdfPicture(pdf);
    QVERIFY(!paper.isNull());
    const QRect printed = inkOf(paper, target.toAlignedRect().adjusted(-4, -4, 4, 4));
    const QRectF expected(target.left() + screen.left() * sx, target.top() + screen.top() * sy,
                          screen.width() * sx, screen.height() * sy);
    QVERIFY2(std::abs(printed.left() - expected.left()) <= 2 && std::abs(printed.top() - expected.top()) <= 2 &&
                 std::abs(printed.right() + 1 - expected.right()) <= 2 &&
                 std::abs(printed.bottom() + 1 - expected.bottom()) <= 2,
             qPrintable(QStringLiteral("printed %1,%2 %3x%4, expected %5,%6 %7x%8")
                            .arg(printed.x()).arg(printed.y()).arg(printed.width()).arg(printed.height())
                            .arg(expected.x()).arg(expected.y()).arg(expected.width()).arg(expected.height())));
}

// The vector EMF of a recording (the picture's bytes, its stream payload)
// holds the letters where the drawing has them.
void TestRecordedText::emfKeepsTheLetters()
{
    TMetafile recorded;
    {
        TMetafileCanvas c(recorded, 160, 40);
        drawWord(c.Canvas(), 0);
    }
    TMetafile emf;
    QVERIFY(emf.LoadFromBytes(recorded.Bytes()));
    QVERIFY(!emf.Recorded());
    auto drawn = [](const TGraphic &g) {
        QImage img(160, 40, QImage::Format_RGB32);
        img.fill(Qt::white);
        QPainter p(&img);
        g.Draw(p, QRectF(0, 0, 160, 40));
        p.end();
        return inkOf(img, img.rect());
    };
    const QRect fromRecording = drawn(recorded);
    const QRect fromEmf = drawn(emf);
    QVERIFY(!fromRecording.isEmpty());
    QVERIFY2((fromEmf.topLeft() - fromRecording.topLeft()).manhattanLength() <= 1 &&
                 (fromEmf.bottomRight() - fromRecording.bottomRight()).manhattanLength() <= 1,
             qPrintable(QStringLiteral("EMF %1,%2 %3x%4, recording %5,%6 %7x%8")
                            .arg(fromEmf.x()).arg(fromEmf.y()).arg(fromEmf.width()).arg(fromEmf.height())
                            .arg(fromRecording.x()).arg(fromRecording.y())
                            .arg(fromRecording.width()).arg(fromRecording.height())));
}

DW_TEST_MAIN(TestRecordedText)
#include "test_recorded_text.moc"
