#pragma once

// The rich-text document model shared by the RTF reader, the writer, the
// painter and the editor: a QTextDocument laid out against a fixed
// 96-pixels-per-inch reference, so that a text breaks its lines at the same
// words on the screen at any zoom, in a bitmap and on paper. Pictures are
// text objects carrying their decoded image (or their metafile bytes).

#include <QByteArray>
#include <QImage>
#include <QSizeF>
#include <QTextCharFormat>
#include <QTextFormat>
#include <functional>
#include <memory>

class QPainter;
class QPaintDevice;
class QTextCursor;
class QTextDocument;

// Layout units are pixels of this resolution; 1 twip = 1/15 of one.
constexpr int RtfReferencePPI = 96;
constexpr double TwipsToReference(double twips) { return twips * RtfReferencePPI / 1440.0; }
constexpr double ReferenceToTwips(double px) { return px * 1440.0 / RtfReferencePPI; }

// The text-object type and format properties of an embedded picture.
constexpr int RtfPictureObjectType = QTextFormat::UserObject + 17;
enum RtfPictureProperty : int {
    RtfPictureKindProperty = QTextFormat::UserProperty + 1701,
    RtfPictureImageProperty,   // QImage, for bitmaps
    RtfPictureBytesProperty,   // QByteArray, the metafile for metafiles
    RtfPictureGoalWProperty,   // display width in twips before scaling
    RtfPictureGoalHProperty,
    RtfPictureScaleXProperty,  // percent
    RtfPictureScaleYProperty,
};

enum class TRtfPictureKind : int { Bitmap = 0, WindowsMetafile = 1, EnhancedMetafile = 2 };

// One picture of a document, as read from RTF or inserted by the user.
struct TRtfPicture {
    TRtfPictureKind Kind = TRtfPictureKind::Bitmap;
    QImage Image;        // bitmaps
    QByteArray Bytes;    // metafiles
    int GoalWidth = 0;   // twips; 0 = from the image at 96 PPI
    int GoalHeight = 0;
    int ScaleX = 100;    // percent
    int ScaleY = 100;

    bool IsValid() const;
    // The shown size in twips and in reference pixels.
    QSize SizeTwips() const;
    QSizeF DisplaySize() const;

    QTextCharFormat ToFormat() const;
    static bool IsPicture(const QTextFormat &format);
    static TRtfPicture FromFormat(const QTextFormat &format);
    // A bitmap picture shown at its pixel size at 96 PPI.
    static TRtfPicture FromImage(const QImage &image);
};

// Inserts a picture at the cursor with the cursor's character format.
void InsertRtfPicture(QTextCursor &cursor, const TRtfPicture &picture);

// Metafile pictures are drawn by the program's metafile player
// (PlayMetafile) as vectors, or, when one is registered here, by that
// renderer, which returns an image of exactly `size` pixels or a null image
// when it cannot play the bytes. Bytes that do not play show as a box.
using TMetafileRenderer =
    std::function<QImage(const QByteArray &bytes, bool enhanced, const QSize &size)>;
void SetMetafileRenderer(TMetafileRenderer renderer);
bool HasMetafileRenderer();
// Renders through the registered player (null image without one).
QImage RenderMetafile(const QByteArray &bytes, bool enhanced, const QSize &size);

// The device whose resolution every document is laid out at.
QPaintDevice *RtfReferenceDevice();

// The default character format of new documents: Arial, 10 points.
QTextCharFormat RtfDefaultCharFormat();

// Gives a document the reference layout: no document margin, design
// metrics, RTF's default tab stops, the picture handler. Needed again after
// a document got a new layout (QTextDocument::clone gives one).
void PrepareRtfDocument(QTextDocument &doc);
std::unique_ptr<QTextDocument> NewRtfDocument();
std::unique_ptr<QTextDocument> CloneRtfDocument(const QTextDocument &doc);

// True when the document holds no character and no picture.
bool IsRtfDocumentEmpty(const QTextDocument &doc);

// Lays `doc` out `widthRef` reference pixels wide (no re-layout when the
// width is unchanged) and paints it with its top-left corner at the
// painter's origin, scaled by `scale` device pixels per reference pixel,
// clipped to `heightRef` reference pixels (0 = no height limit).
void PaintRtfDocument(QPainter &painter, QTextDocument &doc, double widthRef, double scale,
                      double heightRef = 0);
