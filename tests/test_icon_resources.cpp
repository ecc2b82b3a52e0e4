/*
 * Builds icon files in memory, hands their bytes to TIconResources and compares the icons that
 * come back, pixel by pixel, with the functions that drew them. The helpers stack up:
 * little-endian writers feed iconImage, whose DIBs go into an ICO directory or a PE resource tree,
 * while EncodeIconCollection supplies the NE samples. The same samples are then cut short or have
 * single fields overwritten at computed offsets, so the layouts built here and the offsets used in
 * the corruption rows must change together. Further tests cover PNG images, memory growth,
 * repeated decoding of a damaged picture and the scaling done by EncodeIcoFile.
 */
#include "testsupport.h"

#include "platform/IconResources.h"

#include <QBuffer>
#include <QTemporaryDir>
#include <QTemporaryFile>
#include <cstdio>
#include <functional>
#include <unistd.h>

// The fixtures are written here byte by byte, independently of the
// program's own icon writers: an ICO of several sizes and depths, and a
// 32-bit PE file with icon groups. The NE collection comes from the
// program's writer, whose layout is checked field by field.

namespace {

// Appends the low 16 bits, low byte first, and drops the rest: 0x14C becomes 4C 01.
void le16(QByteArray &b, uint32_t v)
{
    b.append(char(v & 0xFF));
    b.append(char((v >> 8) & 0xFF));
}
void le32(QByteArray &b, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        b.append(char((v >> (8 * i)) & 0xFF));
}
// Overwrites four bytes in place, low byte first, so the array must already reach at + 4. The
// corruption tests depend on it because the length and every other offset stay as they were.
void put32(QByteArray &b, qsizetype at, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        b[at + i] = char((v >> (8 * i)) & 0xFF);
}
uint16_t get16(const QByteArray &b, qsizetype at)
{
    // The casts to uint8_t matter where char is signed: without them a byte such as 0x80 would
    // extend its sign and spoil the result, for example the type id 0x8003.
    return uint16_t(uint8_t(b[at]) | (uint8_t(b[at + 1]) << 8));
}

using Pixel = std::function<QRgb(int x, int y)>;

// The colour each test image has at (x, y); alpha 0 where transparent.
QRgb paletteColor(int i) { return qRgb((i * 37) & 255, (i * 91) & 255, (i * 13 + 40) & 255); }
// The colour index repeats the formula iconImage uses for 4-bit rows; the two must agree or every
// opaque pixel differs.
QRgb pattern4(int x, int y) { return x < 3 ? 0 : paletteColor((x + y) % 16) | 0xFF000000u; }
// Uses the index formula of the 8-bit branch in iconImage, and has to stay equal to it.
QRgb pattern8(int x, int y) { return x < 3 ? 0 : paletteColor((x * 7 + y) % 256) | 0xFF000000u; }
// Transparent from row 40 down, so the 48 x 48 image has eight transparent rows while the 16 and
// 32 pixel ones are wholly opaque. The factor 5 keeps x = 47 at 235, within a byte.
QRgb pattern24(int x, int y) { return y >= 40 ? 0 : qRgb(x * 5, y * 5, 100); }
QRgb pattern32(int x, int y) { return (x < 4 && y < 4) ? 0 : qRgba(x * 8, 255 - y * 8, 60, 255); }

// One icon image as a DIB: colour bits (palette for 4 and 8 bits), then
// the AND mask (set = transparent).
QByteArray iconImage(int w, int h, int bpp, const Pixel &pixel)
{
    QByteArray d;
    le32(d, 40);
    le32(d, uint32_t(w));
    // An icon's DIB header gives twice the height, because the colour rows and the mask rows are
    // counted together: a 32 x 32 image says 64.
    le32(d, uint32_t(2 * h));
    le16(d, 1);
    le16(d, uint32_t(bpp));
    for (int i = 0; i < 6; ++i)
        le32(d, 0);
    const int colors = bpp <= 8 ? 1 << bpp : 0;
    for (int i = 0; i < colors; ++i) {
        const QRgb c = paletteColor(i);
        d.append(char(qBlue(c)));
        d.append(char(qGreen(c)));
        d.append(char(qRed(c)));
        d.append(char(0));
    }
    // Rows are padded to whole 32-bit units. At 24 bits a width of 16 is 384 bits, 12 units, 48
    // bytes; at 4 bits it is 64 bits, 8 bytes.
    const int stride = ((w * bpp + 31) / 32) * 4;
    // DIB rows run from the bottom up, so the last row of the picture is written first; the mask
    // below follows the same order.
    for (int y = h - 1; y >= 0; --y) {
        QByteArray row(stride, '\0');
        for (int x = 0; x < w; ++x) {
            const QRgb c = pixel(x, y);
            if (bpp == 4) {
                // Indexed images store the index itself and not the colour from `pixel`, so a
                // transparent pixel still holds a visible colour here and depends on the mask to
                // hide it.
                const int index = (x + y) % 16;
                // Two pixels share a byte, the left one in the high half: x = 0 fills the upper
                // four bits of byte 0 and x = 1 the lower four.
                row[x / 2] = char(uint8_t(row[x / 2]) | (x % 2 ? index : index << 4));
            } else if (bpp == 8) {
                row[x] = char((x * 7 + y) % 256);
            } else {
                row[x * (bpp / 8)] = char(qBlue(c));
                row[x * (bpp / 8) + 1] = char(qGreen(c));
                row[x * (bpp / 8) + 2] = char(qRed(c));
                if (bpp == 32)
                    row[x * 4 + 3] = char(qAlpha(c));
            }
        }
        d.append(row);
    }
    // One bit per pixel, padded like the colour rows: 16 and 32 pixels take 4 bytes, 48 pixels
    // take 8.
    const int maskStride = ((w + 31) / 32) * 4;
    for (int y = h - 1; y >= 0; --y) {
        QByteArray row(maskStride, '\0');
        for (int x = 0; x < w; ++x)
            if (qAlpha(pixel(x, y)) == 0)
                row[x / 8] = char(uint8_t(row[x / 8]) | (0x80 >> (x % 8)));
        d.append(row);
    }
    return d;
}

// Describes one image and the function that draws it; a test can therefore compare the decoded
// icon with the same source that produced its bytes.
struct ImageSpec {
    int w, h, bpp;
    Pixel pixel;
};
// The order is part of the tests: icoImageForCell_data names these by index, and
// corruptFields_data patches entry 2 as the 32-bit image. Two entries are 32 x 32, so that depth
// has to decide between them.
const ImageSpec kIcoImages[] = {
    {16, 16, 4, pattern4}, {32, 32, 8, pattern8}, {32, 32, 32, pattern32}, {48, 48, 24, pattern24}};

QByteArray sampleIco()
{
    QByteArray ico;
    le16(ico, 0);
    le16(ico, 1);
    le16(ico, std::size(kIcoImages));
    QList<QByteArray> images;
    for (const ImageSpec &s : kIcoImages)
        images << iconImage(s.w, s.h, s.bpp, s.pixel);
    // Image data starts behind the 6-byte header and four 16-byte entries, at 70. The first image
    // takes 40 + 64 + 128 + 64 = 296 bytes (header, palette, colours, mask), which puts the second
    // at 366.
    uint32_t offset = 6 + 16 * std::size(kIcoImages);
    for (size_t i = 0; i < std::size(kIcoImages); ++i) {
        const ImageSpec &s = kIcoImages[i];
        ico.append(char(s.w));
        ico.append(char(s.h));
        // The colour count is a single byte, so 256 colours cannot be written in it and 0 stands
        // for 256 or more.
        ico.append(char(s.bpp == 4 ? 16 : 0));
        ico.append(char(0));
        le16(ico, 1);
        le16(ico, uint32_t(s.bpp));
        le32(ico, uint32_t(images[i].size()));
        le32(ico, offset);
        offset += uint32_t(images[i].size());
    }
    for (const QByteArray &i : images)
        ico.append(i);
    return ico;
}

QByteArray peFile(const QByteArray &rsrc);

// A PE32 image with one section ".rsrc" holding: RT_ICON ids 1..3
// (16 x 16 24-bit, 32 x 32 32-bit, 32 x 32 24-bit) and RT_GROUP_ICON
// "BELL" (ids 1 and 2), then 7 (id 3 and a missing id 9).
QByteArray samplePe()
{
    constexpr uint32_t sectionRva = 0x1000;
    const QByteArray icon1 = iconImage(16, 16, 24, pattern24);
    const QByteArray icon2 = iconImage(32, 32, 32, pattern32);
    const QByteArray icon3 = iconImage(32, 32, 24, pattern24);
    // Builds a group directory. Its entries resemble those of an .ICO but are 14 bytes long, not
    // 16: they end in the 16-bit id of an RT_ICON resource where the file format has a 32-bit
    // offset.
    auto group = [](std::initializer_list<std::tuple<int, int, int, uint32_t, int>> entries) {
        QByteArray g;
        le16(g, 0);
        le16(g, 1);
        le16(g, uint32_t(entries.size()));
        for (const auto &[w, h, bpp, bytes, id] : entries) {
            g.append(char(w));
            g.append(char(h));
            g.append(char(0));
            g.append(char(0));
            le16(g, 1);
            le16(g, uint32_t(bpp));
            le32(g, bytes);
            le16(g, uint32_t(id));
        }
        return g;
    };
    const QByteArray bell = group({{16, 16, 24, uint32_t(icon1.size()), 1}, {32, 32, 32, uint32_t(icon2.size()), 2}});
    // Nothing in the tree has id 9. As the larger and deeper entry it would win for a 64 pixel
    // cell if its absence went unnoticed.
    const QByteArray seven = group({{32, 32, 24, uint32_t(icon3.size()), 3}, {48, 48, 32, 100, 9}});

    // The resource tree: root (2 id entries), then the type directories,
    // then name directories each with one language, data entries, names.
    QByteArray rsrc;
    // Appends the 16-byte directory header: 12 zero bytes, then the number of named entries and of
    // id entries. The caller must follow it with exactly that many 8-byte entries, named ones
    // first.
    auto directory = [&](int named, int ids) {
        for (int i = 0; i < 3; ++i)
            le32(rsrc, 0);
        le16(rsrc, uint32_t(named));
        le16(rsrc, uint32_t(ids));
    };
    // Layout offsets (fixed sizes keep the arithmetic plain).
    const uint32_t root = 0, typeIcons = 0x20, typeGroups = 0x50, langs = 0x80, data = 0x140, names = 0x1A0,
                   payload = 0x1C0;
    rsrc.resize(0x1C0, '\0');
    // Writes a block at a fixed offset although le16 and le32 can just append: the buffer is set
    // aside, `fill` appends to an empty one, and the result replaces as many bytes in the saved
    // copy. The total size stays at 0x1C0, so the blocks may be filled in any order.
    auto at = [&](uint32_t off, const std::function<void()> &fill) {
        QByteArray saved = rsrc;
        rsrc.clear();
        fill();
        saved.replace(off, rsrc.size(), rsrc);
        rsrc = saved;
    };
    at(root, [&] {
        directory(0, 2);
        le32(rsrc, 3);
        // The high bit marks an offset to another directory; without it the offset leads to a data
        // entry. Offsets count from the start of the resources.
        le32(rsrc, 0x80000000u | typeIcons);
        le32(rsrc, 14);
        le32(rsrc, 0x80000000u | typeGroups);
    });
    at(typeIcons, [&] {
        directory(0, 3);
        for (uint32_t id = 1; id <= 3; ++id) {
            le32(rsrc, id);
            le32(rsrc, 0x80000000u | (langs + (id - 1) * 0x18));
        }
    });
    at(typeGroups, [&] {
        directory(1, 1);
        // In the first half of an entry the high bit means a name string at that offset rather
        // than a number.
        le32(rsrc, 0x80000000u | names);  // "BELL", listed first as named entries are
        le32(rsrc, 0x80000000u | (langs + 3 * 0x18));
        le32(rsrc, 7);
        le32(rsrc, 0x80000000u | (langs + 4 * 0x18));
    });
    // Language directory i points to data entry i, which describes blob i. Indexes 0 to 2 are the
    // icons, 3 is "BELL" and 4 is group 7, so this order has to match `blobs`.
    for (uint32_t i = 0; i < 5; ++i)
        at(langs + i * 0x18, [&] {
            directory(0, 1);
            le32(rsrc, 1033);
            le32(rsrc, data + i * 16);
        });
    at(names, [&] {
        // Resource names are a 16-bit length followed by 16-bit characters, with no terminator.
        le16(rsrc, 4);
        for (char c : QByteArray("BELL"))
            le16(rsrc, uint32_t(uchar(c)));
    });
    const QList<QByteArray> blobs{icon1, icon2, icon3, bell, seven};
    uint32_t off = payload;
    QByteArray tail;
    for (int i = 0; i < blobs.size(); ++i) {
        at(data + uint32_t(i) * 16, [&] {
            // Data entries hold an RVA, not an offset within the resources like the directories
            // do, hence the section's address is added.
            le32(rsrc, sectionRva + off);
            le32(rsrc, uint32_t(blobs[i].size()));
            le32(rsrc, 0);
            le32(rsrc, 0);
        });
        tail.append(blobs[i]);
        // Pads each blob to four bytes so that the next one starts aligned: the 34 bytes of the
        // "BELL" group take 36. The data entry keeps the unpadded size.
        while (tail.size() % 4)
            tail.append(char(0));
        off = payload + uint32_t(tail.size());
    }
    rsrc.append(tail);
    return peFile(rsrc);
}

// A PE32 image with one section ".rsrc" holding `rsrc`, which the data
// directory names as the resources; the section starts at RVA 0x1000.
QByteArray peFile(const QByteArray &rsrc)
{
    constexpr uint32_t sectionRva = 0x1000, fileAlign = 0x200;
    QByteArray pe(0x40, '\0');
    pe[0] = 'M';
    pe[1] = 'Z';
    // The field at 0x3C of the DOS header leads to the PE signature, placed directly behind that
    // header.
    put32(pe, 0x3C, 0x40);
    // The length is given because the signature contains zero bytes, at which a plain C string
    // would end.
    pe.append("PE\0\0", 4);
    le16(pe, 0x14C);  // i386
    le16(pe, 1);      // one section
    le32(pe, 0);
    le32(pe, 0);
    le32(pe, 0);
    le16(pe, 224);  // optional header size
    le16(pe, 0x2102);
    // Lies at 0x40 + 4 + 20 = 0x58, behind the signature and the file header. With 224 more bytes
    // the section table starts at 0x138, the position corruptFields_data counts on.
    const qsizetype optional = pe.size();
    pe.resize(optional + 224, '\0');
    pe[optional] = char(0x0B);
    pe[optional + 1] = char(0x01);  // PE32
    put32(pe, optional + 92, 16);   // data directories
    // The directories start 96 bytes into a PE32 optional header at 8 bytes each, so the third,
    // the resources, is at 96 + 16: its RVA first, then its size.
    put32(pe, optional + 96 + 16, sectionRva);
    put32(pe, optional + 96 + 20, uint32_t(rsrc.size()));
    QByteArray section(".rsrc\0\0\0", 8);
    le32(section, uint32_t(rsrc.size()));
    le32(section, sectionRva);
    le32(section, uint32_t(rsrc.size()));
    // The section's position in the file. A reader has to map addresses through it: RVA 0x1000 is
    // file offset 0x200, so RVA 0x11C0 is at 0x3C0.
    le32(section, fileAlign);
    section.append(QByteArray(16, '\0'));
    pe.append(section);
    // The headers end at 0x138 + 40 = 0x160; the padding brings the resources to the offset
    // promised above.
    pe.resize(fileAlign, '\0');
    pe.append(rsrc);
    return pe;
}

// Resources whose root lists RT_GROUP_ICON `n` times, each time the same
// name directory of `n` entries, all sharing one language directory: n * n
// paths through a file of a few hundred kilobytes.
QByteArray peWithSharedDirectories(uint32_t n)
{
    QByteArray rsrc;
    auto directory = [&](uint32_t ids) {
        for (int i = 0; i < 3; ++i)
            le32(rsrc, 0);
        le16(rsrc, 0);
        le16(rsrc, ids);
    };
    // The blocks follow one another without gaps, so each offset is the end of the block before.
    // For n = 20000 the name directory is at 160016, the language directory at 320032, the data
    // entry at 320056 and the group at 320072. The counts are written in 16 bits, so n may not
    // exceed 65535.
    const uint32_t names = 16 + 8 * n, language = names + 16 + 8 * n, data = language + 24, group = data + 16;
    directory(n);
    for (uint32_t i = 0; i < n; ++i) {
        // Type 14, RT_GROUP_ICON, is repeated in every root entry. With no RT_ICON type in the
        // tree, the group cannot find an image however often it is reached.
        le32(rsrc, 14);
        le32(rsrc, 0x80000000u | names);
    }
    directory(n);
    for (uint32_t i = 0; i < n; ++i) {
        le32(rsrc, i + 1);
        le32(rsrc, 0x80000000u | language);
    }
    directory(1);
    le32(rsrc, 1033);
    le32(rsrc, data);
    le32(rsrc, 0x1000 + group);  // a group of one image that is not there
    // The group is 6 bytes of header and one 14-byte entry.
    le32(rsrc, 20);
    le32(rsrc, 0);
    le32(rsrc, 0);
    for (uint32_t v : {0u, 1u, 1u})
        le16(rsrc, v);
    rsrc.append("\x20\x20\0\0", 4);
    le16(rsrc, 1);
    le16(rsrc, 32);
    le32(rsrc, 100);
    le16(rsrc, 5);
    return peFile(rsrc);
}

// A square of one colour whose top left `hole` x `hole` pixels are fully transparent, which also
// makes a flipped or shifted image show up in the comparison.
QImage solid(int side, QRgb colour, int hole = 0)
{
    QImage img(side, side, QImage::Format_ARGB32);
    img.fill(colour);
    for (int y = 0; y < hole; ++y)
        for (int x = 0; x < hole; ++x)
            img.setPixel(x, y, 0);
    return img;
}

QList<TIconCollectionEntry> sampleCollection()
{
    // Sun lists its large image first and Sea its small one, so picking by position would fail for
    // one of them; Leaf has no 16 pixel image at all. The layout test relies on the totals: three
    // groups, five images.
    return {{QStringLiteral("Sun"), {solid(32, 0xFFFFC000, 5), solid(16, 0xFFFFC000)}},
            {QStringLiteral("Sea"), {solid(16, 0xFF0040C0), solid(32, 0xFF0040C0, 2)}},
            {QStringLiteral("Leaf"), {solid(32, 0xFF008000)}}};
}

// Compares an icon's pixels with the expected colours (transparent pixels
// compare by alpha only).
bool samePixels(const TIcon &icon, int w, int h, const Pixel &pixel, QString *why)
{
    // The size is checked first, so the loops below read within the icon's image. `why` is written
    // just on failure.
    if (icon.Width() != w || icon.Height() != h) {
        *why = QStringLiteral("size %1 x %2").arg(icon.Width()).arg(icon.Height());
        return false;
    }
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const QRgb want = pixel(x, y), got = icon.Image().pixel(x, y);
            if (qAlpha(want) == 0 ? qAlpha(got) != 0 : got != want) {
                *why = QStringLiteral("pixel %1,%2: %3 for %4").arg(x).arg(y).arg(got, 8, 16).arg(want, 8, 16);
                return false;
            }
        }
    return true;
}

QByteArray pngOf(const QImage &image)
{
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return png;
}

// A one-image .ICO whose directory lists `listed` over the image `data`.
QByteArray icoHolding(QSize listed, const QByteArray &data)
{
    QByteArray ico;
    le16(ico, 0);
    le16(ico, 1);
    le16(ico, 1);
    // A directory byte cannot hold 256, which is written as 0; the remainder gives exactly that.
    // The listed size is independent of `data`, so the two can be made to disagree.
    ico.append(char(listed.width() % 256));
    ico.append(char(listed.height() % 256));
    ico.append(char(0));
    ico.append(char(0));
    le16(ico, 1);
    le16(ico, 32);
    le32(ico, uint32_t(data.size()));
    // The image follows the 6-byte header and a single 16-byte entry.
    le32(ico, 22);
    return ico + data;
}

// What `work` writes to the standard error, where libpng reports the
// images it cannot decode.
QByteArray standardErrorOf(const std::function<void()> &work)
{
    // Without a temporary file `work` is not run and the result is empty, so a test that expects a
    // message fails rather than passing unnoticed.
    QTemporaryFile file;
    if (!file.open())
        return {};
    // Flushed before the switch so that text already buffered goes to the real standard error and
    // is not counted as output of `work`.
    std::fflush(stderr);
    // The redirection is done on the descriptor, which also catches what a C library prints
    // through stderr. The duplicate keeps the original open for restoring it.
    const int saved = dup(STDERR_FILENO);
    dup2(file.handle(), STDERR_FILENO);
    work();
    // Buffered text has to reach the file before the descriptor is switched back.
    std::fflush(stderr);
    dup2(saved, STDERR_FILENO);
    close(saved);
    file.seek(0);
    return file.readAll();
}

}  // namespace

// Qt Test runs the private slots as test functions; a slot ending in _data supplies the rows for
// the one of the same name, whose QFETCH names and types must match the columns.
class TestIconResources : public QObject {
    Q_OBJECT
private slots:
    void icoImageForCell_data();
    void icoImageForCell();
    void collectionRoundTrip();
    void largeCollectionReachesItsLastIcon();
    void collectionLayout();
    void portableExecutableGroups();
    void filesWithoutIcons_data();
    void filesWithoutIcons();
    void truncatedFilesNeverCrash_data();
    void truncatedFilesNeverCrash();
    void corruptFields_data();
    void corruptFields();
    void countOfFile();
    void pngImagesMatchTheirDirectory_data();
    void pngImagesMatchTheirDirectory();
    void damagedImageIsTriedOnce();
    void writerKeepsTheShapeOfLargeImages_data();
    void writerKeepsTheShapeOfLargeImages();
};

void TestIconResources::icoImageForCell_data()
{
    QTest::addColumn<int>("cell");
    QTest::addColumn<int>("image");  // index in kIcoImages
    // The rows fix the choice: the largest image that fits the cell, the deeper one on a tie, and
    // the smallest of all when none fits.
    QTest::newRow("32 px cell: the deepest 32 x 32") << 32 << 2;
    QTest::newRow("44 px cell: 48 does not fit") << 44 << 2;
    QTest::newRow("20 px cell: 16 x 16") << 20 << 0;
    QTest::newRow("8 px cell: the smallest") << 8 << 0;
    QTest::newRow("64 px cell: 48 x 48") << 64 << 3;
}

void TestIconResources::icoImageForCell()
{
    QFETCH(int, cell);
    QFETCH(int, image);
    const TIconResources icons(sampleIco());
    QCOMPARE(icons.FileKind(), TIconResources::Ico);
    QCOMPARE(icons.Count(), 1);  // an .ICO file is one icon
    const ImageSpec &s = kIcoImages[image];
    QString why;
    QVERIFY2(samePixels(icons.Icon(0, cell), s.w, s.h, s.pixel, &why), qPrintable(why));
}

void TestIconResources::collectionRoundTrip()
{
    const QList<TIconCollectionEntry> source = sampleCollection();
    const TIconResources icons(EncodeIconCollection(source));
    QCOMPARE(icons.FileKind(), TIconResources::NewExecutable);
    QCOMPARE(icons.Count(), 3);
    // In order, each with the image that suits the cell.
    struct Want { int index, cell, side; QRgb colour; int hole; };
    // Includes a cell between two sizes (20 takes the 16 pixel image) and one smaller than the
    // only image (Leaf in a cell of 16 still gives 32 x 32).
    for (const Want &w : {Want{0, 32, 32, 0xFFFFC000, 5}, Want{0, 20, 16, 0xFFFFC000, 0}, Want{1, 32, 32, 0xFF0040C0, 2},
                          Want{1, 16, 16, 0xFF0040C0, 0}, Want{2, 16, 32, 0xFF008000, 0}}) {
        QString why;
        const Pixel pixel = [&](int x, int y) { return (x < w.hole && y < w.hole) ? QRgb(0) : w.colour; };
        QVERIFY2(samePixels(icons.Icon(w.index, w.cell), w.side, w.side, pixel, &why),
                 qPrintable(QStringLiteral("icon %1 at %2: %3").arg(w.index).arg(w.cell).arg(why)));
    }
    // An index outside the range gives an empty icon, on both sides; 3 is the first one past the
    // end.
    QVERIFY(icons.Icon(3).Empty());
    QVERIFY(icons.Icon(-1).Empty());
}

void TestIconResources::largeCollectionReachesItsLastIcon()
{
    // Six 256 x 256 icons take 1.5 MB, past what 16-byte units of 16 bits
    // can address.
    QList<TIconCollectionEntry> source;
    for (int i = 0; i < 6; ++i)
        source.append({QStringLiteral("BIG%1").arg(i), {solid(256, qRgb(40 * i, 200, 255 - 40 * i))}});
    const QByteArray icl = EncodeIconCollection(source);
    // The colour bits alone are 6 * 256 * 256 * 4 = 1536 KB. Offsets of 16 bits in units of 16
    // bytes end just below 1024 KB, so the last icons can be reached only with a larger alignment
    // shift.
    QVERIFY(icl.size() > 1536 * 1024);
    const TIconResources icons(icl);
    QCOMPARE(icons.Count(), 6);
    for (int i = 0; i < 6; ++i) {
        QString why;
        // The colour depends on the index, so an offset that wrapped round to an earlier icon is
        // noticed.
        const Pixel pixel = [&](int, int) { return qRgb(40 * i, 200, 255 - 40 * i); };
        QVERIFY2(samePixels(icons.Icon(i, 256), 256, 256, pixel, &why), qPrintable(QStringLiteral("icon %1: %2").arg(i).arg(why)));
    }
}

void TestIconResources::collectionLayout()
{
    // The fields a Windows loader reads, located by hand.
    const QByteArray icl = EncodeIconCollection(sampleCollection(), QStringLiteral("Holiday"));
    QCOMPARE(icl.left(2), QByteArray("MZ"));
    const qsizetype ne = get16(icl, 0x3C);
    QCOMPARE(icl.mid(ne, 2), QByteArray("NE"));
    QCOMPARE(uint8_t(icl[ne + 0x36]), uint8_t(2));  // Windows
    // The offsets in the NE header count from the header itself, not from the start of the file.
    const qsizetype table = ne + get16(icl, ne + 0x24);
    const int shift = get16(icl, table);
    // The high bit marks a numeric type id: 0x8003 is RT_ICON (3) and 0x800E below is
    // RT_GROUP_ICON (14).
    QCOMPARE(get16(icl, table + 2), uint16_t(0x8003));
    const int images = get16(icl, table + 4);
    QCOMPARE(images, 5);
    // Past the shift (2 bytes), the type's own header (8) and 12 bytes per image: with five images
    // the group block begins 70 bytes into the table.
    const qsizetype groups = table + 2 + 8 + 12 * images;
    QCOMPARE(get16(icl, groups), uint16_t(0x800E));
    QCOMPARE(get16(icl, groups + 2), uint16_t(3));
    // The first group is named "SUN" and its data is a group directory of
    // two images inside the file.
    const qsizetype first = groups + 8;
    const uint16_t id = get16(icl, first + 6);
    // A clear high bit means that the id is an offset from the start of the table to a name with a
    // length byte in front.
    QVERIFY(!(id & 0x8000));
    QCOMPARE(icl.mid(table + id, 4), QByteArray("\x03SUN"));
    // Positions are stored in units of 1 << shift bytes, so the value has to be widened before the
    // shift to keep its upper bits.
    const qsizetype data = qsizetype(get16(icl, first)) << shift;
    QVERIFY(data + 6 + 2 * 14 <= icl.size());
    QCOMPARE(get16(icl, data + 4), uint16_t(2));
    // The module name in the resident names table.
    const qsizetype resident = ne + get16(icl, ne + 0x26);
    QCOMPARE(icl.mid(resident, 8), QByteArray("\x07HOLIDAY"));
}

void TestIconResources::portableExecutableGroups()
{
    const TIconResources icons(samplePe());
    QCOMPARE(icons.FileKind(), TIconResources::PortableExecutable);
    QCOMPARE(icons.Count(), 2);
    QString why;
    // "BELL" first (named entries come first), with its 32-bit image.
    QVERIFY2(samePixels(icons.Icon(0, 32), 32, 32, pattern32, &why), qPrintable(why));
    QVERIFY2(samePixels(icons.Icon(0, 16), 16, 16, pattern24, &why), qPrintable(why));
    // Group 7's missing image 9 is passed over.
    QVERIFY2(samePixels(icons.Icon(1, 64), 32, 32, pattern24, &why), qPrintable(why));
}

void TestIconResources::filesWithoutIcons_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("empty") << QByteArray();
    QTest::newRow("text (.NIL)") << QByteArray("Not an icon file at all, just some text.\r\n");
    QTest::newRow("bitmap") << QByteArray("BM\x36\0\0\0\0\0\0\0\x36\0\0\0", 14) + QByteArray(40, '\0');
    // Has the layout of an icon file but type 2, which is a cursor, where icons have 1.
    QTest::newRow("cursor file") << QByteArray("\0\0\2\0\1\0", 6) + QByteArray(16, '\0');
    QByteArray noRes = EncodeIconCollection({});
    QTest::newRow("collection without icons") << noRes;
    // The header offset at 0x3C stays zero and leads back to "MZ", so neither an NE nor a PE
    // signature is found.
    QByteArray dos(0x80, '\0');
    dos[0] = 'M';
    dos[1] = 'Z';
    QTest::newRow("DOS program") << dos;
}

void TestIconResources::filesWithoutIcons()
{
    QFETCH(QByteArray, bytes);
    const TIconResources icons(bytes);
    QCOMPARE(icons.Count(), 0);
    QVERIFY(icons.Icon(0).Empty());
}

void TestIconResources::truncatedFilesNeverCrash_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("ico") << sampleIco();
    QTest::newRow("icl") << EncodeIconCollection(sampleCollection());
    QTest::newRow("pe") << samplePe();
}

void TestIconResources::truncatedFilesNeverCrash()
{
    QFETCH(QByteArray, bytes);
    const int full = TIconResources(bytes).Count();
    // Every length is tried up to 0x400, which covers the ICO directory and the whole PE resource
    // tree (it ends at 0x3C0). After that the step of 7, being odd, still cuts at every alignment
    // within a 4-byte field.
    for (qsizetype n = 0; n < bytes.size(); n += (n < 0x400 ? 1 : 7)) {
        const TIconResources icons(bytes.left(n));
        // A shorter file may lose icons but may not gain any.
        QVERIFY(icons.Count() <= full);
        for (int i = 0; i < icons.Count(); ++i) {
            const TIcon icon = icons.Icon(i);
            // An icon that is counted may turn out empty when its data is cut off; what does come
            // back must have a plausible size.
            QVERIFY(icon.Empty() || (icon.Width() > 0 && icon.Width() <= 256));
        }
    }
}

void TestIconResources::corruptFields_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("count");
    QByteArray ico = sampleIco();
    QByteArray icoCount = ico;
    icoCount[4] = char(0xFF);
    icoCount[5] = char(0xFF);
    QTest::newRow("ico: count beyond the file") << icoCount << 0;
    QByteArray icoOffsets = ico;
    for (int i = 0; i < 4; ++i)
        put32(icoOffsets, 6 + 16 * i + 12, 0xFFFFFFF0u);
    QTest::newRow("ico: every image outside") << icoOffsets << 0;
    QByteArray icoOne = ico;
    // Bytes 8 to 11 of a directory entry are the image's length, here of entry 2. The count stays
    // 1 because the file is a single icon whatever number of images survives.
    put32(icoOne, 6 + 16 * 2 + 8, 0x7FFFFFFF);  // the 32-bit image claims 2 GB
    QTest::newRow("ico: one image too long, the rest kept") << icoOne << 1;

    const QByteArray icl = EncodeIconCollection(sampleCollection());
    const qsizetype ne = get16(icl, 0x3C);
    const qsizetype table = ne + get16(icl, ne + 0x24);
    QByteArray shift = icl;
    // Even one unit is then 1 GB, so no resource can lie within the file.
    shift[table] = 30;
    QTest::newRow("icl: alignment shift 30") << shift << 0;
    QByteArray typeCount = icl;
    typeCount[table + 4] = char(0xFF);
    typeCount[table + 5] = char(0xFF);
    QTest::newRow("icl: type count beyond the table") << typeCount << 0;
    QByteArray header = icl;
    header[0x3C] = char(0xF0);
    header[0x3D] = char(0xFF);
    QTest::newRow("icl: header offset outside") << header << 0;
    QByteArray noImages = icl;
    noImages[table + 2] = 0x01;  // RT_ICON becomes another type
    QTest::newRow("icl: groups whose images are gone") << noImages << 0;

    const QByteArray pe = samplePe();
    QByteArray sections = pe;
    // The section count follows the signature and the machine field. A table of 255 entries needs
    // 255 * 40 = 10200 bytes from 0x138, more than the whole file of 9408 holds.
    sections[0x40 + 6] = char(0xFF);
    QTest::newRow("pe: 255 sections") << sections << 0;
    QByteArray raw = pe;
    put32(raw, 0x40 + 24 + 224 + 20, 0x7FFFFFF0);  // where the section lies in the file
    QTest::newRow("pe: section data beyond the file") << raw << 0;
    QByteArray loop = pe;
    // The first root entry is at 0x200 + 16, and its second half is the directory offset. The
    // reader has to come to an end on the cycle, and the groups do not count without their images.
    put32(loop, 0x200 + 16 + 4, 0x80000000u);  // RT_ICON's directory is the root again
    QTest::newRow("pe: directory pointing back at the root") << loop << 0;
    QByteArray entries = pe;
    // This is the number of id entries in the root. Unlike the .ICO with too large a count, the
    // file is still read: the two real entries come first and both groups are expected.
    entries[0x200 + 14] = char(0xFF);
    entries[0x200 + 15] = char(0xFF);
    QTest::newRow("pe: 65535 root entries") << entries << 2;
    QByteArray dataRva = pe;
    // Data entry 3 describes "BELL". Losing it leaves group 7, which then becomes icon 0.
    put32(dataRva, 0x200 + 0x140 + 3 * 16, 0xFFFFFF00u);  // BELL's group data
    QTest::newRow("pe: group data outside every section") << dataRva << 1;
    // Read naively this walks 400 million paths.
    QTest::newRow("pe: directories shared many times over") << peWithSharedDirectories(20000) << 0;
}

void TestIconResources::corruptFields()
{
    QFETCH(QByteArray, bytes);
    QFETCH(int, count);
    const TIconResources icons(bytes);
    QCOMPARE(icons.Count(), count);
    for (int i = 0; i < icons.Count(); ++i)
        QVERIFY(!icons.Icon(i).Empty());
}

void TestIconResources::countOfFile()
{
    QTemporaryDir dir;
    const QString icl = dir.filePath(QStringLiteral("misc1.icl"));
    const QString nil = dir.filePath(QStringLiteral("empty.nil"));
    QVERIFY(WriteFileAtomically(icl, EncodeIconCollection(sampleCollection())));
    QVERIFY(WriteFileAtomically(nil, QByteArray("nothing")));
    QCOMPARE(IconCountOfFile(icl), 3);
    QCOMPARE(IconCountOfFile(nil), 0);
    // -1 means that the file could not be read, as distinct from 0 for a readable file without
    // icons.
    QCOMPARE(IconCountOfFile(dir.filePath(QStringLiteral("missing.icl"))), -1);
    QCOMPARE(IconCountOfFile(dir.path()), -1);  // a folder
}

void TestIconResources::pngImagesMatchTheirDirectory_data()
{
    QTest::addColumn<QByteArray>("ico");
    QTest::addColumn<QSize>("size");  // empty: refused
    const QImage blue = solid(16, 0xFF0000FF);
    const QByteArray png = pngOf(blue);
    QTest::newRow("16 x 16 listed as such") << icoHolding(QSize(16, 16), png) << QSize(16, 16);
    // A directory cannot list more than 256, so a larger picture is accepted under that entry and
    // keeps its own size. For smaller entries the sizes must agree, as the next row shows.
    QTest::newRow("512 x 512 listed as 256") << icoHolding(QSize(256, 256), pngOf(solid(512, 0xFF0000FF)))
                                             << QSize(512, 512);
    QTest::newRow("48 x 48 listed as 32") << icoHolding(QSize(32, 32), pngOf(solid(48, 0xFF0000FF))) << QSize();
    QTest::newRow("last chunk one byte short") << icoHolding(QSize(16, 16), png.chopped(1)) << QSize();
    // Found by fuzzing: a text chunk claiming 673 MB in 72 bytes, and a
    // 5000 x 5000 picture behind a directory listing 256 x 256.
    QTest::newRow("text chunk of 673 MB")
        << dwFuzzSeed(QStringLiteral("icons"), QStringLiteral("regress_png_text_chunk.ico")) << QSize();
    QTest::newRow("5000 x 5000 listed as 256")
        << dwFuzzSeed(QStringLiteral("icons"), QStringLiteral("regress_png_larger_than_listed.ico")) << QSize();
}

void TestIconResources::pngImagesMatchTheirDirectory()
{
    QFETCH(QByteArray, ico);
    QFETCH(QSize, size);
    TIcon fromFile, fromResources;
    bool read = false;
    // Refused before decoding: neither the 644 MB of the chunk nor the
    // 100 MB of the large picture is ever reserved.
    const qint64 growth = dwPeakMemoryGrowth([&] {
        read = fromFile.LoadFromIco(ico);
        fromResources = TIconResources(ico).Icon(0, 32);
    });
    QVERIFY2(growth < 32 * 1024 * 1024, qPrintable(QStringLiteral("%1 MB").arg(growth >> 20)));
    QCOMPARE(read, !size.isEmpty());
    QCOMPARE(fromResources.Empty(), size.isEmpty());
    if (size.isEmpty())
        return;
    for (const TIcon *icon : {&fromFile, &fromResources}) {
        QCOMPARE(QSize(icon->Width(), icon->Height()), size);
        QCOMPARE(icon->Image().pixel(size.width() / 2, size.height() / 2), 0xFF0000FFu);
        // Black in the mask means opaque.
        QCOMPARE(icon->Mask().pixel(0, 0), qRgb(0, 0, 0));
    }
}

void TestIconResources::damagedImageIsTriedOnce()
{
    // A PNG whose header and chunks are sound but whose pixels are not:
    // only the decoder finds out, and says so once for every attempt.
    QByteArray png = pngOf(solid(32, 0xFF00FF00, 4));
    // The data of a PNG chunk starts right behind its four-letter type. Overwriting bytes there
    // leaves the chunk's length, and so the position of later chunks, intact.
    const qsizetype pixels = png.indexOf("IDAT") + 4;
    for (int i = 0; i < 8; ++i)
        png[pixels + i] = char(0x55);
    const TIconResources icons(icoHolding(QSize(32, 32), png));
    QCOMPARE(icons.Count(), 1);
    const QByteArray errors = standardErrorOf([&] {
        // Different cells and a repeated one all lead to the same image, so its failure has to be
        // remembered for the image and not per cell size. A failed check leaves only this lambda,
        // and standard error is still restored.
        for (int cell : {16, 32, 44, 32})
            QVERIFY(icons.Icon(0, cell).Empty());
    });
    QCOMPARE(errors.count("libpng error"), 1);
}

void TestIconResources::writerKeepsTheShapeOfLargeImages_data()
{
    QTest::addColumn<QSize>("source");
    QTest::addColumn<QSize>("written");
    QTest::newRow("256 x 256 as it is") << QSize(256, 256) << QSize(256, 256);
    QTest::newRow("512 x 128: halved") << QSize(512, 128) << QSize(256, 64);
    // The longer side becomes 256 and the other follows in proportion, rounded to a whole pixel.
    QTest::newRow("300 x 100: 256 x 85") << QSize(300, 100) << QSize(256, 85);  // 100 x 256 / 300 = 85.3
    QTest::newRow("100 x 300: 85 x 256") << QSize(100, 300) << QSize(85, 256);
    QTest::newRow("300 x 20: 256 x 17") << QSize(300, 20) << QSize(256, 17);    // 20 x 256 / 300 = 17.1
}

void TestIconResources::writerKeepsTheShapeOfLargeImages()
{
    QFETCH(QSize, source);
    QFETCH(QSize, written);
    QImage image(source, QImage::Format_ARGB32);
    image.fill(0xFFC00000);
    const QByteArray ico = EncodeIcoFile({image});
    // The directory and the image's own header say the same size.
    QCOMPARE(uint8_t(ico[6]), uint8_t(written.width() % 256));
    QCOMPARE(uint8_t(ico[7]), uint8_t(written.height() % 256));
    const TIcon icon = TIconResources(ico).Icon(0, 256);
    QCOMPARE(QSize(icon.Width(), icon.Height()), written);
    // The last pixel of the opposite corner shows that the scaled picture fills its whole frame.
    QCOMPARE(icon.Image().pixel(written.width() - 1, written.height() - 1), 0xFFC00000u);
}

DW_TEST_MAIN(TestIconResources)
#include "test_icon_resources.moc"
