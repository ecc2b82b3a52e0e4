#pragma once

#include "platform/AtomicFile.h"  // the SaveToFile writer
#include "platform/TCanvas.h"
#include "platform/Types.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QImage>
#include <QString>
#include <memory>
#include <stdexcept>

class TRecordedDrawing;

// A picture file or stream that cannot be read.
class EInvalidGraphic : public std::runtime_error {
public:
    explicit EInvalidGraphic(const QString &text) : std::runtime_error(text.toStdString()) {}
    QString Text() const { return QString::fromStdString(what()); }
};

// A bitmap: one image of pixels, stored in streams and files as a
// complete BMP file.
class TBitmap : public TGraphic {
public:
    TBitmap() = default;
    explicit TBitmap(const QImage &image) : m_image(image) {}
    // A new bitmap of the given size, filled white.
    TBitmap(int width, int height);

    bool Empty() const override { return m_image.isNull(); }
    int Width() const override { return m_image.width(); }
    int Height() const override { return m_image.height(); }
    void Draw(QPainter &painter, const QRectF &target) const override;

    const QImage &Image() const { return m_image; }
    QImage &Image() { return m_image; }
    void SetImage(const QImage &image) { m_image = image; }
    // Resizes, keeping the pixels that still fit; new pixels are white.
    void SetSize(int width, int height);
    void Assign(const TBitmap &other) { m_image = other.m_image; }
    void Clear() { m_image = QImage(); }
    // The colour of one pixel, clBlack outside the bitmap.
    TColor Pixel(int x, int y) const;

    // The picture as a complete BMP file ("BM" header and DIB).
    QByteArray SaveToBmp() const;
    // Reads a BMP file (or a bare DIB); false, with the bitmap unchanged,
    // when the bytes are not a readable bitmap.
    bool LoadFromBmp(QByteArrayView bytes, QString *error = nullptr);
    void LoadFromFile(const QString &fileName);  // throws EInvalidGraphic
    bool SaveToFile(const QString &fileName, QString *error = nullptr) const;  // atomic

    // Stream payload: a 4-byte length n, then n bytes of a BMP file
    // (n = 0 for an empty bitmap).
    QByteArray WriteData() const;
    // Reads such a payload from the start of `data`; `used`, when given,
    // receives the bytes it took.
    bool ReadData(QByteArrayView data, QString *error = nullptr, qsizetype *used = nullptr);

private:
    QImage m_image;
};

// Whether a pixel of `image` (32 bits a pixel, with alpha) is less than
// fully opaque.
bool HasTranslucentPixel(const QImage &image);

// An icon: the ICO file as read, and its chosen image (the one nearest
// 32 x 32) with its AND mask.
class TIcon : public TGraphic {
public:
    TIcon() = default;
    bool Empty() const override { return m_image.isNull(); }
    int Width() const override { return m_image.width(); }
    int Height() const override { return m_image.height(); }
    void Draw(QPainter &painter, const QRectF &target) const override;

    // ARGB image: transparent where the mask is set.
    const QImage &Image() const { return m_image; }
    // White marks a transparent pixel, black an opaque one.
    const QImage &Mask() const { return m_mask; }
    QByteArray IcoBytes() const { return m_bytes; }

    bool LoadFromIco(QByteArrayView bytes, QString *error = nullptr);
    // The same, keeping the given bytes rather than a copy.
    bool LoadFromIco(QByteArray &&bytes, QString *error = nullptr);
    void LoadFromFile(const QString &fileName);  // throws EInvalidGraphic
    // Builds a one-image ICO from an image; alpha below 128 is transparent.
    void SetFromImage(const QImage &image);
    void Assign(const TIcon &other) { *this = other; }
    void Clear();

    // Stream payload: the ICO file itself.
    QByteArray WriteData() const { return m_bytes; }
    bool ReadData(QByteArrayView data, QString *error = nullptr) { return LoadFromIco(data, error); }

private:
    QByteArray m_bytes;
    QImage m_image;
    QImage m_mask;
};

// A Windows metafile (placeable or plain WMF, or EMF) kept as the bytes
// read and drawn by the metafile player, or a drawing recorded through a
// TMetafileCanvas and replayed as vector commands.
class TMetafile : public TGraphic {
public:
    TMetafile() = default;
    bool Empty() const override { return m_bytes.isEmpty() && !m_recorded; }
    // Size in screen pixels: the metafile's frame at the screen's pixels
    // per inch, or the size it was recorded at.
    int Width() const override { return m_width; }
    int Height() const override { return m_height; }
    void Draw(QPainter &painter, const QRectF &target) const override;

    bool Enhanced() const { return m_enhanced; }
    bool Recorded() const { return m_recorded; }
    // The metafile's bytes; a recorded drawing is turned into an EMF
    // holding its rendering at the recorded size.
    QByteArray Bytes() const;

    // The bytes are copied the first time only: a metafile read again
    // from the same bytes shares them.
    bool LoadFromBytes(QByteArrayView bytes, QString *error = nullptr);
    void LoadFromFile(const QString &fileName);  // throws EInvalidGraphic
    bool SaveToFile(const QString &fileName, QString *error = nullptr) const;  // atomic
    void Assign(const TMetafile &other) { *this = other; }
    void Clear();

    // Stream payload: a 4-byte length n, then the n metafile bytes.
    QByteArray WriteData() const;
    bool ReadData(QByteArrayView data, QString *error = nullptr, qsizetype *used = nullptr);

private:
    friend class TMetafileCanvas;
    QByteArray m_bytes;
    bool m_enhanced = false;
    bool m_recorded = false;
    std::shared_ptr<const TRecordedDrawing> m_drawing;
    int m_width = 0;
    int m_height = 0;
};

// Records drawing into a metafile: a painter (and a TCanvas over it) on
// a width x height surface whose commands are kept, not rasterised.
// The drawing is stored in the metafile when the canvas ends or is
// destroyed, replacing what the metafile held.
class TMetafileCanvas {
public:
    TMetafileCanvas(TMetafile &metafile, int width, int height);
    ~TMetafileCanvas();
    TMetafileCanvas(const TMetafileCanvas &) = delete;
    TMetafileCanvas &operator=(const TMetafileCanvas &) = delete;

    QPainter *Painter() { return m_painter.get(); }
    TCanvas &Canvas() { return *m_canvas; }
    void End();

private:
    TMetafile &m_metafile;
    int m_width, m_height;
    std::shared_ptr<TRecordedDrawing> m_drawing;
    std::unique_ptr<QPainter> m_painter;
    std::unique_ptr<TCanvas> m_canvas;
};

// The platform picture: holds nothing, a bitmap, an icon or a metafile.
class TPicture : public TGraphic {
public:
    TPicture() = default;
    TPicture(const TPicture &other) { Assign(other); }
    TPicture &operator=(const TPicture &other)
    {
        if (this != &other)
            Assign(other);
        return *this;
    }

    bool Empty() const override { return !m_graphic || m_graphic->Empty(); }
    int Width() const override { return m_graphic ? m_graphic->Width() : 0; }
    int Height() const override { return m_graphic ? m_graphic->Height() : 0; }
    void Draw(QPainter &painter, const QRectF &target) const override;

    // The held graphic, or nullptr.
    TGraphic *Graphic() const { return m_graphic.get(); }
    bool HasGraphic() const { return m_graphic != nullptr; }
    // The held graphic when it is of that kind, else nullptr.
    TBitmap *Bitmap() const { return dynamic_cast<TBitmap *>(m_graphic.get()); }
    TIcon *Icon() const { return dynamic_cast<TIcon *>(m_graphic.get()); }
    TMetafile *Metafile() const { return dynamic_cast<TMetafile *>(m_graphic.get()); }
    // Replaces whatever is held by an empty bitmap unless a bitmap is held.
    TBitmap &ForceBitmap();

    // Copies (the graphic is duplicated).
    void Assign(const TPicture &other);
    void SetBitmap(const TBitmap &bitmap);
    void SetBitmap(const QImage &image) { SetBitmap(TBitmap(image)); }
    void SetIcon(const TIcon &icon);
    void SetMetafile(const TMetafile &metafile);
    void Clear() { m_graphic.reset(); }

    // Reads a .BMP, .ICO, .WMF or .EMF file (by extension); any other
    // extension or damaged contents throw EInvalidGraphic and leave the
    // picture unchanged.
    void LoadFromFile(const QString &fileName);
    bool SaveToFile(const QString &fileName, QString *error = nullptr) const;

    // Stream payload ("Picture.Data"): the class name as a short string
    // ("TBitmap", "TIcon", "TMetafile"), then the graphic's own payload.
    // Empty when no graphic is held.
    QByteArray WriteData() const;
    // False, with the picture unchanged, when the bytes are damaged.
    bool ReadData(QByteArrayView data, QString *error = nullptr);

    // The class name of the held graphic, empty when none.
    QString ClassName() const;

private:
    std::unique_ptr<TGraphic> m_graphic;
};
