#include "platform/TPicture.h"

#include "platform/ByteReader.h"
#include "platform/Dib.h"
#include "platform/EmfWriter.h"
#include "platform/IconResources.h"
#include "platform/MetafilePlayer.h"
#include "platform/RecordedDrawing.h"
#include "platform/ScreenInfo.h"
#include "platform/WholeFile.h"

#include <QFileInfo>
#include <cmath>

namespace {

void setError(QString *error, const QString &text)
{
    if (error)
        *error = text;
}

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
    if (qint64(n) > data.size() - 4) {
        setError(error, QStringLiteral("Picture data is truncated"));
        return false;
    }
    *body = data.sliced(4, n);
    if (used)
        *used = 4 + qsizetype(n);
    return true;
}

QString extensionOf(const QString &fileName)
{
    return QFileInfo(fileName).suffix().toLower();
}

}  // namespace

// ---------------------------------------------------------------- TBitmap

TBitmap::TBitmap(int width, int height)
{
    SetSize(width, height);
}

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
        QPainter p(&img);
        p.drawImage(0, 0, m_image);
    }
    m_image = img;
}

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
    QImage img = DecodeBmpOrDib(bytes, error);
    if (img.isNull())
        return false;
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

bool TIcon::LoadFromIco(QByteArrayView bytes, QString *error)
{
    ByteReader r(bytes);
    const uint16_t reserved = r.U16();
    const uint16_t type = r.U16();
    const uint16_t count = r.U16();
    if (r.Failed() || reserved != 0 || (type != 1 && type != 2) || count == 0) {
        setError(error, QStringLiteral("Invalid icon"));
        return false;
    }
    if (6 + qsizetype(count) * 16 > bytes.size()) {
        setError(error, QStringLiteral("Icon directory is truncated"));
        return false;
    }
    // Take the entry nearest the standard 32 x 32 size, the deepest of
    // those; entries whose data lies outside the file are passed over.
    int best = -1;
    int bestScore = 0;
    for (int i = 0; i < count; ++i) {
        const qsizetype e = 6 + qsizetype(i) * 16;
        const int w = uint8_t(bytes[e]) ? uint8_t(bytes[e]) : 256;
        const int h = uint8_t(bytes[e + 1]) ? uint8_t(bytes[e + 1]) : 256;
        const int bpp = PeekU16(bytes, e + 6);
        const uint32_t size = PeekU32(bytes, e + 8);
        const uint32_t off = PeekU32(bytes, e + 12);
        if (size == 0 || off > uint32_t(bytes.size()) || size > uint32_t(bytes.size()) - off)
            continue;
        const int score = 100000 - (std::abs(w - 32) + std::abs(h - 32)) * 100 + std::min(bpp, 32);
        if (best < 0 || score > bestScore) {
            best = i;
            bestScore = score;
        }
    }
    if (best < 0) {
        setError(error, QStringLiteral("Icon image is missing"));
        return false;
    }
    const qsizetype e = 6 + qsizetype(best) * 16;
    const QByteArrayView data = bytes.sliced(PeekU32(bytes, e + 12), PeekU32(bytes, e + 8));
    QImage image, mask;
    if (data.size() >= 8 && data.startsWith("\x89PNG")) {
        image = QImage::fromData(QByteArray(data.data(), data.size()), "PNG");
        if (image.isNull() || !SanePictureSize(image.width(), image.height())) {
            setError(error, QStringLiteral("Invalid icon image"));
            return false;
        }
        image = image.convertToFormat(QImage::Format_ARGB32);
    } else {
        const int32_t dibHeight = int32_t(PeekU32(data, 8));
        const int h = std::abs(dibHeight == INT32_MIN ? 0 : dibHeight) / 2;
        if (h <= 0) {
            setError(error, QStringLiteral("Invalid icon image"));
            return false;
        }
        TDibInfo info;
        (void)DecodeDib(data, QByteArrayView(), nullptr, h, nullptr, &info);
        if (info.headerSize <= 0 || info.headerSize > data.size()) {
            setError(error, QStringLiteral("Invalid icon image"));
            return false;
        }
        QString err;
        image = DecodeDib(data, data.sliced(info.headerSize), &err, h, &mask);
        if (image.isNull()) {
            setError(error, err);
            return false;
        }
        const bool ownAlpha = image.format() == QImage::Format_ARGB32 && info.bitCount == 32 && [&] {
            for (int y = 0; y < image.height(); ++y)
                for (int x = 0; x < image.width(); ++x)
                    if (qAlpha(image.pixel(x, y)) != 255)
                        return true;
            return false;
        }();
        image = image.convertToFormat(QImage::Format_ARGB32);
        if (!ownAlpha && !mask.isNull()) {
            for (int y = 0; y < image.height(); ++y) {
                auto *d = reinterpret_cast<QRgb *>(image.scanLine(y));
                const auto *m = reinterpret_cast<const QRgb *>(mask.constScanLine(y));
                for (int x = 0; x < image.width(); ++x)
                    if (qRed(m[x]))
                        d[x] = 0;
            }
        }
    }
    if (mask.isNull()) {
        mask = QImage(image.size(), QImage::Format_RGB32);
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                mask.setPixel(x, y, qAlpha(image.pixel(x, y)) == 0 ? qRgb(255, 255, 255) : qRgb(0, 0, 0));
    }
    m_bytes = QByteArray(bytes.data(), bytes.size());
    m_image = image;
    m_mask = mask;
    return true;
}

void TIcon::LoadFromFile(const QString &fileName)
{
    QByteArray bytes;
    QString error;
    if (!ReadWholeFile(fileName, &bytes, &error) || !LoadFromIco(bytes, &error))
        throw EInvalidGraphic(error.isEmpty() ? QStringLiteral("Invalid icon") : error);
}

void TIcon::SetFromImage(const QImage &source)
{
    if (source.isNull()) {
        Clear();
        return;
    }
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
    TMetafileHeader h;
    if (!ReadMetafileHeader(bytes, &h, error))
        return false;
    const int ppi = ScreenPixelsPerInch();
    int w, hgt;
    if (h.widthInches > 0 && h.heightInches > 0) {
        w = int(std::lround(h.widthInches * ppi));
        hgt = int(std::lround(h.heightInches * ppi));
    } else {
        w = int(std::lround(std::abs(h.frame.width())));
        hgt = int(std::lround(std::abs(h.frame.height())));
    }
    Clear();
    m_bytes = QByteArray(bytes.data(), bytes.size());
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
    if (!ReadMetafileHeader(bytes, &h) || h.enhanced)
        return false;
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
    m_drawing = std::make_shared<TRecordedDrawing>(m_width, m_height, ScreenPixelsPerInch());
    m_painter = std::make_unique<QPainter>(m_drawing.get());
    m_canvas = std::make_unique<TCanvas>(m_painter.get());
}

TMetafileCanvas::~TMetafileCanvas()
{
    End();
}

void TMetafileCanvas::End()
{
    if (!m_painter)
        return;
    m_canvas.reset();
    m_painter->end();
    m_painter.reset();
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
        auto b = std::make_unique<TBitmap>();
        if (!b->ReadData(rest, error))
            return false;
        m_graphic = std::move(b);
    } else if (name == "TIcon") {
        auto i = std::make_unique<TIcon>();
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
