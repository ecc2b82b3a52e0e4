// Picture helpers and the picture control used as a decoder.
#include "testsupport.h"

#include "objects/Imager.h"
#include "objects/NViewLibLoader.h"

#include <QTemporaryDir>

// Lets TRect travel in a QVariant, which the TRect columns of the fitting table need. The macro
// has to stand at global scope, ahead of those uses.
Q_DECLARE_METATYPE(TRect)

namespace {

// For size 32 the opaque pixels run from 4 to 27 in both directions, for size 16 from 4 to 11. The
// pixel tests below rely on these edges.
QImage iconImage(int size)
{
    // Opaque blue square in the middle, transparent border of 4 pixels.
    QImage img(size, size, QImage::Format_ARGB32);
    // A new QImage holds undefined pixels, so the border has to be cleared explicitly.
    img.fill(Qt::transparent);
    for (int y = 4; y < size - 4; ++y)
        for (int x = 4; x < size - 4; ++x)
            img.setPixel(x, y, qRgb(0, 0, 200));
    return img;
}

}  // namespace

class TestImager : public QObject {
    Q_OBJECT
private slots:
    void imageFileType_data();
    void imageFileType();
    void fitRectKeepAspect_data();
    void fitRectKeepAspect();
    void iconToBitmapPaintsTransparentRunsInKeyColour();
    void drawTransparentBitmapLeavesKeyColourOut();
    void smartImageAutoSize();
    void smartImageTransparentAndIcons();
    void smartImageLoadsByKind();
    void smartImagePaintsStretchedKeepingAspect();
    void smartImageWithoutLibrary();
};

// Kind 0 means that the extension is not one of the numbered ones. Case is ignored, and the
// extension is what follows the last dot of the last path part, or that whole part when it has no
// dot.
void TestImager::imageFileType_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("kind");
    QTest::newRow("upper JPG") << "photo.JPG" << 1;
    QTest::newRow("lower jpg") << "photo.jpg" << 1;
    QTest::newRow("jpeg is not JPG") << "photo.jpeg" << 0;
    QTest::newRow("two dots") << "archive.tar.gif" << 2;
    QTest::newRow("JIF") << "a.jif" << 3;
    QTest::newRow("BMP") << "C:\\pics\\a.Bmp" << 4;
    QTest::newRow("DIB") << "a.dib" << 5;
    QTest::newRow("RLE") << "a.rle" << 6;
    QTest::newRow("TGA") << "a.tga" << 7;
    QTest::newRow("no dot is its own extension") << "C:\\some folder\\PCX" << 8;
    // The dot belongs to a folder and must not count: the last part is "image", which gives 0 and
    // not the 8 of PCX.
    QTest::newRow("dot in a backslash folder") << "C:\\x.pcx\\image" << 0;
    QTest::newRow("dot in a slash folder") << "/home/me/x.pcx/tga" << 7;
    QTest::newRow("slash folder") << "/home/me/pics.d/photo.gif" << 2;
    QTest::newRow("drive only") << "D:pic.tga" << 7;
    // Kind 0 does not mean unreadable: smartImageLoadsByKind loads an .ico file, which takes the
    // platform picture's route.
    QTest::newRow("ICO") << "a.ico" << 0;
    QTest::newRow("WMF") << "a.wmf" << 0;
    QTest::newRow("empty") << "" << 0;
    QTest::newRow("trailing dot") << "a." << 0;
}

void TestImager::imageFileType()
{
    QFETCH(QString, name);
    QFETCH(int, kind);
    QCOMPARE(ImageFileType(name), kind);
}

// The result is the largest rectangle of the source's shape that fits the target. A 200 by 100
// source in a 100 by 100 target shrinks to 100 by 50; centring splits the 50 spare rows, so the
// top moves to 25. An odd remainder leaves the smaller half in front: 7 spare rows put the top at
// 3.
void TestImager::fitRectKeepAspect_data()
{
    QTest::addColumn<TRect>("source");
    QTest::addColumn<TRect>("target");
    QTest::addColumn<bool>("center");
    QTest::addColumn<TRect>("result");
    QTest::newRow("wide at top") << Rect(0, 0, 200, 100) << Rect(0, 0, 100, 100) << false << Rect(0, 0, 100, 50);
    QTest::newRow("wide centred") << Rect(0, 0, 200, 100) << Rect(0, 0, 100, 100) << true << Rect(0, 25, 100, 75);
    QTest::newRow("tall at left") << Rect(0, 0, 100, 200) << Rect(0, 0, 100, 100) << false << Rect(0, 0, 50, 100);
    QTest::newRow("tall centred") << Rect(0, 0, 100, 200) << Rect(0, 0, 100, 100) << true << Rect(25, 0, 75, 100);
    // A source of width 0 has no aspect ratio to keep, so the target comes back unchanged. A
    // target without width is returned as it is too.
    QTest::newRow("zero source") << Rect(5, 5, 5, 50) << Rect(10, 10, 60, 40) << true << Rect(10, 10, 60, 40);
    QTest::newRow("zero target") << Rect(0, 0, 10, 10) << Rect(3, 3, 3, 9) << false << Rect(3, 3, 3, 9);
    // The target is 40 by 60 and the fitted picture 40 by 20. Half of the 40 spare rows is added
    // to the target's own top: 20 + 20 = 40.
    QTest::newRow("offset target") << Rect(0, 0, 40, 20) << Rect(10, 20, 50, 80) << true << Rect(10, 40, 50, 60);
    // Halves go to the even neighbour: 10 / 4 = 2.5 -> 2, 2 / (4/3) = 1.5 -> 2.
    QTest::newRow("2.5 rounds down") << Rect(0, 0, 4, 1) << Rect(0, 0, 10, 9) << true << Rect(0, 3, 10, 5);
    QTest::newRow("1.5 rounds up") << Rect(0, 0, 4, 3) << Rect(0, 0, 2, 9) << false << Rect(0, 0, 2, 2);
    QTest::newRow("equal height") << Rect(0, 0, 4, 2) << Rect(0, 0, 8, 4) << true << Rect(0, 0, 8, 4);
}

void TestImager::fitRectKeepAspect()
{
    QFETCH(TRect, source);
    QFETCH(TRect, target);
    QFETCH(bool, center);
    QFETCH(TRect, result);
    const TRect got = FitRectKeepAspect(source, target, center);
    // QCOMPARE has no text form for a TRect, so the message spells out the four edges that were
    // computed.
    QVERIFY2(got == result, qPrintable(QStringLiteral("%1,%2,%3,%4").arg(got.Left).arg(got.Top).arg(got.Right).arg(got.Bottom)));
}

// The bitmap is one row higher than the icon: rows 0 to 31 hold the picture and row 32 is filled
// with the key colour. Columns 3 and 28 are the last border pixels beside the square, 4 and 27 its
// outermost opaque ones.
void TestImager::iconToBitmapPaintsTransparentRunsInKeyColour()
{
    TIcon icon;
    icon.SetFromImage(iconImage(32));
    const auto bmp = IconToBitmap(&icon, clLime);
    QVERIFY(bmp);
    QCOMPARE(bmp->Width(), 32);
    QCOMPARE(bmp->Height(), 33);
    for (int x = 0; x < 32; ++x)
        QCOMPARE(bmp->Pixel(x, 32), clLime);
    QCOMPARE(bmp->Pixel(0, 0), clLime);
    QCOMPARE(bmp->Pixel(3, 10), clLime);
    QCOMPARE(bmp->Pixel(28, 10), clLime);
    QCOMPARE(bmp->Pixel(4, 10), RGBColor(0, 0, 200));
    QCOMPARE(bmp->Pixel(27, 27), RGBColor(0, 0, 200));
    // A null icon and an icon without a picture both give an empty pointer, so a caller must test
    // the result before using it.
    QVERIFY(!IconToBitmap(nullptr, clLime));
    TIcon empty;
    QVERIFY(!IconToBitmap(&empty, clLime));
}

// Source pixel (x, y) lands on page pixel (3 + x, 4 + y): the dark one at (1, 0) goes to (4, 4),
// the near-key one at (2, 1) to (5, 5). The two key-coloured corners must leave the green page
// showing.
void TestImager::drawTransparentBitmapLeavesKeyColourOut()
{
    QImage src(4, 2, QImage::Format_RGB32);
    src.fill(qRgb(255, 0, 255));
    src.setPixel(1, 0, qRgb(10, 20, 30));
    src.setPixel(2, 1, qRgb(254, 0, 255));  // near the key is not the key
    QImage page(10, 10, QImage::Format_RGB32);
    page.fill(qRgb(0, 128, 0));
    {
        // The block ends the painter before the page is read. The canvas is built on the painter,
        // so it is declared second and destroyed first.
        QPainter p(&page);
        TCanvas c(&p);
        DrawTransparentBitmap(c, TBitmap(src), 3, 4, clFuchsia);
    }
    QCOMPARE(page.pixel(3, 4), qRgb(0, 128, 0));
    QCOMPARE(page.pixel(4, 4), qRgb(10, 20, 30));
    QCOMPARE(page.pixel(5, 5), qRgb(254, 0, 255));
    QCOMPARE(page.pixel(6, 5), qRgb(0, 128, 0));
}

void TestImager::smartImageAutoSize()
{
    TSmartImage img;
    QCOMPARE(img.size(), QSize(105, 105));
    QVERIFY(img.MaintainAspect());
    img.SetAutoSize(true);
    QCOMPARE(img.size(), QSize(105, 105));  // an empty picture leaves the size
    TPicture pic;
    pic.SetBitmap(TBitmap(300, 200));
    img.SetPicture(pic);
    QCOMPARE(img.size(), QSize(300, 200));
    QVERIFY(img.Opaque());
    // Auto size has to go off first, because setting a picture while it is on would resize the
    // control to 300 by 200 again. A picture larger than the 50 by 50 control does not make it
    // opaque.
    img.SetAutoSize(false);
    img.resize(50, 50);
    img.SetPicture(pic);
    QVERIFY(!img.Opaque());
}

// The work bitmap comes out 17 rows high for a 16-pixel icon, matching the extra key-coloured row
// of IconToBitmap. Its key is the palette's Window colour, so pixel (0, 0) in the transparent
// border shows which colour was used.
void TestImager::smartImageTransparentAndIcons()
{
    TSmartImage img;
    QPalette pal = img.palette();
    pal.setColor(QPalette::Window, QColor(0, 255, 0));
    img.setPalette(pal);
    TIcon icon;
    icon.SetFromImage(iconImage(16));
    TPicture pic;
    pic.SetIcon(icon);
    img.SetPicture(pic);
    // An icon is painted transparently, keyed on the control's colour.
    QVERIFY(img.Transparent());
    QCOMPARE(img.WorkBitmap().Height(), 17);
    QCOMPARE(img.WorkBitmap().Pixel(0, 0), clLime);
    img.SetTransparent(false);  // ignored for an icon
    QVERIFY(img.Transparent());
    // A colour change rebuilds the work bitmap.
    pal.setColor(QPalette::Window, QColor(255, 0, 0));
    img.setPalette(pal);
    QCOMPARE(img.WorkBitmap().Pixel(0, 0), clRed);

    TPicture bmp;
    bmp.SetBitmap(TBitmap(8, 8));
    img.SetPicture(bmp);
    QVERIFY(img.Transparent());  // stays on from the icon
    QCOMPARE(img.WorkBitmap().Width(), 8);
    // With an ordinary bitmap the switch is obeyed: turning it off drops the work bitmap, turning
    // it on builds it again from the current picture.
    img.SetTransparent(false);
    QVERIFY(img.WorkBitmap().Empty());
    img.SetTransparent(true);
    QCOMPARE(img.WorkBitmap().Width(), 8);
}

void TestImager::smartImageLoadsByKind()
{
    QTemporaryDir dir;
    TSmartImage img;
    img.LoadFromFile(dwTestData(QStringLiteral("pictures/pcx24.pcx")));
    QVERIFY(img.Picture().Bitmap());
    QCOMPARE(img.Picture().Width(), 13);
    img.LoadFromFile(dwTestData(QStringLiteral("pictures/icon16.ico")));
    QVERIFY(img.Picture().Icon());
    // A damaged file read through the library leaves an empty picture.
    const QString bad = dir.filePath(QStringLiteral("bad.tga"));
    // The .tga extension sends these 30 bytes to the library. The failure must also clear the icon
    // loaded before, without an exception.
    QVERIFY(WriteFileAtomically(bad, QByteArray(30, '\x07')));
    img.LoadFromFile(bad);
    QVERIFY(!img.Picture().HasGraphic());
    // A kind-0 extension the platform picture does not know is an error.
    const QString jpeg = dir.filePath(QStringLiteral("x.jpeg"));
    // The extension decides the route, not the content: ".jpeg" is kind 0, while ".jpg" is kind 1.
    QVERIFY(WriteFileAtomically(jpeg, QByteArray("\xFF\xD8\xFF", 3)));
    QVERIFY_THROWS_EXCEPTION(EInvalidGraphic, img.LoadFromFile(jpeg));
    // And the JPEG written back reads as a picture of the same size.
    img.LoadFromFile(dwTestData(QStringLiteral("pictures/tga10.tga")));
    const QString jpg = dir.filePath(QStringLiteral("back.JPG"));
    QVERIFY(img.SaveAsJPG(80, jpg));
    // A second control reads the file, so the size cannot come from the picture still held by the
    // first. Pixels are not compared, since JPEG is lossy.
    TSmartImage back;
    back.LoadFromFile(jpg);
    QCOMPARE(back.Picture().Width(), 13);
    QCOMPARE(back.Picture().Height(), 7);
}

// The 20 by 10 picture grows five times to 100 by 50, which leaves 25 rows free above and below.
// Row 20 lies outside this band, row 26 just inside it.
void TestImager::smartImagePaintsStretchedKeepingAspect()
{
    TSmartImage img;
    img.resize(100, 100);
    img.SetStretch(true);
    img.SetCenter(true);
    QImage red(20, 10, QImage::Format_RGB32);
    red.fill(Qt::red);
    TPicture pic;
    pic.SetBitmap(red);
    img.SetPicture(pic);
    QImage shot(100, 100, QImage::Format_RGB32);
    shot.fill(Qt::white);
    // Empty render flags leave out the window background, so the white of the image stays wherever
    // the control paints nothing.
    img.render(&shot, QPoint(), QRegion(), QWidget::RenderFlags());
    QCOMPARE(shot.pixel(50, 50), qRgb(255, 0, 0));
    QCOMPARE(shot.pixel(50, 20), qRgb(255, 255, 255));  // centred band 25..75
    QCOMPARE(shot.pixel(50, 26), qRgb(255, 0, 0));
}

void TestImager::smartImageWithoutLibrary()
{
    // The recorder is declared before the scope object that points to it, so it is destroyed after
    // it.
    TRecordingMessageService messages;
    TScopedMessageService scoped(&messages);
    SetImageLibraryFactory([] { return std::unique_ptr<TImageLibrary>(); });
    TSmartImage img;
    TPicture pic;
    // A picture is set first, so that finding none after the failed load shows that it was
    // cleared.
    pic.SetBitmap(TBitmap(4, 4));
    img.SetPicture(pic);
    img.LoadFromFile(dwTestData(QStringLiteral("pictures/tga2.tga")));
    QVERIFY(!img.Picture().HasGraphic());
    // Bitmaps do not need the library.
    img.LoadFromFile(dwTestData(QStringLiteral("pictures/rle8.bmp")));
    QVERIFY(img.Picture().Bitmap());
    QTemporaryDir dir;
    QVERIFY(!img.SaveAsJPG(80, dir.filePath(QStringLiteral("x.jpg"))));
    // The failed TGA load and the failed save give one message apiece; the bitmap load adds none.
    QCOMPARE(messages.calls.size(), 2);
    // The factory is shared beyond this test, so the one that returns no library is taken out
    // again.
    SetImageLibraryFactory({});
}

DW_TEST_MAIN(TestImager)
#include "test_imager.moc"
