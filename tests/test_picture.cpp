// The picture value: bitmaps, icons and metafiles, their stream payloads
// and the recording metafile canvas.
#include "testsupport.h"

#include "platform/ByteReader.h"
#include "platform/Dib.h"
#include "platform/Report.h"
#include "platform/SharedByContent.h"
#include "platform/TPicture.h"

#include <QTemporaryDir>

namespace {

// Colours depend on the position, so swapped channels or flipped rows show up in a comparison:
// pixel (1, 0) is (40, 0, 20) and pixel (0, 1) is (0, 60, 20).
QImage sampleImage(int w, int h)
{
    QImage img(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            img.setPixel(x, y, qRgb(x * 40 % 256, y * 60 % 256, (x + y) * 20 % 256));
    return img;
}

// Reads four bytes, lowest first: 28 00 00 00 in hex gives 40. The step through uint8_t stops a
// signed char of 0x80 or more from spreading its sign into the upper bits. The caller must make
// sure that pos + 3 lies inside the array.
uint32_t u32(const QByteArray &b, int pos)
{
    return uint32_t(uint8_t(b[pos])) | (uint32_t(uint8_t(b[pos + 1])) << 8) |
           (uint32_t(uint8_t(b[pos + 2])) << 16) | (uint32_t(uint8_t(b[pos + 3])) << 24);
}

// Compares colours as pixel() reports them, so an indexed image can equal a true-colour one. The
// top byte is masked off because alpha is not part of the comparison. Differing sizes return
// early, which also keeps the coordinates valid for both images.
bool samePixels(const QImage &a, const QImage &b)
{
    if (a.size() != b.size())
        return false;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            if ((a.pixel(x, y) & 0xFFFFFF) != (b.pixel(x, y) & 0xFFFFFF))
                return false;
    return true;
}

// Bounding box of the pixels that are not white.
QRect inkBox(const QImage &img)
{
    // Starts as a null rectangle, which uniting ignores; an all-white image therefore returns a
    // box of width 0.
    QRect box;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            if ((img.pixel(x, y) & 0xFFFFFF) != 0xFFFFFF)
                box |= QRect(x, y, 1, 1);
    return box;
}

// A hash under which all bytes collide, as bytes made to match another
// picture's hash would.
size_t everythingCollides(QByteArrayView, size_t) { return 42; }

// The size is fixed, so that pictures of two colours encode to files of equal length.
QImage filled(QRgb colour)
{
    QImage img(3, 2, QImage::Format_RGB32);
    img.fill(colour);
    return img;
}

}  // namespace

class TestPicture : public QObject {
    Q_OBJECT
private slots:
    void bitmapPayloadIsLengthAndBmpFile();
    void bitmapPayloadRoundTrip_data();
    void bitmapPayloadRoundTrip();
    void pictureDataCarriesClassName_data();
    void pictureDataCarriesClassName();
    void damagedPayloadLeavesPictureUnchanged_data();
    void damagedPayloadLeavesPictureUnchanged();
    void metafileBytesKeptAsRead();
    void iconFromImageKeepsMask();
    void recordedMetafileReplaysStretched();
    void recordedMetafileTextScalesWithTarget();
    void recordedMetafileBytesAreAnEmf();
    void loadFromFileByExtension();
    void copiesAreIndependent();
    void sharingNeedsTheSameBytes();
};

// The payload is a 4-byte length followed by a whole BMP file. For this image the file has 14 + 40
// + 48 = 102 bytes, so the payload starts with 102 and is 106 bytes long.
void TestPicture::bitmapPayloadIsLengthAndBmpFile()
{
    TBitmap b(sampleImage(5, 3));
    const QByteArray data = b.WriteData();
    const QByteArray bmp = b.SaveToBmp();
    QCOMPARE(u32(data, 0), uint32_t(bmp.size()));
    QCOMPARE(data.mid(4), bmp);
    QVERIFY(bmp.startsWith("BM"));
    QCOMPARE(u32(bmp, 2), uint32_t(bmp.size()));  // file size in the header
    QCOMPARE(u32(bmp, 14), 40u);                  // BITMAPINFOHEADER
    // 24-bit rows padded to 4 bytes: 5 * 3 = 15 -> 16 bytes, 3 rows.
    QCOMPARE(bmp.size(), 14 + 40 + 16 * 3);
    // An empty bitmap is a zero length.
    QCOMPARE(TBitmap().WriteData(), QByteArray(4, '\0'));
}

void TestPicture::bitmapPayloadRoundTrip_data()
{
    QTest::addColumn<QImage>("image");
    QTest::newRow("1x1") << sampleImage(1, 1);
    QTest::newRow("odd width") << sampleImage(7, 4);
    QImage indexed(9, 5, QImage::Format_Indexed8);
    indexed.setColorTable({qRgb(255, 0, 0), qRgb(0, 255, 0), qRgb(0, 0, 255)});
    // For an indexed image setPixel takes a table index rather than a colour; the remainder by 3
    // stays within the three entries.
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 9; ++x)
            indexed.setPixel(x, y, uint((x + y) % 3));
    QTest::newRow("256 colours") << indexed;
}

void TestPicture::bitmapPayloadRoundTrip()
{
    QFETCH(QImage, image);
    TBitmap b(image);
    TBitmap back;
    qsizetype used = 0;
    // The four extra bytes stand for whatever follows in a stream: the reader has to stop in front
    // of them and report just its own bytes as used.
    const QByteArray data = b.WriteData() + QByteArray("tail");
    QVERIFY(back.ReadData(data, nullptr, &used));
    QCOMPARE(used, data.size() - 4);
    QVERIFY(samePixels(back.Image(), image));
}

void TestPicture::pictureDataCarriesClassName_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QByteArray>("name");
    QTest::newRow("bitmap") << 0 << QByteArray("TBitmap");
    QTest::newRow("icon") << 1 << QByteArray("TIcon");
    QTest::newRow("metafile") << 2 << QByteArray("TMetafile");
}

// The layout checked is one byte with the length of the class name, the name, then the graphic's
// own payload. For "TBitmap" that is a 7, seven letters and the payload from offset 8; for
// "TMetafile" it starts at offset 10.
void TestPicture::pictureDataCarriesClassName()
{
    QFETCH(int, kind);
    QFETCH(QByteArray, name);
    TPicture pic;
    QByteArray payload;
    if (kind == 0) {
        TBitmap b(sampleImage(4, 4));
        pic.SetBitmap(b);
        payload = b.WriteData();
    } else if (kind == 1) {
        TIcon i;
        i.SetFromImage(sampleImage(16, 16));
        pic.SetIcon(i);
        payload = i.IcoBytes();  // the ICO file, without a length
    } else {
        TMetafile m;
        {
            // The canvas lives in a block of its own so that recording has ended before the
            // metafile is handed on; the other recordings here keep the same order.
            TMetafileCanvas c(m, 20, 10);
            c.Painter()->fillRect(0, 0, 10, 10, Qt::red);
        }
        pic.SetMetafile(m);
        payload = m.WriteData();
        // The length counts what follows it and not its own four bytes.
        QCOMPARE(u32(payload, 0), uint32_t(payload.size() - 4));
    }
    const QByteArray data = pic.WriteData();
    QCOMPARE(uint8_t(data[0]), uint8_t(name.size()));
    QCOMPARE(data.mid(1, name.size()), name);
    QCOMPARE(data.mid(1 + name.size()), payload);

    // Reads into a fresh picture, so class and size can come from the data alone.
    TPicture back;
    QVERIFY(back.ReadData(data));
    QCOMPARE(back.ClassName(), QString::fromLatin1(name));
    QCOMPARE(back.Width(), pic.Width());
    QCOMPARE(back.Height(), pic.Height());
    // No graphic: no payload at all.
    QVERIFY(TPicture().WriteData().isEmpty());
}

void TestPicture::damagedPayloadLeavesPictureUnchanged_data()
{
    QTest::addColumn<QByteArray>("data");
    TPicture good;
    good.SetBitmap(sampleImage(4, 4));
    const QByteArray ok = good.WriteData();
    // The stored length still speaks of the full file, which is now five bytes short.
    QTest::newRow("truncated bitmap") << ok.left(ok.size() - 5);
    // The first 8 bytes are the name and its length byte. The length that follows is 0x7FFFFFFF,
    // the largest signed 32-bit number, so adding an offset to it in 32 bits would overflow.
    QTest::newRow("length past the end") << ok.left(8) + QByteArray("\xff\xff\xff\x7f", 4);
    // The length byte promises 32 letters and four follow.
    QTest::newRow("class name past the end") << QByteArray("\x20TBit");
    // The name is well formed, with 10 letters as announced, so the refusal has to come from the
    // class being unknown.
    QTest::newRow("unknown class") << QByteArray("\x0aTJPEGImage") + QByteArray(4, '\0');
    // The size is given because the literal holds zero bytes that would otherwise end it: 1 + 7 +
    // 4 + 4 = 16. The length of 4 fits "nope", so the content itself must be rejected.
    QTest::newRow("bitmap not a bmp") << QByteArray("\x07TBitmap\x04\x00\x00\x00nope", 16);
    QTest::newRow("metafile not a metafile") << QByteArray("\x09TMetafile\x04\x00\x00\x00nope", 18);
    // An icon header announcing five images, with no directory entries after it.
    QTest::newRow("icon garbage") << QByteArray("\x05TIcon\x00\x00\x01\x00\x05\x00", 12);
}

void TestPicture::damagedPayloadLeavesPictureUnchanged()
{
    QFETCH(QByteArray, data);
    TPicture pic;
    // Three pixels wide, unlike the 4 by 4 picture the damaged bitmaps were cut from, so the width
    // checked at the end tells the old picture from a half-read new one.
    pic.SetBitmap(sampleImage(3, 2));
    QString error;
    QVERIFY(!pic.ReadData(data, &error));
    QVERIFY(!error.isEmpty());
    QVERIFY(pic.Bitmap());
    QCOMPARE(pic.Width(), 3);
}

void TestPicture::metafileBytesKeptAsRead()
{
    // A tiny placeable WMF: 1 inch (1440 units) wide, half an inch high,
    // with an unknown record that must survive untouched.
    QByteArray wmf;
    auto w16 = [&](int v) { AppendLE16(wmf, uint32_t(v)); };
    auto w32 = [&](uint32_t v) { AppendLE32(wmf, v); };
    // The placeable header: key, handle, the box 0, 0, 1440, 720, then 1440 units to the inch, a
    // reserved field and the checksum. The checksum is left at 0, which is not the XOR of the
    // words before it, so loading must not depend on it.
    w32(0x9AC6CDD7); w16(0); w16(0); w16(0); w16(1440); w16(720); w16(1440); w32(0); w16(0);
    // The standard header, whose sizes count 16-bit words: 9 for itself, 4 for the unknown record
    // and 3 for the end make 16; the largest record has 4.
    w16(1); w16(9); w16(0x300); w32(9 + 4 + 3); w16(0); w32(4); w16(0);
    w32(4); w16(0x0999); w16(0x1234);  // unknown record
    w32(3); w16(0);                    // end
    TMetafile m;
    QVERIFY(m.LoadFromBytes(wmf));
    QCOMPARE(m.Bytes(), wmf);
    // 1440 units at 1440 to the inch are one inch, or 96 pixels at 96 dpi; 720 units give 48.
    QCOMPARE(m.Width(), 96);
    QCOMPARE(m.Height(), 48);
    QVERIFY(!m.Enhanced());
    TMetafile back;
    QVERIFY(back.ReadData(m.WriteData()));
    QCOMPARE(back.Bytes(), wmf);
}

void TestPicture::iconFromImageKeepsMask()
{
    QImage img(16, 16, QImage::Format_ARGB32);
    img.fill(Qt::transparent);
    // An opaque square from 4 to 11 inside a transparent margin; the checks probe (0, 0) in the
    // margin and (5, 5) in the square.
    for (int y = 4; y < 12; ++y)
        for (int x = 4; x < 12; ++x)
            img.setPixel(x, y, qRgb(200, 0, 0));
    TIcon icon;
    icon.SetFromImage(img);
    QCOMPARE(icon.Width(), 16);
    // White in the mask means transparent and black means opaque, as in a Windows icon's AND mask.
    QCOMPARE(icon.Mask().pixel(0, 0) & 0xFFFFFF, 0xFFFFFFu);
    QCOMPARE(icon.Mask().pixel(5, 5) & 0xFFFFFF, 0u);
    TIcon back;
    QVERIFY(back.ReadData(icon.WriteData()));
    // qRgb sets alpha to 255, so this comparison covers the opacity as well as the colour.
    QCOMPARE(back.Image().pixel(5, 5), qRgb(200, 0, 0));
    QCOMPARE(qAlpha(back.Image().pixel(0, 0)), 0);
}

void TestPicture::recordedMetafileReplaysStretched()
{
    TMetafile m;
    {
        TMetafileCanvas mc(m, 100, 50);
        TCanvas &c = mc.Canvas();
        c.SetBrushColor(clBlue);
        c.FillRect(Rect(0, 0, 50, 50));
        c.SetBrushColor(clRed);
        c.FillRect(Rect(50, 0, 100, 50));
    }
    QVERIFY(m.Recorded());
    QCOMPARE(m.Width(), 100);
    QCOMPARE(m.Height(), 50);
    QImage page(300, 200, QImage::Format_RGB32);
    page.fill(Qt::white);
    {
        QPainter p(&page);
        TCanvas c(&p);
        // The target is 200 by 100, twice the recorded size, so blue should fill x from 100 to 199
        // and red from 200 to 299. The last two probes lie left of the target and above it, where
        // the page has to stay white.
        c.StretchDraw(Rect(100, 100, 300, 200), m);
    }
    QCOMPARE(page.pixel(150, 150), qRgb(0, 0, 255));
    QCOMPARE(page.pixel(250, 150), qRgb(255, 0, 0));
    QCOMPARE(page.pixel(50, 150), qRgb(255, 255, 255));
    QCOMPARE(page.pixel(150, 50), qRgb(255, 255, 255));
}

void TestPicture::recordedMetafileTextScalesWithTarget()
{
    // Cell texts print by recording at screen size and stretching onto a
    // printer page: the lettering must grow with the rectangle.
    TMetafile m;
    {
        TMetafileCanvas mc(m, 120, 40);
        TCanvas &c = mc.Canvas();
        c.Font.SetName(QStringLiteral("DejaVu Sans"));
        c.Font.SetHeight(-20);
        c.SetBkMode(bkTransparent);
        c.TextOut(2, 2, QStringLiteral("Mmmm"));
    }
    // Draws the same recording on an image whose pixels and resolution grow together: scale 1 is
    // 120 by 40 at about 96 dpi, scale 5 is 600 by 200 at about 480 dpi. It thus imitates a finer
    // device of the same physical size.
    auto render = [&](int scale) {
        QImage img(120 * scale, 40 * scale, QImage::Format_RGB32);
        img.setDotsPerMeterX(int(96 * scale / 0.0254));
        img.setDotsPerMeterY(int(96 * scale / 0.0254));
        img.fill(Qt::white);
        QPainter p(&img);
        m.Draw(p, QRectF(0, 0, img.width(), img.height()));
        // The painter is still in scope, so it is ended by hand before the pixels are read.
        p.end();
        return inkBox(img);
    };
    const QRect small = render(1), big = render(5);
    // Without lettering both boxes would be empty and the comparisons below would pass.
    QVERIFY(small.width() > 20);
    // Glyph hinting differs between sizes; a font scaled twice over (by the
    // painter and by the device resolution) would be 5 times off.
    QVERIFY2(std::abs(big.width() - 5 * small.width()) <= small.width() / 2,
             qPrintable(QStringLiteral("%1 vs %2").arg(big.width()).arg(small.width())));
    // The slack is half the small box: for a height of 16 the large one may be from 72 to 88.
    QVERIFY2(std::abs(big.height() - 5 * small.height()) <= small.height() / 2,
             qPrintable(QStringLiteral("%1 vs %2").arg(big.height()).arg(small.height())));
}

void TestPicture::recordedMetafileBytesAreAnEmf()
{
    TMetafile m;
    {
        TMetafileCanvas mc(m, 40, 30);
        mc.Painter()->fillRect(0, 0, 20, 30, Qt::green);
    }
    const QByteArray emf = m.Bytes();
    // Fields of the EMF header: the record type 1 at offset 0, the signature whose bytes spell "
    // EMF" at 40, and the size of the whole file at 48.
    QCOMPARE(u32(emf, 0), 1u);
    QCOMPARE(u32(emf, 40), 0x464D4520u);
    QCOMPARE(u32(emf, 48), uint32_t(emf.size()));
    TMetafile back;
    QVERIFY(back.LoadFromBytes(emf));
    QVERIFY(back.Enhanced());
    QCOMPARE(back.Width(), 40);
    QCOMPARE(back.Height(), 30);
    QImage img(80, 60, QImage::Format_RGB32);
    img.fill(Qt::black);
    {
        QPainter p(&img);
        back.Draw(p, QRectF(0, 0, 80, 60));
    }
    // The replay is twice the recorded size, so the green half, 20 of 40 columns, covers columns 0
    // to 39 of 80. Column 10 lies inside it and column 70 outside.
    QCOMPARE(img.pixel(10, 30), qRgb(0, 255, 0));
    // A metafile has no background: what was not drawn stays as it was.
    QCOMPARE(img.pixel(70, 30), qRgb(0, 0, 0));
}

void TestPicture::loadFromFileByExtension()
{
    QTemporaryDir dir;
    const QString bmp = dir.filePath(QStringLiteral("a.bmp"));
    QVERIFY(TBitmap(sampleImage(6, 2)).SaveToFile(bmp));
    TPicture pic;
    pic.LoadFromFile(bmp);
    QVERIFY(pic.Bitmap());
    QCOMPARE(pic.Width(), 6);

    // Same bytes under a name the platform picture does not know.
    const QString jpeg = dir.filePath(QStringLiteral("a.jpeg"));
    QVERIFY(QFile::copy(bmp, jpeg));
    bool thrown = false;
    // Caught by hand because the message is checked too: it names the extension with its dot.
    try {
        pic.LoadFromFile(jpeg);
    } catch (const EInvalidGraphic &e) {
        thrown = true;
        QCOMPARE(e.Text(), QStringLiteral("Unknown picture file extension (.jpeg)"));
    }
    QVERIFY(thrown);
    QVERIFY(pic.Bitmap());  // unchanged

    // A damaged bitmap throws too and leaves the picture alone.
    const QString bad = dir.filePath(QStringLiteral("bad.BMP"));
    // The size is explicit because of the zero bytes: 2 + 4 + 7 = 13. The header claims a file of
    // 16 bytes.
    QVERIFY(WriteFileAtomically(bad, QByteArray("BM\x10\x00\x00\x00garbage", 13)));
    QVERIFY_THROWS_EXCEPTION(EInvalidGraphic, pic.LoadFromFile(bad));
    QCOMPARE(pic.Width(), 6);
}

void TestPicture::copiesAreIndependent()
{
    TPicture a;
    a.SetBitmap(sampleImage(4, 4));
    TPicture b(a);
    // Writing through the copy must not reach the original, even if the two shared pixels until
    // now.
    b.Bitmap()->Image().fill(Qt::black);
    QCOMPARE(a.Bitmap()->Image().pixel(1, 1), sampleImage(4, 4).pixel(1, 1));
    // A picture that already holds a bitmap gives back that same object, not a new one.
    TBitmap &forced = b.ForceBitmap();
    QCOMPARE(&forced, b.Bitmap());
    TIcon i;
    i.SetFromImage(sampleImage(8, 8));
    b.SetIcon(i);
    // Checked before ForceBitmap, which replaces the icon with an empty bitmap.
    QVERIFY(!b.Bitmap());
    QVERIFY(b.ForceBitmap().Empty());
}

// Pictures read from the same bytes share what was made of them, and only
// those: bytes whose hash collides with another picture's still get their own
// picture.
void TestPicture::sharingNeedsTheSameBytes()
{
    const QRgb red = qRgb(200, 0, 0), blue = qRgb(0, 0, 200);
    const QByteArray redBmp = EncodeBmpFile(filled(red)), blueBmp = EncodeBmpFile(filled(blue));
    // Equal lengths matter here: with the hash colliding as well, nothing but a comparison of the
    // bytes can tell the two files apart.
    QCOMPARE(redBmp.size(), blueBmp.size());
    TSharedByContent<QImage, everythingCollides> decoded;
    int decodes = 0;
    // The inner function runs when the store has no result for these bytes, so the counter shows
    // how often decoding really happened.
    const auto decode = [&](const QByteArray &bytes) {
        return decoded.Get(bytes, [&] {
            ++decodes;
            return DecodeBmpOrDib(bytes);
        });
    };
    const QImage first = decode(redBmp), other = decode(blueBmp), again = decode(QByteArray(redBmp));
    QCOMPARE(first.pixel(1, 1), red);
    QCOMPARE(other.pixel(1, 1), blue);
    QCOMPARE(again.pixel(1, 1), red);
    // The same bytes again (in another array) were not decoded again.
    QCOMPARE(decodes, 2);
    // Copies of a QImage point at the same pixels until one is written to, so equal addresses
    // prove that the stored image was handed out.
    QVERIFY(again.constBits() == first.constBits());
    // What different makers make of the same bytes stays apart.
    QCOMPARE(decoded.Get(redBmp, [] { return filled(blue); }, 1).pixel(1, 1), blue);

    // Bytes kept as they are (a metafile's): each its own, a repeat shared.
    TSharedByContent<QByteArray, everythingCollides> kept;
    const QByteArray a("drawing one"), b("drawing two");
    // Building from pointer and size copies the bytes, so the kept array shares nothing with its
    // source and the sharing test at the end cannot pass by accident.
    const QByteArray keptA = kept.Get(a, [&] { return QByteArray(a.constData(), a.size()); });
    QCOMPARE(kept.Get(b, [&] { return QByteArray(b.constData(), b.size()); }), b);
    // Had this maker been called, its different text would show in the next comparison.
    const QByteArray keptAgain = kept.Get(QByteArray("drawing one"), [] { return QByteArray("made again"); });
    QCOMPARE(keptAgain, a);
    QVERIFY(keptAgain.isSharedWith(keptA));
}

DW_TEST_MAIN(TestPicture)
#include "test_picture.moc"
