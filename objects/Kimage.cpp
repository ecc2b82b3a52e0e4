/*
 * Implements the picture object of a document page: its stored properties, picture dialog,
 * drawing, printing and menu. Changes to the picture go through HandlePictureChange, whose call to
 * BoundsChanged snaps an auto-sized object to its picture. Paint asks ShownPicture for ready
 * pixels, which DrawPicture renders and one map shares between objects showing the same content at
 * the same size and mirroring; where there are none, Paint calls DrawPicture itself. PrintObject
 * uses DrawPicture for mirrored bitmaps and otherwise gives the report the picture's own data.
 */
#include "objects/Kimage.h"

#include "objects/Kimageb.h"
#include "framework/Kbasepnl.h"
#include "platform/MessageBox.h"
#include "platform/Report.h"
#include "platform/SysUtils.h"
#include "platform/TCanvas.h"

#include <QAction>
#include <QMenu>
#include <QPainter>
#include <map>
#include <tuple>

namespace {

// Bitmaps of the object's size are made only up to this many pixels: the
// bounds come from documents, and a damaged one may claim any size.
constexpr qint64 kMaxObjectBitmapPixels = 4096ll * 4096;

bool objectBitmapFits(int width, int height)
{
    // Widened before multiplying, because a damaged 65536 x 65536 would overflow an int. 4096 x
    // 4096 is just accepted, 4097 x 4096 is not.
    return width > 0 && height > 0 && qint64(width) * height <= kMaxObjectBitmapPixels;
}

} // namespace

const TTypeInfo &TPictureTypeInfo()
{
    static const TTypeInfo info =
        TClassBuilder<TPicture>(QStringLiteral("TPicture"))
            .Binary(
                QStringLiteral("Data"), [](const TPicture &p) { return p.HasGraphic(); },
                [](const TPicture &p) { return p.WriteData(); },
                [](TPicture &p, QByteArrayView bytes) {
                    // Bytes the picture cannot read become a stream error, so a reader learns of
                    // them by exception and not by a return value.
                    if (!p.ReadData(bytes))
                        throw EStreamError(QStringLiteral("Invalid property value"));
                })
            .Build();
    return info;
}

TKImage::TKImage(QObject *owner) : TKGraphicControl(owner)
{
    SetBounds(0, 0, 105, 105);
}

TKImage::~TKImage() = default;

const TTypeInfo &TKImage::StaticTypeInfo()
{
    static const TTypeInfo info =
        TClassBuilder<TKImage>(QStringLiteral("TKImage"))
            .Inherits<TKGraphicControl>(TKGraphicControl::StaticTypeInfo())
            .Boolean(QStringLiteral("AutoSize"), &TKImage::AutoSize, &TKImage::SetAutoSize, false)
            .Enum(QStringLiteral("BorderStyle"), BorderStyleNames(), &TKImage::BorderStyle,
                  &TKImage::SetBorderStyle)
            .Object(
                QStringLiteral("Picture"),
                [](TKImage &o) -> const TPicture * { return &o.m_picture; }, TPictureTypeInfo())
            .Boolean(QStringLiteral("Stretch"), &TKImage::Stretch, &TKImage::SetStretch, true)
            .Boolean(QStringLiteral("Reverse"), &TKImage::Reverse, &TKImage::SetReverse)
            .Boolean(QStringLiteral("Flip"), &TKImage::Flip, &TKImage::SetFlip)
            .Build();
    return info;
}

// --- writers ------------------------------------------------------------------

void TKImage::SetAutoSize(bool value)
{
    // While a document loads, the flag is stored alone. Forcing the opposite value on m_stretch
    // here would make the result depend on the order in which the two properties are read.
    if (IsLoading()) {
        m_autoSize = value;
        return;
    }
    // Returns only when both flags already agree. A document may load both as false;
    // SetAutoSize(false) then still goes on and sets m_stretch to true.
    if (value == m_autoSize && m_stretch == !value)
        return;
    m_autoSize = value;
    m_stretch = !value;
    HandlePictureChange();
    NotifyChanged();
}

void TKImage::SetStretch(bool value)
{
    if (IsLoading()) {
        m_stretch = value;
        return;
    }
    if (value == m_stretch && m_autoSize == !value)
        return;
    // Outside loading the two flags are kept opposite, here as in SetAutoSize.
    m_stretch = value;
    m_autoSize = !value;
    Invalidate();
    // Saved with the document, so it is a change like any other.
    NotifyChanged();
}

void TKImage::SetBorderStyle(TBorderStyle value)
{
    if (value == m_borderStyle)
        return;
    m_borderStyle = value;
    Invalidate();
    NotifyChanged();
}

void TKImage::SetFlip(bool value)
{
    if (value == m_flip)
        return;
    m_flip = value;
    Invalidate();
    NotifyChanged();
}

void TKImage::SetReverse(bool value)
{
    if (value == m_reverse)
        return;
    m_reverse = value;
    Invalidate();
    NotifyChanged();
}

// Copies the picture and refits the object. Unlike the property writers above, it does not call
// NotifyChanged.
void TKImage::SetPicture(const TPicture &picture)
{
    m_picture.Assign(picture);
    HandlePictureChange();
}

void TKImage::HandlePictureChange()
{
    // The bounds have not changed yet; this is called because the auto-size snap is done there.
    BoundsChanged();
    Invalidate();
}

// --- the picture dialog ---------------------------------------------------------

void TKImage::LoadImageFromDisk()
{
    TKImageBrowser browser(DialogParent());
    browser.SetOptions(m_stretch, m_autoSize);
    // Cancelling, or accepting with no file chosen, leaves the object untouched.
    if (TDialogRunner<TKImageBrowser>::Run(browser) != DialogKit::mrOk || browser.FileName().isEmpty())
        return;
    TakeFromBrowser(browser);
}

void TKImage::TakeFromBrowser(const TKImageBrowser &browser)
{
    try {
        m_picture.Assign(browser.PreviewPicture());
        // The flags are set directly, since each setter would overwrite the other flag; this way
        // both are taken as the dialog has them, with a single change notice.
        m_stretch = browser.StretchChecked();
        m_autoSize = browser.AutoSizeChecked();
        HandlePictureChange();
        NotifyChanged();
    } catch (const std::exception &) {
        MessageService().MessageBox(QStringLiteral("Error loading file!"), QStringLiteral("Error"),
                                    MB_OK | MB_ICONERROR);
        // A failed copy leaves the object with no picture, which Paint shows as an outlined white
        // box.
        m_picture.Clear();
        HandlePictureChange();
    }
}

// --- painting and printing --------------------------------------------------------

bool TKImage::MirrorsBitmap() const
{
    // Flip and reverse have no effect on metafiles and icons, which is why UpdatePopupMenu
    // disables the two items for them.
    return m_picture.Bitmap() && (m_flip || m_reverse);
}

void TKImage::DrawPicture(QPainter &painter, int width, int height) const
{
    const QRect box(0, 0, width, height);
    // Only a bitmap covers what lies under it; a metafile (clip art) or an
    // icon lets the page show wherever it draws nothing, as it prints.
    if (m_picture.Bitmap())
        painter.fillRect(box, Qt::white);
    if (m_picture.Empty())
        return;
    // The clip and the mirroring must not reach the border and selection marks that Paint draws
    // afterwards with the same painter.
    painter.save();
    painter.setClipRect(box, Qt::IntersectClip);
    if (MirrorsBitmap()) {
        // The picture's last row (column) lands on the box's first.
        painter.translate(m_reverse ? width : 0, m_flip ? height : 0);
        // The shift has to come before the scale. With a width of 100 and m_reverse set, x lands
        // at 100 - x, so 0 goes to 100 and 100 to 0, inside the box; scaled first, the picture
        // would land left of it, outside the clip.
        painter.scale(m_reverse ? -1 : 1, m_flip ? -1 : 1);
    }
    m_picture.Draw(painter, QRectF(box));
    painter.restore();
}

namespace {
// Pictures at object sizes, shared by the objects that show the same one:
// a page repeating a logo keeps it once. An entry goes once no object
// holds its image any more.
struct TShownEntry {
    QByteArray bytes; // keeps a metafile's bytes, and so its key, alive
    QImage image;
};
std::map<std::tuple<qint64, int, int, bool, bool>, TShownEntry> &shownPictures()
{
    // The map has no lock, so ShownPicture must not run on two threads at once.
    static std::map<std::tuple<qint64, int, int, bool, bool>, TShownEntry> pictures;
    return pictures;
}
} // namespace

// Gives the picture rendered at this size, or a null image when the caller has to draw it
// directly: for a size that does not fit, no picture, an icon, or a metafile whose Recorded() is
// true. The reference is to m_shown or to a shared null image, so a later call may change what it
// shows.
const QImage &TKImage::ShownPicture(int width, int height) const
{
    static const QImage none;
    const TBitmap *bitmap = m_picture.Bitmap();
    const TMetafile *metafile = m_picture.Metafile();
    if (!objectBitmapFits(width, height) || (!bitmap && (!metafile || metafile->Recorded())))
        return none;
    const QByteArray bytes = metafile ? metafile->Bytes() : QByteArray();
    // Identifies the content without comparing pixels. Copies of a QImage that share pixels have
    // the same cacheKey, and changing one gives it a new key. A metafile is known by the address
    // of its bytes, which holds good only while those bytes are kept alive.
    const qint64 content = bitmap ? bitmap->Image().cacheKey() : qint64(quintptr(bytes.constData()));
    const TShownKey key{content, width, height, m_flip, m_reverse};
    // While m_shown shares the entry's image the entry is not swept, so its bytes stay alive and
    // their address cannot pass to another metafile.
    if (key == m_shownKey && !m_shown.isNull())
        return m_shown;
    auto &shared = shownPictures();
    const auto id = std::make_tuple(key.image, key.width, key.height, key.flip, key.reverse);
    if (auto it = shared.find(id); it != shared.end()) {
        m_shown = it->second.image;
    } else {
        // A bitmap needs no alpha, as DrawPicture paints the whole box white first. Other pictures
        // do, and their new image starts with undefined pixels, so it is cleared.
        m_shown = QImage(width, height, bitmap ? QImage::Format_RGB32 : QImage::Format_ARGB32_Premultiplied);
        if (!bitmap)
            m_shown.fill(Qt::transparent);
        {
            QPainter p(&m_shown);
            p.setRenderHint(QPainter::SmoothPixmapTransform);
            DrawPicture(p, width, height);
        }
        // Detached means that the map holds the last reference. An object resized from 100 x 100
        // to 120 x 120 has just let go of its old image, so that entry goes here unless another
        // object still shows it.
        for (auto i = shared.begin(); i != shared.end();)
            i = i->second.image.isDetached() ? shared.erase(i) : std::next(i);
        // Stored after the painting is done: a painter opened on an image that is already shared
        // would first make a copy of its pixels.
        shared[id] = {bytes, m_shown};
    }
    m_shownKey = key;
    return m_shown;
}

void TKImage::Paint()
{
    if (IsPaintSuppressed())
        return;
    TCanvas *canvas = DrawCanvas();
    if (!canvas || !canvas->Painter())
        return;
    const int w = Width(), h = Height();
    QPainter &painter = *canvas->Painter();
    // The ready pixels match the page only when the painter does no more than shift. Under scaling
    // or turning the picture is drawn from its source, at the painter's own resolution.
    const QImage &shown = painter.transform().type() <= QTransform::TxTranslate ? ShownPicture(w, h) : QImage();
    if (!shown.isNull())
        DrawImageInBands(painter, {}, shown);
    else
        DrawPicture(painter, w, h);
    if (m_picture.Empty()) {
        canvas->Pen = TPen{clBlack, psSolid, 1, pmCopy};
        canvas->SetBrush(TBrush{clWhite, bsSolid});
        canvas->Rectangle(0, 0, w, h);
    }
    if (m_borderStyle == bsSingle) {
        canvas->Pen = TPen{clBlack, psSolid, 1, pmCopy};
        // A clear brush, so that the border does not paint over the picture just drawn.
        canvas->SetBrushStyle(bsClear);
        canvas->Rectangle(0, 0, w, h);
    }
    DrawSelectionMarks();
}

void TKImage::PrintObject(TBaseReport &report, double xInch, double yInch)
{
    // The outlined box of an empty object is for the screen; on paper nothing is printed, not even
    // the border.
    if (m_picture.Empty())
        return;
    const TInchRect r = PrintRect(xInch, yInch);
    if (const TBitmap *bitmap = m_picture.Bitmap()) {
        // The rendering is made at the object's size, so that size has to pass the same limit as
        // on the screen.
        if (MirrorsBitmap() && objectBitmapFits(Width(), Height())) {
            // Mirrored as on the screen, at the object's own size.
            QImage mirrored(Width(), Height(), QImage::Format_RGB32);
            {
                QPainter p(&mirrored);
                DrawPicture(p, mirrored.width(), mirrored.height());
            }
            report.StretchDraw(r.X1, r.Y1, r.X2, r.Y2, TBitmap(mirrored));
        } else if (MirrorsBitmap()) {
            // For an object too large for that, the bitmap is mirrored at its own size and the
            // report does the stretching. The arguments are horizontal, then vertical, hence
            // m_reverse before m_flip.
            report.StretchDraw(r.X1, r.Y1, r.X2, r.Y2,
                               TBitmap(bitmap->Image().mirrored(m_reverse, m_flip)));
        } else {
            report.StretchDraw(r.X1, r.Y1, r.X2, r.Y2, *bitmap);
        }
    } else if (const TMetafile *metafile = m_picture.Metafile()) {
        // Handed over as a metafile, not as pixels, with its rectangle converted from inches to
        // device units.
        report.StretchDrawDevice(report.InchRectToDevice(r.X1, r.Y1, r.X2, r.Y2), *metafile);
    } else {
        // An icon read from a document prints as it shows.
        report.StretchDraw(r.X1, r.Y1, r.X2, r.Y2, m_picture);
    }
    if (m_borderStyle == bsSingle) {
        report.SetPen(clBlack, psSolid, 1, pmCopy);
        report.SetBrush(clWhite, bsClear);
        report.Rectangle(r.X1, r.Y1, r.X2, r.Y2);
    }
}

void TKImage::BoundsChanged()
{
    TKGraphicControl::BoundsChanged();
    const int pw = m_picture.Width(), ph = m_picture.Height();
    if (m_autoSize && pw > 0 && ph > 0) {
        // An auto-sized object snaps back to the picture at the page zoom.
        const double zoom = double(Zoom());
        // A 200 x 100 picture at zoom 1.5 makes the object 300 x 150. Since this runs on any
        // change of bounds, a size dragged by hand does not last while auto size is on.
        SetBounds(Left(), Top(), RoundHalfEven(pw * zoom), RoundHalfEven(ph * zoom));
    }
}

// --- the object menu ----------------------------------------------------------

void TKImage::BuildObjectMenu(QMenu *menu)
{
    TKGraphicControl::BuildObjectMenu(menu);
    auto checkable = [this, menu](const QString &caption, auto action) {
        QAction *item = menu->addAction(caption, this, action);
        item->setCheckable(true);
        return item;
    };
    menu->addSeparator();
    menu->addAction(QStringLiteral("Load Image From Disk"), this, [this] { LoadImageFromDisk(); });
    menu->addSeparator();
    m_borderItem = checkable(QStringLiteral("Border"),
                             [this] { SetBorderStyle(m_borderStyle == bsSingle ? bsNone : bsSingle); });
    m_stretchItem = checkable(QStringLiteral("Stretch to Fit"), [this] {
        SetStretch(!m_stretch);
        Invalidate();
    });
    m_autoSizeItem = checkable(QStringLiteral("AutoSize"), [this] {
        SetAutoSize(!m_autoSize);
        Invalidate();
    });
    m_flipItem = checkable(QStringLiteral("Flip"), [this] {
        // Repeats the steps of SetFlip, as the next item does those of SetReverse; a step added to
        // either writer is needed here too.
        m_flip = !m_flip;
        Invalidate();
        NotifyChanged();
    });
    m_reverseItem = checkable(QStringLiteral("Reverse"), [this] {
        m_reverse = !m_reverse;
        Invalidate();
        NotifyChanged();
    });
    UpdatePopupMenu();
}

void TKImage::UpdatePopupMenu()
{
    // The five items are made together in BuildObjectMenu, so this one stands for all of them;
    // before that there is nothing to update.
    if (!m_borderItem)
        return;
    m_borderItem->setChecked(m_borderStyle == bsSingle);
    m_stretchItem->setChecked(m_stretch);
    m_autoSizeItem->setChecked(m_autoSize);
    m_flipItem->setChecked(m_flip);
    m_reverseItem->setChecked(m_reverse);
    const bool bitmap = m_picture.Bitmap() != nullptr;
    m_flipItem->setEnabled(bitmap);
    m_reverseItem->setEnabled(bitmap);
}
