/*
 * Keeps a box of formatted text with frame and background, and renders it through one hidden
 * rich-text control shared by the labels of a form. Loaded has to find that master first, because
 * DrawRichText draws nothing without it. Screen painting, metafiles and printing come down to
 * DrawRichText, which sets the master up anew for the label at hand. An opaque label on a pixel
 * surface is kept as a picture under a key of its inputs, while printing goes through a metafile
 * instead.
 */
#include "objects/Kprichl.h"

#include "framework/Kbasepnl.h"
#include "framework/RtfStream.h"
#include "objects/Kprichle.h"
#include "platform/Hourglass.h"
#include "platform/Report.h"
#include "platform/ScreenInfo.h"
#include "platform/SysUtils.h"
#include "platform/TCanvas.h"
#include "platform/TPicture.h"
#include "platform/WPRichText.h"

#include <QFrame>
#include <QPointer>

#include <QAction>
#include <QMenu>
#include <QPainter>
#include <algorithm>
#include <limits>

namespace {

// Pairs the two hourglass calls through the destructor, so the wait cursor also ends on an early
// return or an exception.
struct HourglassScope {
    HourglassScope() { BeginHourglass(); }
    ~HourglassScope() { EndHourglass(); }
};

QWidget *formOf(QObject *object)
{
    // The walk starts at the object itself, so an owner that is a widget counts too; window() then
    // jumps to the top of its hierarchy.
    for (QObject *o = object; o; o = o->parent())
        if (auto *w = qobject_cast<QWidget *>(o))
            return w->window();
    return nullptr;
}

} // namespace

TWPRichText *MakeMasterRichText(QWidget *form)
{
    // The form becomes the Qt parent and so deletes the master; the name set next is what
    // FindMasterRichText recognises it by.
    auto *master = new TWPRichText(form);
    master->setObjectName(MasterRichTextName);
    master->hide();
    return master;
}

TWPRichText *FindMasterRichText(QObject *owner)
{
    QWidget *form = formOf(owner);
    if (!form)
        return nullptr;
    // Every label of a document asks, and every page object is a child of
    // the form: the master found last stands while it is still the form's
    // and keeps its name, instead of a search through all of them.
    static QPointer<QWidget> lastForm;
    static QPointer<TWPRichText> lastMaster;
    // Only the widget's name is upper-cased, so MasterRichTextName itself has to stay in capitals.
    auto isMaster = [](const TWPRichText *w) { return w->objectName().toUpper() == MasterRichTextName; };
    // Both QPointers turn null when their widget dies, so a new form at an old address cannot
    // match. One form is remembered at a time, and a renamed or moved master fails the test and
    // brings on a new search.
    if (lastForm == form && lastMaster && lastMaster->window() == form && isMaster(lastMaster))
        return lastMaster;
    for (TWPRichText *candidate : form->findChildren<TWPRichText *>())
        if (isMaster(candidate)) {
            lastForm = form;
            lastMaster = candidate;
            return candidate;
        }
    return nullptr;
}

int LabelSizeAt100(int pixels, float zoom)
{
    // Written as a negation so that a NaN zoom is caught along with zero and negative ones.
    if (!(zoom > 0))
        return pixels;
    // At zoom 2 the ratio is 0.5, so 190 pixels become 95.
    const float ratio = 1.0f / zoom;
    // Bounds read from a damaged document may be anything.
    return std::clamp(RoundHalfEven(pixels * double(ratio)), -1000000000, 1000000000);
}

int LabelPageTwips(int pixels, float zoom)
{
    // Needs 64 bits, since the clamped maximum of 1000000000 times 1440 overflows an int. With 96
    // pixels per inch, 95 pixels give 95 * 1440 / 96 = 1425 twips. Multiplying first keeps the
    // precision the division would lose.
    const int64_t twips = int64_t(LabelSizeAt100(pixels, zoom)) * 1440 / ScreenPixelsPerInch();
    return int(std::clamp<int64_t>(twips, 0, std::numeric_limits<int>::max()));
}

TKPRichBaseLabel::TKPRichBaseLabel(QObject *owner) : TKGraphicControl(owner)
{
    SetBounds(0, 0, 190, 33);
}

TKPRichBaseLabel::~TKPRichBaseLabel() = default;

const TTypeInfo &TKPRichBaseLabel::StaticTypeInfo()
{
    static const TTypeInfo info =
        TClassBuilder<TKPRichBaseLabel>(QStringLiteral("TKPRichBaseLabel"))
            .Inherits<TKGraphicControl>(TKGraphicControl::StaticTypeInfo())
            .Object(
                QStringLiteral("RTFText"),
                [](TKPRichBaseLabel &o) -> const TWPRTFTextIo * { return &o.m_text.RtfText(); },
                TWPRTFTextIoTypeInfo())
            .Enum(QStringLiteral("BorderStyle"), BorderStyleNames(), &TKPRichBaseLabel::BorderStyle,
                  &TKPRichBaseLabel::SetBorderStyle)
            .Boolean(QStringLiteral("Transparent"), &TKPRichBaseLabel::Transparent,
                     &TKPRichBaseLabel::SetTransparent)
            .Color(QStringLiteral("BGColor"), &TKPRichBaseLabel::BGColor, &TKPRichBaseLabel::SetBGColor)
            .Build();
    return info;
}

// --- writers ------------------------------------------------------------------

void TKPRichBaseLabel::SetRTFText(const TWPRTFTextIo &text)
{
    if (text == m_text.RtfText())
        return;
    m_text.SetRtfText(text);
    Invalidate();
    NotifyChanged();
}

void TKPRichBaseLabel::SetBGColor(TColor value)
{
    if (value == m_bgColor)
        return;
    m_bgColor = value;
    Invalidate();
    NotifyChanged();
}

void TKPRichBaseLabel::SetTransparent(bool value)
{
    if (value == m_transparent)
        return;
    m_transparent = value;
    Invalidate();
    // Saved with the document, so it is a change like any other.
    if (!IsLoading())
        NotifyChanged();
}

void TKPRichBaseLabel::SetBorderStyle(TBorderStyle value)
{
    if (value == m_borderStyle)
        return;
    m_borderStyle = value;
    Invalidate();
    NotifyChanged();
}

// --- set-up and menu ------------------------------------------------------------

void TKPRichBaseLabel::Loaded()
{
    TKGraphicControl::Loaded();
    // The search begins at the parent, so the label must already hang below a widget of the form
    // when it is loaded.
    m_master = FindMasterRichText(parent());
    if (!m_master)
        throw ENoMasterWPRich(QStringLiteral("No master rich text object found"));
    EditHandler = [this](QObject *) { Edit(); };
}

void TKPRichBaseLabel::BuildObjectMenu(QMenu *menu)
{
    TKGraphicControl::BuildObjectMenu(menu);
    // Without a master the menu keeps just the base's entries, and both item pointers stay null,
    // which is why UpdatePopupMenu tests them.
    if (!m_master)
        return;
    menu->addSeparator();
    m_transparentItem = menu->addAction(QStringLiteral("Transparent"), this,
                                        [this] { SetTransparent(!m_transparent); });
    m_transparentItem->setCheckable(true);
    menu->addAction(QStringLiteral("Background Color"), this, [this] { ChooseBackgroundColor(); });
    m_borderItem = menu->addAction(QStringLiteral("Border"), this, [this] {
        SetBorderStyle(m_borderStyle == bsSingle ? bsNone : bsSingle);
    });
    m_borderItem->setCheckable(true);
    menu->addAction(QStringLiteral("Edit"), this, [this] { Edit(); });
    UpdatePopupMenu();
}

void TKPRichBaseLabel::UpdatePopupMenu()
{
    if (m_transparentItem)
        m_transparentItem->setChecked(m_transparent);
    if (m_borderItem)
        m_borderItem->setChecked(m_borderStyle == bsSingle);
}

void TKPRichBaseLabel::ChooseBackgroundColor()
{
    // SetBGColor is silent when the chosen colour equals the present one, so the explicit notice
    // covers that case. Turning transparency off makes the colour show, as a transparent label
    // fills with a clear brush.
    ChooseBackground(m_bgColor, [this](TColor color) {
        SetBGColor(color);
        NotifyChanged();
        SetTransparent(false);
    });
}

// --- the editor ---------------------------------------------------------------

void TKPRichBaseLabel::Edit()
{
    HourglassScope busy;
    TRichTextLabelEditor editor(DialogParent());
    PrepareEditor(editor);
    // Any result but mrOk leaves the label's text alone, and SetRTFText ignores a text equal to
    // the stored one, so such an OK raises no change notice.
    if (TDialogRunner<TRichTextLabelEditor>::Run(editor) == DialogKit::mrOk)
        SetRTFText(editor.WPRichText1()->GetRtfText());
}

void TKPRichBaseLabel::PrepareEditor(TRichTextLabelEditor &editor) const
{
    TWPRichText *text = editor.WPRichText1();
    text->SetRtfText(m_text.RtfText());
    if (!m_transparent)
        editor.SetPanelColor(m_bgColor);
    // The label's size on the page at the current zoom, plus one pixel.
    editor.WPPanel()->resize(Width() + 1, Height() + 1);
    const float zoom = Zoom();
    text->SetMargins(0, 0, 0, 0);
    text->SetPageSize(LabelPageTwips(Width(), zoom), LabelPageTwips(Height(), zoom));
    // Lines break at the page width, as on the page and on paper.
    text->SetWordWrap(false);
    text->SetZooming(RoundHalfEven(double(zoom) * 100));
}

// --- painting and printing --------------------------------------------------------

void TKPRichBaseLabel::DrawRichText(TCanvas &canvas)
{
    // The pointer is null before Loaded and again once the master is destroyed; then not even
    // background or frame is drawn.
    if (!m_master)
        return;
    const int w = Width(), h = Height();
    const float zoom = Zoom();
    canvas.Pen = TPen{clBlack, psSolid, 1, pmCopy};
    canvas.SetBrush(m_transparent ? TBrush{clWhite, bsClear} : TBrush{m_bgColor, bsSolid});
    canvas.FillRect({0, 0, w, h});
    // Another label may have used the master last, so text, zoom, margins and page are all set
    // before PaintTo. A label 380 pixels wide at zoom 2 gets a page of 190 pixels, 2850 twips at
    // 96 per inch, which the 200 % zoom brings back to 380.
    m_master->SetRtfText(m_text.RtfText());
    m_master->SetZooming(int(zoom * 100));
    m_master->SetMargins(0, 0, 0, 0);
    m_master->SetPageSize(LabelPageTwips(w, zoom), LabelPageTwips(h, zoom));
    // The page is the label at 100 %: lines break at its width whatever
    // the zoom, the same in the editor and on paper.
    m_master->SetWordWrap(false);
    m_master->PaintTo(canvas, {0, 0, w, h});
    // The frame comes last so that the text cannot cover it, and with a clear brush so that the
    // rectangle does not fill over the text.
    if (m_borderStyle == bsSingle) {
        canvas.Pen = TPen{clBlack, psSolid, 1, pmCopy};
        canvas.SetBrushStyle(bsClear);
        canvas.Rectangle(0, 0, w, h);
    }
}

std::optional<TKPRichBaseLabel::TLookKey> TKPRichBaseLabel::lookKey(const QPainter *p) const
{
    // Letters blend into the page otherwise than into a transparent
    // picture: only an opaque label, which covers what lies under it, is
    // kept as pixels.
    if (!m_master || m_transparent || !IsPixelSurface(p, {Width(), Height()}))
        return std::nullopt;
    // Whatever DrawRichText reads has to be in this key and in its handwritten operator==, or a
    // change would leave the old picture on screen.
    return TLookKey{Width(), Height(), Zoom(), m_text.RtfBytes(), m_master.data(), m_bgColor,
                    int(m_borderStyle), int(p->renderHints())};
}

TDrawnLook TKPRichBaseLabel::makeLook(int renderHints)
{
    // Draws from the label's current members, not from the key, so it has to run while the two
    // still agree.
    return DrawLook({Width(), Height()}, {}, renderHints, [&](QPainter &own) {
        TCanvas ownCanvas(&own);
        DrawRichText(ownCanvas);
    });
}

void TKPRichBaseLabel::Paint()
{
    if (IsPaintSuppressed())
        return;
    if (TCanvas *canvas = DrawCanvas()) {
        // No key means drawing straight onto the canvas; otherwise the kept picture is used, with
        // makeLook supplying one when needed.
        if (const auto key = lookKey(canvas->Painter()))
            m_look.Get(*key, [&] { return makeLook(key->renderHints); }).DrawOn(*canvas->Painter());
        else
            DrawRichText(*canvas);
    }
    // Marks stay outside the kept picture, so selecting a label does not alter its key.
    DrawSelectionMarks();
}

std::function<void()> TKPRichBaseLabel::LookWork()
{
    const TCanvas *canvas = DrawCanvas();
    if (IsPaintSuppressed() || !canvas)
        return {};
    // The leading :: picks the free function, which this method's own name would hide. The
    // callback holds a bare this, so the label must outlive the returned work.
    return ::LookWork(m_look, lookKey(canvas->Painter()), [this](const TLookKey &key) {
        return makeLook(key.renderHints);
    });
}

std::unique_ptr<TMetafile> TKPRichBaseLabel::CreateMetafile()
{
    auto metafile = std::make_unique<TMetafile>();
    TMetafileCanvas recorder(*metafile, Width(), Height());
    DrawRichText(recorder.Canvas());
    // Recording is ended before the picture is handed to the caller.
    recorder.End();
    return metafile;
}

void TKPRichBaseLabel::PrintObject(TBaseReport &report, double xInch, double yInch)
{
    // The metafile has the label's pixel size and is stretched to this rectangle in inches, so the
    // scale on paper comes from the rectangle alone.
    const TInchRect r = PrintRect(xInch, yInch);
    const std::unique_ptr<TMetafile> metafile = CreateMetafile();
    report.StretchDraw(r.X1, r.Y1, r.X2, r.Y2, *metafile);
}
