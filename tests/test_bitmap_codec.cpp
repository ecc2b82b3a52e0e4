// One bitmap codec for every reader: the same DIB bytes give the same
// pixels as a BMP file and as a picture inside rich text, and those pixels
// are the ones Qt's own BMP reader or the standard bit expansion give.
#include "testsupport.h"

#include "platform/ByteReader.h"
#include "platform/Dib.h"
#include "platform/RtfDocument.h"
#include "platform/RtfReader.h"
#include "platform/RtfWriter.h"

#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

namespace {

struct DibSpec {
    int width = 0;
    int height = 0;  // negative: top row first
    int bpp = 24;
    uint32_t compression = 0;
    std::vector<QRgb> palette;
    std::vector<uint32_t> masks;  // written after a 40-byte header
    QByteArray bits;              // exactly as stored
};

QByteArray packedDib(const DibSpec &s)
{
    QByteArray d;
    AppendLE32(d, 40);
    AppendLE32(d, uint32_t(s.width));
    AppendLE32(d, uint32_t(s.height));
    AppendLE16(d, 1);
    AppendLE16(d, uint32_t(s.bpp));
    AppendLE32(d, s.compression);
    AppendLE32(d, uint32_t(s.bits.size()));
    AppendLE32(d, 3780);
    AppendLE32(d, 3780);
    AppendLE32(d, uint32_t(s.palette.size()));
    AppendLE32(d, 0);
    for (uint32_t m : s.masks)
        AppendLE32(d, m);
    for (QRgb c : s.palette) {
        d.append(char(qBlue(c)));
        d.append(char(qGreen(c)));
        d.append(char(qRed(c)));
        d.append('\0');
    }
    return d + s.bits;
}

QByteArray bmpFile(const QByteArray &dib, qsizetype bitsSize)
{
    QByteArray f("BM");
    AppendLE32(f, uint32_t(14 + dib.size()));
    AppendLE32(f, 0);
    AppendLE32(f, uint32_t(14 + dib.size() - bitsSize));
    return f + dib;
}

QByteArray rtfWithDib(const QByteArray &dib, int w, int h)
{
    return "{\\rtf1\\ansi {\\pict\\dibitmap0\\picw" + QByteArray::number(w) + "\\pich" +
           QByteArray::number(h) + " " + dib.toHex() + "}}";
}

QImage rtfPicture(const QByteArray &rtf)
{
    const auto doc = ReadRtfDocument(rtf);
    for (QTextBlock b = doc->begin(); b.isValid(); b = b.next())
        for (auto it = b.begin(); !it.atEnd(); ++it)
            if (TRtfPicture::IsPicture(it.fragment().charFormat()))
                return TRtfPicture::FromFormat(it.fragment().charFormat()).Image;
    return {};
}

QByteArray words16(std::initializer_list<uint16_t> values)
{
    QByteArray b;
    for (uint16_t v : values)
        AppendLE16(b, v);
    return b;
}

QString firstDifference(const QImage &got, const std::vector<QRgb> &want, int width)
{
    if (got.isNull())
        return QStringLiteral("no picture");
    const QImage img = got.convertToFormat(QImage::Format_ARGB32);
    if (img.width() != width || img.width() * img.height() != int(want.size()))
        return QStringLiteral("size %1 x %2").arg(img.width()).arg(img.height());
    for (int i = 0; i < int(want.size()); ++i) {
        const QRgb p = img.pixel(i % width, i / width);
        if (p != want[size_t(i)])
            return QStringLiteral("pixel %1: %2 instead of %3")
                .arg(i)
                .arg(p, 8, 16, QLatin1Char('0'))
                .arg(want[size_t(i)], 8, 16, QLatin1Char('0'));
    }
    return {};
}

}  // namespace

class TestBitmapCodec : public QObject {
    Q_OBJECT
private slots:
    void bothReadersGiveTheSamePixels_data();
    void bothReadersGiveTheSamePixels();
    void oldBitmapsWidenChannelsAlike();
    void encoderKeepsOrFlattensAlpha();
    void richTextCapsThePictureSize();
};

void TestBitmapCodec::bothReadersGiveTheSamePixels_data()
{
    QTest::addColumn<QByteArray>("dib");
    QTest::addColumn<int>("bitsSize");
    QTest::addColumn<int>("width");
    // Empty: Qt's BMP reader decodes the same file and its pixels are the
    // reference; otherwise the pixels, top row first.
    QTest::addColumn<std::vector<QRgb>>("expected");

    auto add = [](const char *name, const DibSpec &s, std::vector<QRgb> expected = {}) {
        QTest::newRow(name) << packedDib(s) << int(s.bits.size()) << s.width << expected;
    };
    const QRgb red = qRgb(255, 0, 0), green = qRgb(0, 255, 0), blue = qRgb(0, 0, 255);
    add("1 bit", {9, 2, 1, 0, {qRgb(10, 20, 30), qRgb(200, 100, 50)},
                  {}, QByteArray("\xA5\x80\0\0\x5A\x00\0\0", 8)});
    add("4 bits, short colour table", {3, 2, 4, 0, {red, green, blue},
                                      {}, QByteArray("\x01\x20\0\0\x21\x00\0\0", 8)});
    add("8 bits top-down", {2, -2, 8, 0, {red, green, blue, qRgb(7, 8, 9)},
                            {}, QByteArray("\x03\x01\0\0\x02\x00\0\0", 8)});
    add("24 bits", {2, 2, 24, 0, {}, {}, QByteArray("\x10\x20\x30\x40\x50\x60\0\0\xFF\xFF\xFF\0\0\0\0\0", 16)});
    // Rows wider than the four pixels converted at a time, and an odd rest.
    QByteArray wide;
    for (int i = 0; i < 2 * 24; ++i)
        wide.append(char(i * 37 + 11));
    add("24 bits, 7 wide", {7, 2, 24, 0, {}, {}, wide.left(21) + QByteArray(3, '\0') + wide.mid(21, 21) + QByteArray(3, '\0')});
    add("4 bits, odd width", {5, 1, 4, 0, {red, green, blue, qRgb(1, 2, 3)}, {}, QByteArray("\x01\x23\x10\0", 4)});
    add("32 bits, bit fields", {5, 1, 32, 3, {}, {0x00FF0000, 0x0000FF00, 0x000000FF},
                                QByteArray("\x10\x20\x30\x00\x40\x50\x60\x00\x70\x80\x90\x00"
                                           "\xA0\xB0\xC0\x00\xD0\xE0\xF0\x00", 20)});
    // Red in the low byte, blue in the third: every channel moves.
    add("32 bits, bit fields in another order", {2, 1, 32, 3, {}, {0x000000FF, 0x0000FF00, 0x00FF0000},
                                                 QByteArray("\x10\x20\x30\x00\xFF\x00\x80\x00", 8)},
        {0xFF102030, 0xFFFF0080});
    add("RLE8", {4, 2, 8, 1, {red, green, blue},
                 {}, QByteArray("\x04\x01\x00\x00\x00\x04\x00\x02\x02\x01\x00\x01", 12)});
    // 5-5-5: each channel's 5 bits repeated into 8 (31 is 0xFF, 16 is 0x84,
    // 3 is 0x18).
    add("16 bits 5-5-5", {5, 1, 16, 0, {}, {}, words16({0x001F, 0x7C00, 0x03E0, 0x4210, 0x0003, 0})},
        {0xFF0000FF, 0xFFFF0000, 0xFF00FF00, 0xFF848484, 0xFF000018});
    // 5-6-5 bit fields: the 6-bit green 32 is 0x82, 11 is 0x2C.
    add("16 bits 5-6-5", {5, 1, 16, 3, {}, {0xF800, 0x07E0, 0x001F},
                          words16({0xF800, 0x07E0, 0x0400, 0xFFFF, 0x0160, 0})},
        {0xFFFF0000, 0xFF00FF00, 0xFF008200, 0xFFFFFFFF, 0xFF002C00});
    // A fourth byte that is zero throughout is no alpha channel...
    add("32 bits, unused fourth byte", {2, 1, 32, 0, {}, {}, QByteArray("\x10\x20\x30\x00\xFF\x00\x80\x00", 8)});
    // ...but one pixel using it makes it one.
    add("32 bits with alpha", {2, 1, 32, 0, {}, {}, QByteArray("\x10\x20\x30\x80\xFF\x00\x80\x00", 8)},
        {0x80302010, 0x008000FF});
}

void TestBitmapCodec::bothReadersGiveTheSamePixels()
{
    QFETCH(QByteArray, dib);
    QFETCH(int, bitsSize);
    QFETCH(int, width);
    QFETCH(std::vector<QRgb>, expected);
    const QByteArray bmp = bmpFile(dib, bitsSize);
    if (expected.empty()) {
        QImage reference;
        QVERIFY(reference.loadFromData(bmp, "BMP"));
        reference = reference.convertToFormat(QImage::Format_ARGB32);
        for (int y = 0; y < reference.height(); ++y)
            for (int x = 0; x < reference.width(); ++x)
                expected.push_back(reference.pixel(x, y));
    }
    const QString asFile = firstDifference(DecodeBmpFile(bmp), expected, width);
    QVERIFY2(asFile.isEmpty(), qPrintable(QStringLiteral("BMP file: ") + asFile));
    const QString asDib = firstDifference(DecodePackedDib(dib), expected, width);
    QVERIFY2(asDib.isEmpty(), qPrintable(QStringLiteral("packed DIB: ") + asDib));
    const QString inRtf = firstDifference(rtfPicture(rtfWithDib(dib, width, 1)), expected, width);
    QVERIFY2(inRtf.isEmpty(), qPrintable(QStringLiteral("rich text: ") + inRtf));
}

void TestBitmapCodec::oldBitmapsWidenChannelsAlike()
{
    // A 16-bit device-dependent bitmap in rich text: its 5-bit channels
    // are widened as those of a 5-5-5 DIB above.
    const QByteArray bits = words16({0x001F, 0x7C00, 0x03E0, 0x4210, 0x0003});
    const QByteArray rtf = "{\\rtf1{\\pict\\wbitmap0\\picw5\\pich1\\wbmbitspixel16\\wbmplanes1"
                           "\\wbmwidthbytes10 " + bits.toHex() + "}}";
    const QString diff = firstDifference(rtfPicture(rtf), {0xFF0000FF, 0xFFFF0000, 0xFF00FF00, 0xFF848484, 0xFF000018}, 5);
    QVERIFY2(diff.isEmpty(), qPrintable(diff));
}

void TestBitmapCodec::encoderKeepsOrFlattensAlpha()
{
    QImage img(3, 2, QImage::Format_ARGB32);
    img.setPixel(0, 0, 0xFF102030);
    img.setPixel(1, 0, 0x00000000);
    img.setPixel(2, 0, 0x80FF0000);
    img.setPixel(0, 1, 0xFFFFFFFF);
    img.setPixel(1, 1, 0xFF00FF00);
    img.setPixel(2, 1, 0x400000FF);

    // Rich text keeps the alpha: our reader gives the same pixels back.
    auto doc = NewRtfDocument();
    QTextCursor c(doc.get());
    InsertRtfPicture(c, TRtfPicture::FromImage(img));
    const QImage back = rtfPicture(WriteRtf(*doc));
    QCOMPARE(back.convertToFormat(QImage::Format_ARGB32), img);

    // A BMP file is composed over white (each channel a x c + (1 - a) x 255),
    // as Qt's own reader sees it.
    QImage flat;
    QVERIFY(flat.loadFromData(EncodeBmpFile(img), "BMP"));
    const QRgb onWhite[] = {0x102030, 0xFFFFFF, 0xFF7F7F, 0xFFFFFF, 0x00FF00, 0xBFBFFF};
    for (int i = 0; i < 6; ++i) {
        const QRgb got = flat.pixel(i % 3, i / 3), want = onWhite[i];
        QVERIFY2(std::abs(qRed(got) - qRed(want)) <= 1 && std::abs(qGreen(got) - qGreen(want)) <= 1 &&
                     std::abs(qBlue(got) - qBlue(want)) <= 1,
                 qPrintable(QString::number(i)));
    }
}

void TestBitmapCodec::richTextCapsThePictureSize()
{
    // 1-bit pictures: the cap counts pixels, not bytes.
    auto oneBit = [](int side) {
        DibSpec s{side, side, 1, 0, {qRgb(0, 0, 0), qRgb(255, 255, 255)}, {}, {}};
        s.bits = QByteArray(((side + 31) / 32) * 4 * side, '\x55');
        return packedDib(s);
    };
    const QByteArray over = oneBit(4097);
    QCOMPARE(DecodePackedDib(over).size(), QSize(4097, 4097));
    QVERIFY(rtfPicture(rtfWithDib(over, 4097, 4097)).isNull());
    QCOMPARE(rtfPicture(rtfWithDib(oneBit(4096), 4096, 4096)).size(), QSize(4096, 4096));
}

DW_TEST_MAIN(TestBitmapCodec)
#include "test_bitmap_codec.moc"
