#pragma once

#include "platform/TPicture.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QImage>
#include <QList>
#include <QString>
#include <set>
#include <utility>
#include <vector>

// One image an .ICO file's directory lists (or an icon-group resource):
// its size as listed (256 where the directory stores 0), its colour depth
// and where its data lie in the file.
struct TIcoImage {
    int width = 0, height = 0, bitCount = 0;
    qsizetype offset = 0, size = 0;
};

// The directory of an .ICO (or .CUR) file: the images whose data lie
// within the bytes, at most TIconResources::kMaxImagesPerIcon of them;
// none when the bytes are not such a file.
std::vector<TIcoImage> ReadIcoDirectory(QByteArrayView bytes);

// The icons stored in a file, in the order the system's icon extraction
// counts them: an .ICO file holds one icon (with its several images); a
// 16-bit NE file (an icon collection ".ICL", an old ".EXE" or ".DLL") and
// a 32-bit PE file (".EXE", ".DLL") hold one icon per icon-group resource.
// Every other file, and every damaged one, holds none.
//
// The bytes come from outside: every offset, count and size is checked
// against the file before it is used, and the counts are capped, so a
// damaged file gives fewer icons or none, never a crash or a huge
// allocation.
class TIconResources {
public:
    enum Kind { None, Ico, NewExecutable, PortableExecutable };

    // At most this many icons are listed, and images per icon considered.
    static constexpr int kMaxIcons = 4096;
    static constexpr int kMaxImagesPerIcon = 64;

    TIconResources() = default;
    // Reads the directory of the icons; the images are decoded on demand.
    explicit TIconResources(QByteArray bytes) { Load(std::move(bytes)); }
    void Load(QByteArray bytes);
    // False when the file cannot be read (missing, unreadable, too large);
    // a readable file of another kind loads with no icons.
    bool LoadFromFile(const QString &fileName);

    Kind FileKind() const { return m_kind; }
    int Count() const { return int(m_icons.size()); }
    // Icon `index`, with the image that suits a cell of `cellSize` pixels
    // best: the largest that fits, the deepest of those, else the
    // smallest. An empty icon when the index is out of range or every
    // image of the icon is damaged.
    TIcon Icon(int index, int cellSize = 32) const;

private:
    using Image = TIcoImage;
    using Group = std::vector<Image>;

    void readIco();
    void readNe(qsizetype header);
    void readPe(qsizetype header);
    // Adds the group held in a group-icon resource, resolving its images
    // through `imageOf` (resource id -> file range; size 0 when missing).
    template <typename Lookup>
    void addGroup(QByteArrayView groupData, Lookup imageOf);
    int bitCountOf(const Image &image) const;

    QByteArray m_bytes;
    Kind m_kind = None;
    std::vector<Group> m_icons;
    // Images that failed to decode, as (icon, image) indexes: each is
    // tried once, whatever cell sizes are asked for later.
    mutable std::set<std::pair<int, int>> m_damaged;
};

// How many icons a file holds: -1 when it is missing or cannot be read.
int IconCountOfFile(const QString &fileName);

// One icon of an icon collection to be written: its resource name and its
// images (each becomes a 32-bit image with a transparency mask; alpha
// below 128 is transparent; larger images are scaled down to 256 pixels
// on their longer side, keeping their shape).
struct TIconCollectionEntry {
    QString name;
    QList<QImage> images;
};

// An .ICO file holding the images of one icon.
QByteArray EncodeIcoFile(const QList<QImage> &images);
// An icon collection (".ICL"): a 16-bit NE resource file holding one named
// icon group per entry, in order.
QByteArray EncodeIconCollection(const QList<TIconCollectionEntry> &icons,
                                const QString &moduleName = QStringLiteral("ICONS"));
