/*
 * Loads the icon collections, page borders and clip art from the data folder and checks counts,
 * sizes and visible drawing, then writes a recorded drawing to bytes, reads it back and compares
 * the two. Pictures are drawn by render() on a white ground, so unpainted places stay white; the
 * border test counts the other pixels, and the recording test passes both images to similarity().
 */
#include "testsupport.h"

#include "calendar/Calpanel32.h"
#include "platform/AppDir.h"
#include "platform/IconResources.h"
#include "platform/RecordedDrawing.h"
#include "platform/TPicture.h"

#include <QDir>
#include <QPainter>

// The data a new user finds beside the program (data/ in the sources) is
// read the way the program reads it; and the metafiles the program writes
// from recordings draw what was recorded.

namespace {

QString dataFolder()
{
    return QDir(QStringLiteral(DW_TEST_DATA)).absoluteFilePath(QStringLiteral("../../data"));
}

// The share of pixels of two pictures whose colours are within `tolerance`.
double similarity(const QImage &a, const QImage &b, int tolerance = 48)
{
    // A pixel counts when red, green and blue each differ by no more than the tolerance. The size
    // of `a` rules the loops, so `b` must be at least as large and `a` must not be empty.
    int same = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
            same += std::abs(qRed(p) - qRed(q)) <= tolerance && std::abs(qGreen(p) - qGreen(q)) <= tolerance &&
                    std::abs(qBlue(p) - qBlue(q)) <= tolerance;
        }
    return double(same) / (a.width() * a.height());
}

QImage render(const TGraphic &g, QSize size)
{
    QImage img(size, QImage::Format_RGB32);
    img.fill(Qt::white);
    QPainter p(&img);
    g.Draw(p, QRectF(QPointF(), size));
    return img;
}

}  // namespace

class TestStartingData : public QObject {
    Q_OBJECT
private slots:
    // QtTest calls cleanup() after every test row, also when a check has failed, so the folder set
    // by the border test does not carry over.
    void cleanup() { SetAppDir(QString()); }
    void collectionsHoldIcons_data();
    void collectionsHoldIcons();
    void bordersLoadInBothOrientations();
    void clipArtOpens();
    void recordedDrawingSavedAsVectors_data();
    void recordedDrawingSavedAsVectors();
};

void TestStartingData::collectionsHoldIcons_data()
{
    QTest::addColumn<QString>("file");
    for (const char *f : {"activity.icl", "events.icl", "holiday.icl", "misc1.icl", "misc2.icl"})
        QTest::newRow(f) << QString::fromLatin1(f);
}

void TestStartingData::collectionsHoldIcons()
{
    QFETCH(QString, file);
    TIconResources icons;
    QVERIFY(icons.LoadFromFile(QDir(dataFolder()).filePath(file)));
    QCOMPARE(icons.FileKind(), TIconResources::NewExecutable);
    QVERIFY2(icons.Count() >= 20, qPrintable(QString::number(icons.Count())));
    for (int i = 0; i < icons.Count(); ++i) {
        // A request for 44 must yield the 32 pixel image, and one for 16 the small one, for each
        // icon in the file.
        const TIcon big = icons.Icon(i, 44), small = icons.Icon(i, 16);
        QCOMPARE(big.Width(), 32);
        QCOMPARE(small.Width(), 16);
    }
}

void TestStartingData::bordersLoadInBothOrientations()
{
    SetAppDir(dataFolder());
    const QStringList names = QDir(GetDataDir() + QStringLiteral("Borders")).entryList({QStringLiteral("*.wls")}, QDir::Files);
    QVERIFY(names.size() >= 10);
    // Taken by value because the loop cuts the four characters of ".wls" off; the page is given
    // the bare name.
    for (QString name : names) {
        name.chop(4);
        for (TCalendarLayout layout : {loFullCalendar, LOFullCalendarLS}) {
            TCalendarPanel32 page;
            page.SetCalendarLayout(layout);
            page.SetWMFBorderFile(name);
            QCOMPARE(page.WMFBorderFile(), name);
            const auto *border = dynamic_cast<const TMetafile *>(page.BorderMetafile());
            QVERIFY(border && border->Enhanced());
            // Landscape borders are wider than high.
            QCOMPARE(border->Width() > border->Height(), layout == LOFullCalendarLS);
            // Drawn: something besides white inside the margins.
            const QImage img = render(*border, QSize(border->Width() / 2, border->Height() / 2));
            int ink = 0;
            for (int y = 0; y < img.height(); ++y)
                for (int x = 0; x < img.width(); ++x)
                    ink += img.pixel(x, y) != qRgb(255, 255, 255);
            QVERIFY2(ink > 500, qPrintable(name));
        }
    }
}

void TestStartingData::clipArtOpens()
{
    const QDir folder(QDir(dataFolder()).filePath(QStringLiteral("ClipArt")));
    const QStringList files = folder.entryList({QStringLiteral("*.wmf")}, QDir::Files);
    QVERIFY(files.size() >= 10);
    for (const QString &f : files) {
        TPicture picture;
        picture.LoadFromFile(folder.filePath(f));  // as the picture dialog does
        QVERIFY(picture.Metafile());
        // The longer side must be 200 whichever it is: 200 x 150 passes, and so does 150 x 200.
        QVERIFY(std::max(picture.Width(), picture.Height()) == 200);
    }
}

void TestStartingData::recordedDrawingSavedAsVectors_data()
{
    QTest::addColumn<int>("scale");
    QTest::newRow("at the recorded size") << 1;
    QTest::newRow("stretched three times") << 3;
}

void TestStartingData::recordedDrawingSavedAsVectors()
{
    QFETCH(int, scale);
    TMetafile recorded;
    {
        // The canvas is closed by the end of this block, before Bytes() is asked for the finished
        // recording.
        TMetafileCanvas c(recorded, 160, 100);
        QPainter &p = *c.Painter();
        // GDI draws without smoothing; so does the recording here, so that
        // the two compare edge for edge.
        p.setPen(QPen(Qt::darkBlue, 3));
        p.setBrush(QColor(255, 200, 0));
        p.drawEllipse(QRectF(10, 10, 60, 40));
        QPainterPath curve;
        curve.moveTo(80, 90);
        curve.cubicTo(100, 10, 130, 10, 150, 90);
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(QColor(200, 0, 0), 2));
        p.drawPath(curve);
        p.save();
        // The rectangle drawn below spans x 5 to 75 and y 55 to 95; the clip leaves x 5 to 60 and
        // y 60 to 95 of it.
        p.setClipRect(QRect(0, 60, 60, 40));
        p.setBrush(QColor(0, 140, 0));
        p.setPen(Qt::NoPen);
        p.drawRect(5, 55, 70, 40);  // only its clipped part shows
        p.restore();
        // A gradient is kept as its mean colour: a gentle one across the
        // whole rectangle stays within the tolerance.
        QLinearGradient g(120, 0, 150, 0);
        g.setColorAt(0, QColor(0, 0, 255));
        // The mean of 255 and 175 is 215, so no pixel is off by more than 40, under the tolerance
        // of 48.
        g.setColorAt(1, QColor(0, 0, 175));
        p.fillRect(QRectF(120, 5, 30, 20), g);
        QImage dot(4, 4, QImage::Format_RGB32);
        dot.fill(Qt::magenta);
        p.drawImage(QRectF(90, 40, 16, 16), dot);
        p.setPen(Qt::black);
        p.setFont(QFont(QStringLiteral("DejaVu Sans"), 12));
        p.drawText(QPointF(20, 85), QStringLiteral("Aug"));
    }
    const QByteArray bytes = recorded.Bytes();
    // At 4 bytes a pixel 160 x 100 would take 64,000 bytes, more than twice the limit.
    QVERIFY(bytes.size() < 30000);  // shapes, not a bitmap of the page
    TMetafile saved;
    QVERIFY(saved.LoadFromBytes(bytes));
    // Not Recorded() means that the copy draws from the bytes read; otherwise the test would
    // compare the recording with itself.
    QVERIFY(saved.Enhanced() && !saved.Recorded());
    QCOMPARE(QSize(saved.Width(), saved.Height()), QSize(160, 100));
    const QSize size(160 * scale, 100 * scale);
    const QImage want = render(recorded, size), got = render(saved, size);
    if (!qEnvironmentVariableIsEmpty("DW_RENDER_DIR")) {
        want.save(qEnvironmentVariable("DW_RENDER_DIR") + QStringLiteral("/want%1.png").arg(scale));
        got.save(qEnvironmentVariable("DW_RENDER_DIR") + QStringLiteral("/got%1.png").arg(scale));
        QFile f(qEnvironmentVariable("DW_RENDER_DIR") + QStringLiteral("/saved.emf"));
        if (f.open(QIODevice::WriteOnly)) f.write(bytes);
    }
    // At scale 1 more than 15,520 of 16,000 pixels must agree, at scale 3 more than 139,680 of
    // 144,000.
    QVERIFY2(similarity(want, got) > 0.97, qPrintable(QString::number(similarity(want, got))));
    // The clipped rectangle ends at the clip.
    QCOMPARE(QColor(got.pixel(30 * scale, 80 * scale)).green() > 100, true);
    // x 68 lies inside the rectangle (5 to 75) but beyond the clip, which ends at 60, so it must
    // stay white.
    QCOMPARE(got.pixel(68 * scale, 80 * scale), qRgb(255, 255, 255));
}

DW_TEST_MAIN(TestStartingData)
#include "test_starting_data.moc"
