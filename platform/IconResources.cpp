/*
 * Finds the icons inside .ICO, 16-bit NE and 32-bit PE files, and writes .ICO files and NE icon
 * collections. Loading keeps the whole file in memory and walks its directories only, turning each
 * icon into a group of byte ranges within that buffer. Nothing is decoded until Icon picks a
 * range, wraps it as a one-image .ICO and hands it to TIcon. The stored ranges are therefore valid
 * only together with the bytes they were read from, and Load replaces both. The writers share no
 * state with the reader: they build 32-bit images first, then lay out headers whose offsets depend
 * on the finished sizes.
 */
#include "platform/IconResources.h"

#include "platform/ByteReader.h"
#include "platform/WholeFile.h"

#include <algorithm>
#include <map>
#include <tuple>

namespace {

// NE tables mark a numeric type by its high bit, so these are 3 and 14 with 0x8000 added; PE
// directories store the plain numbers.
constexpr uint16_t kNeIconType = 0x8003;       // RT_ICON
constexpr uint16_t kNeGroupIconType = 0x800E;  // RT_GROUP_ICON
constexpr uint32_t kPeIconType = 3;
constexpr uint32_t kPeGroupIconType = 14;
constexpr int kMaxSectionCount = 96;
// Bounds the NE records of one file, and separately the PE directory entries, so that a damaged
// count cannot keep the reader busy for long.
constexpr int kMaxDirectoryEntries = 65536;

bool isPng(QByteArrayView data)
{
    // Eight bytes is the length of the full PNG signature; the first four are enough to tell it
    // from a bitmap header, which starts with its own size.
    return data.size() >= 8 && data.startsWith("\x89PNG");
}

// A 32-bit icon image (XOR bitmap of doubled height, then the AND mask).
QByteArray iconDib(const QImage &source)
{
    // With 32 bits per pixel, each scan line can be read below as an array of QRgb.
    QImage img = source.convertToFormat(QImage::Format_ARGB32);
    // An icon directory has one byte for each side and writes 256 as 0, so a larger image could
    // not be listed.
    if (img.width() > 256 || img.height() > 256)
        img = img.scaled(256, 256, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    const int w = img.width(), h = img.height();
    // Mask rows hold one bit per pixel, padded to four bytes: a width of 33 gives (33 + 31) / 32 =
    // 2 words, or 8 bytes.
    const qsizetype maskStride = ((w + 31) / 32) * 4;
    QByteArray dib;
    AppendLE32(dib, 40);
    AppendLE32(dib, uint32_t(w));
    // The height counts the colour rows and the mask rows together; the callers halve it again to
    // get the real height.
    AppendLE32(dib, uint32_t(2 * h));
    AppendLE16(dib, 1);
    AppendLE16(dib, 32);
    AppendLE32(dib, 0);
    // Both bitmaps are counted: 32 x 32 pixels give 4096 colour bytes and 32 mask rows of 4 bytes,
    // 4224 in all.
    AppendLE32(dib, uint32_t(w * h * 4 + maskStride * h));
    for (int i = 0; i < 4; ++i)
        AppendLE32(dib, 0);
    // A positive height in the header means that rows are stored bottom first, for the colours and
    // the mask alike.
    for (int y = h - 1; y >= 0; --y) {
        const auto *line = reinterpret_cast<const QRgb *>(img.constScanLine(y));
        for (int x = 0; x < w; ++x) {
            // Transparency is all or nothing. A transparent pixel becomes zero in every channel,
            // so that XOR drawing leaves the background as it is, and every other pixel becomes
            // fully opaque.
            const QRgb c = qAlpha(line[x]) < 128 ? 0 : (line[x] | 0xFF000000u);
            dib.append(char(qBlue(c)));
            dib.append(char(qGreen(c)));
            dib.append(char(qRed(c)));
            dib.append(char(qAlpha(c)));
        }
    }
    for (int y = h - 1; y >= 0; --y) {
        const auto *line = reinterpret_cast<const QRgb *>(img.constScanLine(y));
        QByteArray row(maskStride, '\0');
        // A set bit means transparent, and the leftmost pixel is the highest bit: x = 10 sets 0x20
        // in byte 1. The test must use the same limit of 128 as the colours above.
        for (int x = 0; x < w; ++x)
            if (qAlpha(line[x]) < 128)
                row[x / 8] = char(uint8_t(row[x / 8]) | (0x80 >> (x % 8)));
        dib.append(row);
    }
    return dib;
}

// The first 12 bytes of an image's entry in an icon directory (an ICO
// file's or a group resource's): size, colours, planes, depth, length.
void appendImageEntry(QByteArray &b, int width, int height, int bitCount, uint32_t bytes)
{
    // 256 does not fit a byte and is stored as 0, which readDirectory turns back into 256. The
    // caller completes the entry with a 4-byte offset for a file or a 2-byte id for a group.
    b.append(char(width >= 256 ? 0 : width));
    b.append(char(height >= 256 ? 0 : height));
    b.append(char(0));
    b.append(char(0));
    AppendLE16(b, 1);
    AppendLE16(b, uint32_t(bitCount));
    AppendLE32(b, bytes);
}

// A Pascal string: a length byte and at most 255 Latin-1 characters.
void appendPascal(QByteArray &b, const QString &text)
{
    // The cut to 255 keeps the length within its single byte.
    const QByteArray s = text.toLatin1().left(255);
    b.append(char(s.size()));
    b.append(s);
}

void putLE16(QByteArray &b, qsizetype at, uint32_t v)
{
    // Overwrites two bytes that must exist already, unlike AppendLE16, which makes the array
    // longer.
    b[at] = char(v & 0xFF);
    b[at + 1] = char((v >> 8) & 0xFF);
}

}  // namespace

// ------------------------------------------------------------- reading

void TIconResources::Load(QByteArray bytes)
{
    // Everything from an earlier file is dropped before the new bytes are examined, so each early
    // return leaves an object without icons. The damaged marks must go too, as their indexes refer
    // to the old groups.
    m_bytes = std::move(bytes);
    m_kind = None;
    m_icons.clear();
    m_damaged.clear();
    // Only type 1 counts as an icon file here; a cursor file (type 2) is turned away, although
    // ReadIcoDirectory by itself accepts one.
    if (m_bytes.size() >= 6 && PeekU16(m_bytes, 0) == 0 && PeekU16(m_bytes, 2) == 1) {
        readIco();
        return;
    }
    // The DOS header is 64 bytes long and its last four, at 0x3C, point to the newer header, so a
    // shorter file has nothing to follow.
    if (m_bytes.size() < 64 || !m_bytes.startsWith("MZ"))
        return;
    const uint32_t header = PeekU32(m_bytes, 0x3C);
    // The new header may not overlap the DOS header and needs room for a signature of four bytes.
    if (header < 64 || qint64(header) > m_bytes.size() - 4)
        return;
    if (m_bytes.mid(header, 2) == "NE")
        readNe(header);
    else if (m_bytes.mid(header, 4) == QByteArray("PE\0\0", 4))
        readPe(header);
}

bool TIconResources::LoadFromFile(const QString &fileName)
{
    QByteArray bytes;
    const bool read = ReadWholeFile(fileName, &bytes);
    // Load runs even after a failed read, so the icons of the previous file do not stay behind.
    Load(std::move(bytes));
    return read;
}

namespace {

// The images an icon directory lists: an .ICO file's (type 1, or 2 for
// cursors, with 16-byte entries) or an icon-group resource's (type 1, with
// 14-byte entries). Both entries begin with the listed size and depth;
// `locate` gives where the data of the image at entry offset `e` lie
// (size 0: nowhere, and the image is left out).
template <typename Locate>
std::vector<TIcoImage> readDirectory(QByteArrayView dir, int entrySize, bool cursorsToo, Locate locate)
{
    std::vector<TIcoImage> images;
    const int type = PeekU16(dir, 2);
    const int count = PeekU16(dir, 4);
    // The whole directory must lie within the data, not just the entries used: three 16-byte
    // entries need 6 + 48 = 54 bytes. Otherwise the list is empty.
    if (dir.size() < 6 || PeekU16(dir, 0) != 0 || !(type == 1 || (cursorsToo && type == 2)) ||
        6 + qint64(count) * entrySize > dir.size())
        return images;
    // The cap counts the images kept; entries whose data cannot be located do not use it up.
    for (int i = 0; i < count && int(images.size()) < TIconResources::kMaxImagesPerIcon; ++i) {
        const qsizetype e = 6 + qsizetype(i) * entrySize;
        const auto [offset, size] = locate(e);
        if (size <= 0)
            continue;
        TIcoImage image;
        image.width = uint8_t(dir[e]) ? uint8_t(dir[e]) : 256;
        image.height = uint8_t(dir[e + 1]) ? uint8_t(dir[e + 1]) : 256;
        // The depth stands at byte 6 of an entry in both layouts; they differ only after byte 12.
        image.bitCount = PeekU16(dir, e + 6);
        image.offset = offset;
        image.size = size;
        images.push_back(image);
    }
    return images;
}

}  // namespace

std::vector<TIcoImage> ReadIcoDirectory(QByteArrayView bytes)
{
    return readDirectory(bytes, 16, true, [&](qsizetype e) {
        const uint32_t size = PeekU32(bytes, e + 8);
        const uint32_t offset = PeekU32(bytes, e + 12);
        // The size is compared with what remains after the offset, not added to it, and the offset
        // is checked first so that the subtraction cannot go below zero.
        if (size == 0 || offset >= uint64_t(bytes.size()) || size > uint64_t(bytes.size()) - offset)
            return std::pair<qsizetype, qsizetype>(0, 0);
        return std::pair<qsizetype, qsizetype>(offset, size);
    });
}

void TIconResources::readIco()
{
    // The kind is set before the images are known, so an .ICO file without a usable image still
    // reports Ico, with a count of 0.
    m_kind = Ico;
    Group group = ReadIcoDirectory(m_bytes);
    // Empty groups are never stored, here or in addGroup, so every counted icon has at least one
    // image range.
    if (!group.empty())
        m_icons.push_back(std::move(group));
}

template <typename Lookup>
void TIconResources::addGroup(QByteArrayView data, Lookup imageOf)
{
    if (int(m_icons.size()) >= kMaxIcons)
        return;
    // A group entry ends in the 16-bit id of an image resource instead of a file offset. The
    // ranges that imageOf returns are positions in the whole file, not in this group's data.
    Group group = readDirectory(data, 14, false, [&](qsizetype e) { return imageOf(PeekU16(data, e + 12)); });
    if (!group.empty())
        m_icons.push_back(std::move(group));
}

void TIconResources::readNe(qsizetype header)
{
    m_kind = NewExecutable;
    if (header + 64 > m_bytes.size())
        return;
    const qsizetype table = header + PeekU16(m_bytes, header + 0x24);
    const qsizetype residentNames = header + PeekU16(m_bytes, header + 0x26);
    // When the resource table and the resident-name table start at the same place, the resource
    // table is empty and there is nothing to read.
    if (table == residentNames || table + 2 > m_bytes.size())
        return;
    ByteReader r(m_bytes, table);
    // The table starts with a shift count: offsets and lengths are stored in units of 1 << shift
    // bytes. With a shift of 4, a stored offset of 0x20 means byte 0x200.
    const int shift = r.U16();
    if (shift > 16)
        return;
    struct Range { qsizetype offset = 0, size = 0; };
    std::map<uint16_t, Range> icons;
    std::vector<Range> groups;
    int records = 0;
    // Each type block is a type, a count, four reserved bytes and then count records of 12 bytes;
    // a type of 0 ends the table.
    while (!r.Failed()) {
        const uint16_t type = r.U16();
        if (type == 0 || r.Failed())
            break;
        const int count = r.U16();
        r.Skip(4);
        // Groups are resolved only after this loop, so returning here means the file shows no
        // icons at all, even if earlier blocks were sound.
        if (r.Failed() || !r.Has(qsizetype(count) * 12))
            return;
        for (int i = 0; i < count; ++i) {
            const uint64_t offset = uint64_t(r.U16()) << shift;
            uint64_t size = uint64_t(r.U16()) << shift;
            r.Skip(2);  // flags
            const uint16_t id = r.U16();
            r.Skip(4);  // handle, usage
            if (++records > kMaxDirectoryEntries)
                return;
            // The last resource's length is rounded up to the alignment
            // unit, past the end of a file that is not padded.
            if (offset >= uint64_t(m_bytes.size()))
                continue;
            size = std::min<uint64_t>(size, uint64_t(m_bytes.size()) - offset);
            if (size == 0)
                continue;
            const Range range{qsizetype(offset), qsizetype(size)};
            // The high bit marks a numeric id, while groups refer to images without it: id 0x8005
            // is stored under 5. If an id occurs twice, the later record replaces the earlier one.
            if (type == kNeIconType && (id & 0x8000))
                icons[id & 0x7FFF] = range;
            else if (type == kNeGroupIconType)
                groups.push_back(range);
        }
    }
    // This waits until the whole table is read, because the group block may come before the block
    // of the images it refers to. Table order decides the icon indexes.
    for (const Range &g : groups)
        addGroup(QByteArrayView(m_bytes).sliced(g.offset, g.size), [&](uint16_t id) {
            const auto it = icons.find(id);
            return it == icons.end() ? std::pair<qsizetype, qsizetype>(0, 0)
                                     : std::pair<qsizetype, qsizetype>(it->second.offset, it->second.size);
        });
}

void TIconResources::readPe(qsizetype header)
{
    m_kind = PortableExecutable;
    // The file header follows the 4-byte signature and is 20 bytes long; the optional header comes
    // right after it.
    const qsizetype coff = header + 4;
    const int sections = PeekU16(m_bytes, coff + 2);
    const int optionalSize = PeekU16(m_bytes, coff + 16);
    const qsizetype optional = coff + 20;
    if (sections <= 0 || sections > kMaxSectionCount || optional + optionalSize > m_bytes.size())
        return;
    const int magic = PeekU16(m_bytes, optional);
    // The data directories start at byte 96 of a 32-bit optional header and at byte 112 of a
    // 64-bit one; any other magic is refused.
    const int directories = magic == 0x10B ? 96 : magic == 0x20B ? 112 : -1;
    // The resource directory is the third, so at least three must fit the optional header and be
    // declared in the count, which is stored just before them.
    if (directories < 0 || directories + 3 * 8 > optionalSize ||
        PeekU32(m_bytes, optional + directories - 4) < 3)
        return;
    const uint32_t resourceRva = PeekU32(m_bytes, optional + directories + 2 * 8);
    // The section table starts where the declared optional header size ends, with 40 bytes for
    // each section.
    const qsizetype sectionTable = optional + optionalSize;
    if (resourceRva == 0 || sectionTable + qsizetype(sections) * 40 > m_bytes.size())
        return;

    // File offset of `size` bytes at a relative virtual address, -1 when
    // they do not lie within one section's data in the file.
    auto fileOffset = [&](uint32_t rva, uint32_t size) -> qsizetype {
        for (int i = 0; i < sections; ++i) {
            const qsizetype s = sectionTable + qsizetype(i) * 40;
            const uint32_t va = PeekU32(m_bytes, s + 12);
            const uint32_t rawSize = PeekU32(m_bytes, s + 16);
            const uint32_t raw = PeekU32(m_bytes, s + 20);
            if (rva < va || uint64_t(rva) - va >= rawSize)
                continue;
            // For a section at address 0x3000 stored at 0x1800 in the file, the address 0x3010
            // becomes 0x1810.
            const uint64_t at = uint64_t(raw) + (rva - va);
            // The first section that contains the start decides: if the range runs past its data
            // or past the file, no other section is tried.
            if (uint64_t(rva - va) + size > rawSize || at + size > uint64_t(m_bytes.size()))
                return -1;
            return qsizetype(at);
        }
        return -1;
    };
    const qsizetype base = fileOffset(resourceRva, 16);
    if (base < 0)
        return;

    // The entries of the directory at `offset` in the resource data, as
    // (name or id, offset or data word) pairs; named ones keep their order
    // ahead of the numbered ones, as stored. Directories may share their
    // subdirectories, so all of them together read at most
    // kMaxDirectoryEntries entries.
    int budget = kMaxDirectoryEntries;
    auto entries = [&](uint32_t offset, int wanted = kMaxDirectoryEntries) {
        std::vector<std::pair<uint32_t, uint32_t>> list;
        // Directory offsets count from the start of the resource data, not from the directory that
        // holds them.
        const qint64 at = qint64(base) + offset;
        if (at + 16 > m_bytes.size())
            return list;
        // Named and numbered entries have separate counts but form one list. Once the budget is
        // spent, n is 0 and further directories look empty.
        const int n = std::min({PeekU16(m_bytes, at + 12) + PeekU16(m_bytes, at + 14), wanted, budget});
        for (int i = 0; i < n; ++i) {
            const qint64 e = at + 16 + qint64(i) * 8;
            if (e + 8 > m_bytes.size())
                break;
            --budget;
            list.emplace_back(PeekU32(m_bytes, e), PeekU32(m_bytes, e + 4));
        }
        return list;
    };
    // The data of a second-level entry: its first language's, or its own
    // when it points at data directly.
    auto dataOf = [&](uint32_t word) -> std::pair<qsizetype, qsizetype> {
        // The high bit says that the word leads to another directory; without it, the word is the
        // offset of a data entry.
        if (word & 0x80000000u) {
            const auto languages = entries(word & 0x7FFFFFFFu, 1);
            // Only one language level is followed; a further directory below it counts as no data.
            if (languages.empty() || (languages.front().second & 0x80000000u))
                return {0, 0};
            word = languages.front().second;
        }
        const qint64 entry = qint64(base) + word;
        if (entry + 16 > m_bytes.size())
            return {0, 0};
        // Unlike the offsets in the directories, this is an address in the loaded image and has to
        // go through the section table.
        const uint32_t rva = PeekU32(m_bytes, entry);
        const uint32_t size = PeekU32(m_bytes, entry + 4);
        const qsizetype at = size ? fileOffset(rva, size) : -1;
        return at < 0 ? std::pair<qsizetype, qsizetype>(0, 0) : std::pair<qsizetype, qsizetype>(at, size);
    };

    std::map<uint16_t, std::pair<qsizetype, qsizetype>> icons;
    std::vector<std::pair<qsizetype, qsizetype>> groups;
    for (const auto &[type, word] : entries(0)) {
        // Types are matched by number, and each must lead to a directory of its resources.
        if ((type != kPeIconType && type != kPeGroupIconType) || !(word & 0x80000000u))
            continue;
        for (const auto &[name, item] : entries(word & 0x7FFFFFFFu)) {
            const auto range = dataOf(item);
            if (range.second <= 0)
                continue;
            // A group may have a name or a number, since only its position matters. Images need a
            // 16-bit number to be found by a group, and here the first one with a given number is
            // kept, because emplace does not overwrite.
            if (type == kPeGroupIconType)
                groups.push_back(range);
            else if (!(name & 0x80000000u) && name <= 0xFFFF)
                icons.emplace(uint16_t(name), range);
        }
    }
    for (const auto &g : groups)
        addGroup(QByteArrayView(m_bytes).sliced(g.first, g.second), [&](uint16_t id) {
            const auto it = icons.find(id);
            return it == icons.end() ? std::pair<qsizetype, qsizetype>(0, 0) : it->second;
        });
}

int TIconResources::bitCountOf(const Image &image) const
{
    const QByteArrayView data = QByteArrayView(m_bytes).sliced(image.offset, image.size);
    // A PNG has no bitmap header to read a depth from, so it ranks as 32-bit.
    if (isPng(data))
        return 32;
    // The depth in the bitmap header, at byte 14, is preferred to the listed one, which remains
    // the fallback when the header is too short or gives 0.
    if (data.size() >= 16 && PeekU16(data, 14) > 0)
        return PeekU16(data, 14);
    return image.bitCount;
}

TIcon TIconResources::Icon(int index, int cellSize) const
{
    if (index < 0 || index >= Count())
        return {};
    const Group &images = m_icons[size_t(index)];
    // Images that failed before are left out, so a later call, for whatever cell size, goes
    // straight to the next best.
    std::vector<int> order;
    for (int i = 0; i < int(images.size()); ++i)
        if (!m_damaged.count({index, i}))
            order.push_back(i);
    // The largest image that fits the cell, the deepest of those; when
    // none fits, the smallest.
    auto key = [&](int i) {
        const Image &image = images[size_t(i)];
        const int side = std::max(image.width, image.height);
        const bool fits = side <= cellSize;
        // Tuples compare from left to right. For a cell of 32, sides 16, 32 and 48 give (true,
        // 16), (true, 32) and (false, -48), so the order is 32, 16, 48. The minus sign puts the
        // smallest first among those too large.
        return std::make_tuple(fits, fits ? side : -side, bitCountOf(image));
    };
    // Images with equal keys stay in the order of the directory.
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return key(a) > key(b); });
    for (int i : order) {
        const Image &image = images[size_t(i)];
        QByteArray ico;
        AppendLE16(ico, 0);
        AppendLE16(ico, 1);
        AppendLE16(ico, 1);
        appendImageEntry(ico, image.width, image.height, bitCountOf(image), uint32_t(image.size));
        // The data follow the 6-byte header and the single 16-byte entry, hence 22.
        AppendLE32(ico, 22);
        ico.append(m_bytes.constData() + image.offset, image.size);
        TIcon icon;
        if (icon.LoadFromIco(ico))
            return icon;
        // The failure is remembered although the method is const, and the loop goes on to the next
        // candidate; an empty icon is returned only after all have failed.
        m_damaged.insert({index, i});
    }
    return {};
}

int IconCountOfFile(const QString &fileName)
{
    TIconResources icons;
    // Only directories are read, so an icon whose images turn out to be undecodable is still
    // counted. A readable file of another kind gives 0, not -1.
    return icons.LoadFromFile(fileName) ? icons.Count() : -1;
}

// ------------------------------------------------------------- writing

QByteArray EncodeIcoFile(const QList<QImage> &images)
{
    QList<QByteArray> dibs;
    QList<QSize> sizes;
    for (const QImage &image : images) {
        // Null images are skipped before the count is written, so the directory lists just the
        // images that have data.
        if (image.isNull())
            continue;
        dibs << iconDib(image);
        // The size comes from the finished bitmap because iconDib may have scaled the image down.
        sizes << QSize(PeekU32(dibs.last(), 4), PeekU32(dibs.last(), 8) / 2);
    }
    QByteArray ico;
    AppendLE16(ico, 0);
    AppendLE16(ico, 1);
    AppendLE16(ico, uint32_t(dibs.size()));
    // Data start after the header and all entries: with two images, at 6 + 32 = 38. Each entry
    // then moves the offset on by its own length, so the data must follow in the same order.
    uint32_t offset = uint32_t(6 + 16 * dibs.size());
    for (qsizetype i = 0; i < dibs.size(); ++i) {
        appendImageEntry(ico, sizes[i].width(), sizes[i].height(), 32, uint32_t(dibs[i].size()));
        AppendLE32(ico, offset);
        offset += uint32_t(dibs[i].size());
    }
    for (const QByteArray &dib : dibs)
        ico.append(dib);
    return ico;
}

QByteArray EncodeIconCollection(const QList<TIconCollectionEntry> &icons, const QString &moduleName)
{
    constexpr qsizetype neAt = 0x80;
    struct Resource { QByteArray data; uint16_t id; };
    std::vector<Resource> images, groups;
    QByteArray names;  // Pascal strings after the type records
    // Where each name starts among the names; the table needs it later, once the position of the
    // names is known.
    std::vector<qsizetype> nameAt;
    // Image ids run on across all icons of the collection, since every group looks its images up
    // in the same table.
    uint16_t nextImage = 1;
    for (const TIconCollectionEntry &icon : icons) {
        QByteArray group;
        AppendLE16(group, 0);
        AppendLE16(group, 1);
        qsizetype count = 0;
        QByteArray entries;
        for (const QImage &image : icon.images) {
            if (image.isNull())
                continue;
            const QByteArray dib = iconDib(image);
            appendImageEntry(entries, int(PeekU32(dib, 4)), int(PeekU32(dib, 8) / 2), 32, uint32_t(dib.size()));
            // In a group resource, the 12 common bytes are followed by the image's id without the
            // high bit that its table record carries.
            AppendLE16(entries, nextImage);
            images.push_back({dib, uint16_t(0x8000 | nextImage)});
            ++nextImage;
            ++count;
        }
        // The count comes after the loop, when the null images have been left out. An icon without
        // images still gets a group, which readDirectory would give back as empty.
        AppendLE16(group, uint32_t(count));
        group.append(entries);
        nameAt.push_back(names.size());
        appendPascal(names, icon.name.toUpper());
        groups.push_back({group, 0});
    }

    // Resource table: shift, the icon images, the groups, the end, names.
    const qsizetype tableSize = 2 + (8 + 12 * qsizetype(images.size())) + (8 + 12 * qsizetype(groups.size())) +
                                2 + names.size() + 1;
    // Both name tables hold one entry, the module name with ordinal 0, and end with a zero length
    // byte.
    QByteArray resident;
    appendPascal(resident, moduleName.toUpper());
    AppendLE16(resident, 0);
    resident.append(char(0));
    QByteArray nonResident;
    appendPascal(nonResident, moduleName);
    AppendLE16(nonResident, 0);
    nonResident.append(char(0));

    const qsizetype tableAt = 0x40;  // relative to the NE header
    const qsizetype residentAt = tableAt + tableSize;
    const qsizetype moduleRefAt = residentAt + resident.size();
    const qsizetype importedAt = moduleRefAt;  // no module references
    const qsizetype entryAt = importedAt + 1;  // an empty imported-names table
    // This position counts from the start of the file, while the other table positions count from
    // the NE header. The 2 is the length of the entry table.
    const qsizetype nonResidentAt = neAt + entryAt + 2;
    // Resources start on boundaries of 1 << shift bytes, and the table
    // gives their offsets and lengths in those units, 16 bits each: the
    // smallest unit (16 bytes at least) that reaches every byte.
    const qsizetype headerEnd = nonResidentAt + nonResident.size();
    // Gives the end of the file in units of the tried size, with the headers and every resource
    // padded to whole units.
    auto extent = [&](int unitShift) {
        const qsizetype unit = qsizetype(1) << unitShift;
        qsizetype end = (headerEnd + unit - 1) / unit * unit;
        for (const auto *list : {&images, &groups})
            for (const Resource &res : *list)
                end += (res.data.size() + unit - 1) / unit * unit;
        return end >> unitShift;
    };
    int shift = 4;
    // With 16-byte units, 16 bits reach 65535 * 16 = 1048560 bytes; a larger collection doubles
    // the unit until it fits or the shift reaches 15.
    while (shift < 15 && extent(shift) > 0xFFFF)
        ++shift;
    const qsizetype unit = qsizetype(1) << shift;
    qsizetype dataAt = (headerEnd + unit - 1) / unit * unit;
    const qsizetype firstData = dataAt;

    // Where each resource's data lies, in units.
    auto place = [&](std::vector<Resource> &list, std::vector<std::pair<uint16_t, uint16_t>> &units) {
        for (Resource &res : list) {
            // Rounded up to whole units: the 4264 bytes of a 32 x 32 image take 267 units of 16,
            // or 4272 bytes. The data are padded to that length, so writing them one after another
            // lands each on its listed offset.
            const qsizetype length = (res.data.size() + unit - 1) / unit;
            units.emplace_back(uint16_t(dataAt >> shift), uint16_t(length));
            res.data.resize(length * unit, '\0');
            dataAt += length * unit;
        }
    };
    std::vector<std::pair<uint16_t, uint16_t>> imageUnits, groupUnits;
    // The calls share dataAt, so the images lie before the groups; the data at the end of the file
    // must be written in this order.
    place(images, imageUnits);
    place(groups, groupUnits);

    QByteArray file(neAt, '\0');
    file[0] = 'M';
    file[1] = 'Z';
    // The DOS header describes a program of one 512-byte page, of which 128 bytes are used.
    putLE16(file, 0x02, uint32_t(neAt % 512));
    putLE16(file, 0x04, 1);
    putLE16(file, 0x08, 4);       // header paragraphs
    putLE16(file, 0x18, 0x40);    // relocation table: new-style executable
    file[0x3C] = char(neAt);

    QByteArray ne(0x40, '\0');
    ne[0] = 'N';
    ne[1] = 'E';
    ne[2] = 5;                                 // linker version
    putLE16(ne, 0x04, uint32_t(entryAt));      // entry table
    putLE16(ne, 0x06, 2);
    putLE16(ne, 0x0C, 0x8000);                 // a library module
    putLE16(ne, 0x20, uint32_t(nonResident.size()));
    putLE16(ne, 0x22, uint32_t(tableAt));      // segment table (empty)
    putLE16(ne, 0x24, uint32_t(tableAt));      // resource table
    putLE16(ne, 0x26, uint32_t(residentAt));
    putLE16(ne, 0x28, uint32_t(moduleRefAt));
    putLE16(ne, 0x2A, uint32_t(importedAt));
    for (int i = 0; i < 4; ++i)
        ne[0x2C + i] = char((uint32_t(nonResidentAt) >> (8 * i)) & 0xFF);
    putLE16(ne, 0x32, uint32_t(shift));
    putLE16(ne, 0x34, uint32_t(images.size() + groups.size()));
    ne[0x36] = 2;                              // Windows
    putLE16(ne, 0x3E, 0x030A);                 // Windows 3.1
    file.append(ne);

    // The bytes written from here on must add up to tableSize, because the offsets in the NE
    // header were computed from it.
    QByteArray table;
    AppendLE16(table, uint32_t(shift));
    AppendLE16(table, kNeIconType);
    AppendLE16(table, uint32_t(images.size()));
    AppendLE32(table, 0);
    for (size_t i = 0; i < images.size(); ++i) {
        AppendLE16(table, imageUnits[i].first);
        AppendLE16(table, imageUnits[i].second);
        AppendLE16(table, 0x1C30);  // moveable, pure, discardable
        AppendLE16(table, images[i].id);
        AppendLE32(table, 0);
    }
    // Name offsets count from the start of the resource table. One image and one icon give 2 + 20
    // + 20 + 2 = 44.
    const qsizetype namesAt = 2 + (8 + 12 * qsizetype(images.size())) + (8 + 12 * qsizetype(groups.size())) + 2;
    AppendLE16(table, kNeGroupIconType);
    AppendLE16(table, uint32_t(groups.size()));
    AppendLE32(table, 0);
    for (size_t i = 0; i < groups.size(); ++i) {
        AppendLE16(table, groupUnits[i].first);
        AppendLE16(table, groupUnits[i].second);
        AppendLE16(table, 0x1C30);
        AppendLE16(table, uint32_t(namesAt + nameAt[i]));  // a named group
        AppendLE32(table, 0);
    }
    // A type of 0 ends the list of types, and a zero length byte ends the names after it.
    AppendLE16(table, 0);
    table.append(names);
    table.append(char(0));
    // The parts follow in the order in which their offsets were added up: resource table, resident
    // names, imported names, entry table, non-resident names.
    file.append(table);
    file.append(resident);
    file.append(char(0));  // imported names
    AppendLE16(file, 0);   // entry table
    file.append(nonResident);
    // Zeros fill the gap up to the first unit boundary, where the first listed offset points.
    file.resize(firstData, '\0');
    for (const Resource &res : images)
        file.append(res.data);
    for (const Resource &res : groups)
        file.append(res.data);
    return file;
}
