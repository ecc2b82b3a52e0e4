// Playing Windows metafiles: files exported by Inkscape compared with its
// own rendering, and hand-built records for what clip art and page
// borders use.
#include "testsupport.h"

#include "platform/ByteReader.h"
#include "platform/MetafilePlayer.h"
#include "platform/Report.h"
#include "platform/TPicture.h"

#include <QFile>
#include <cstring>
#include <functional>

namespace {

// A file that can't be opened gives an empty array, not a failure here, so a missing fixture only
// shows up when the caller checks what it loaded.
QByteArray fixture(const QString &name)
{
    QFile f(dwTestData(QStringLiteral("metafiles/") + name));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Share of pixels whose channels all lie within 48 of the reference.
double similarity(const QImage &a, const QImage &b)
{
    // Pictures of different sizes count as wholly different. This also keeps b.pixel() below
    // within range, and covers a reference that failed to load, whose size is 0 x 0.
    if (a.size() != b.size())
        return 0;
    qint64 good = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
            // The largest of the three channel differences decides, so one channel off by 49
            // rejects the pixel even when the other two are equal. The comparison adds 0 or 1, and
            // alpha plays no part.
            good += std::max({std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)),
                              std::abs(qBlue(p) - qBlue(q))}) <= 48;
        }
    return double(good) / (qint64(a.width()) * a.height());
}

// Plays the metafile stretched over a white w x h picture. Antialiasing is on, so pixels on an
// edge may hold mixed colours. Probes for exact colours therefore have to lie inside a shape or
// clear of it.
QImage render(const TMetafile &m, int w, int h)
{
    QImage img(w, h, QImage::Format_RGB32);
    img.fill(Qt::white);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    m.Draw(p, QRectF(0, 0, w, h));
    return img;
}

// ---------------------------------------------------------------- WMF

class Wmf {
public:
    // A WMF record gives its own length in 16-bit words, counting the two words of the length and
    // the one of the function number: a rectangle with 4 parameters has length 7. Parameters go
    // out in the order given, so callers must list them in file order, which for most drawing
    // records is last argument first. Returning the object lets the tests chain records.
    Wmf &rec(int fn, std::initializer_list<int> words)
    {
        QByteArray r;
        AppendLE32(r, uint32_t(3 + words.size()));
        AppendLE16(r, fn);
        for (int w : words)
            AppendLE16(r, w);
        m_records.append(r);
        return *this;
    }
    // A record with raw parameter bytes (padded to whole words).
    Wmf &raw(int fn, QByteArray params)
    {
        // The length can only express whole words. Without the padding an odd byte would be left
        // out of size / 2, and the next record would be looked for one byte too early.
        if (params.size() % 2)
            params.append('\0');
        QByteArray r;
        AppendLE32(r, uint32_t(3 + params.size() / 2));
        AppendLE16(r, fn);
        r.append(params);
        m_records.append(r);
        return *this;
    }
    // The colour takes two words, red with green in the high byte, then blue: B becomes 0 and 255.
    // The hatch only matters for style 2.
    Wmf &brush(int style, QRgb c, int hatch = 0)
    {
        return rec(0x02FC, {style, int(qRed(c) | (qGreen(c) << 8)), int(qBlue(c)), hatch});
    }
    // The width is stored as a point, so a second word, 0, follows it before the two colour words.
    Wmf &pen(int style, int width, QRgb c)
    {
        return rec(0x02FA, {style, width, 0, int(qRed(c) | (qGreen(c) << 8)), int(qBlue(c))});
    }
    // Slots aren't named when an object is created. The index is the one the player gives it by
    // filling the lowest free slot, so it depends on the order of the brush() and pen() calls
    // before it.
    Wmf &select(int i) { return rec(0x012D, {i}); }
    // The record stores its sides as bottom, right, top, left; this turns the usual order round.
    Wmf &rect(int l, int t, int r, int b) { return rec(0x041B, {b, r, t, l}); }
    // A placeable file 100 x 100 units at 96 units per inch.
    QByteArray bytes() const
    {
        // The placeable header comes to 22 bytes (4 + 2 + 8 + 2 + 4 + 2) and the standard header
        // after it to 18. Tests that cut or damage the result count on the first record starting
        // at byte 40.
        QByteArray out;
        AppendLE32(out, 0x9AC6CDD7);
        AppendLE16(out, 0);
        AppendLE16(out, 0); AppendLE16(out, 0); AppendLE16(out, 100); AppendLE16(out, 100);
        AppendLE16(out, 96);
        AppendLE32(out, 0);
        AppendLE16(out, 0);
        // The closing record has length 3 and function 0. The explicit count of 6 is needed
        // because the bytes contain zeros, at which a plain string conversion would stop.
        const QByteArray body = m_records + QByteArray("\x03\x00\x00\x00\x00\x00", 6);
        AppendLE16(out, 1); AppendLE16(out, 9); AppendLE16(out, 0x300);
        // The file size is in words and covers the standard header and the records, not the
        // placeable header in front.
        AppendLE32(out, uint32_t(9 + body.size() / 2));
        // The object count here and the largest record below are fixed upper limits, not worked
        // out from the records. The longest record in these tests is the pattern brush with 3 + 42
        // = 45 words, within the 64; a longer one would need a higher figure.
        AppendLE16(out, 16);
        AppendLE32(out, 64);
        AppendLE16(out, 0);
        return out + body;
    }

private:
    QByteArray m_records;
};

// A 2 x 2 24-bit DIB: bottom row blue, green; top row red, white.
QByteArray dib2x2()
{
    // The positive height means rows are stored bottom up, pixels are blue, green, red, and each
    // row is filled up to a multiple of 4 bytes: 2 x 3 + 2 = 8. Header and pixels make 40 + 16 =
    // 56 bytes, and the EMF blit records below have these sizes written into their offsets.
    QByteArray d;
    AppendLE32(d, 40); AppendLE32(d, 2); AppendLE32(d, 2); AppendLE16(d, 1); AppendLE16(d, 24);
    // The remaining six header fields stay 0, which means uncompressed pixels and the default
    // number of colours for the depth.
    for (int i = 0; i < 6; ++i) AppendLE32(d, 0);
    d.append(QByteArray("\xFF\x00\x00" "\x00\xFF\x00" "\x00\x00", 8));    // blue, green, pad
    d.append(QByteArray("\x00\x00\xFF" "\xFF\xFF\xFF" "\x00\x00", 8));    // red, white, pad
    return d;
}

// An 8 x 8 monochrome DIB pattern: black and white columns.
QByteArray dibStripes()
{
    QByteArray d;
    AppendLE32(d, 40); AppendLE32(d, 8); AppendLE32(d, 8); AppendLE16(d, 1); AppendLE16(d, 1);
    for (int i = 0; i < 6; ++i) AppendLE32(d, 0);
    AppendLE32(d, 0x000000);  // colour 0 black
    AppendLE32(d, 0xFFFFFF);  // colour 1 white
    // The first byte of the row holds the 8 pixels, highest bit leftmost, so even columns take
    // colour 0 and odd ones colour 1. The other three bytes only fill the row up to 4.
    for (int y = 0; y < 8; ++y) AppendLE32(d, 0x55);  // 01010101
    return d;
}

// A 2 x 2 monochrome DIB mask (black 0, white 1): `top` and `bottom` hold
// each row's two bits, the left pixel's first (0b10: left set).
QByteArray maskDib2x2(int top, int bottom)
{
    // Header and two-colour table take 48 bytes and the two rows 8. maskBlt() and plgBlt() use
    // exactly these figures for the mask's offsets and sizes.
    QByteArray d;
    AppendLE32(d, 40); AppendLE32(d, 2); AppendLE32(d, 2); AppendLE16(d, 1); AppendLE16(d, 1);
    for (int i = 0; i < 6; ++i) AppendLE32(d, 0);
    AppendLE32(d, 0x000000);
    AppendLE32(d, 0xFFFFFF);
    // The two bits move to the top of the row's first byte: 0b10 becomes 0x80, the left pixel, and
    // 0b01 becomes 0x40, the right one.
    AppendLE32(d, uint32_t(bottom << 6));  // rows bottom up, bits from the left
    AppendLE32(d, uint32_t(top << 6));
    return d;
}

// The bit pattern of a float as an integer, so that it can stand among the whole numbers
// Emf::rec() takes. Copying the bytes avoids a conversion: 1.0f gives 0x3F800000, not 1.
int32_t floatBits(float f)
{
    int32_t v;
    std::memcpy(&v, &f, 4);
    return v;
}

// ---------------------------------------------------------------- EMF

class Emf {
public:
    // An EMF record gives its length in bytes, including the 8 bytes of type and length. The fixed
    // values come first and the tail follows directly, so offsets a record holds into its tail are
    // 8 + 4 x the number of values, plus the place within the tail.
    Emf &rec(uint32_t type, std::initializer_list<int32_t> values, const QByteArray &tail = {})
    {
        QByteArray body;
        for (int32_t v : values)
            AppendLE32(body, uint32_t(v));
        body.append(tail);
        // EMF records are a multiple of 4 bytes long. The padding comes before the length is
        // taken, so the length includes it.
        while (body.size() % 4)
            body.append('\0');
        QByteArray r;
        AppendLE32(r, type);
        AppendLE32(r, uint32_t(8 + body.size()));
        m_records.append(r + body);
        // The header written by bytes() has to state the number of records, which can't be told
        // from the joined bytes.
        ++m_count;
        return *this;
    }
    // Unlike in a WMF, the caller picks the slot, and index 0 stands for the metafile itself, so
    // objects start at 1. The colour is a single number with red lowest: R is 0x0000FF and B is
    // 0xFF0000.
    Emf &brush(int ih, QRgb c, int style = 0, int hatch = 0)
    {
        return rec(39, {ih, style, int(qRed(c) | (qGreen(c) << 8) | (qBlue(c) << 16)), hatch});
    }
    // The index is unsigned because stock objects have the top bit set; the cast keeps the bits
    // unchanged.
    Emf &select(uint32_t ih) { return rec(37, {int32_t(ih)}); }
    Emf &rect(int l, int t, int r, int b) { return rec(43, {l, t, r, b}); }
    // The top bit marks a stock object and 8 is the empty pen. With it a shape has no outline and
    // its fill runs to its very edge.
    static constexpr uint32_t kNullPen = 0x80000008;
    // 100 x 100 pixels at 96 pixels per inch, reference device likewise.
    QByteArray bytes() const
    {
        // The fields below add up to the 88 bytes stated as the header's length. Adding or
        // dropping one means changing both 88s, or the records would start at the wrong place.
        QByteArray h;
        AppendLE32(h, 1); AppendLE32(h, 88);
        // The bounds are inclusive pixels, so 0 to 99 makes 100.
        for (int v : {0, 0, 99, 99}) AppendLE32(h, uint32_t(v));
        // The frame is in hundredths of a millimetre: 100 pixels at 96 an inch are 100 / 96 x 25.4
        // = 26.46 mm.
        for (int v : {0, 0, 2646, 2646}) AppendLE32(h, uint32_t(v));
        AppendLE32(h, 0x464D4520); AppendLE32(h, 0x10000);
        // The closing record: type 14, 20 bytes long, no palette entries, and its own length once
        // more at the end.
        const QByteArray eof = QByteArray("\x0e\x00\x00\x00\x14\x00\x00\x00\x00\x00\x00\x00\x10\x00\x00\x00\x14\x00\x00\x00", 20);
        AppendLE32(h, uint32_t(88 + m_records.size() + eof.size()));
        // The count includes the header and the closing record.
        AppendLE32(h, uint32_t(m_count + 2));
        AppendLE16(h, 16); AppendLE16(h, 0);
        AppendLE32(h, 0); AppendLE32(h, 0); AppendLE32(h, 0);
        // A device of 960 pixels over 254 mm, or 10 inches, gives the 96 pixels an inch that the
        // frame above is worked out for.
        AppendLE32(h, 960); AppendLE32(h, 960); AppendLE32(h, 254); AppendLE32(h, 254);
        return h + m_records + eof;
    }

private:
    QByteArray m_records;
    int m_count = 0;
};

// Two bytes for each UTF-16 unit, with no closing zero. Callers that need a terminator or a fixed
// length have to pad the result.
QByteArray utf16(const QString &s)
{
    QByteArray b;
    for (QChar c : s)
        AppendLE16(b, c.unicode());
    return b;
}

// One pixel of the rendered picture and the colour expected there. Tables of these keep the
// expectations beside the records that cause them.
struct Probe {
    int x, y;
    QRgb colour;
};

// An EMF font record (index 1) and text record at (10, 10): `height` in
// logical units, escapement in tenths of a degree, one advance for each
// letter (none with 0: the font's own).
Emf &emfText(Emf &emf, int height, int escapement, const QString &text, int advance,
             const QString &faceName = QStringLiteral("DejaVu Sans"))
{
    QByteArray font;
    // Height, width (0 lets the font choose), escapement, orientation and weight. Giving
    // orientation the same angle as escapement turns the letters along with their line.
    for (int v : {height, 0, escapement, escapement, 400}) AppendLE32(font, uint32_t(v));
    font.append(QByteArray(8, '\0'));
    QByteArray face = utf16(faceName);
    // The name field is always 64 bytes, 32 characters, filled up with zeros that also end the
    // name.
    face.resize(64, '\0');
    font.append(face);
    QByteArray emrtext;
    const int n = int(text.size());
    // Offsets count from the start of the record. The text block starts at 36, after 8 bytes of
    // type and length and seven values, and is 40 long, so the string is at 76. The advances
    // follow at the next multiple of 4: six letters end at 76 + 12 = 88, while three would end at
    // 82 and move them to 84.
    const int offString = 36 + 40, offDx = advance ? offString + ((2 * n + 3) & ~3) : 0;
    for (int v : {10, 10, n, offString, 0, 0, 0, -1, -1, offDx}) AppendLE32(emrtext, uint32_t(v));
    QByteArray chars = utf16(text);
    // Fills the string up to the place offDx names, so that the advances really start there.
    // Without advances nothing follows the string, and rec() does the padding.
    if (advance)
        chars.resize(offDx - offString, '\0');
    emrtext.append(chars);
    for (int i = 0; advance && i < n; ++i) AppendLE32(emrtext, uint32_t(advance));
    // The font must be created and selected before the text record, which uses the font current at
    // that moment. The result is the caller's own object, so more records can follow.
    return emf.rec(82, {1}, font).select(1).rec(84, {0, 0, 100, 100, 1, 0, 0}, emrtext);
}

// The dark pixels of a picture, cut to their bounding box.
QImage inkOf(const QImage &img)
{
    // Starts as a null rectangle, which takes on the first dark pixel and then grows. If no pixel
    // is dark it stays null and the picture returned is null, which sameInk() treats as no ink.
    QRect box;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            if (qGray(img.pixel(x, y)) < 128)
                box |= QRect(x, y, 1, 1);
    // Cutting to the box drops the position, so texts placed differently can be compared by shape
    // alone.
    QImage ink(box.size(), QImage::Format_Mono);
    for (int y = 0; y < box.height(); ++y)
        for (int x = 0; x < box.width(); ++x)
            ink.setPixel(x, y, qGray(img.pixel(box.left() + x, box.top() + y)) < 128);
    return ink;
}

// Share of equal pixels of two ink pictures (1 for two without ink), 0
// when their sizes differ by more than a pixel.
double sameInk(const QImage &a, const QImage &b)
{
    if (a.isNull() && b.isNull())
        return 1;
    // One pixel of difference is allowed because a dark edge may or may not pass the threshold of
    // inkOf(). Ink against no ink is a mismatch.
    if (a.isNull() || b.isNull() || std::abs(a.width() - b.width()) > 1 || std::abs(a.height() - b.height()) > 1)
        return 0;
    // The pictures are laid on each other at their top left corners and only the common part
    // counts. Neither is null here, so the division below never has 0 under it.
    const int w = std::min(a.width(), b.width()), h = std::min(a.height(), b.height());
    int same = 0;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            same += a.pixelIndex(x, y) == b.pixelIndex(x, y);
    return double(same) / (w * h);
}

// `text` as QPainter draws it in one installed family alone, 24 pixels.
QImage drawnIn(const QString &family, const QString &text)
{
    // The picture has to be large enough that no letter is cut off, since inkOf() only sees what
    // is on it.
    QImage img(300, 100, QImage::Format_RGB32);
    img.fill(Qt::white);
    QPainter p(&img);
    QFont font(family);
    // Without this Qt would fetch missing letters from other fonts by itself, and the picture
    // would no longer show what this one family draws.
    font.setStyleStrategy(QFont::NoFontMerging);
    // Matches the height of -24 the lettering test gives its font, at one logical unit a pixel.
    font.setPixelSize(24);
    p.setFont(font);
    p.setPen(Qt::black);
    p.drawText(20, 50, text);
    return img;
}

// qRgb() sets alpha to 255, as pixel() does for an RGB32 picture, so the tests may compare the two
// directly.
const QRgb R = qRgb(255, 0, 0), G = qRgb(0, 255, 0), B = qRgb(0, 0, 255), W = qRgb(255, 255, 255),
           K = qRgb(0, 0, 0);

}  // namespace

// Test tables pass their values as variants, so the vector has to be known to the meta-type
// system. The macro must stand outside the unnamed namespace.
Q_DECLARE_METATYPE(std::vector<Probe>)

class TestMetafile : public QObject {
    Q_OBJECT
private slots:
    // Qt Test runs the private slots in the order they are declared. A slot ending in _data isn't
    // a test: it fills the table for the slot of the same name, which then runs once for each row.
    void exportedFilesMatchReference_data();
    void exportedFilesMatchReference();
    void wmfRecords_data();
    void wmfRecords();
    void emfRecords_data();
    void emfRecords();
    void wmfTextIsDrawnInTextColour();
    void emfTextAlignment();
    void headerSizes();
    void damagedFilesAreRefusedOrCut();
    void playsOntoReportRectangle();
    void callerStateIsKept();
    void glyphsStayWithinThePicture_data();
    void glyphsStayWithinThePicture();
    void hairlinesStayVisibleWhenStretched_data();
    void hairlinesStayVisibleWhenStretched();
    void lettersTheFontLacksShowInAnotherFont_data();
    void lettersTheFontLacksShowInAnotherFont();
    void emfMasksAndGradients_data();
    void emfMasksAndGradients();
};

void TestMetafile::exportedFilesMatchReference_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("reference");
    // The size of the rendering, twice the size the metafile itself reports at 96 pixels an inch.
    QTest::addColumn<QSize>("size");
    QTest::newRow("EMF shapes") << "drawing.emf" << "drawing.png" << QSize(400, 240);
    QTest::newRow("WMF shapes") << "drawing.wmf" << "drawing.png" << QSize(400, 240);
    QTest::newRow("EMF lettering") << "text.emf" << "text.png" << QSize(400, 120);
    QTest::newRow("WMF lettering") << "text.wmf" << "text.png" << QSize(400, 120);
}

void TestMetafile::exportedFilesMatchReference()
{
    QFETCH(QString, file);
    QFETCH(QString, reference);
    QFETCH(QSize, size);
    TMetafile m;
    QString error;
    QVERIFY2(m.LoadFromBytes(fixture(file), &error), qPrintable(error));
    QCOMPARE(m.Width(), size.width() / 2);
    // The height may be a pixel off, since turning the file's own units into whole pixels involves
    // rounding.
    QVERIFY(std::abs(m.Height() - size.height() / 2) <= 1);
    // A reference that can't be read becomes a null picture. similarity() then gives 0, so the
    // test fails rather than passing unnoticed.
    const QImage ref = QImage(dwTestData(QStringLiteral("metafiles/") + reference)).convertToFormat(QImage::Format_RGB32);
    const double s = similarity(render(m, size.width(), size.height()), ref);
    // Edges are smoothed differently by each renderer, so up to 5 in 100 pixels may differ. The
    // message gives the share reached.
    QVERIFY2(s >= 0.95, qPrintable(QString::number(s)));
    // Not a blank page that happens to match the white background.
    QImage blank(size, QImage::Format_RGB32);
    blank.fill(Qt::white);
    // More than a tenth of the reference has to differ clearly from white, so an empty rendering
    // could not reach the 0.95 above.
    QVERIFY(similarity(blank, ref) < 0.9);
}

void TestMetafile::wmfRecords_data()
{
    QTest::addColumn<QByteArray>("wmf");
    QTest::addColumn<std::vector<Probe>>("probes");

    // Objects fill the lowest free slot: pen 0, brush 1.
    QTest::newRow("rectangle with brush and pen")
        << Wmf().pen(0, 4, B).brush(0, R).select(0).select(1).rect(10, 10, 90, 90).bytes()
        << std::vector<Probe>{{50, 50, R}, {10, 50, B}, {5, 5, W}, {95, 95, W}};
    // WMF gives y before x. The window is 200 units over 100 pixels, so the rectangle to 100 ends
    // at pixel 50: 45 is green and 55 is white. Pen style 5 draws nothing, so no outline blurs the
    // edge.
    QTest::newRow("window stretched over the frame")
        << Wmf().rec(0x020B, {0, 0}).rec(0x020C, {200, 200}).brush(0, G).select(0)
               .pen(5, 0, K).select(1).rect(0, 0, 100, 100).bytes()
        << std::vector<Probe>{{25, 25, G}, {45, 45, G}, {55, 55, W}};
    // Logical -50 lies at the left edge, so logical 0 is pixel 50 and the square covers 50 to 70.
    // Without the origin (20, 20) would be at its corner and (60, 60) white.
    QTest::newRow("window origin moves the drawing")
        << Wmf().rec(0x020B, {-50, -50}).brush(0, G).select(0).pen(5, 0, K).select(1).rect(0, 0, 20, 20).bytes()
        << std::vector<Probe>{{60, 60, G}, {20, 20, W}};
    // (12, 12) is inside the bounding box but outside the curve, which tells an ellipse from a
    // rectangle.
    QTest::newRow("ellipse")
        << Wmf().brush(0, B).select(0).pen(5, 0, K).select(1).rec(0x0418, {90, 90, 10, 10}).bytes()
        << std::vector<Probe>{{50, 50, B}, {12, 12, W}, {50, 12, B}};
    // Two overlapping squares: alternate fill leaves the overlap empty.
    QTest::newRow("poly-polygon alternate")
        << Wmf().brush(0, R).select(0).pen(5, 0, K).select(1)
               .rec(0x0538, {2, 4, 4, 10, 10, 60, 10, 60, 60, 10, 60, 40, 40, 90, 40, 90, 90, 40, 90}).bytes()
        << std::vector<Probe>{{20, 20, R}, {50, 50, W}, {80, 80, R}};
    // The same squares with winding fill. Both run in the same direction, so the overlap is wound
    // twice and is filled too.
    QTest::newRow("poly-polygon winding")
        << Wmf().rec(0x0106, {2}).brush(0, R).select(0).pen(5, 0, K).select(1)
               .rec(0x0538, {2, 4, 4, 10, 10, 60, 10, 60, 60, 10, 60, 40, 40, 90, 40, 90, 90, 40, 90}).bytes()
        << std::vector<Probe>{{20, 20, R}, {50, 50, R}, {80, 80, R}};
    // A line closed by mistake would run from (90, 90) back to (10, 50), through (50, 70), which
    // therefore has to stay white.
    QTest::newRow("polyline")
        << Wmf().pen(0, 6, G).select(0).rec(0x0325, {3, 10, 50, 90, 50, 90, 90}).bytes()
        << std::vector<Probe>{{50, 50, G}, {90, 70, G}, {50, 70, W}};
    // Red is slot 0, blue slot 1 and the pen slot 2. The state is saved with red selected, and
    // 0xFFFF is -1 in 16 bits, the latest saved state. If restoring did nothing, the rectangle
    // would be blue.
    QTest::newRow("save and restore")
        << Wmf().brush(0, R).brush(0, B).pen(5, 0, K).select(2).select(0).rec(0x001E, {}).select(1)
               .rec(0x0127, {0xFFFF}).rect(10, 10, 90, 90).bytes()
        << std::vector<Probe>{{50, 50, R}};
    // The clip covers 20 to 60 both ways, given as bottom, right, top, left. The rectangle covers
    // the whole picture, so any white comes from the clip.
    QTest::newRow("intersect clip")
        << Wmf().brush(0, G).select(0).pen(5, 0, K).select(1).rec(0x0416, {60, 60, 20, 20})
               .rect(0, 0, 100, 100).bytes()
        << std::vector<Probe>{{40, 40, G}, {10, 10, W}, {70, 70, W}};
    // The same area as above, now cut out, so every expectation is reversed.
    QTest::newRow("exclude clip")
        << Wmf().brush(0, G).select(0).pen(5, 0, K).select(1).rec(0x0415, {60, 60, 20, 20})
               .rect(0, 0, 100, 100).bytes()
        << std::vector<Probe>{{40, 40, W}, {10, 10, G}, {70, 70, G}};
    // Style 2 with hatch 1 gives vertical lines, and the gaps take the red background colour.
    // Where the lines fall isn't fixed, so there are no single pixels to name. The empty list
    // tells wmfRecords() to count colours.
    QTest::newRow("hatched brush on opaque background")
        << Wmf().rec(0x0201, {0x00FF, 0}).brush(2, B, 1).select(0).pen(5, 0, K).select(1)
               .rect(0, 0, 100, 100).bytes()
        << std::vector<Probe>{};  // probed below: both colours present
    // The two leading words are the pattern kind and 0 for a colour table holding real colours.
    // The pattern repeats at one pattern pixel a device pixel from the left edge, so columns
    // alternate from x = 0.
    QTest::newRow("pattern brush")
        << Wmf().raw(0x0142, QByteArray("\x05\x00\x00\x00", 4) + dibStripes()).select(0).pen(5, 0, K).select(1)
               .rect(0, 0, 100, 100).bytes()
        << std::vector<Probe>{{0, 5, K}, {1, 5, W}, {2, 5, K}, {3, 5, W}};
    // Slot 0 is freed and taken again by the next object.
    QTest::newRow("deleted slot reused")
        << Wmf().brush(0, R).brush(0, G).rec(0x01F0, {0}).brush(0, B).pen(5, 0, K).select(2).select(0)
               .rect(0, 0, 100, 100).bytes()
        << std::vector<Probe>{{50, 50, B}};
    // The player can only find the brush after the unknown record by stepping over it with its
    // stated length.
    QTest::newRow("unknown record skipped")
        << Wmf().rec(0x0999, {1, 2, 3}).brush(0, R).select(0).pen(5, 0, K).select(1).rect(0, 0, 50, 50).bytes()
        << std::vector<Probe>{{25, 25, R}, {75, 75, W}};
    QTest::newRow("stretched DIB")
        << Wmf().raw(0x0F43, [] {
               QByteArray p;
               AppendLE32(p, 0x00CC0020);
               // From last to first: colour usage, source height and width, source y and x, then
               // the target's height, width, y and x. Each bitmap pixel covers 50 x 50, and the
               // row stored last, red and white, comes out on top.
               for (int v : {0, 2, 2, 0, 0, 100, 100, 0, 0}) AppendLE16(p, v);
               return p + dib2x2();
           }()).bytes()
        << std::vector<Probe>{{25, 25, R}, {75, 25, W}, {25, 75, B}, {75, 75, G}};
    // The operation copies the brush and needs no bitmap. Height, width, y and x put the square at
    // 10 to 50. (60, 60) would be green if the sizes were taken for corners counted from
    // elsewhere.
    QTest::newRow("pattern blit")
        << Wmf().brush(0, G).select(0).raw(0x061D, [] {
               QByteArray p;
               AppendLE32(p, 0x00F00021);
               for (int v : {40, 40, 10, 10}) AppendLE16(p, v);
               return p;
           }()).bytes()
        << std::vector<Probe>{{30, 30, G}, {5, 5, W}, {60, 60, W}};
    // The two end points come first, also reversed. The arc runs counterclockwise; the other way
    // round the remaining three quarters would be filled and (30, 30) would be red.
    QTest::newRow("pie")
        << Wmf().brush(0, R).select(0).pen(5, 0, K).select(1)
               .rec(0x081A, {10, 50, 50, 90, 90, 90, 10, 10}).bytes()  // from (90,50) to (50,10): top-right quarter
        << std::vector<Probe>{{70, 30, R}, {30, 70, W}, {30, 30, W}};
    // Starts at (50, 10) and runs counterclockwise to (50, 90), through the left side. The
    // straight line between the ends closes the shape.
    QTest::newRow("chord")
        << Wmf().brush(0, B).select(0).pen(5, 0, K).select(1)
               .rec(0x0830, {90, 50, 10, 50, 90, 90, 10, 10}).bytes()  // left half
        << std::vector<Probe>{{30, 50, B}, {70, 50, W}};
    // The corner ellipse is 40 across, so its radius is 20 around (30, 30). (12, 12) is about 25
    // away from that centre and stays white, while (50, 12) lies under the straight top edge.
    QTest::newRow("round rectangle")
        << Wmf().brush(0, G).select(0).pen(5, 0, K).select(1).rec(0x061C, {40, 40, 90, 90, 10, 10}).bytes()
        << std::vector<Probe>{{50, 50, G}, {12, 12, W}, {50, 12, G}};
    // Mode 11 leaves the page as it is, so neither the fill nor the outline may show.
    QTest::newRow("no-op raster operation")
        << Wmf().rec(0x0104, {11}).brush(0, R).select(0).rect(0, 0, 100, 100).bytes()
        << std::vector<Probe>{{50, 50, W}};
    // Both records give y first: the line runs from (10, 50) to (90, 50).
    QTest::newRow("line to")
        << Wmf().pen(0, 4, R).select(0).rec(0x0214, {50, 10}).rec(0x0213, {50, 90}).bytes()
        << std::vector<Probe>{{50, 50, R}, {20, 20, W}};
}

void TestMetafile::wmfRecords()
{
    QFETCH(QByteArray, wmf);
    QFETCH(std::vector<Probe>, probes);
    TMetafile m;
    QString error;
    QVERIFY2(m.LoadFromBytes(wmf, &error), qPrintable(error));
    QCOMPARE(m.Width(), 100);
    const QImage img = render(m, 100, 100);
    // The top byte, alpha, is masked off. On a mismatch the message names the pixel and the colour
    // found, in hexadecimal.
    for (const Probe &p : probes)
        QVERIFY2((img.pixel(p.x, p.y) & 0xFFFFFF) == (p.colour & 0xFFFFFF),
                 qPrintable(QStringLiteral("(%1,%2) %3").arg(p.x).arg(p.y).arg(img.pixel(p.x, p.y), 0, 16)));
    if (probes.empty()) {
        // Vertical hatch lines over the background colour.
        int blue = 0, red = 0;
        for (int x = 0; x < 100; ++x) {
            blue += img.pixel(x, 50) == B;
            red += img.pixel(x, 50) == R;
        }
        // The limits are loose because only the mix matters: some lines, with the background
        // filling most of the row. A brush without hatching or without its background would leave
        // one count at 0.
        QVERIFY2(blue > 5 && red > 50, qPrintable(QStringLiteral("%1 %2").arg(blue).arg(red)));
    }
}

void TestMetafile::emfRecords_data()
{
    QTest::addColumn<QByteArray>("emf");
    QTest::addColumn<std::vector<Probe>>("probes");
    // With the empty pen selected the fill alone is tested; EMF objects carry the index given at
    // their creation.
    QTest::newRow("rectangle")
        << Emf().brush(1, R).select(1).select(Emf::kNullPen).rect(10, 10, 90, 90).bytes()
        << std::vector<Probe>{{50, 50, R}, {5, 5, W}};
    // Mapping mode 8 takes its scale from the two extents: 1000 units over 100 pixels, so 500
    // units end at pixel 50. The mode comes first, since the extents only count in a mode that
    // allows them.
    QTest::newRow("anisotropic mapping")
        << Emf().rec(17, {8}).rec(9, {1000, 1000}).rec(11, {100, 100}).brush(1, G).select(1)
               .select(Emf::kNullPen).rect(0, 0, 500, 500).bytes()
        << std::vector<Probe>{{25, 25, G}, {75, 75, W}};
    // Mode 2 counts in tenths of a millimetre with y growing upwards. The viewport origin puts
    // logical 0 at the bottom edge; left at the top, the square would lie above the picture.
    QTest::newRow("metric mapping turns y up")
        << Emf().rec(17, {2}).rec(12, {0, 100}).brush(1, B).select(1).select(Emf::kNullPen)
               .rect(0, 0, 132, 132).bytes()  // 13.2 mm = 50 px up from the bottom
        << std::vector<Probe>{{25, 75, B}, {25, 25, W}, {75, 75, W}};
    QTest::newRow("world transform")
        << Emf().rec(35, {}, [] {
               QByteArray x;
               // Scale 0.5 both ways and a shift of 50 to the right: the square 0 to 100 lands on
               // x 50 to 100 and y 0 to 50.
               for (float f : {0.5f, 0.f, 0.f, 0.5f, 50.f, 0.f}) {
                   uint32_t v;
                   std::memcpy(&v, &f, 4);
                   AppendLE32(x, v);
               }
               return x;
           }()).brush(1, R).select(1).select(Emf::kNullPen).rect(0, 0, 100, 100).bytes()
        << std::vector<Probe>{{75, 25, R}, {25, 25, W}, {75, 75, W}};
    // Between the begin and end of the path the lines are only collected. The record after them
    // does the painting, with the brush selected at that time. (80, 80) lies beyond the triangle's
    // long side.
    QTest::newRow("path filled")
        << Emf().brush(1, G).select(1).select(Emf::kNullPen).rec(59, {}).rec(27, {10, 10}).rec(54, {90, 10})
               .rec(54, {10, 90}).rec(61, {}).rec(60, {}).rec(62, {0, 0, 100, 100}).bytes()
        << std::vector<Probe>{{30, 30, G}, {80, 80, W}};
    // Lettering comes as figures of lines and curves, each opened by a
    // move: a curve after a move starts there, not at the last figure's end.
    QTest::newRow("path: curves after a move")
        << Emf().brush(1, G).select(1).select(Emf::kNullPen).rec(59, {}).rec(27, {10, 10}).rec(54, {40, 10})
               .rec(54, {10, 40}).rec(27, {60, 60}).rec(5, {0, 0, 100, 100, 3, 90, 60, 90, 90, 60, 90})
               .rec(61, {}).rec(60, {}).rec(62, {0, 0, 100, 100}).bytes()
        << std::vector<Probe>{{15, 15, G}, {70, 75, G}, {30, 45, W}};
    // The path is an ellipse in the box 20 to 80. (22, 22) is inside that box but outside the
    // curve, so clipping to the box alone would fail.
    QTest::newRow("path as clip")
        << Emf().rec(59, {}).rec(42, {20, 20, 80, 80}).rec(60, {}).rec(67, {5}).brush(1, B).select(1)
               .select(Emf::kNullPen).rect(0, 0, 100, 100).bytes()
        << std::vector<Probe>{{50, 50, B}, {22, 22, W}, {5, 50, W}};
    // The region data is 48 bytes, a 32-byte header and one rectangle of 16, covering the left
    // half. The second clip record has no data, which in copy mode removes the clip. The green
    // square shows that it did.
    QTest::newRow("clip region")
        << Emf().rec(75, {48, 5, 32, 1, 1, 16, 0, 0, 50, 100, 0, 0, 50, 100}).brush(1, R).select(1)
               .select(Emf::kNullPen).rect(0, 0, 100, 100).rec(75, {0, 5}).brush(2, G).select(2)
               .rect(60, 60, 70, 70).bytes()
        << std::vector<Probe>{{25, 50, R}, {75, 50, W}, {65, 65, G}};
    // Two polygons with six points in all, then the number of points of each as 32-bit values,
    // then the points as 16-bit pairs.
    QTest::newRow("poly-polygon 16")
        << Emf().brush(1, R).select(1).select(Emf::kNullPen)
               .rec(91, {0, 0, 100, 100, 2, 6}, [] {
                   QByteArray b;
                   AppendLE32(b, 3); AppendLE32(b, 3);
                   for (int v : {10, 10, 40, 10, 10, 40, 60, 60, 90, 60, 60, 90}) AppendLE16(b, v);
                   return b;
               }()).bytes()
        << std::vector<Probe>{{15, 15, R}, {65, 65, R}, {50, 50, W}};
    // 18 values after the 8 bytes of type and length put the bitmap header at 8 + 72 = 80, and its
    // pixels 40 further, at 120.
    QTest::newRow("stretch DIB bits")
        << Emf().rec(81, {0, 0, 99, 99, 0, 0, 0, 0, 2, 2, 80, 40, 120, 16, 0, 0x00CC0020, 100, 100},
                     dib2x2()).bytes()
        << std::vector<Probe>{{25, 25, R}, {75, 25, W}, {25, 75, B}, {75, 75, G}};
    // -1 goes back to the latest saved state, in which the red brush was selected.
    QTest::newRow("save and restore")
        << Emf().brush(1, R).brush(2, B).select(Emf::kNullPen).select(1).rec(33, {}).select(2).rec(34, {-1})
               .rect(0, 0, 100, 100).bytes()
        << std::vector<Probe>{{50, 50, R}};
    // Stock object 4 is the black brush, used without any creating record.
    QTest::newRow("stock brush and unknown record")
        << Emf().rec(250, {1, 2, 3}).select(0x80000004).select(Emf::kNullPen).rect(0, 0, 50, 50).bytes()
        << std::vector<Probe>{{25, 25, K}, {75, 75, W}};
    // The points are (10, 50) and (90, 50), two bytes a coordinate. The length of 8 is given
    // because the bytes contain zeros.
    QTest::newRow("polyline 16 with pen")
        << Emf().rec(38, {1, 0, 6, 0, 0x0000FF}).select(1)
               .rec(87, {0, 0, 100, 100, 2}, QByteArray("\x0a\x00\x32\x00\x5a\x00\x32\x00", 8)).bytes()
        << std::vector<Probe>{{50, 50, R}, {50, 20, W}};
    QTest::newRow("hatched brush")
        << Emf().rec(25, {0x00FF00}).brush(1, B, 2, 1).select(1).select(Emf::kNullPen).rect(0, 0, 100, 100).bytes()
        << std::vector<Probe>{};  // probed below: both colours present
}

void TestMetafile::emfRecords()
{
    QFETCH(QByteArray, emf);
    QFETCH(std::vector<Probe>, probes);
    TMetafile m;
    QString error;
    QVERIFY2(m.LoadFromBytes(emf, &error), qPrintable(error));
    // The same class loads both formats, so this makes sure the bytes were taken for an EMF.
    QVERIFY(m.Enhanced());
    QCOMPARE(m.Width(), 100);
    const QImage img = render(m, 100, 100);
    for (const Probe &p : probes)
        QVERIFY2((img.pixel(p.x, p.y) & 0xFFFFFF) == (p.colour & 0xFFFFFF),
                 qPrintable(QStringLiteral("(%1,%2) %3").arg(p.x).arg(p.y).arg(img.pixel(p.x, p.y), 0, 16)));
    // As in wmfRecords(), an empty list stands for the hatched brush, here blue lines over green.
    if (probes.empty()) {
        int blue = 0, green = 0;
        for (int x = 0; x < 100; ++x) {
            blue += img.pixel(x, 50) == B;
            green += img.pixel(x, 50) == G;
        }
        QVERIFY(blue > 5 && green > 50);
    }
}

void TestMetafile::wmfTextIsDrawnInTextColour()
{
    QByteArray font;
    // The negative height asks for letters of that size, not for a line of that height. Width and
    // the two angles stay 0.
    AppendLE16(font, -30);
    for (int i = 0; i < 3; ++i) AppendLE16(font, 0);
    AppendLE16(font, 700);
    font.append(QByteArray(8, '\0'));
    font.append("DejaVu Sans");
    font.append('\0');
    QByteArray text;
    // A WMF text record has the length, the letters and then y before x. Letters of an odd number
    // would need a filling byte before y; four don't.
    AppendLE16(text, 4);
    text.append("MMMM");
    AppendLE16(text, 20);  // y
    AppendLE16(text, 5);   // x
    // The text colour is red, and background mode 1 paints nothing behind the letters.
    const QByteArray wmf = Wmf().raw(0x02FB, font).select(0).rec(0x0209, {0x00FF, 0}).rec(0x0102, {1})
                               .raw(0x0521, text).bytes();
    TMetafile m;
    QVERIFY(m.LoadFromBytes(wmf));
    const QImage img = render(m, 100, 100);
    int red = 0, top = 100, bottom = 0;
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 100; ++x)
            if (img.pixel(x, y) == R) {
                ++red;
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
    QVERIFY(red > 100);
    // Placed by its top (TA_TOP): the capitals start just below y = 20.
    QVERIFY2(top >= 20 && top <= 28, qPrintable(QString::number(top)));
    // 32 pixels below the starting point is the most that letters of height 30 without descenders
    // should need. Larger ones mean the font height was misread.
    QVERIFY(bottom <= 52);
}

void TestMetafile::emfTextAlignment()
{
    // Builds "HHH" at (50, 50) with the given alignment. The letters have flat tops and feet and
    // no descenders, so the box of their ink shows directly where the top and the baseline went.
    auto textAt = [](int align) {
        QByteArray font;
        for (int v : {-24, 0, 0, 0, 400}) AppendLE32(font, uint32_t(v));
        font.append(QByteArray(8, '\0'));
        QByteArray face = utf16(QStringLiteral("DejaVu Sans"));
        face.resize(64, '\0');
        font.append(face);
        QByteArray emrtext;
        const QString s = QStringLiteral("HHH");
        // EMRTEXT at offset 36 of the record; string after it and the dx array.
        for (int v : {50, 50, int(s.size()), 36 + 40, 0, 0, 0, -1, -1, 0}) AppendLE32(emrtext, uint32_t(v));
        // Three letters are 6 bytes, which rec() pads to 8. The offset of the advances is 0, so
        // the font's own spacing applies.
        emrtext.append(utf16(s));
        return Emf().rec(82, {1}, font).select(1).rec(22, {align}).rec(24, {0x0000FF}).rec(18, {1})
            .rec(84, {0, 0, 100, 100, 1, 0, 0}, emrtext).bytes();
    };
    // Counts reddish pixels too, not only pure red, so that the box reaches the smoothed edges of
    // the letters.
    auto inkBox = [](const QByteArray &emf) {
        TMetafile m;
        m.LoadFromBytes(emf);
        const QImage img = render(m, 100, 100);
        QRect box;
        for (int y = 0; y < 100; ++y)
            for (int x = 0; x < 100; ++x)
                if (qRed(img.pixel(x, y)) > 128 && qGreen(img.pixel(x, y)) < 100)
                    box |= QRect(x, y, 1, 1);
        return box;
    };
    const QRect leftTop = inkBox(textAt(0));
    // 2 puts the right end at the point and 24 the baseline. The capitals stand on the baseline,
    // so their ink has to end just above y = 50.
    const QRect rightBase = inkBox(textAt(2 | 24));
    // 6 centres the text and 8 puts the bottom of the line at the point. Room for descenders lies
    // below the capitals, so they end above y = 50.
    const QRect centreBottom = inkBox(textAt(6 | 8));
    QVERIFY(leftTop.left() >= 50 && leftTop.left() <= 53);
    // The line's top is at the point, and the capitals start a little lower, within the 8 pixels
    // allowed.
    QVERIFY(leftTop.top() >= 50 && leftTop.top() <= 58);
    QVERIFY(rightBase.right() >= 46 && rightBase.right() <= 50);
    QVERIFY(rightBase.bottom() >= 48 && rightBase.bottom() <= 50);
    QVERIFY(std::abs(centreBottom.center().x() - 50) <= 2);
    QVERIFY(centreBottom.bottom() < 50);
}

void TestMetafile::headerSizes()
{
    TMetafileHeader h;
    QVERIFY(ReadMetafileHeader(fixture(QStringLiteral("drawing.wmf")), &h));
    QVERIFY(h.placeable && !h.enhanced);
    QCOMPARE(h.frame, QRectF(0, 0, 2499, 1499));
    QVERIFY(ReadMetafileHeader(fixture(QStringLiteral("drawing.emf")), &h));
    QVERIFY(h.enhanced);
    // The frame is in hundredths of a millimetre, 2540 to the inch. The tolerance only covers
    // floating-point rounding.
    QVERIFY(std::abs(h.widthInches - 5299 / 2540.0) < 1e-9);
    // A plain WMF takes its size from its window.
    QByteArray plain = Wmf().rec(0x020B, {0, 0}).rec(0x020C, {40, 80}).bytes().mid(22);
    // Dropping the first 22 bytes, the placeable header, leaves no stated size. The window record
    // gives y first, so 40, 80 means 80 wide and 40 high.
    QVERIFY(ReadMetafileHeader(plain, &h));
    QVERIFY(!h.placeable);
    QCOMPARE(h.frame, QRectF(0, 0, 80, 40));
    TMetafile m;
    QVERIFY(m.LoadFromBytes(plain));
    // With no units per inch to go by, a logical unit counts as one pixel.
    QCOMPARE(m.Width(), 80);
    QCOMPARE(m.Height(), 40);
    // A header whose millimetres make no plausible device (a picture
    // 3 km high) is sized by its bounds, in reference pixels.
    QVERIFY(ReadMetafileHeader(dwFuzzSeed(QStringLiteral("metafile"), QStringLiteral("regress_stretched_text.emf")), &h));
    QCOMPARE(h.frame, QRectF(0, 0, 101, 101));
    SetScreenPixelsPerInch(120);
    QVERIFY(m.LoadFromBytes(fixture(QStringLiteral("drawing.wmf"))));
    // The file is 200 pixels wide at 96 an inch, so 200 x 120 / 96 = 250 at this setting.
    QCOMPARE(m.Width(), 250);
    // The setting is shared by the whole program. Later tests expect widths worked out at 96, so
    // it has to be put back.
    SetScreenPixelsPerInch(96);
}

void TestMetafile::damagedFilesAreRefusedOrCut()
{
    TMetafile m;
    QString error;
    QVERIFY(!m.LoadFromBytes(QByteArray("not a metafile at all, really not"), &error));
    QVERIFY(!error.isEmpty());
    const QByteArray emf = fixture(QStringLiteral("drawing.emf"));
    // 60 bytes are fewer than the 88 of the shortest EMF header, so there is nothing to play.
    QVERIFY(!m.LoadFromBytes(emf.left(60)));
    // A file cut in the middle of its records draws what it holds.
    QVERIFY(m.LoadFromBytes(emf.left(emf.size() / 2)));
    // The result isn't looked at: playing has to get through records that break off, whatever it
    // draws.
    render(m, 50, 30);
    QByteArray wmf = Wmf().brush(0, R).select(0).rect(0, 0, 100, 100).bytes();
    // A record claiming to be longer than the file ends the playback.
    QByteArray bad = wmf;
    // Byte 40 is the low byte of the first record's length. It goes from 7 to 127 words, or 254
    // bytes, while only 42 bytes of records follow the headers.
    bad[22 + 18] = char(0x7F);
    QVERIFY(m.LoadFromBytes(bad));
    // Playback stops at that first record, so the intact rectangle after it never shows.
    QCOMPARE(render(m, 10, 10).pixel(5, 5), W);
}

void TestMetafile::playsOntoReportRectangle()
{
    // A page border stretched into a device rectangle of a 300 dpi page.
    QImage page(850, 1100, QImage::Format_RGB32);
    // At 100 pixels an inch the page is 8.5 x 11 inches, and inches turn into pixels by moving the
    // decimal point. The test doesn't fill the page itself.
    auto report = TBaseReport::OnImage(page, 100);
    TMetafile m;
    QVERIFY(m.LoadFromBytes(Wmf().brush(0, B).select(0).rect(0, 0, 100, 100).bytes()));
    // The numbers are the left, top, right and bottom edges in inches: pixels 100 to 200 across
    // and 100 to 300 down. Taken as width and height, they would make (250, 200) blue.
    report->StretchDraw(1.0, 1.0, 2.0, 3.0, m);
    // Ends the painting on the page before its pixels are read.
    report.reset();
    QCOMPARE(page.pixel(150, 200), B);
    QCOMPARE(page.pixel(150, 50), W);
    QCOMPARE(page.pixel(250, 200), W);
}

void TestMetafile::callerStateIsKept()
{
    QImage img(100, 100, QImage::Format_RGB32);
    img.fill(Qt::white);
    QPainter p(&img);
    // The clip is set before the translation, so it covers device pixels 0 to 49 and doesn't move
    // along.
    p.setClipRect(0, 0, 50, 100);
    p.translate(10, 0);
    // The metafile sets a clip and a mapping of its own and never undoes them. Either would
    // disturb the caller's later drawing if playing didn't restore the painter.
    const QByteArray emf = Emf().rec(30, {0, 0, 100, 100}).brush(1, R).select(1).rect(0, 0, 100, 100)
                               .rec(17, {8}).rec(9, {5, 5}).bytes();
    // With the translation the target covers pixels 10 to 90, so (5, 30) lies to its left and (70,
    // 30) is held back only by the caller's clip.
    QVERIFY(PlayMetafile(p, emf, QRectF(0, 0, 80, 80)));
    QCOMPARE(p.worldTransform(), QTransform::fromTranslate(10, 0));
    QVERIFY(p.hasClipping());
    // Translated by 10 this covers the whole width of the picture. (70, 95) stays white only if
    // the clip is back in force.
    p.fillRect(QRectF(-10, 90, 100, 10), Qt::blue);  // still clipped to x < 50
    p.end();
    QCOMPARE(img.pixel(30, 30), R);
    QCOMPARE(img.pixel(70, 30), W);   // the caller's clip held
    QCOMPARE(img.pixel(5, 30), W);    // the caller's translation held
    QCOMPARE(img.pixel(30, 95), B);
    QCOMPARE(img.pixel(70, 95), W);
}

// The remaining tests are defined below this point. Their slots are declared in the class above,
// which is all the generated code needs.
DW_TEST_MAIN(TestMetafile)
#include "test_metafile.moc"

void TestMetafile::glyphsStayWithinThePicture_data()
{
    QTest::addColumn<QByteArray>("emf");
    QTest::addColumn<QSize>("picture");
    const QByteArray seedStretch = dwFuzzSeed(QStringLiteral("metafile"), QStringLiteral("regress_stretched_text.emf"));
    const QByteArray seedFont = dwFuzzSeed(QStringLiteral("metafile"), QStringLiteral("regress_huge_font.emf"));
    // A header 3,014,896 mm high, and text turned by 45 degrees.
    QTest::newRow("absurd millimetres, cell") << seedStretch << QSize(120, 90);
    QTest::newRow("absurd millimetres, printed border") << seedStretch << QSize(2400, 3200);
    // One font of height -2147483647 and 88 letters of several scripts.
    QTest::newRow("huge font, cell") << seedFont << QSize(120, 90);
    QTest::newRow("huge font, printed border") << seedFont << QSize(2400, 3200);
    // A sane header whose own mapping stretches y ten thousand times x.
    Emf stretched;
    // x keeps its scale of 1 while a unit of y becomes 10000 pixels. A font 12 units high would
    // come to 120000 pixels if it followed the mapping as it stands.
    stretched.rec(17, {8}).rec(9, {100, 1}).rec(11, {100, 10000});
    QTest::newRow("mapping 10000 : 1")
        << emfText(stretched, -12, 450, QStringLiteral("Border"), 8).bytes() << QSize(600, 800);
    Emf sane;
    QTest::newRow("ordinary text")
        << emfText(sane, -12, 0, QStringLiteral("Border"), 8).bytes() << QSize(600, 800);
}

void TestMetafile::glyphsStayWithinThePicture()
{
    QFETCH(QByteArray, emf);
    QFETCH(QSize, picture);
    dwQuietFontFallbackNotes();
    // This device keeps a log of the texts and outlines painted on it, so sizes can be checked
    // without drawing letters of thousands of pixels.
    TTextLog probe(picture.width(), picture.height());
    QPainter p(&probe);
    QVERIFY(PlayMetafile(p, emf, QRectF(QPointF(0, 0), picture)));
    p.end();
    // The longer side of the picture is the limit: larger glyphs couldn't be seen whole anyway.
    const double largest = std::max(picture.width(), picture.height());
    for (const TTextLog::Text &g : probe.texts) {
        QVERIFY2(g.pixelSize <= largest, qPrintable(QString::number(g.pixelSize)));
        // The glyph renderer gets a near-uniform scale, never 10^4 : 1.
        const double stretch = g.xScale / g.yScale;
        // Checked in both directions, since either axis may be the stretched one.
        QVERIFY2(stretch <= 4 && stretch >= 0.25, qPrintable(QString::number(stretch)));
    }
    // Outlines (glyphs filled as paths, the text's background box) are no
    // taller than a line of such glyphs.
    for (const QRectF &outline : probe.paths)
        QVERIFY2(outline.height() <= 1.5 * largest, qPrintable(QString::number(outline.height())));
    // The limits above would also hold if every letter became an outline or none was drawn. The
    // ordinary row makes sure that plain text still goes out as glyphs, one for each of the six
    // letters of "Border".
    if (QByteArray(QTest::currentDataTag()) == "ordinary text")
        QCOMPARE(int(probe.texts.size()), 6);  // one run per letter, as glyphs
}

void TestMetafile::hairlinesStayVisibleWhenStretched_data()
{
    QTest::addColumn<QSize>("size");
    QTest::addColumn<bool>("antialiased");
    // From one pixel a unit down to about 50 and 67 units a pixel, and two strongly uneven
    // stretches in which one line of the cross would thin out far more than the other.
    for (const QSize s : {QSize(1000, 1000), QSize(400, 300), QSize(100, 100), QSize(37, 1000), QSize(1000, 37),
                          QSize(20, 15)})
        for (bool aa : {false, true})
            QTest::addRow("%dx%d%s", s.width(), s.height(), aa ? " antialiased" : "") << s << aa;
}

void TestMetafile::hairlinesStayVisibleWhenStretched()
{
    QFETCH(QSize, size);
    QFETCH(bool, antialiased);
    // A cross of pens one unit wide in a window of 1000 x 1000 units:
    // across (100..900, 300) and down (700, 100..900).
    TMetafile m;
    QVERIFY(m.LoadFromBytes(dwFuzzSeed(QStringLiteral("metafile"), QStringLiteral("regress_hairline.wmf"))));
    QImage img(size, QImage::Format_RGB32);
    img.fill(Qt::white);
    {
        // The inner block ends the painter before the pixels are read.
        QPainter p(&img);
        p.setRenderHint(QPainter::Antialiasing, antialiased);
        m.Draw(p, QRectF(QPointF(0, 0), size));
    }
    // The ink a cut across each line meets: a pixel-wide black line gives 1.
    auto ink = [&](QPoint from, QPoint step, int count) {
        // Adding up darkness along the cut treats a line smoothed over two pixels like a sharp
        // one: two half-grey pixels also give 1.
        double sum = 0;
        for (int i = 0; i < count; ++i, from += step)
            sum += (255 - qGray(img.pixel(from))) / 255.0;
        return sum;
    };
    // The cut runs down the middle, at about unit 500, where it meets the horizontal line but
    // stays clear of the vertical one at 700.
    const double across = ink(QPoint(size.width() / 2, 0), QPoint(0, 1), size.height());
    // The cut across the middle likewise meets only the vertical line, as the horizontal one is at
    // 300.
    const double down = ink(QPoint(0, size.height() / 2), QPoint(1, 0), size.width());
    // A pen scaled faithfully would give a tenth of this at 100 x 100, one pixel for 10 units.
    // Asking for 0.75 means lines need a least width of about a pixel.
    QVERIFY2(across >= 0.75, qPrintable(QString::number(across)));
    QVERIFY2(down >= 0.75, qPrintable(QString::number(down)));
}

void TestMetafile::lettersTheFontLacksShowInAnotherFont_data()
{
    QTest::addColumn<QString>("text");
    // Any one match is enough, since which of several suitable fonts is picked isn't laid down.
    QTest::addColumn<QStringList>("drawnIn");  // any of these families
    const QString serif = QStringLiteral("Liberation Serif");
    QTest::newRow("Latin: the font's own") << QStringLiteral("Kalender") << QStringList{serif};
    // Liberation Serif has no Armenian; of the installed fonts only the
    // DejaVu families have it.
    QTest::newRow("Armenian: another font")
        << QStringLiteral("\u0531\u0532\u0533") << QStringList{QStringLiteral("DejaVu Serif"), QStringLiteral("DejaVu Sans")};
    // No installed font has Devanagari: drawn as the font itself draws
    // letters it lacks.
    QTest::newRow("Devanagari: nobody's") << QStringLiteral("\u0915\u0916") << QStringList{serif};
}

void TestMetafile::lettersTheFontLacksShowInAnotherFont()
{
    QFETCH(QString, text);
    QFETCH(QStringList, drawnIn);
    dwQuietFontFallbackNotes();
    Emf emf;
    TMetafile m;
    // An advance of 0 leaves the spacing to the font, as QPainter does in the comparison picture.
    // Fixed advances would move the letters apart and spoil it.
    QVERIFY(m.LoadFromBytes(emfText(emf, -24, 0, text, 0, QStringLiteral("Liberation Serif")).bytes()));
    QImage img(300, 100, QImage::Format_RGB32);
    img.fill(Qt::white);
    {
        QPainter p(&img);
        m.Draw(p, QRectF(0, 0, 100, 100));  // one logical unit a pixel
    }
    const QImage ink = inkOf(img);
    double best = 0;
    for (const QString &family : drawnIn)
        best = std::max(best, sameInk(ink, inkOf(::drawnIn(family, text))));
    QVERIFY2(best > 0.95, qPrintable(QString::number(best)));
}

namespace {

// No pixel of dib2x2() has this colour, so yellow in the result means the page was left alone.
const QRgb Y = qRgb(255, 255, 0);

// A picture of 2 x 2 logical units over its 100 x 100 pixels, painted
// yellow: a 2 x 2 bitmap blitted onto it covers it, 50 pixels a bitmap
// pixel.
Emf yellowTwoByTwo()
{
    // The fill comes before the blit a caller adds. The extents make a unit 50 pixels, so each
    // quarter of the picture answers for one bitmap pixel.
    Emf emf;
    emf.rec(17, {8}).rec(9, {2, 2}).rec(11, {100, 100}).brush(1, Y).select(1).select(Emf::kNullPen).rect(0, 0, 2, 2);
    return emf;
}

// Stands on the diagonal of the source transforms below, which leave the bitmap's coordinates
// unchanged.
const int32_t kOne = floatBits(1.0f);

// EMR_MASKBLT of dib2x2 onto (0, 0, 2, 2) through a mask, if any.
QByteArray maskBlt(uint32_t rop4, const QByteArray &mask)
{
    // The 30 values end at 8 + 120 = 128, where the bitmap starts. Its 40 + 16 bytes put the mask
    // at 184 and the mask's rows at 232. Without a mask its offsets and sizes are all 0, which is
    // how the record says there is none.
    const int offMask = mask.isEmpty() ? 0 : 128 + 56;
    return yellowTwoByTwo()
        .rec(78, {0, 0, 1, 1, 0, 0, 2, 2, int32_t(rop4), 0, 0, kOne, 0, 0, kOne, 0, 0, 0, 0, 128, 40, 168, 16, 0, 0, 0,
                  offMask, mask.isEmpty() ? 0 : 48, mask.isEmpty() ? 0 : offMask + 48, mask.isEmpty() ? 0 : 8},
             dib2x2() + mask)
        .bytes();
}

// EMR_PLGBLT of all of dib2x2 onto the parallelogram of three corners.
QByteArray plgBlt(std::initializer_list<int32_t> corners, const QByteArray &mask)
{
    // Exactly six corner values are needed: x and y of the top left, top right and bottom left.
    // The fourth corner follows from them. Any other number would shift the fields behind and make
    // the offsets below wrong.
    std::vector<int32_t> v{0, 0, 1, 1};
    v.insert(v.end(), corners);
    const int offMask = mask.isEmpty() ? 0 : 140 + 56;
    // With the corners there are 33 values, so the bitmap starts at 8 + 132 = 140, its pixels at
    // 180 and the mask at 196.
    for (int32_t x : {0, 0, 2, 2, kOne, 0, 0, kOne, 0, 0, 0, 0, 140, 40, 180, 16, 0, 0, 0, offMask,
                      mask.isEmpty() ? 0 : 48, mask.isEmpty() ? 0 : offMask + 48, mask.isEmpty() ? 0 : 8})
        v.push_back(x);
    QByteArray tail;
    for (int32_t x : v) AppendLE32(tail, uint32_t(x));
    // rec() takes its values as a fixed list, so this collected row goes in through the tail,
    // ahead of the bitmap.
    return yellowTwoByTwo().rec(79, {}, tail + dib2x2() + mask).bytes();
}

// EMR_TRANSPARENTBLT of dib2x2 onto (0, 0, 2, 2) leaving out a colour.
QByteArray transparentBlt(uint32_t colorRef)
{
    // 25 values put the bitmap at 8 + 100 = 108 and its pixels at 148. The colour to leave out has
    // red in its lowest byte.
    return yellowTwoByTwo()
        .rec(116, {0, 0, 1, 1, 0, 0, 2, 2, int32_t(colorRef), 0, 0, kOne, 0, 0, kOne, 0, 0, 0, 0, 108, 40, 148, 16, 2, 2},
             dib2x2())
        .bytes();
}

struct Vertex {
    int x, y;
    QRgb colour;
};

// EMR_GRADIENTFILL over 100 x 100 pixels, one pixel a logical unit.
QByteArray gradientFill(uint32_t mode, std::initializer_list<Vertex> vertices, std::initializer_list<uint32_t> indexes)
{
    QByteArray tail;
    for (const Vertex &v : vertices) {
        AppendLE32(tail, uint32_t(v.x));
        AppendLE32(tail, uint32_t(v.y));
        for (int c : {qRed(v.colour), qGreen(v.colour), qBlue(v.colour), 0})
            AppendLE16(tail, uint32_t(c << 8));
    }
    for (uint32_t i : indexes)
        AppendLE32(tail, i);
    // Mode 2 takes three corners for each triangle, the other modes two opposite corners for each
    // rectangle.
    const uint32_t shapes = uint32_t(indexes.size()) / (mode == 2 ? 3 : 2);
    if (mode != 2)
        tail.append(QByteArray(4 * shapes, '\0'));  // rectangles are padded to the triangles' size
    return Emf().rec(118, {0, 0, 99, 99, int32_t(vertices.size()), int32_t(shapes), int32_t(mode)}, tail).bytes();
}

}  // namespace

void TestMetafile::emfMasksAndGradients_data()
{
    QTest::addColumn<QByteArray>("emf");
    QTest::addColumn<std::vector<Probe>>("probes");
    // dib2x2: red, white above blue, green. The mask is set at the top
    // left and the bottom right.
    const QByteArray checker = maskDib2x2(0b10, 0b01);
    // The top byte of the operation applies where the mask is clear and the next one where it is
    // set: AA keeps the page and CC copies the source.
    QTest::newRow("mask blit: source where set, page where clear")
        << maskBlt(0xAACC0020, checker) << std::vector<Probe>{{25, 25, R}, {75, 25, Y}, {25, 75, Y}, {75, 75, G}};
    // The two bytes have changed places, so the outcome for every quarter is the reverse of the
    // row above.
    QTest::newRow("mask blit: page where set, source where clear")
        << maskBlt(0xCCAA0029, checker) << std::vector<Probe>{{25, 25, Y}, {75, 25, W}, {25, 75, B}, {75, 75, Y}};
    // 00 in the top byte gives black. Yellow at the clear corners would mean the operation there
    // was ignored.
    QTest::newRow("mask blit: black where clear")
        << maskBlt(0x00CC0020, checker) << std::vector<Probe>{{25, 25, R}, {75, 25, K}, {25, 75, K}, {75, 75, G}};
    // With no mask the operation for set pixels applies everywhere, and no yellow is left.
    QTest::newRow("mask blit without a mask")
        << maskBlt(0xAACC0020, {}) << std::vector<Probe>{{25, 25, R}, {75, 25, W}, {25, 75, B}, {75, 75, G}};
    // Corners: top left to (2, 0), top right to (0, 0), bottom left to
    // (2, 2): mirrored left to right.
    QTest::newRow("parallelogram blit, mirrored")
        << plgBlt({2, 0, 0, 0, 2, 2}, {}) << std::vector<Probe>{{75, 25, R}, {25, 25, W}, {75, 75, B}, {25, 75, G}};
    // The mask belongs to the bitmap's pixels and is mirrored with them: its top left pixel lets
    // red through at the top right.
    QTest::newRow("parallelogram blit, mirrored through the mask")
        << plgBlt({2, 0, 0, 0, 2, 2}, checker)
        << std::vector<Probe>{{75, 25, R}, {25, 25, Y}, {75, 75, Y}, {25, 75, G}};
    // Bottom left at (1, 2): a bitmap point (u, v) lands on (u + v / 2, v).
    // Pixel (55, 75) is (1.1, 1.5), bitmap (0.35, 1.5); pixel (5, 75) lies
    // left of the slanted edge.
    QTest::newRow("parallelogram blit, slanted")
        << plgBlt({0, 0, 2, 0, 1, 2}, {})
        << std::vector<Probe>{{25, 25, R}, {90, 25, W}, {55, 75, B}, {95, 75, G}, {5, 75, Y}};
    QTest::newRow("transparent blit: white left out")
        << transparentBlt(0xFFFFFF) << std::vector<Probe>{{25, 25, R}, {75, 25, Y}, {25, 75, B}, {75, 75, G}};
    // 0xFF0000 is blue here, since red is the lowest byte. Read the other way round, it would
    // leave out the red quarter instead.
    QTest::newRow("transparent blit: blue left out")
        << transparentBlt(0xFF0000) << std::vector<Probe>{{25, 25, R}, {75, 25, W}, {25, 75, Y}, {75, 75, G}};
    // Across 100 pixels: x = 25 is 255 x 25 / 100 = 64, x = 75 is 191.
    QTest::newRow("gradient rectangle across")
        << gradientFill(0, {{0, 0, K}, {100, 100, W}}, {0, 1})
        << std::vector<Probe>{{25, 50, qRgb(64, 64, 64)}, {75, 50, qRgb(191, 191, 191)}, {75, 5, qRgb(191, 191, 191)}};
    // At y = 25 a quarter of the way is done: red 255 x 0.75 = 191 and blue 255 x 0.25 = 64.
    QTest::newRow("gradient rectangle down")
        << gradientFill(1, {{0, 0, R}, {100, 100, B}}, {0, 1})
        << std::vector<Probe>{{50, 25, qRgb(191, 0, 64)}, {50, 75, qRgb(64, 0, 191)}};
    // Pixel (10, 10), its centre (10.5, 10.5): green and blue 0.105 each,
    // red 0.79; pixel (60, 20): green 0.605, blue 0.205, red 0.19.
    QTest::newRow("gradient triangle")
        << gradientFill(2, {{0, 0, R}, {100, 0, G}, {0, 100, B}}, {0, 1, 2})
        << std::vector<Probe>{{10, 10, qRgb(201, 27, 27)}, {60, 20, qRgb(48, 154, 52)}, {80, 80, W}};
}

void TestMetafile::emfMasksAndGradients()
{
    QFETCH(QByteArray, emf);
    QFETCH(std::vector<Probe>, probes);
    TMetafile m;
    QVERIFY(m.LoadFromBytes(emf));
    const QImage img = render(m, 100, 100);
    for (const Probe &p : probes) {
        const QRgb got = img.pixel(p.x, p.y);
        // Blending and pixel centres may round differently: (25 + 0.5) / 100 gives 65 where the
        // table says 64. A difference of 3 a channel covers that, while a wrong colour or a missed
        // quarter is far beyond it.
        const int off = std::max({std::abs(qRed(got) - qRed(p.colour)), std::abs(qGreen(got) - qGreen(p.colour)),
                                  std::abs(qBlue(got) - qBlue(p.colour))});
        QVERIFY2(off <= 3, qPrintable(QStringLiteral("(%1,%2) %3").arg(p.x).arg(p.y).arg(got, 0, 16)));
    }
}
