/*
 * Keeps pictures inside a QTextDocument as text objects and paints such documents at any scale
 * from one fixed layout. A picture travels as properties of a character format: ToFormat writes
 * them, InsertRtfPicture hangs them on an object replacement character, and the handler reads them
 * back through FromFormat when the layout asks for a size or a drawing. PrepareRtfDocument has to
 * run on a document's layout before that, since it registers the handler and the reference device.
 * The registered metafile renderer and the cache of its images are shared by the whole program.
 */
#include "platform/RtfDocument.h"

#include "platform/MetafilePlayer.h"

#include <QAbstractTextDocumentLayout>
#include <QHash>
#include <QPainter>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextObjectInterface>
#include <algorithm>
#include <cmath>

namespace {

// A function-local static is built at its first use, so a player can be registered even while
// other statics are still being initialised. An empty function means that none is registered.
TMetafileRenderer &renderer()
{
    static TMetafileRenderer r;
    return r;
}

// Played metafiles by bytes and size: the calendar repaints its cells
// often, and a player is far slower than a blit.
struct MetafileCache {
    struct Entry {
        // Qt shares the data of byte arrays and images implicitly, so an entry holds references
        // and not a second copy of the metafile.
        QByteArray bytes;
        QSize size;
        QImage image;
    };
    QList<Entry> entries;
    QImage find(const QByteArray &bytes, const QSize &size)
    {
        // The size is compared first because it is cheap; the bytes are compared only for entries
        // of that size. A null image means not found, which is why drawObject stores no null
        // image.
        for (const Entry &e : std::as_const(entries))
            if (e.size == size && e.bytes == bytes)
                return e.image;
        return {};
    }
    void add(const QByteArray &bytes, const QSize &size, const QImage &image)
    {
        // At sixteen entries the oldest insertion leaves, however recently it was used, since find
        // does not reorder the list.
        if (entries.size() >= 16)
            entries.removeFirst();
        entries.append({bytes, size, image});
    }
};

MetafileCache &metafileCache()
{
    static MetafileCache c;
    return c;
}

void drawPlaceholder(QPainter &p, const QRectF &r)
{
    p.save();
    // Width 0 is a cosmetic pen: one device pixel wide at every scale of the painter.
    p.setPen(QPen(QColor(128, 128, 128), 0));
    p.setBrush(Qt::NoBrush);
    // Drawn in by one percent so that the right and bottom lines stay inside the picture's
    // rectangle: a width of 200 becomes 198.
    p.drawRect(r.adjusted(0, 0, -0.01 * r.width(), -0.01 * r.height()));
    p.drawLine(r.topLeft(), r.bottomRight());
    p.drawLine(r.topRight(), r.bottomLeft());
    p.restore();
}

// Holds no state of its own and reads the picture from the format at each call, so one instance
// serves all documents.
class PictureHandler : public QObject, public QTextObjectInterface {
    Q_OBJECT
    Q_INTERFACES(QTextObjectInterface)
public:
    QSizeF intrinsicSize(QTextDocument *, int, const QTextFormat &format) override
    {
        return TRtfPicture::FromFormat(format).DisplaySize();
    }

    void drawObject(QPainter *painter, const QRectF &rect, QTextDocument *, int,
                    const QTextFormat &format) override
    {
        const TRtfPicture pic = TRtfPicture::FromFormat(format);
        if (rect.isEmpty())
            return;
        if (pic.Kind == TRtfPictureKind::Bitmap) {
            if (pic.Image.isNull()) {
                drawPlaceholder(*painter, rect);
                return;
            }
            painter->save();
            painter->setRenderHint(QPainter::SmoothPixmapTransform, true);
            painter->drawImage(rect, pic.Image);
            painter->restore();
            return;
        }
        if (!renderer()) {
            // The program's own player draws it as vectors, sharp on paper.
            painter->save();
            // Whatever the metafile draws beyond the picture's rectangle is cut off instead of
            // running over the text around it.
            painter->setClipRect(rect, Qt::IntersectClip);
            const bool played = PlayMetafile(*painter, pic.Bytes, rect);
            painter->restore();
            if (!played)
                drawPlaceholder(*painter, rect);
            return;
        }
        // A registered player renders at the device size of the picture so
        // that it stays sharp on paper.
        const QRectF dev = painter->transform().mapRect(rect);
        // The painter's transform includes the zoom: a picture 100 units wide at a scale of 2 is
        // rendered 200 pixels wide. Above 4096 pixels a side is rendered at 4096 and stretched by
        // drawImage below.
        QSize size(std::clamp(int(std::ceil(dev.width())), 1, 4096),
                   std::clamp(int(std::ceil(dev.height())), 1, 4096));
        QImage img;
        if (renderer()) {
            img = metafileCache().find(pic.Bytes, size);
            if (img.isNull()) {
                // A null result is not cached, so bytes that do not play are tried again at each
                // repaint.
                img = renderer()(pic.Bytes, pic.Kind == TRtfPictureKind::EnhancedMetafile, size);
                if (!img.isNull())
                    metafileCache().add(pic.Bytes, size, img);
            }
        }
        if (img.isNull()) {
            drawPlaceholder(*painter, rect);
            return;
        }
        painter->save();
        painter->setRenderHint(QPainter::SmoothPixmapTransform, true);
        painter->drawImage(rect, img);
        painter->restore();
    }
};

PictureHandler *pictureHandler()
{
    // Deliberately not deleted: layouts refer to the handler without owning it, so it has to
    // outlive the last document.
    static PictureHandler *h = new PictureHandler;
    return h;
}

// Four times the 22-inch cap of the shown size, because the scale is applied later: 126720 twips
// at 25 percent still come to 31680. Negative goals become 0, which reads as no size.
int clampGoal(int v) { return std::clamp(v, 0, 31680 * 4); }

} // namespace

// Tells only that there is data of the picture's kind. Whether metafile bytes can be played shows
// when they are drawn.
bool TRtfPicture::IsValid() const
{
    if (Kind == TRtfPictureKind::Bitmap)
        return !Image.isNull();
    return !Bytes.isEmpty();
}

// Takes the goal size, else the image's pixels at 96 PPI, else the fallback; one missing side
// discards the other too. The scale follows, then the cap. A 200 x 100 pixel image without a goal
// gives 3000 x 1500 twips, and 1500 x 1500 with ScaleX at 50.
QSize TRtfPicture::SizeTwips() const
{
    int w = GoalWidth, h = GoalHeight;
    if ((w <= 0 || h <= 0) && !Image.isNull()) {
        w = int(ReferenceToTwips(Image.width()));
        h = int(ReferenceToTwips(Image.height()));
    }
    if (w <= 0 || h <= 0)
        w = h = 480; // a metafile without a size: a third of an inch
    const double sx = std::clamp(ScaleX, 1, 10000) / 100.0;
    const double sy = std::clamp(ScaleY, 1, 10000) / 100.0;
    // Keep a picture within a 22-inch page whatever the file claims.
    return QSize(std::clamp(int(std::lround(w * sx)), 1, 31680),
                 std::clamp(int(std::lround(h * sy)), 1, 31680));
}

// Follows the same steps as SizeTwips but does not round to whole twips. The two have to change
// together, or the reported and the painted size drift apart.
QSizeF TRtfPicture::DisplaySize() const
{
    double w = GoalWidth, h = GoalHeight;
    if ((w <= 0 || h <= 0) && !Image.isNull()) {
        w = ReferenceToTwips(Image.width());
        h = ReferenceToTwips(Image.height());
    }
    if (w <= 0 || h <= 0)
        w = h = 480;
    w *= std::clamp(ScaleX, 1, 10000) / 100.0;
    h *= std::clamp(ScaleY, 1, 10000) / 100.0;
    return QSizeF(TwipsToReference(std::clamp(w, 1.0, 31680.0)),
                  TwipsToReference(std::clamp(h, 1.0, 31680.0)));
}

// Stores only the payload of the picture's kind; FromFormat then reads the other one as null or
// empty. The scales go in as they are, because both size methods clamp them.
QTextCharFormat TRtfPicture::ToFormat() const
{
    QTextCharFormat f;
    f.setObjectType(RtfPictureObjectType);
    f.setProperty(RtfPictureKindProperty, int(Kind));
    if (Kind == TRtfPictureKind::Bitmap)
        f.setProperty(RtfPictureImageProperty, Image);
    else
        f.setProperty(RtfPictureBytesProperty, Bytes);
    f.setProperty(RtfPictureGoalWProperty, clampGoal(GoalWidth));
    f.setProperty(RtfPictureGoalHProperty, clampGoal(GoalHeight));
    f.setProperty(RtfPictureScaleXProperty, ScaleX);
    f.setProperty(RtfPictureScaleYProperty, ScaleY);
    return f;
}

bool TRtfPicture::IsPicture(const QTextFormat &format)
{
    return format.isCharFormat() && format.objectType() == RtfPictureObjectType;
}

TRtfPicture TRtfPicture::FromFormat(const QTextFormat &format)
{
    TRtfPicture p;
    // A missing property reads as 0, a bitmap, and a number outside the enum is moved to its
    // nearest value.
    p.Kind = TRtfPictureKind(std::clamp(format.intProperty(RtfPictureKindProperty), 0, 2));
    p.Image = format.property(RtfPictureImageProperty).value<QImage>();
    p.Bytes = format.property(RtfPictureBytesProperty).toByteArray();
    p.GoalWidth = format.intProperty(RtfPictureGoalWProperty);
    p.GoalHeight = format.intProperty(RtfPictureGoalHProperty);
    // An absent scale would read as 0, which the size methods raise to 1 percent; 100 keeps such a
    // picture at its full size.
    p.ScaleX = format.hasProperty(RtfPictureScaleXProperty)
                   ? format.intProperty(RtfPictureScaleXProperty) : 100;
    p.ScaleY = format.hasProperty(RtfPictureScaleYProperty)
                   ? format.intProperty(RtfPictureScaleYProperty) : 100;
    return p;
}

TRtfPicture TRtfPicture::FromImage(const QImage &image)
{
    TRtfPicture p;
    p.Kind = TRtfPictureKind::Bitmap;
    p.Image = image;
    // The image's own resolution plays no part: 96 pixels always become 1440 twips, one inch.
    p.GoalWidth = int(ReferenceToTwips(image.width()));
    p.GoalHeight = int(ReferenceToTwips(image.height()));
    return p;
}

void InsertRtfPicture(QTextCursor &cursor, const TRtfPicture &picture)
{
    if (!picture.IsValid())
        return;
    QTextCharFormat f = cursor.charFormat();
    // The picture's properties are laid over the cursor's format, so the font and colour of the
    // surrounding text are kept.
    f.merge(picture.ToFormat());
    cursor.insertText(QString(QChar::ObjectReplacementCharacter), f);
}

void SetMetafileRenderer(TMetafileRenderer r)
{
    renderer() = std::move(r);
    // Entries are found by bytes and size alone, so images from the former renderer would
    // otherwise be served as the new one's.
    metafileCache().entries.clear();
}

bool HasMetafileRenderer() { return bool(renderer()); }

QImage RenderMetafile(const QByteArray &bytes, bool enhanced, const QSize &size)
{
    if (!renderer() || size.isEmpty())
        return {};
    // Goes straight to the renderer, without the cache that drawObject uses.
    return renderer()(bytes, enhanced, size);
}

QPaintDevice *RtfReferenceDevice()
{
    static QImage *device = [] {
        // One pixel is enough: the layout only reads the resolution from this image. It is not
        // deleted, because prepared layouts keep pointing to it.
        auto *img = new QImage(1, 1, QImage::Format_RGB32);
        // 96 dots per inch exactly: logicalDpi rounds dots per metre back.
        img->setDotsPerMeterX(3780);
        // 3780 x 0.0254 is 96.01, which rounds to 96.
        img->setDotsPerMeterY(3780);
        return img;
    }();
    return device;
}

QTextCharFormat RtfDefaultCharFormat()
{
    QTextCharFormat f;
    f.setFontFamilies({QStringLiteral("Arial")});
    f.setFontPointSize(10);
    return f;
}

void PrepareRtfDocument(QTextDocument &doc)
{
    doc.setDocumentMargin(0);
    doc.setUseDesignMetrics(true);
    QFont font = RtfDefaultCharFormat().font();
    font.setKerning(false);
    // Hinting would fit the glyph widths to the pixels of one size, and lines would then break at
    // other words at another zoom.
    font.setHintingPreference(QFont::PreferNoHinting);
    doc.setDefaultFont(font);
    QTextOption opt = doc.defaultTextOption();
    opt.setTabStopDistance(TwipsToReference(720)); // RTF's default \deftab
    opt.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    opt.setUseDesignMetrics(true);
    doc.setDefaultTextOption(opt);
    // Asking for the layout creates one if the document has none. The device and the handler
    // belong to the layout and not to the document, so they are lost when the layout is replaced.
    QAbstractTextDocumentLayout *layout = doc.documentLayout();
    layout->setPaintDevice(RtfReferenceDevice());
    layout->registerHandler(RtfPictureObjectType, pictureHandler());
}

std::unique_ptr<QTextDocument> NewRtfDocument()
{
    auto doc = std::make_unique<QTextDocument>();
    // Without undo, filling the document by code records no steps.
    doc->setUndoRedoEnabled(false);
    PrepareRtfDocument(*doc);
    return doc;
}

std::unique_ptr<QTextDocument> CloneRtfDocument(const QTextDocument &doc)
{
    std::unique_ptr<QTextDocument> copy(doc.clone());
    copy->setUndoRedoEnabled(false);
    PrepareRtfDocument(*copy);
    return copy;
}

bool IsRtfDocumentEmpty(const QTextDocument &doc)
{
    // One block without characters: nothing typed, no picture.
    return doc.blockCount() <= 1 && doc.firstBlock().length() <= 1;
}

void PaintRtfDocument(QPainter &painter, QTextDocument &doc, double widthRef, double scale,
                      double heightRef)
{
    if (scale <= 0 || widthRef <= 0)
        return;
    // Setting the width lays the whole text out again, so differences as small as rounding errors
    // are ignored.
    if (std::abs(doc.textWidth() - widthRef) > 1e-6)
        doc.setTextWidth(widthRef);
    painter.save();
    painter.scale(scale, scale);
    QAbstractTextDocumentLayout::PaintContext ctx;
    const double h = heightRef > 0 ? heightRef : doc.size().height();
    // This clip lets the layout pass over blocks outside it; the painter's clip below cuts a line
    // that straddles the edge.
    ctx.clip = QRectF(0, 0, widthRef, h);
    painter.setClipRect(ctx.clip, Qt::IntersectClip);
    // Text without a colour of its own takes this one, so it stays black whatever palette the
    // application uses.
    ctx.palette.setColor(QPalette::Text, Qt::black);
    doc.documentLayout()->draw(&painter, ctx);
    painter.restore();
}

#include "RtfDocument.moc"
