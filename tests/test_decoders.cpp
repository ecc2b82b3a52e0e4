// The picture decoders standing in for the outside image library: TGA,
// PCX, bitmaps and bare DIBs (RLE included), icons, damaged files, and
// the library interface with its JPEG writer.
#include "testsupport.h"

#include "objects/NViewLibLoader.h"
#include "platform/ByteReader.h"
#include "platform/Dib.h"
#include "platform/ImageDecoders.h"
#include "platform/ImageLibrary.h"
#include "platform/TPicture.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QPainter>
#include <QTemporaryDir>

namespace {

QByteArray readFixture(const QString &name)
{
    QFile f(dwTestData(QStringLiteral("pictures/") + name));
    // An unreadable fixture comes back as an empty array. The decoding test checks for that first,
    // so that a missing file is not mistaken for a decoder failure.
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll();
}

QImage expectedImage(const QString &name)
{
    // The conversion gives the reference the plain 32-bit form without alpha. A missing file
    // leaves a null image, whose size differs from a decoded picture, so maxDiff reports it as
    // 1000.
    return QImage(dwTestData(QStringLiteral("pictures/") + name)).convertToFormat(QImage::Format_RGB32);
}

// Largest channel difference, or 1000 for different sizes.
int maxDiff(const QImage &a, const QImage &b)
{
    // Two null images have equal sizes, so without the isNull check they would count as a perfect
    // match.
    if (a.size() != b.size() || a.isNull())
        return 1000;
    int worst = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
            // The channels are compared one at a time and the worst one kept. An average would
            // hide a single wrong pixel.
            worst = std::max({worst, std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)),
                              std::abs(qBlue(p) - qBlue(q))});
        }
    return worst;
}

// A small picture with a different colour in every pixel.
QImage pattern(int w, int h)
{
    // Red grows with x and green with y, so a mirrored or flipped picture cannot pass for the
    // right one. qRgb keeps the low eight bits of each channel, so wider pictures wrap around: at
    // x = 15 the red value 770 is stored as 2.
    QImage img(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            img.setPixel(x, y, qRgb(20 + x * 50, 30 + y * 60, 200 - x * 20 - y * 10));
    return img;
}

// An uncompressed 24-bit TGA with the given origin bits (0x10 right to
// left, 0x20 top to bottom).
QByteArray tgaWithOrigin(const QImage &img, int originBits)
{
    // The header is 18 bytes written in file order: three single bytes, the last being type 2 for
    // uncompressed true colour, then five bytes describing an absent colour map, four 16-bit
    // values for origin and size, the pixel depth and the origin bits.
    QByteArray b;
    b.append(char(0)); b.append(char(0)); b.append(char(2));
    AppendLE16(b, 0); AppendLE16(b, 0); b.append(char(0));
    AppendLE16(b, 0); AppendLE16(b, 0); AppendLE16(b, img.width()); AppendLE16(b, img.height());
    b.append(char(24)); b.append(char(originBits));
    const bool rtl = originBits & 0x10, top = originBits & 0x20;
    for (int row = 0; row < img.height(); ++row) {
        // File order is mapped back to picture order. For a picture 3 rows high without the top
        // bit, the first stored row is y = 2. Whatever the bits, the same picture is described, so
        // one expected image serves the four origins.
        const int y = top ? row : img.height() - 1 - row;
        for (int col = 0; col < img.width(); ++col) {
            const int x = rtl ? img.width() - 1 - col : col;
            const QRgb c = img.pixel(x, y);
            b.append(char(qBlue(c))); b.append(char(qGreen(c))); b.append(char(qRed(c)));
        }
    }
    return b;
}

// PCX run-length encoding of one buffer.
QByteArray pcxEncode(const QByteArray &raw)
{
    QByteArray out;
    // Runs are taken across the whole buffer, so one may start in a scan line and end in the next.
    for (qsizetype i = 0; i < raw.size();) {
        qsizetype n = 1;
        // The count has six bits beside the two marker bits, which limits a run to 63. Longer
        // repeats continue in a further run.
        while (i + n < raw.size() && raw[i + n] == raw[i] && n < 63)
            ++n;
        const uint8_t v = uint8_t(raw[i]);
        // A byte with its two top bits set would be read as a count, so it is written as a run
        // even when it stands alone: a single 0xC5 becomes C1 C5. Five bytes of 07 become C5 07,
        // and a single 07 is stored as it is.
        if (n > 1 || (v & 0xC0) == 0xC0)
            out.append(char(0xC0 | n));
        out.append(char(v));
        i += n;
    }
    return out;
}

// A PCX of `planes` planes of `bpp` bits from palette indices.
QByteArray pcxFromIndices(const std::vector<std::vector<int>> &idx, int bpp, int planes,
                          const QVector<QRgb> &egaPalette)
{
    const int h = int(idx.size()), w = int(idx[0].size());
    // The bits of a line are rounded up to whole bytes and then to an even number of them. 11
    // pixels of 2 bits take 22 bits, so 3 bytes, so 4 with the padding.
    const int bpl = ((w * bpp + 7) / 8 + 1) & ~1;
    QByteArray b(128, '\0');
    b[0] = 0x0A; b[1] = 5; b[2] = 1; b[3] = char(bpp);
    // The header holds the last coordinates, not the size, hence the - 1. One byte each is written
    // and the high bytes stay 0, which limits this helper to 256 pixels a side.
    b[8] = char(w - 1); b[10] = char(h - 1);
    // The header has room for 16 colours of three bytes, so further entries are ignored.
    for (int i = 0; i < egaPalette.size() && i < 16; ++i) {
        b[16 + 3 * i] = char(qRed(egaPalette[i]));
        b[17 + 3 * i] = char(qGreen(egaPalette[i]));
        b[18 + 3 * i] = char(qBlue(egaPalette[i]));
    }
    b[65] = char(planes);
    b[66] = char(bpl & 0xFF); b[67] = char(bpl >> 8);
    b[68] = 1;
    QByteArray raw;
    for (int y = 0; y < h; ++y) {
        for (int pl = 0; pl < planes; ++pl) {
            QByteArray line(bpl, '\0');
            for (int x = 0; x < w; ++x) {
                // With one plane a pixel's whole index goes into the line. With several planes,
                // plane 0 carries the lowest bit of each index and plane 3 the highest, and the
                // planes of a row follow one another before the next row begins. This works for
                // one bit per pixel in each plane.
                const int v = planes == 1 ? idx[size_t(y)][size_t(x)] : (idx[size_t(y)][size_t(x)] >> pl) & 1;
                const int perByte = 8 / bpp;
                // The leftmost pixel takes the highest bits of its byte. At 2 bits per pixel the
                // shifts for x = 0, 1, 2 and 3 are 6, 4, 2 and 0.
                line[x / perByte] = char(uint8_t(line[x / perByte]) | (v << (8 - bpp * (x % perByte + 1))));
            }
            raw.append(line);
        }
    }
    return b + pcxEncode(raw);
}

// A bottom-up 8 x 4 bitmap of `bpp` bits compressed with the given RLE
// stream; the colour table is red, green, blue, white, black...
QByteArray rleBitmap(int bpp, const QByteArray &stream)
{
    // The header is 40 bytes, then come five colours of four bytes in blue, green, red order, so
    // the stream starts at byte 60. The positive height makes the rows run from the bottom up.
    // Compression 1 is the 8-bit run-length form and 2 the 4-bit one.
    QByteArray dib;
    AppendLE32(dib, 40); AppendLE32(dib, 8); AppendLE32(dib, 4); AppendLE16(dib, 1); AppendLE16(dib, bpp);
    AppendLE32(dib, bpp == 8 ? 1 : 2); AppendLE32(dib, uint32_t(stream.size())); AppendLE32(dib, 0); AppendLE32(dib, 0);
    AppendLE32(dib, 5); AppendLE32(dib, 0);
    for (QRgb c : {qRgb(255, 0, 0), qRgb(0, 255, 0), qRgb(0, 0, 255), qRgb(255, 255, 255), qRgb(0, 0, 0)}) {
        dib.append(char(qBlue(c))); dib.append(char(qGreen(c))); dib.append(char(qRed(c))); dib.append(char(0));
    }
    return dib + stream;
}

// Every library call fails as if the library were not there.
struct MissingLibrary {
    // The recorder is declared before the scope object that takes its address. Members are built
    // in this order and destroyed in reverse, so the service is released while the recorder still
    // exists.
    TRecordingMessageService boxes;
    TScopedMessageService scoped{&boxes};
    int factoryCalls = 0;
    MissingLibrary()
    {
        // The factory holds a pointer to this object, so the destructor has to take it out again.
        // Each request is counted before it fails, which lets a test tell whether the library was
        // looked for again.
        SetImageLibraryFactory([this]() -> std::unique_ptr<TImageLibrary> {
            ++factoryCalls;
            return nullptr;
        });
    }
    ~MissingLibrary() { SetImageLibraryFactory({}); }
    // The boxes shown, as "caption|text".
    QStringList messages() const
    {
        QStringList shown;
        for (const auto &call : boxes.calls)
            shown << call.caption + QLatin1Char('|') + call.text;
        return shown;
    }
};

}  // namespace

// Most slots come in pairs, where the _data slot fills a table and QtTest runs its partner once
// per row. The earlier ones hand bytes straight to the decoders, the later ones go through the
// library object and the file functions, where message boxes and files on disk matter as well.
class TestDecoders : public QObject {
    Q_OBJECT
private slots:
    void fixturesDecodeToExpectedPixels_data();
    void fixturesDecodeToExpectedPixels();
    void tgaOrigins_data();
    void tgaOrigins();
    void tgaAlphaFollowsItsAlphaBits_data();
    void tgaAlphaFollowsItsAlphaBits();
    void pcxBitDepths_data();
    void pcxBitDepths();
    void rleCompressedBitmaps_data();
    void rleCompressedBitmaps();
    void iconImageAndMask();
    void damagedFilesGiveNothing_data();
    void damagedFilesGiveNothing();
    void oversizedPicturesRefused_data();
    void oversizedPicturesRefused();
    void sizesTheDataCannotFillAreRefusedBeforeAllocating_data();
    void sizesTheDataCannotFillAreRefusedBeforeAllocating();
    void libraryReadsFilesAndWritesJpeg();
    void jpegBeyondTheCapIsReadReduced_data();
    void jpegBeyondTheCapIsReadReduced();
    void libraryTellsOfPicturesTooLarge_data();
    void libraryTellsOfPicturesTooLarge();
    void jpegWriteFailureLeavesNoFile();
    void missingLibraryMessageAndRetry();
    void jpegExportKeepsUserFiles();
};

void TestDecoders::fixturesDecodeToExpectedPixels_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("expected");
    // The tolerance is the largest difference allowed in any channel. One step is granted to the
    // picture with alpha, the others must match exactly.
    QTest::addColumn<int>("tolerance");
    QTest::newRow("TGA 1 colour-mapped") << "tga1.tga" << "tga1.expected.png" << 0;
    QTest::newRow("TGA 2 true colour") << "tga2.tga" << "tga2.expected.png" << 0;
    QTest::newRow("TGA 2 with alpha") << "tga2_alpha.tga" << "tga2_alpha.expected.png" << 1;
    QTest::newRow("TGA 3 grey") << "tga3.tga" << "tga3.expected.png" << 0;
    QTest::newRow("TGA 9 RLE colour-mapped") << "tga9.tga" << "tga9.expected.png" << 0;
    QTest::newRow("TGA 10 RLE true colour") << "tga10.tga" << "tga10.expected.png" << 0;
    QTest::newRow("TGA 11 RLE grey") << "tga11.tga" << "tga11.expected.png" << 0;
    QTest::newRow("PCX 8-bit palette") << "pcx8.pcx" << "pcx8.expected.png" << 0;
    QTest::newRow("PCX 24-bit") << "pcx24.pcx" << "pcx24.expected.png" << 0;
    QTest::newRow("BMP RLE8") << "rle8.bmp" << "rle8.expected.png" << 0;
    // This row shares its expected picture with the complete bitmap above, so the same image must
    // come out whether or not a file header comes first.
    QTest::newRow("RLE8 without file header") << "headerless_rle8.rle" << "rle8.expected.png" << 0;
    QTest::newRow("DIB 24-bit without file header") << "headerless24.dib" << "headerless24.expected.png" << 0;
    QTest::newRow("DIB 4-bit without file header") << "headerless4.dib" << "headerless4.expected.png" << 0;
}

void TestDecoders::fixturesDecodeToExpectedPixels()
{
    QFETCH(QString, file);
    QFETCH(QString, expected);
    QFETCH(int, tolerance);
    const QByteArray bytes = readFixture(file);
    QVERIFY(!bytes.isEmpty());
    QString error;
    // The suffix is passed along with the bytes, as a headerless DIB or a TGA is told by its name
    // here.
    const QImage img = DecodePictureBytes(bytes, QFileInfo(file).suffix(), &error);
    QVERIFY2(!img.isNull(), qPrintable(error));
    // Transparency must already be resolved to plain colours when the decoder returns.
    QVERIFY(!img.hasAlphaChannel());
    const int diff = maxDiff(img, expectedImage(expected));
    QVERIFY2(diff <= tolerance, qPrintable(QString::number(diff)));
}

void TestDecoders::tgaOrigins_data()
{
    QTest::addColumn<int>("bits");
    // Bit 0x10 means that rows are stored right to left, bit 0x20 that they are stored top down.
    // The rows cover the four combinations.
    QTest::newRow("bottom left") << 0x00;
    QTest::newRow("bottom right") << 0x10;
    QTest::newRow("top left") << 0x20;
    QTest::newRow("top right") << 0x30;
}

void TestDecoders::tgaOrigins()
{
    QFETCH(int, bits);
    const QImage src = pattern(4, 3);
    const QImage img = DecodeTga(tgaWithOrigin(src, bits));
    QCOMPARE(maxDiff(img, src), 0);
}

void TestDecoders::tgaAlphaFollowsItsAlphaBits_data()
{
    QTest::addColumn<int>("descriptor");
    QTest::addColumn<QRgb>("expected");
    // One 32-bit pixel (blue 0x10, green 0x20, red 0x30) whose fourth byte
    // is 0: a file that declares no alpha bits is opaque whatever that
    // byte holds; one declaring 8 is transparent there, so it shows white.
    QTest::newRow("0 alpha bits: opaque") << 0x20 << qRgb(0x30, 0x20, 0x10);
    // 0x28 is the top-down bit 0x20 with 8 in the low bits, the number of alpha bits. The other
    // row differs in that number alone.
    QTest::newRow("8 alpha bits: transparent") << 0x28 << qRgb(255, 255, 255);
}

void TestDecoders::tgaAlphaFollowsItsAlphaBits()
{
    QFETCH(int, descriptor);
    QFETCH(QRgb, expected);
    QByteArray tga(18, '\0');
    tga[2] = 2;    // true colour
    tga[12] = 1;   // 1 x 1
    tga[14] = 1;
    tga[16] = 32;
    tga[17] = char(descriptor);
    // The length is given because the last byte is zero and a plain string append would stop
    // before it. The order is blue, green, red, alpha.
    tga.append("\x10\x20\x30\x00", 4);
    const QImage img = DecodeTga(tga);
    QCOMPARE(img.size(), QSize(1, 1));
    // Setting the alpha bits on both sides limits the comparison to the colours.
    QCOMPARE(img.pixel(0, 0) | 0xFF000000u, expected | 0xFF000000u);
}

void TestDecoders::pcxBitDepths_data()
{
    QTest::addColumn<int>("bpp");
    QTest::addColumn<int>("planes");
    QTest::newRow("1-bit") << 1 << 1;
    QTest::newRow("2-bit") << 2 << 1;
    QTest::newRow("4-bit one plane") << 4 << 1;
    QTest::newRow("4 planes of 1 bit") << 1 << 4;
}

void TestDecoders::pcxBitDepths()
{
    QFETCH(int, bpp);
    QFETCH(int, planes);
    // Bits and planes multiply: the rows give 2, 4, 16 and 16 colours. The last two must lead to
    // the same picture although one packs each index into half a byte and the other spreads it
    // over four planes.
    const int colours = 1 << (bpp * planes);
    QVector<QRgb> pal;
    for (int i = 0; i < 16; ++i)
        pal << qRgb(i * 16, 255 - i * 16, (i * 97) % 256);
    // 11 pixels do not fill whole bytes at these depths, so the decoder has to stop inside the
    // last used byte and skip the padding of each line.
    std::vector<std::vector<int>> idx(5, std::vector<int>(11));
    QImage expected(11, 5, QImage::Format_RGB32);
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 11; ++x) {
            // The index changes from pixel to pixel and shifts from row to row, so an error in bit
            // order, plane order or line length moves colours to the wrong place.
            const int v = (x * 3 + y * 5) % colours;
            idx[size_t(y)][size_t(x)] = v;
            // A monochrome PCX is black and white whatever its header says.
            expected.setPixel(x, y, colours == 2 ? (v ? qRgb(255, 255, 255) : qRgb(0, 0, 0)) : pal[v]);
        }
    QString error;
    const QImage img = DecodePcx(pcxFromIndices(idx, bpp, planes, pal), &error);
    QVERIFY2(!img.isNull(), qPrintable(error));
    QCOMPARE(maxDiff(img, expected), 0);
}

void TestDecoders::rleCompressedBitmaps_data()
{
    QTest::addColumn<int>("bpp");
    QTest::addColumn<QByteArray>("stream");
    // The rows are listed from the top, while the streams start at the bottom, so the last string
    // belongs to the first bytes of the stream.
    QTest::addColumn<QStringList>("rows");  // top row first; . is colour 0 where nothing was set
    // Row 0 (bottom): encoded run of 3 reds, absolute run of 4 (g b w k), end of line.
    // Row 1: delta 2 right 1 up -> row 2 at x 2, run of 2 blues; end of bitmap.
    QTest::newRow("RLE8") << 8
                          << QByteArray("\x03\x00" "\x00\x04\x01\x02\x03\x04" "\x00\x00"
                                        "\x00\x02\x02\x01" "\x02\x02" "\x00\x01", 18)
                          << QStringList{"RRRRRRRR", "RRBBRRRR", "RRRRRRRR", "RRRGBWKR"};
    // RLE4: run of 5 alternating red/green, absolute 3 (b w k) padded, eol,
    // then an unterminated short stream that just stops.
    QTest::newRow("RLE4") << 4
                          << QByteArray("\x05\x01" "\x00\x03\x23\x40" "\x00\x00" "\x02\x22", 10)
                          << QStringList{"RRRRRRRR", "RRRRRRRR", "BBRRRRRR", "RGRGRBWK"};
}

void TestDecoders::rleCompressedBitmaps()
{
    QFETCH(int, bpp);
    QFETCH(QByteArray, stream);
    QFETCH(QStringList, rows);
    const QImage img = DecodePackedDib(rleBitmap(bpp, stream));
    // Colour 0 of the table is red, so pixels that the stream skips or never reaches show as R. In
    // the 4-bit row the bytes 05 01 alternate between colours 0 and 1 and give RGRGR.
    QCOMPARE(img.size(), QSize(8, 4));
    // The letters follow the colour table written by rleBitmap, so the two must be changed
    // together.
    const QHash<QChar, QRgb> colour{{u'R', qRgb(255, 0, 0)}, {u'G', qRgb(0, 255, 0)}, {u'B', qRgb(0, 0, 255)},
                                    {u'W', qRgb(255, 255, 255)}, {u'K', qRgb(0, 0, 0)}};
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 8; ++x)
            QCOMPARE(img.pixel(x, y) & 0xFFFFFF, colour[rows[y][x]] & 0xFFFFFF);
}

void TestDecoders::iconImageAndMask()
{
    TIcon icon;
    QString error;
    QVERIFY2(icon.LoadFromIco(readFixture(QStringLiteral("icon16.ico")), &error), qPrintable(error));
    const QImage src = QImage(dwTestData(QStringLiteral("pictures/icon_src.png"))).convertToFormat(QImage::Format_ARGB32);
    QCOMPARE(icon.Width(), 16);
    QCOMPARE(icon.Height(), 16);
    // Mismatches are added up over the whole icon, so one failure tells how far off it is.
    int wrong = 0;
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) {
            const bool transparent = qAlpha(src.pixel(x, y)) == 0;
            // A white mask pixel stands for a transparent one, and this must hold in both
            // directions. Partly transparent source pixels count as not transparent.
            wrong += transparent != ((icon.Mask().pixel(x, y) & 0xFFFFFF) == 0xFFFFFF);
            // Colours are compared for fully opaque pixels. What lies under a transparent or
            // partly transparent one is left open.
            if (!transparent && qAlpha(src.pixel(x, y)) == 255)
                wrong += (icon.Image().pixel(x, y) & 0xFFFFFF) != (src.pixel(x, y) & 0xFFFFFF);
        }
    QCOMPARE(wrong, 0);
}

void TestDecoders::damagedFilesGiveNothing_data()
{
    QTest::addColumn<QString>("ext");
    QTest::addColumn<QByteArray>("bytes");
    for (const char *name : {"tga1.tga", "tga2.tga", "tga10.tga", "tga11.tga", "pcx8.pcx", "pcx24.pcx",
                             "rle8.bmp", "headerless24.dib"}) {
        const QByteArray b = readFixture(QString::fromLatin1(name));
        const QString ext = QFileInfo(QString::fromLatin1(name)).suffix();
        // 20 bytes reach just past the 18-byte TGA header but stop inside the longer PCX and DIB
        // headers.
        QTest::newRow((QByteArray(name) + " header only").constData()) << ext << b.left(20);
        // Half a file keeps a plausible beginning and runs out of data midway. No partly filled
        // picture may be returned for it.
        QTest::newRow((QByteArray(name) + " half").constData()) << ext << b.left(b.size() / 2);
    }
    QByteArray tga = readFixture(QStringLiteral("tga1.tga"));
    // From here on, intact fixtures are spoiled in a single header field, so the refusal has to
    // come from that field and not from missing data.
    tga[5] = char(0xFF); tga[6] = char(0xFF);  // colour map of 65535 entries
    QTest::newRow("TGA colour map past the end") << "tga" << tga;
    QByteArray tgaType = readFixture(QStringLiteral("tga2.tga"));
    tgaType[2] = 7;
    QTest::newRow("TGA unknown type") << "tga" << tgaType;
    QByteArray pcx = readFixture(QStringLiteral("pcx24.pcx"));
    pcx[66] = 2; pcx[67] = 0;  // lines shorter than the width
    QTest::newRow("PCX short lines") << "pcx" << pcx;
    QByteArray bmp = readFixture(QStringLiteral("headerless24.dib"));
    bmp[14] = 7;  // 7 bits per pixel
    QTest::newRow("DIB odd depth") << "dib" << bmp;
    QTest::newRow("empty") << "tga" << QByteArray();
}

void TestDecoders::damagedFilesGiveNothing()
{
    QFETCH(QString, ext);
    QFETCH(QByteArray, bytes);
    QString error;
    // A refusal has two signs that callers may rely on, a null image and a text giving the reason.
    const QImage img = DecodePictureBytes(bytes, ext, &error);
    QVERIFY(img.isNull());
    QVERIFY(!error.isEmpty());
}

void TestDecoders::oversizedPicturesRefused_data()
{
    QTest::addColumn<QString>("ext");
    QTest::addColumn<QByteArray>("bytes");
    QByteArray tga(18, '\0');
    // 0x30 and 0x75 are the low and high byte of 0x7530, which is 30000. The bytes at 12 to 15
    // hold width and height.
    tga[2] = 2; tga[12] = char(0x30); tga[13] = char(0x75); tga[14] = char(0x30); tga[15] = char(0x75);
    tga[16] = 24;
    QTest::newRow("TGA 30000 x 30000") << "tga" << tga;
    QByteArray pcx = readFixture(QStringLiteral("pcx24.pcx"));
    pcx[8] = char(0xFF); pcx[9] = char(0xFF); pcx[10] = char(0xFF); pcx[11] = char(0xFF);
    QTest::newRow("PCX 65536 x 65536") << "pcx" << pcx;
    QByteArray dib;
    // Each side of 19000 stays under the limit of 20000, so it is the 361 million pixels in total
    // that must be refused. At four bytes each they would take 1444000000 bytes.
    AppendLE32(dib, 40); AppendLE32(dib, 19000); AppendLE32(dib, 19000); AppendLE16(dib, 1); AppendLE16(dib, 32);
    AppendLE32(dib, 0); AppendLE32(dib, 0); AppendLE32(dib, 0); AppendLE32(dib, 0); AppendLE32(dib, 0); AppendLE32(dib, 0);
    QTest::newRow("DIB 19000 x 19000 x 32") << "dib" << dib;  // 1.4 GB
    QByteArray neg = dib;
    // The height becomes 0x80000000, which is -2147483648. Negative heights mean top-down rows,
    // but this one has no positive counterpart in 32 bits, so simply changing its sign would
    // overflow.
    neg[8] = 0; neg[9] = 0; neg[10] = 0; neg[11] = char(0x80);
    QTest::newRow("DIB most negative height") << "dib" << neg;
}

void TestDecoders::oversizedPicturesRefused()
{
    QFETCH(QString, ext);
    QFETCH(QByteArray, bytes);
    QString error;
    QVERIFY(DecodePictureBytes(bytes, ext, &error).isNull());
    QVERIFY(!error.isEmpty());
}

void TestDecoders::sizesTheDataCannotFillAreRefusedBeforeAllocating_data()
{
    QTest::addColumn<QString>("ext");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QSize>("size");  // empty: refused
    // Headers promising 10000 x 10000 pixels (400 MB) with a few bytes.
    QTest::newRow("TGA 22 bytes") << "tga" << dwFuzzSeed("tga", "regress_huge_header.tga") << QSize();
    QTest::newRow("TGA three runs") << "tga" << dwFuzzSeed("tga", "regress_huge_rle.tga") << QSize();
    QTest::newRow("PCX 136 bytes") << "pcx" << dwFuzzSeed("pcx", "regress_huge_header.pcx") << QSize();
    QTest::newRow("RLE8 64 bytes") << "rle" << dwFuzzSeed("dib", "regress_huge_rle8.dib") << QSize();

    // Real run-length files of blank pictures stay within the bounds.
    QByteArray tga(18, '\0');
    // 2000 is 0x07D0, stored low byte first. Type 10 is the run-length form of true colour.
    tga[2] = 10; tga[12] = char(2000 & 0xFF); tga[13] = char(2000 >> 8);
    tga[14] = tga[12]; tga[15] = tga[13]; tga[16] = 24; tga[17] = 0x20;
    // 0xFF announces a run of 128 pixels and the three bytes after it are the colour. 4000000 /
    // 128 is exactly 31250 runs, so some 125 KB describe the whole picture. A check of size
    // against data must not mistake this for a false header.
    for (int i = 0; i < 2000 * 2000 / 128; ++i)
        tga.append("\xFF\xFF\xFF\xFF", 4);
    QTest::newRow("TGA 2000 x 2000 of runs") << "tga" << tga << QSize(2000, 2000);

    QByteArray rows;
    // Four runs of 255 and one of 4 make 1024 pixels, and two zero bytes end the line. That is 12
    // bytes a row, about as dense as this form allows.
    for (int y = 0; y < 768; ++y)
        rows.append("\xFF\x00\xFF\x00\xFF\x00\xFF\x00\x04\x00\x00\x00", 12);
    rows.append("\x00\x01", 2);
    QByteArray rle;
    AppendLE32(rle, 40); AppendLE32(rle, 1024); AppendLE32(rle, 768); AppendLE16(rle, 1); AppendLE16(rle, 8);
    AppendLE32(rle, 1); AppendLE32(rle, uint32_t(rows.size())); AppendLE32(rle, 0); AppendLE32(rle, 0); AppendLE32(rle, 1); AppendLE32(rle, 0);
    AppendLE32(rle, 0x00FFFFFF);
    QTest::newRow("RLE8 1024 x 768 blank") << "rle" << rle + rows << QSize(1024, 768);

    QByteArray pcx(128, '\0');
    pcx[0] = 0x0A; pcx[1] = 5; pcx[2] = 1; pcx[3] = 8;
    // PCX stores the last coordinate, so 1999 stands for a side of 2000. The bytes per line
    // further down are the full 2000.
    pcx[8] = char(1999 & 0xFF); pcx[9] = char(1999 >> 8); pcx[10] = pcx[8]; pcx[11] = pcx[9];
    pcx[65] = 1; pcx[66] = char(2000 & 0xFF); pcx[67] = char(2000 >> 8);
    for (int y = 0; y < 2000; ++y) {
        for (int run = 0; run < 31; ++run)
            pcx.append("\xFF\x07", 2);
        pcx.append("\xEF\x07", 2);  // 63 x 31 + 47 = 2000
    }
    // The byte 0x0C announces the palette of 256 colours, three bytes each, that closes an 8-bit
    // file.
    pcx.append('\x0C');
    pcx.append(QByteArray(768, '\x80'));
    QTest::newRow("PCX 2000 x 2000 of runs") << "pcx" << pcx << QSize(2000, 2000);
}

void TestDecoders::sizesTheDataCannotFillAreRefusedBeforeAllocating()
{
    QFETCH(QString, ext);
    QFETCH(QByteArray, bytes);
    QFETCH(QSize, size);
    QString error;
    QImage img;
    {
        // A 400 MB picture allocated before the check would fail here
        // as "Out of memory" instead of being refused for its data.
        TAddressSpaceCap cap(64 * 1024 * 1024);
        // The largest picture to be accepted, 2000 x 2000 at four bytes a pixel, takes 16 MB and
        // fits under the cap. The block ends the cap before the checks, so reporting a failure has
        // memory to work with.
        img = DecodePictureBytes(bytes, ext, &error);
    }
    if (size.isEmpty()) {
        QVERIFY(img.isNull());
        // The text matters as much as the refusal: running out of memory would also return a null
        // image, but only after trying to allocate it.
        QVERIFY2(!error.isEmpty() && error != QLatin1String("Out of memory"), qPrintable(error));
    } else {
        QVERIFY2(!img.isNull(), qPrintable(error));
        QCOMPARE(img.size(), size);
    }
}

void TestDecoders::libraryReadsFilesAndWritesJpeg()
{
    QTemporaryDir dir;
    TStandardImageLibrary lib;
    const QImage tga = lib.Load(dwTestData(QStringLiteral("pictures/tga2_alpha.tga")), true);
    QCOMPARE(maxDiff(tga, expectedImage(QStringLiteral("tga2_alpha.expected.png"))) <= 1, true);
    const QString jpg = dir.filePath(QStringLiteral("out.jpg"));
    // SaveAsJPG takes no picture: it writes the one the library object holds from the Load above,
    // so the order of the two calls matters.
    QVERIFY(lib.SaveAsJPG(80, jpg));
    QFile f(jpg);
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    // These three bytes open a JPEG file, so the format is confirmed without depending on a
    // decoder.
    QVERIFY(bytes.startsWith("\xFF\xD8\xFF"));
    // Read back through the library as a .JPG picture.
    const QImage back = lib.Load(jpg, true);
    // Just the size is compared, since JPEG compression alters the pixel values.
    QCOMPARE(back.size(), tga.size());
    // GIF through Qt.
    const QString gif = dir.filePath(QStringLiteral("p.gif"));
    QVERIFY(pattern(6, 4).save(gif, "GIF") || true);  // Qt may lack a GIF writer
    if (QFile::exists(gif))
        QCOMPARE(lib.Load(gif, true).size(), QSize(6, 4));
    // A file that is not a picture reads as nothing.
    QVERIFY(WriteFileAtomically(dir.filePath(QStringLiteral("x.pcx")), "not a picture"));
    QVERIFY(lib.Load(dir.filePath(QStringLiteral("x.pcx")), true).isNull());
}

namespace {

// A picture red in its left half, blue in its right, in a format Qt writes.
QByteArray halvesIn(const char *format, QSize size)
{
    QImage img(size, QImage::Format_RGB32);
    img.fill(qRgb(0, 0, 255));
    // The painter is a temporary and ends with this statement, so the drawing is complete before
    // the image is saved.
    QPainter(&img).fillRect(0, 0, size.width() / 2, size.height(), qRgb(255, 0, 0));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // The high quality setting keeps the two flat halves close to pure red and blue, which the
    // colour checks on the decoded picture count on.
    img.save(&buffer, format, 95);
    return bytes;
}

}  // namespace

void TestDecoders::jpegBeyondTheCapIsReadReduced_data()
{
    QTest::addColumn<QByteArray>("format");
    QTest::addColumn<qint64>("maxPixels");
    QTest::addColumn<QSize>("size");  // empty: refused
    // A 400 x 300 picture of 120 000 pixels.
    QTest::newRow("within the cap: whole") << QByteArray("JPEG") << qint64(120000) << QSize(400, 300);
    // Half of each side gives 30000 pixels, within the cap of 40000. In the row above, the 120000
    // pixels equal the cap exactly, so the limit itself is still allowed.
    QTest::newRow("a half fits: 200 x 150") << QByteArray("JPEG") << qint64(40000) << QSize(200, 150);
    QTest::newRow("a quarter fits: 100 x 75") << QByteArray("JPEG") << qint64(7500) << QSize(100, 75);
    // One eighth is the last reduction tried. 50 x 37 makes 1850 pixels, still over 1000, so the
    // picture is refused.
    QTest::newRow("not even an eighth (50 x 37)") << QByteArray("JPEG") << qint64(1000) << QSize();
    QTest::newRow("PNG is not reduced") << QByteArray("PNG") << qint64(40000) << QSize();
}

void TestDecoders::jpegBeyondTheCapIsReadReduced()
{
    QFETCH(QByteArray, format);
    QFETCH(qint64, maxPixels);
    QFETCH(QSize, size);
    QString error;
    const QImage img = ReadImageWithQt(halvesIn(format, QSize(400, 300)), format, maxPixels, &error);
    if (size.isEmpty()) {
        QVERIFY(img.isNull());
        // The text must be exactly the "too large" one. That tells this refusal apart from damaged
        // data.
        QCOMPARE(error, PictureTooLargeError());
        return;
    }
    QCOMPARE(img.size(), size);
    // The same picture, smaller: red at a quarter of the width, blue at
    // three quarters.
    const QRgb left = img.pixel(size.width() / 4, size.height() / 2), right = img.pixel(size.width() * 3 / 4, size.height() / 2);
    // The bounds leave room for JPEG losses and for smoothing while reducing. Both samples lie in
    // the middle of their half, well away from the edge between the colours. Cropping the picture
    // instead of reducing it would show red in both places.
    QVERIFY2(qRed(left) > 200 && qBlue(left) < 60, qPrintable(QString::number(left, 16)));
    QVERIFY2(qBlue(right) > 200 && qRed(right) < 60, qPrintable(QString::number(right, 16)));
}

void TestDecoders::libraryTellsOfPicturesTooLarge_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QSize>("size");  // empty: nothing read
    // The last column separates two ways of reading nothing: an oversized picture is explained to
    // the user, a damaged one is not.
    QTest::addColumn<bool>("message");
    // 8 x 20480: its height over the largest side of 20000, half of it not.
    QTest::newRow("tall JPEG read at half size") << "tall.jpg" << halvesIn("JPEG", QSize(8, 20480)) << QSize(4, 10240)
                                                 << false;
    QByteArray tga(18, '\0');
    tga[2] = 2; tga[12] = char(0x30); tga[13] = char(0x75); tga[14] = char(0x30); tga[15] = char(0x75);
    tga[16] = 24;
    QTest::newRow("TGA of 30000 x 30000: said so") << "big.tga" << tga << QSize() << true;
    QTest::newRow("damaged TGA: silent") << "cut.tga" << readFixture(QStringLiteral("tga2.tga")).left(30) << QSize() << false;
}

void TestDecoders::libraryTellsOfPicturesTooLarge()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, bytes);
    QFETCH(QSize, size);
    QFETCH(bool, message);
    QTemporaryDir dir;
    const QString file = dir.filePath(name);
    QVERIFY(WriteFileAtomically(file, bytes));
    TRecordingMessageService messages;
    // With the recorder in place a message is noted instead of shown, so the test does not wait
    // for a click.
    TScopedMessageService scoped(&messages);
    TStandardImageLibrary lib;
    const QImage img = lib.Load(file, true);
    QCOMPARE(img.isNull(), size.isEmpty());
    if (!size.isEmpty())
        QCOMPARE(img.size(), size);
    // Exactly one message is expected for an oversized picture. For the other rows any message at
    // all is an error, including the JPEG that was quietly read at a reduced size.
    QCOMPARE(messages.calls.size(), message ? 1 : 0);
    if (message) {
        QCOMPARE(messages.calls[0].text, QStringLiteral("The picture is too large to be read: at most 20000 pixels a "
                                                        "side and 104 million pixels in all."));
        QCOMPARE(messages.calls[0].flags, MB_OK | MB_ICONERROR);
    }
}

void TestDecoders::jpegWriteFailureLeavesNoFile()
{
    QTemporaryDir dir;
    TStandardImageLibrary lib;
    QVERIFY(!lib.SaveAsJPG(80, dir.filePath(QStringLiteral("none.jpg"))));  // nothing read yet
    QVERIFY(!QFile::exists(dir.filePath(QStringLiteral("none.jpg"))));
    // The library now holds a picture, so the next refusal can come from nothing but the missing
    // folder.
    QVERIFY(lib.LoadImage(pattern(8, 8)));
    const QString missingFolder = dir.filePath(QStringLiteral("no/such/folder/x.jpg"));
    QVERIFY(!lib.SaveAsJPG(80, missingFolder));
    QVERIFY(!QFile::exists(missingFolder));
}

void TestDecoders::missingLibraryMessageAndRetry()
{
    QTemporaryDir dir;
    // This has to exist before the first call, because the factory is asked at the moment a
    // library is needed.
    MissingLibrary missing;
    QVERIFY(!LoadImageFile(dwTestData(QStringLiteral("pictures/tga2.tga")), true));
    QCOMPARE(missing.messages(),
             QStringList{QStringLiteral("Error Starting NViewLib.dll|A required .DLL file, NViewLib.dll, was not found.")});
    TPicture pic;
    pic.SetBitmap(pattern(4, 4));
    const QString jpg = dir.filePath(QStringLiteral("x.jpg"));
    QVERIFY(!SaveAsJPGFile(80, jpg, pic));
    // Loading and saving each show their own message, so the second failure adds one to the list.
    QCOMPARE(missing.messages().size(), 2);
    QVERIFY(!QFile::exists(jpg));
    // Hidden files are listed too, so a temporary file left behind by the refused save would be
    // found here.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 0);
    // Looked for again at every use.
    QCOMPARE(missing.factoryCalls, 2);
    // The empty name is turned down before the library is looked for, so neither the count nor the
    // user is troubled.
    QVERIFY(!LoadImageFile(QString(), true));  // an empty name asks nothing
    QCOMPARE(missing.factoryCalls, 2);
}

void TestDecoders::jpegExportKeepsUserFiles()
{
    QTemporaryDir dir;
    // A file with this unusual name sits in the folder the export writes to. The export must leave
    // it alone, whatever intermediate files it may need.
    const QString userFile = dir.filePath(QStringLiteral("$N$VIEW$.BMP"));
    QVERIFY(WriteFileAtomically(userFile, "the user's own file"));
    TPicture pic;
    pic.SetBitmap(pattern(16, 8));
    const QString jpg = dir.filePath(QStringLiteral("calendar.jpg"));
    QVERIFY(SaveAsJPGFile(80, jpg, pic));
    QFile f(userFile);
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll(), QByteArray("the user's own file"));
    // Reading the result back with Qt shows that a complete picture was written, beside the
    // untouched file.
    QCOMPARE(QImage(jpg).size(), QSize(16, 8));
    QVERIFY(!SaveAsJPGFile(80, QString(), pic));
    // Unloading must take effect at once. It also means that this test leaves no loaded library
    // behind.
    UnloadNViewLib();
    QVERIFY(!NViewLibLoaded());
}

DW_TEST_MAIN(TestDecoders)
#include "test_decoders.moc"
