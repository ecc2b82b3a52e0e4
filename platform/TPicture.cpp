/*
 * Loads, draws, saves and streams pictures of three kinds: bitmaps, icons and metafiles. TPicture
 * holds one of them at a time and picks the class by file extension when loading a file, or by the
 * stored class name when reading a stream. Loading a file throws EInvalidGraphic on failure, while
 * the stream and byte readers return false and fill an optional error text. A metafile holds
 * either file bytes or a drawing recorded in this process, which TMetafileCanvas hands over when
 * it ends. The helpers at the top unwrap length-prefixed data and decode single icon images.
 */
#include "platform/TPicture.h"

#include "platform/ByteReader.h"
#include "platform/Dib.h"
#include "platform/EmfWriter.h"
#include "platform/IconResources.h"
#include "platform/ImageLibrary.h"
#include "platform/MetafilePlayer.h"
#include "platform/RecordedDrawing.h"
#include "platform/ScreenInfo.h"
#include "platform/SharedByContent.h"
#include "platform/WholeFile.h"

#include <QFileInfo>
#include <QtEndian>
#include <cmath>
#include <optional>

namespace {



void setError(QString *error, const QString &text)
{
    if (error)
        *error = text;
}

// Empty input still gives four zero bytes, which the bitmap and metafile readers take as an empty
// picture.
QByteArray lengthPrefixed(const QByteArray &bytes)
{
    QByteArray out;
    out.reserve(4 + bytes.size());
    AppendLE32(out, uint32_t(bytes.size()));
    out.append(bytes);
    return out;
}
// The n bytes after a 4-byte length n at the start of `data`.
bool takeLengthPrefixed(QByteArrayView data, QByteArrayView *body, qsizetype *used, QString *error)
{
    if (data.size() < 4) {
        setError(error, QStringLiteral("Picture data is truncated"));
        return false;
    }
    const uint32_t n = PeekU32(data, 0);
    // Compared in 64 bits, so a length with its top bit set stays a large number instead of
    // turning negative. The subtraction cannot go below zero because fewer than four bytes were
    // refused above.
    if (qint64(n) > data.size() - 4) {
        setError(error, QStringLiteral("Picture data is truncated"));
        return false;
    }
    *body = data.sliced(4, n);
    // Set only on success, to the prefix and the body together: a body of 5 bytes gives 9, where
    // the caller finds whatever follows. The body itself is a view into `data` and lives no longer
    // than it.
    if (used)
        *used = 4 + qsizetype(n);
    return true;
}

QString extensionOf(const QString &fileName)
{
    return QFileInfo(fileName).suffix().toLower();
}

bool isPng(QByteArrayView data)
{
    return data.startsWith("\x89PNG\r\n\x1a\n");
}

// An icon's directory says 256 at most; a PNG image listed as 256 (stored
// as 0) may be larger, up to this side.
constexpr int kMaxIconSide = 1024;

// The size a PNG's header gives, when its chunks lie within the bytes:
// a chunk claiming more data than follows is refused before any decoder
// reserves room for it.
std::optional<QSize> pngSize(QByteArrayView png)
{
    // Makes no bounds check: whoever calls it must know that four bytes follow `at`.
    auto be32 = [&](qsizetype at) { return qFromBigEndian<quint32>(png.data() + at); };
    // 33 bytes are the signature (8), a chunk's length, type and checksum (12) and the header
    // chunk's content (13). The length stands at 8, the type at 12, and the width and height at 16
    // and 20, so the size test has to come first.
    if (png.size() < 8 + 12 + 13 || be32(8) != 13 || png.sliced(12, 4) != "IHDR")
        return std::nullopt;
    const quint32 width = be32(16), height = be32(20);
    for (qsizetype pos = 8; pos < png.size();) {
        // A chunk takes 12 bytes besides its content. From 8, the 13-byte header chunk leads to 8
        // + 12 + 13 = 33. The remaining size is tested before the length is read, and the length
        // before it moves `pos`, so `pos` never passes the end.
        if (png.size() - pos < 12 || be32(pos) > quint64(png.size() - pos - 12))
            return std::nullopt;
        const bool last = png.sliced(pos + 4, 4) == "IEND";
        pos += 12 + qsizetype(be32(pos));
        if (last)
            break;
    }
    // Compared while still unsigned: a side above the int range would turn negative in the
    // conversion below and slip under the limit.
    if (width > quint32(kMaxIconSide) || height > quint32(kMaxIconSide))
        return std::nullopt;
    return QSize(int(width), int(height));
}

// A PNG icon image of the size its directory entry lists.
bool decodeIconPng(QByteArrayView png, const TIcoImage &listed, QImage *image, QString *error)
{
    // A side listed as 48 must be 48 in the PNG, but one listed as 256 may be 512, for instance.
    auto matches = [](int side, int listedSide) {
        return side == listedSide || (listedSide == 256 && side > 256);
    };
    const std::optional<QSize> size = pngSize(png);
    if (!size || !matches(size->width(), listed.width) || !matches(size->height(), listed.height)) {
        setError(error, QStringLiteral("Invalid icon image"));
        return false;
    }
    QString why;
    const QImage decoded = ReadImageWithQt(png, "PNG", qint64(kMaxIconSide) * kMaxIconSide, &why);
    // A null image measures 0 x 0, so this also catches a failed decoding. The decoder's own
    // reason in `why` is dropped for the general message.
    if (decoded.size() != *size) {
        setError(error, QStringLiteral("Invalid icon image"));
        return false;
    }
    *image = decoded.convertToFormat(QImage::Format_ARGB32);
    return true;
}

// A DIB icon image: the colour bits and, after them, the AND mask (set
// where the icon is transparent), unless 32-bit pixels carry alpha.
bool decodeIconDib(QByteArrayView data, QImage *image, QImage *mask, QString *error)
{
    // The header's height counts the colour rows and the mask rows together, so the icon is half
    // as high: 64 means 32, and so does -64. INT32_MIN has no positive counterpart for std::abs
    // and is turned into 0, which is refused next.
    const int32_t dibHeight = int32_t(PeekU32(data, 8));
    const int h = std::abs(dibHeight == INT32_MIN ? 0 : dibHeight) / 2;
    if (h <= 0) {
        setError(error, QStringLiteral("Invalid icon image"));
        return false;
    }
    // The first call only fills `info`; its image is ignored. The header size it reports must lie
    // within the data before the second call can slice off the pixels behind it.
    TDibInfo info;
    (void)DecodeDib(data, QByteArrayView(), nullptr, h, nullptr, &info);
    if (info.headerSize <= 0 || info.headerSize > data.size()) {
        setError(error, QStringLiteral("Invalid icon image"));
        return false;
    }
    QImage decoded = DecodeDib(data, data.sliced(info.headerSize), error, h, mask);
    if (decoded.isNull())
        return false;
    // Decided before the conversion below, after which every image would have the ARGB32 format.
    // The format test also has to precede HasTranslucentPixel, which reads the lines as 32-bit
    // pixels. A 32-bit icon whose alpha is 255 throughout counts as having none, so its mask still
    // applies.
    const bool ownAlpha =
        decoded.format() == QImage::Format_ARGB32 && info.bitCount == 32 && HasTranslucentPixel(decoded);
    decoded = decoded.convertToFormat(QImage::Format_ARGB32);
    if (!ownAlpha && !mask->isNull()) {
        for (int y = 0; y < decoded.height(); ++y) {
            // The mask is read with the image's own coordinates, so it must have 32-bit pixels and
            // be at least as large. A zero pixel is wholly transparent, whatever colour stood
            // there.
            auto *d = reinterpret_cast<QRgb *>(decoded.scanLine(y));
            const auto *m = reinterpret_cast<const QRgb *>(mask->constScanLine(y));
            for (int x = 0; x < decoded.width(); ++x)
                if (qRed(m[x]))
                    d[x] = 0;
        }
    }
    *image = decoded;
    return true;
}

// The AND mask of an image with alpha: white where it is wholly
// transparent, black elsewhere. Its alpha bytes become indexes into a
// table of those two colours.
QImage maskOfAlpha(const QImage &image)
{
    QImage alpha = image.convertToFormat(QImage::Format_Alpha8);
    // Both formats hold one byte per pixel, so the bytes stay and only their meaning changes.
    // Alpha 0 picks the white entry; 1 to 255 pick black, so a faintly visible pixel counts as
    // part of the icon.
    alpha.reinterpretAsFormat(QImage::Format_Indexed8);
    QList<QRgb> table(256, qRgb(0, 0, 0));
    table[0] = qRgb(255, 255, 255);
    alpha.setColorTable(table);
    return alpha.convertToFormat(QImage::Format_RGB32);
}

}  // namespace

// ---------------------------------------------------------------- TBitmap

TBitmap::TBitmap(int width, int height)
{
    SetSize(width, height);
}

// Resizes without scaling: the old pixels stay at the top left, what sticks out is cut off and new
// room is white. Going from 10 x 10 to 20 x 5 keeps the upper five rows and adds ten white
// columns. A size that is not positive or not accepted empties the bitmap without an error.
void TBitmap::SetSize(int width, int height)
{
    if (width <= 0 || height <= 0 || !SanePictureSize(width, height)) {
        m_image = QImage();
        return;
    }
    if (m_image.width() == width && m_image.height() == height)
        return;
    QImage img(width, height, QImage::Format_RGB32);
    img.fill(Qt::white);
    if (!m_image.isNull()) {
        // The painter ends with this block, before `img` is stored: copying an image that is still
        // being painted on would duplicate its pixels.
        QPainter p(&img);
        p.drawImage(0, 0, m_image);
    }
    m_image = img;
}

// Outside the image, and so anywhere in an empty bitmap, the answer is black. Alpha is dropped.
TColor TBitmap::Pixel(int x, int y) const
{
    if (!m_image.valid(x, y))
        return clBlack;
    const QRgb c = m_image.pixel(x, y);
    return RGBColor(qRed(c), qGreen(c), qBlue(c));
}

void TBitmap::Draw(QPainter &painter, const QRectF &target) const
{
    if (m_image.isNull())
        return;
    painter.drawImage(target, m_image, QRectF(0, 0, m_image.width(), m_image.height()));
}

QByteArray TBitmap::SaveToBmp() const
{
    return EncodeBmpFile(m_image);
}

bool TBitmap::LoadFromBmp(QByteArrayView bytes, QString *error)
{
    static TSharedByContent<QImage> decoded;
    // The decoder is passed as a function, so `error` is filled only if Get runs it.
    QImage img = decoded.Get(bytes, [&] { return DecodeBmpOrDib(bytes, error); });
    if (img.isNull())
        return false;
    // Reached only with a decoded image; a failed load keeps the old one.
    m_image = img;
    return true;
}

void TBitmap::LoadFromFile(const QString &fileName)
{
    QByteArray bytes;
    QString error;
    if (!ReadWholeFile(fileName, &bytes, &error) || !LoadFromBmp(bytes, &error))
        throw EInvalidGraphic(error.isEmpty() ? QStringLiteral("Invalid bitmap") : error);
}

bool TBitmap::SaveToFile(const QString &fileName, QString *error) const
{
    if (m_image.isNull()) {
        setError(error, QStringLiteral("The bitmap is empty"));
        return false;
    }
    return WriteFileAtomically(fileName, SaveToBmp(), error);
}

QByteArray TBitmap::WriteData() const
{
    return lengthPrefixed(SaveToBmp());
}

// `used` is set as soon as the length fits, even if the bitmap behind it then fails to decode. A
// zero length succeeds and empties the bitmap.
bool TBitmap::ReadData(QByteArrayView data, QString *error, qsizetype *used)
{
    QByteArrayView body;
    if (!takeLengthPrefixed(data, &body, used, error))
        return false;
    if (body.isEmpty()) {
        m_image = QImage();
        return true;
    }
    return LoadFromBmp(body, error);
}

// ------------------------------------------------------------------ TIcon

void TIcon::Clear()
{
    m_bytes.clear();
    m_image = QImage();
    m_mask = QImage();
}

void TIcon::Draw(QPainter &painter, const QRectF &target) const
{
    if (m_image.isNull())
        return;
    painter.drawImage(target, m_image, QRectF(0, 0, m_image.width(), m_image.height()));
}

// Takes a copy of the viewed bytes, because the icon keeps its file bytes for longer than the
// caller's buffer may last.
bool TIcon::LoadFromIco(QByteArrayView bytes, QString *error)
{
    return LoadFromIco(bytes.toByteArray(), error);
}

bool TIcon::LoadFromIco(QByteArray &&bytes, QString *error)
{
    // The image nearest the standard 32 x 32 size, the deepest of those.
    const std::vector<TIcoImage> images = ReadIcoDirectory(bytes);
    const TIcoImage *best = nullptr;
    int bestScore = 0;
    for (const TIcoImage &image : images) {
        // One pixel of difference in a side costs 100, more than the 32 that depth can add, so
        // size decides first. 32 x 32 at 32 bits scores 100032, at 8 bits 100008, and 48 x 48 at
        // 32 bits 96832. Of equal scores the first listed wins.
        const int score = 100000 - (std::abs(image.width - 32) + std::abs(image.height - 32)) * 100 +
                          std::min(image.bitCount, 32);
        if (!best || score > bestScore) {
            best = &image;
            bestScore = score;
        }
    }
    if (!best) {
        setError(error, QStringLiteral("Invalid icon"));
        return false;
    }
    // Relies on ReadIcoDirectory listing only entries that lie within `bytes`, since slicing does
    // not allow anything else.
    const QByteArrayView data = QByteArrayView(bytes).sliced(best->offset, best->size);
    QImage image, mask;
    if (!(isPng(data) ? decodeIconPng(data, *best, &image, error) : decodeIconDib(data, &image, &mask, error)))
        return false;
    // The bytes are moved only after decoding succeeded, so a failure leaves both this icon and
    // the caller's array untouched. `data` views these bytes and must not be used from here on.
    m_bytes = std::move(bytes);
    m_image = image;
    // The PNG path fills no mask, so it is derived from the alpha then.
    m_mask = mask.isNull() ? maskOfAlpha(image) : mask;
    return true;
}

void TIcon::LoadFromFile(const QString &fileName)
{
    QByteArray bytes;
    QString error;
    if (!ReadWholeFile(fileName, &bytes, &error) || !LoadFromIco(std::move(bytes), &error))
        throw EInvalidGraphic(error.isEmpty() ? QStringLiteral("Invalid icon") : error);
}

void TIcon::SetFromImage(const QImage &source)
{
    if (source.isNull()) {
        Clear();
        return;
    }
    // Goes through the file format and back, so that the kept bytes, the image and the mask all
    // come from the same icon file.
    LoadFromIco(EncodeIcoFile({source}));
}

// -------------------------------------------------------------- TMetafile

void TMetafile::Clear()
{
    m_bytes.clear();
    m_enhanced = false;
    m_recorded = false;
    m_drawing.reset();
    m_width = m_height = 0;
}

void TMetafile::Draw(QPainter &painter, const QRectF &target) const
{
    // The recorded flag decides which of the two forms counts; an empty metafile has neither and
    // draws nothing.
    if (m_recorded) {
        if (m_drawing)
            m_drawing->Play(painter, target);
        return;
    }
    if (!m_bytes.isEmpty())
        PlayMetafile(painter, m_bytes, target);
}

bool TMetafile::LoadFromBytes(QByteArrayView bytes, QString *error)
{
    // The header is read before anything is changed, so a refused one leaves the present drawing
    // in place.
    TMetafileHeader h;
    if (!ReadMetafileHeader(bytes, &h, error))
        return false;
    const int ppi = ScreenPixelsPerInch();
    int w, hgt;
    // With both sides known in inches the size follows the screen: 2.5 inches at 96 pixels per
    // inch are 240 pixels. Otherwise the frame's own numbers serve as pixels, without their sign,
    // since a frame may run right to left or bottom to top.
    if (h.widthInches > 0 && h.heightInches > 0) {
        w = int(std::lround(h.widthInches * ppi));
        hgt = int(std::lround(h.heightInches * ppi));
    } else {
        w = int(std::lround(std::abs(h.frame.width())));
        hgt = int(std::lround(std::abs(h.frame.height())));
    }
    // Copied only the first time: a document repeating a drawing holds it
    // once. Taken before clearing, as `bytes` may be this metafile's own.
    static TSharedByContent<QByteArray> kept;
    QByteArray shared = kept.Get(bytes, [&] { return bytes.toByteArray(); });
    Clear();
    m_bytes = std::move(shared);
    m_enhanced = h.enhanced;
    m_width = std::clamp(w, 0, kMaxPictureSide);
    m_height = std::clamp(hgt, 0, kMaxPictureSide);
    return true;
}

namespace {

// A WMF file whose header claims more words than the whole file holds was
// cut short (an EMF header's size is checked with the header itself).
// Some writers count the placeable header in that size, so the whole file
// is the measure. Only files are held to this: pictures inside documents
// open as before.
bool wmfFileCutShort(QByteArrayView bytes)
{
    TMetafileHeader h;
    // An unreadable header is not reported here: LoadFromBytes meets it again and gives the
    // reason.
    if (!ReadMetafileHeader(bytes, &h) || h.enhanced)
        return false;
    // A placeable header takes 22 bytes, and the size field lies 6 bytes into the header after it.
    // It counts 16-bit words: 500 words need 1000 bytes, so a file of 900 is refused.
    const qsizetype start = h.placeable ? 22 : 0;
    return qint64(PeekU32(bytes, start + 6)) * 2 > bytes.size();
}

} // namespace

void TMetafile::LoadFromFile(const QString &fileName)
{
    QByteArray bytes;
    QString error;
    if (!ReadWholeFile(fileName, &bytes, &error))
        throw EInvalidGraphic(error);
    if (wmfFileCutShort(bytes))
        throw EInvalidGraphic(QStringLiteral("The metafile is cut short"));
    if (!LoadFromBytes(bytes, &error))
        throw EInvalidGraphic(error.isEmpty() ? QStringLiteral("Invalid metafile") : error);
}

// A recorded drawing is encoded anew on each call. Without an area it gives no bytes, which
// SaveToFile reports as empty and WriteData stores as a zero length.
QByteArray TMetafile::Bytes() const
{
    if (!m_recorded)
        return m_bytes;
    if (m_width <= 0 || m_height <= 0 || !m_drawing)
        return {};
    // The recorded commands exist only in this process: keep them as an
    // enhanced metafile of the same shapes.
    return EncodeRecordedEmf(*m_drawing);
}

bool TMetafile::SaveToFile(const QString &fileName, QString *error) const
{
    const QByteArray bytes = Bytes();
    if (bytes.isEmpty()) {
        setError(error, QStringLiteral("The metafile is empty"));
        return false;
    }
    return WriteFileAtomically(fileName, bytes, error);
}

QByteArray TMetafile::WriteData() const
{
    return lengthPrefixed(Bytes());
}

bool TMetafile::ReadData(QByteArrayView data, QString *error, qsizetype *used)
{
    QByteArrayView body;
    if (!takeLengthPrefixed(data, &body, used, error))
        return false;
    if (body.isEmpty()) {
        Clear();
        return true;
    }
    return LoadFromBytes(body, error);
}

// -------------------------------------------------------- TMetafileCanvas

TMetafileCanvas::TMetafileCanvas(TMetafile &metafile, int width, int height)
    : m_metafile(metafile), m_width(std::max(width, 0)), m_height(std::max(height, 0))
{
    // Each of the three works on the one before: the painter records into the drawing, the canvas
    // draws with the painter. End takes them down in reverse order.
    m_drawing = std::make_shared<TRecordedDrawing>(m_width, m_height, ScreenPixelsPerInch());
    m_painter = std::make_unique<QPainter>(m_drawing.get());
    m_canvas = std::make_unique<TCanvas>(m_painter.get());
}

TMetafileCanvas::~TMetafileCanvas()
{
    End();
}

// Hands the recording to the metafile, which keeps its former content until then. A second call,
// such as the destructor's after an explicit one, finds no painter and does nothing. The metafile
// must therefore outlive a canvas that has not ended.
void TMetafileCanvas::End()
{
    if (!m_painter)
        return;
    m_canvas.reset();
    m_painter->end();
    m_painter.reset();
    // Clear resets the flags, the drawing and the size, so it has to come before they are set.
    m_metafile.Clear();
    m_metafile.m_recorded = true;
    m_metafile.m_enhanced = true;
    m_metafile.m_drawing = std::move(m_drawing);
    m_metafile.m_width = m_width;
    m_metafile.m_height = m_height;
}

// --------------------------------------------------------------- TPicture

void TPicture::Draw(QPainter &painter, const QRectF &target) const
{
    if (m_graphic)
        m_graphic->Draw(painter, target);
}

// A picture of another kind is dropped and replaced by an empty bitmap.
TBitmap &TPicture::ForceBitmap()
{
    if (!Bitmap())
        m_graphic = std::make_unique<TBitmap>();
    return *Bitmap();
}

void TPicture::Assign(const TPicture &other)
{
    if (&other == this)
        return;
    if (auto *b = other.Bitmap())
        SetBitmap(*b);
    else if (auto *i = other.Icon())
        SetIcon(*i);
    else if (auto *m = other.Metafile())
        SetMetafile(*m);
    else
        m_graphic.reset();
}

void TPicture::SetBitmap(const TBitmap &bitmap)
{
    // The copy is complete before the old graphic is released, so the picture's own bitmap may be
    // passed in.
    m_graphic = std::make_unique<TBitmap>(bitmap);
}

void TPicture::SetIcon(const TIcon &icon)
{
    m_graphic = std::make_unique<TIcon>(icon);
}

void TPicture::SetMetafile(const TMetafile &metafile)
{
    m_graphic = std::make_unique<TMetafile>(metafile);
}

QString TPicture::ClassName() const
{
    if (Bitmap())
        return QStringLiteral("TBitmap");
    if (Icon())
        return QStringLiteral("TIcon");
    if (Metafile())
        return QStringLiteral("TMetafile");
    return {};
}

// The extension alone picks the class; the content is not consulted. Each kind loads into a local
// object first, so a throw leaves the present picture as it was.
void TPicture::LoadFromFile(const QString &fileName)
{
    const QString ext = extensionOf(fileName);
    if (ext == QLatin1String("bmp")) {
        TBitmap b;
        b.LoadFromFile(fileName);
        SetBitmap(b);
    } else if (ext == QLatin1String("ico")) {
        TIcon i;
        i.LoadFromFile(fileName);
        SetIcon(i);
    } else if (ext == QLatin1String("wmf") || ext == QLatin1String("emf")) {
        TMetafile m;
        m.LoadFromFile(fileName);
        SetMetafile(m);
    } else {
        throw EInvalidGraphic(QStringLiteral("Unknown picture file extension (.%1)").arg(ext));
    }
}

// The format follows the kind of picture held, not the extension of `fileName`. An empty icon
// falls through to the message at the end.
bool TPicture::SaveToFile(const QString &fileName, QString *error) const
{
    if (auto *b = Bitmap())
        return b->SaveToFile(fileName, error);
    if (auto *m = Metafile())
        return m->SaveToFile(fileName, error);
    if (auto *i = Icon()) {
        if (!i->Empty())
            return WriteFileAtomically(fileName, i->IcoBytes(), error);
    }
    setError(error, QStringLiteral("The picture is empty"));
    return false;
}

// Writes one byte with the length of the class name, the name, then the graphic's own data: a
// bitmap starts with 7 and "TBitmap". A picture holding nothing writes no bytes at all, which
// ReadData accepts as empty.
QByteArray TPicture::WriteData() const
{
    const QString name = ClassName();
    if (name.isEmpty())
        return {};
    QByteArray out;
    out.append(char(name.size()));
    out.append(name.toLatin1());
    if (auto *b = Bitmap())
        out.append(b->WriteData());
    else if (auto *i = Icon())
        out.append(i->WriteData());
    else if (auto *m = Metafile())
        out.append(m->WriteData());
    return out;
}

bool TPicture::ReadData(QByteArrayView data, QString *error)
{
    if (data.isEmpty()) {
        m_graphic.reset();
        return true;
    }
    // Read as unsigned, so that a byte from 128 up is a long name and not a negative length.
    const int n = uint8_t(data[0]);
    if (1 + n > data.size()) {
        setError(error, QStringLiteral("Picture data is truncated"));
        return false;
    }
    const QByteArrayView name = data.sliced(1, n);
    const QByteArrayView rest = data.sliced(1 + n);
    if (n == 0) {
        m_graphic.reset();
        return true;
    }
    if (name == "TBitmap") {
        // Each kind is read into a new object that replaces the old graphic only on success.
        auto b = std::make_unique<TBitmap>();
        if (!b->ReadData(rest, error))
            return false;
        m_graphic = std::move(b);
    } else if (name == "TIcon") {
        auto i = std::make_unique<TIcon>();
        // An icon may end right after its name and is then empty; the other two kinds need at
        // least their length prefix.
        if (!rest.isEmpty() && !i->ReadData(rest, error))
            return false;
        m_graphic = std::move(i);
    } else if (name == "TMetafile") {
        auto m = std::make_unique<TMetafile>();
        if (!m->ReadData(rest, error))
            return false;
        m_graphic = std::move(m);
    } else {
        setError(error, QStringLiteral("Class %1 not found").arg(QString::fromLatin1(name)));
        return false;
    }
    return true;
}

bool HasTranslucentPixel(const QImage &image)
{
    const int w = image.width(), h = image.height();
    for (int y = 0; y < h; ++y) {
        // The whole line's alpha at once: a loop without an early exit is
        // one the compiler turns into vector code.
        const auto *line = reinterpret_cast<const QRgb *>(image.constScanLine(y));
        // ANDing keeps alpha at 255 only if every pixel of the line has 255: a single 0x80 among
        // 0xff leaves 0x80. The lines must hold 32-bit pixels with alpha in the top byte.
        QRgb all = 0xffffffff;
        for (int x = 0; x < w; ++x)
            all &= line[x];
        if (qAlpha(all) != 255)
            return true;
    }
    return false;
}
