/*
 * Draws one caption in any of four right-angle turns, with a shadow and a highlight copy beneath
 * it and an optional ground and border. The setters store a value and, where it affects geometry,
 * mark the layout dirty; CalculateLayout later measures the text, may resize the label, and fills
 * the rectangles and points that DrawLabel reads. Paint, LookWork and PrintObject all lay out
 * before they draw. An opaque label on a pixel surface is painted from a kept picture, found by a
 * key of everything that shapes it, while other labels are drawn afresh. BoundsChanged marks the
 * layout dirty, so the size and the layout influence each other.
 */
#include "objects/Kpbasel.h"

#include "framework/Kbasepnl.h"
#include "objects/Kf3d.h"
#include "platform/DialogKit.h"
#include "platform/FontDialog.h"
#include "platform/Report.h"
#include "platform/TCanvas.h"
#include "platform/TPicture.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QPainter>
#include <algorithm>

namespace {

// Depths beyond this many pixels only push the copies off the label; they
// are held to it for the arithmetic so that no file value overflows it.
constexpr int kDepthLimit = 1000;

// A depth of 5000 counts as 1000 and -5000 as -1000; a negative depth reverses the direction.
int limitedDepth(int depth)
{
    return std::clamp(depth, -kDepthLimit, kDepthLimit);
}

// In these two turns the text runs along the height, so width and height swap roles in the layout.
bool isUpright(int angle)
{
    return angle == 90 || angle == 270;
}

// Trunc(1.2 x v), exactly: 6v / 5 truncated towards zero.
int64_t sixFifths(int64_t v)
{
    // For 17 this is 102 / 5 = 20, where 1.2 x 17 is 20.4.
    return v * 6 / 5;
}

// 1.2 x v < limit, exactly.
bool sixFifthsBelow(int64_t v, int64_t limit)
{
    // Both sides are multiplied by 5 to avoid fractions: 17 is below 21 because 102 < 105, but not
    // below 20 because 102 > 100.
    return v * 6 < limit * 5;
}

int toSize(int64_t v)
{
    // Holds the size between 1 and 16777216, so the cast to int cannot overflow.
    return int(std::clamp<int64_t>(v, 1, 1 << 24));
}

// The painter's clip and transform as they were, whatever happens between.
class PainterState {
public:
    // Accepts null and then does nothing. The destructor restores the painter on every way out,
    // exceptions included.
    explicit PainterState(QPainter *p) : m_p(p)
    {
        if (m_p)
            m_p->save();
    }
    ~PainterState()
    {
        if (m_p)
            m_p->restore();
    }
    // A copy would restore the same painter a second time.
    PainterState(const PainterState &) = delete;
    PainterState &operator=(const PainterState &) = delete;

private:
    QPainter *m_p;
};

} // namespace

// Gives the offset for unturned text, with y growing downwards: sdDownRight at depth 3 is (3, 3).
// sdNone and unknown values give no offset.
QPoint ShadowOffsetOf(TShadowDirection direction, int depth)
{
    const int d = limitedDepth(depth);
    switch (direction) {
    case sdRight: return {d, 0};
    case sdLeft: return {-d, 0};
    case sdDownRight: return {d, d};
    case sdDownLeft: return {-d, d};
    case sdDown: return {0, d};
    default: return {0, 0};
    }
}

// The counterpart for highlights, which go up where shadows go down: hdUpLeft at depth 2 is (-2,
// -2).
QPoint HighlightOffsetOf(THighlightDirection direction, int depth)
{
    const int d = limitedDepth(depth);
    switch (direction) {
    case hdright: return {d, 0};
    case hdLeft: return {-d, 0};
    case hdUpRight: return {d, -d};
    case hdUpLeft: return {-d, -d};
    case hdUp: return {0, -d};
    default: return {0, 0};
    }
}

TKBaseLabel::TKBaseLabel(QObject *owner) : TKGraphicControl(owner)
{
    // Whatever changes the font changes the measured text.
    auto notify = Font().OnChange;
    // The handler found in place is kept and called after the flag is set, so whatever it starts
    // already sees the layout as out of date.
    Font().OnChange = [this, notify] {
        m_layoutDirty = true;
        if (notify)
            notify();
    };
    // Stored directly, since SetCaption would report a change on an object still being built.
    m_caption = QStringLiteral("Text");
    Font().SetColor(clBlack);
    Font().SetName(QStringLiteral("Arial"));
    Font().SetSize(10);
    // Called from a constructor, this runs the version of this class even when a derived label is
    // being made.
    SetBounds(Left(), Top(), 142, 33);
    m_layoutDirty = true;
}

TKBaseLabel::~TKBaseLabel() = default;

const TTypeInfo &TKBaseLabel::StaticTypeInfo()
{
    using L = TKBaseLabel;
    // Built once, on first use, and shared by all labels afterwards.
    static const TTypeInfo info =
        TClassBuilder<L>(QStringLiteral("TKBaseLabel"))
            .Inherits<TKGraphicControl>(TKGraphicControl::StaticTypeInfo())
            .Enum(QStringLiteral("Alignment"),
                  {QStringLiteral("taLeftJustify"), QStringLiteral("taRightJustify"), QStringLiteral("taCenter")},
                  &L::Alignment, &L::SetAlignment, int64_t(taLeftJustify))
            .Integer(QStringLiteral("DepthHighlight"), &L::DepthHighlight, &L::SetDepthHighlight, 0)
            .Integer(QStringLiteral("DepthShadow"), &L::DepthShadow, &L::SetDepthShadow, 0)
            .Enum(QStringLiteral("DirectionHighlight"),
                  {QStringLiteral("hdNone"), QStringLiteral("hdright"), QStringLiteral("hdLeft"),
                   QStringLiteral("hdUpRight"), QStringLiteral("hdUpLeft"), QStringLiteral("hdUp")},
                  &L::DirectionHighlight, &L::SetDirectionHighlight, int64_t(hdUpLeft))
            .Enum(QStringLiteral("DirectionShadow"),
                  {QStringLiteral("sdNone"), QStringLiteral("sdRight"), QStringLiteral("sdLeft"),
                   QStringLiteral("sdDownRight"), QStringLiteral("sdDownLeft"), QStringLiteral("sdDown")},
                  &L::DirectionShadow, &L::SetDirectionShadow, int64_t(sdDownRight))
            .Color(QStringLiteral("colorHighlight"), &L::ColorHighlight, &L::SetColorHighlight, 0xFFFF00)
            .Color(QStringLiteral("colorShadow"), &L::ColorShadow, &L::SetColorShadow, 0x808080)
            .Integer(QStringLiteral("Angle"), &L::Angle, &L::SetAngle, 0)
            // Written even when empty: read back, a missing caption would
            // be the constructor's "Text".
            .String(QStringLiteral("Caption"), &L::Caption, &L::SetCaption)
            .WrittenWhenEmpty()
            .Object(QStringLiteral("Font"), [](L &l) { return &l.Font(); }, TFontTypeInfo())
            .Boolean(QStringLiteral("Transparent"), &L::Transparent, &L::SetTransparent)
            .Color(QStringLiteral("BackColor"), &L::BackColor, &L::SetBackColor)
            .Enum(QStringLiteral("BorderStyle"), {QStringLiteral("bsNone"), QStringLiteral("bsSingle")},
                  &L::BorderStyle, &L::SetBorderStyle)
            .Build();
    return info;
}

// --- writers ------------------------------------------------------------------

void TKBaseLabel::changed()
{
    // The label is repainted in either case, but values arriving while it is loading are not
    // reported as changes.
    Invalidate();
    if (!IsLoading())
        NotifyChanged();
}

// For properties that move or resize the text. The flag is set before the repaint is asked for;
// colours, ground and border use changed() alone, as they leave the measurements valid.
void TKBaseLabel::layoutChanged()
{
    m_layoutDirty = true;
    changed();
}

// The value takes effect only at angle 0; CalculateLayout ignores it for turned text.
void TKBaseLabel::SetAlignment(TAlignment value)
{
    if (value == m_alignment)
        return;
    m_alignment = value;
    layoutChanged();
}

void TKBaseLabel::SetDepthHighlight(int value)
{
    if (value == m_depthHighlight)
        return;
    // The depth is kept as given and only the offset derived from it is limited, so a large value
    // is still saved unchanged. The offset has to be renewed before the next layout reads it.
    m_depthHighlight = value;
    updateHighlightOffset();
    layoutChanged();
}

void TKBaseLabel::SetDepthShadow(int value)
{
    if (value == m_depthShadow)
        return;
    m_depthShadow = value;
    updateShadowOffset();
    layoutChanged();
}

void TKBaseLabel::SetDirectionHighlight(THighlightDirection value)
{
    if (value == m_directionHighlight)
        return;
    m_directionHighlight = value;
    // The offset depends on direction and depth together, so both setters renew it; hdNone brings
    // it to zero.
    updateHighlightOffset();
    layoutChanged();
}

void TKBaseLabel::SetDirectionShadow(TShadowDirection value)
{
    if (value == m_directionShadow)
        return;
    m_directionShadow = value;
    updateShadowOffset();
    layoutChanged();
}

void TKBaseLabel::SetColorHighlight(TColor value)
{
    if (value == m_colorHighlight)
        return;
    m_colorHighlight = value;
    // No new layout is needed. The colour is part of the look key, so a kept picture in the old
    // colour is not used again.
    changed();
}

void TKBaseLabel::SetColorShadow(TColor value)
{
    if (value == m_colorShadow)
        return;
    m_colorShadow = value;
    changed();
}

void TKBaseLabel::SetAngle(int value)
{
    // Angles other than the four right-angle turns are ignored, and the old one stays.
    if ((value != 0 && value != 90 && value != 180 && value != 270) || value == m_angle)
        return;
    // The old size is read before the angle changes, since a layout made along the way could
    // resize the label.
    const int oldWidth = Width();
    const int oldHeight = Height();
    m_angle = value;
    m_layoutDirty = true;
    if (value != 0)
        SetAlignment(taLeftJustify);
    // A label read from a file already has the size it was saved with.
    if (!IsLoading()) {
        // Swaps only when the shape does not suit the new angle. A label of 142 x 33 becomes 33 x
        // 142 at 90 degrees and returns to 142 x 33 at 0, while going from 0 to 180 leaves it
        // alone.
        const bool swap = isUpright(value) ? oldWidth > oldHeight : oldHeight > oldWidth;
        if (swap)
            SetBounds(Left(), Top(), oldHeight, oldWidth);
    }
    changed();
}

void TKBaseLabel::SetCaption(const QString &value)
{
    if (value == m_caption)
        return;
    m_caption = value;
    layoutChanged();
}

void TKBaseLabel::SetTransparent(bool value)
{
    if (value == m_transparent)
        return;
    // Besides the ground, this decides how the label is painted: a transparent one is not kept as
    // pixels.
    m_transparent = value;
    changed();
}

void TKBaseLabel::SetBackColor(TColor value)
{
    if (value == m_backColor)
        return;
    m_backColor = value;
    changed();
}

void TKBaseLabel::SetBorderStyle(TBorderStyle value)
{
    if (value == m_borderStyle)
        return;
    m_borderStyle = value;
    changed();
}

// Both sides are at least 1, so a zero or negative size never reaches the base class from here.
void TKBaseLabel::SetBounds(int left, int top, int width, int height)
{
    TKGraphicControl::SetBounds(left, top, std::max(width, 1), std::max(height, 1));
}

void TKBaseLabel::updateShadowOffset()
{
    // The offset is kept for unturned text; CalculateLayout turns it with the angle.
    m_shadowOffset = ShadowOffsetOf(m_directionShadow, m_depthShadow);
}

void TKBaseLabel::updateHighlightOffset()
{
    m_highlightOffset = HighlightOffsetOf(m_directionHighlight, m_depthHighlight);
}

// --- layout -------------------------------------------------------------------

TFont TKBaseLabel::ZoomedFont() const
{
    // Scales a copy from the unzoomed size, so repeated zooming adds up no rounding errors. The
    // result is cut to a whole number: size 10 at zoom 1.25 gives 12.
    TFont font(Font());
    if (Zoom() != 1.0f)
        font.SetSize(int(double(Font().Size()) * double(Zoom())));
    return font;
}

void TKBaseLabel::CalculateLayout()
{
    // Returning at once when nothing changed lets every drawing path call this freely.
    if (!m_layoutDirty)
        return;
    // Measured on a canvas of the label's own: the metrics of an unturned
    // font are those of the turned one along its own axes.
    TCanvas own(nullptr);
    own.Font = ZoomedFont();
    const TTextMetric tm = own.TextMetrics();
    const int th = tm.Height + tm.InternalLeading + tm.ExternalLeading;
    // The added blank leaves a little room at the end and gives even an empty caption some width.
    const int tw = own.TextWidth(m_caption + QLatin1Char(' '));
    m_textHeight = th;
    m_textWidth = tw;

    const int sx = m_shadowOffset.x(), sy = m_shadowOffset.y();
    const int hx = m_highlightOffset.x(), hy = m_highlightOffset.y();
    // Moves the text right and down just far enough for copies that lie to its left or above it.
    // With a shadow at (3, 3) and a highlight at (-2, -2) the origin is (2, 2).
    m_textOrigin = QPoint(std::max({-sx, -hx, 0}), std::max({-sy, -hy, 0}));
    const int ox = m_textOrigin.x(), oy = m_textOrigin.y();
    // The line height plus the shadow's reach downwards and the highlight's upwards: 20 with the
    // offsets 3 and -2 needs 25.
    const int64_t l = int64_t(th) + sy - hy;

    // The size clamp; 1.2 x v is taken exactly (6v / 5).
    int64_t w = Width(), h = Height();
    if (!isUpright(m_angle)) {
        // Upside-down text may take at most twice its own width.
        if (m_angle == 180 && 2 * int64_t(tw) < w)
            w = 2 * int64_t(tw);
        // So small a width counts as not set and is replaced by the text's width.
        if (w <= 5)
            w = tw;
        // Keeps the height between l and 1.2 x l. With l = 25, a height of 33 becomes 30 and one
        // of 20 becomes 25, while 28 stays.
        if (sixFifthsBelow(l, h))
            h = sixFifths(l);
        if (h < l)
            h = l;
    } else {
        // The same limits with the sides swapped: l bounds the width, and the text's width caps
        // the height. With tw = 100, a height of 142 becomes 120.
        if (sixFifthsBelow(tw, h))
            h = sixFifths(tw);
        if (h < 5)
            h = tw;
        if (sixFifthsBelow(l, w))
            w = sixFifths(l);
        if (w < l)
            w = l;
    }
    SetBounds(Left(), Top(), toSize(w), toSize(h));
    // Read back rather than taken from w and h, because SetBounds has the last word on the size.
    const int width = Width(), height = Height();

    // For upright text the origin's x and y change places, and the line height lies across the
    // label's width.
    TRect face = isUpright(m_angle) ? TRect{oy, ox, oy + th, height - oy}
                                    : TRect{ox, oy, width, oy + th};
    // The edges are counted as part of the rectangle, hence the added 1.
    const int fw = face.Right - face.Left + 1;
    const int fh = face.Bottom - face.Top + 1;
    auto moved = [](TRect r, int dx, int dy) {
        return TRect{r.Left + dx, r.Top + dy, r.Right + dx, r.Bottom + dy};
    };
    // Text at 90 degrees reads upwards, so its rectangle is pushed to the lower edge. With a
    // height of 120, an origin of (2, 2) and hx = -2, the rows 2 to 118 move by 120 - 117 - 2 = 1
    // to 3 to 119.
    if (m_angle == 90)
        face = moved(face, 0, height - fh + hx);
    else if (m_angle == 180)
        face = moved(face, width - fw - sy, 0);
    // A copy's offset turns with the text.
    auto turned = [this](QPoint o) {
        // At 90 degrees the text's right is up and its down is right, so an offset of (3, 1)
        // becomes (1, -3).
        switch (m_angle) {
        case 90: return QPoint(o.y(), -o.x());
        case 180: return QPoint(-o.x(), -o.y());
        case 270: return QPoint(-o.y(), o.x());
        default: return o;
        }
    };
    const QPoint st = turned(m_shadowOffset), ht = turned(m_highlightOffset);
    m_faceRect = face;
    m_shadowRect = moved(face, st.x(), st.y());
    m_highlightRect = moved(face, ht.x(), ht.y());
    // The corner where the first letter's top left lies after turning, from which the text is
    // drawn.
    auto reference = [this](const TRect &r) {
        switch (m_angle) {
        case 90: return QPoint(r.Left, r.Bottom);
        case 180: return QPoint(r.Right, r.Bottom);
        case 270: return QPoint(r.Right, r.Top);
        default: return QPoint(r.Left, r.Top);
        }
    };
    m_facePoint = reference(m_faceRect);
    m_shadowPoint = reference(m_shadowRect);
    m_highlightPoint = reference(m_highlightRect);

    // With the face from 2 to 142 and tw = 60, right alignment starts at 142 - 60 = 82 and
    // centring at 70 - 30 = 40. Text wider than the face can start at a negative x and is then
    // clipped. The copies keep their distance from the new start.
    if (m_angle == 0) {
        int x = m_faceRect.Left;
        if (m_alignment == taRightJustify)
            x = m_faceRect.Right - tw;
        else if (m_alignment == taCenter)
            x = (m_faceRect.Right - m_faceRect.Left) / 2 - tw / 2;
        m_facePoint.setX(x);
        m_highlightPoint.setX(x + hx);
        m_shadowPoint.setX(x + sx);
    }
    // Cleared last, since the resize above may set it again through BoundsChanged.
    m_layoutDirty = false;
}

// --- drawing ------------------------------------------------------------------

void TKBaseLabel::DrawLabel(TCanvas &canvas)
{
    // May resize the label, so it comes before the clip and the ground, which use its size.
    CalculateLayout();
    // Like any control, the label draws only inside its own bounds.
    const PainterState state(canvas.Painter());
    canvas.IntersectClipRect({0, 0, Width(), Height()});
    if (!m_transparent) {
        // Without a pen the ground gets no outline; the border is drawn separately at the end.
        canvas.Pen.Style = psClear;
        canvas.SetBrush({m_backColor, bsSolid, nullptr});
        canvas.Rectangle(0, 0, Width(), Height());
    }
    canvas.Font = ZoomedFont();
    // The escapement counts in tenths of a degree, so 90 becomes 900.
    canvas.SetFontEscapement(m_angle * 10);
    // A clear brush keeps each text from painting a ground of its own over what lies beneath it.
    canvas.SetBrushStyle(bsClear);
    // Shadow, highlight and face are drawn in this order so that the face ends on top. A negative
    // depth draws no copy, although its offset still counts in the layout.
    if (m_depthShadow > 0 && m_directionShadow != sdNone) {
        canvas.Font.SetColor(m_colorShadow);
        canvas.TextRect(m_shadowRect, m_shadowPoint.x(), m_shadowPoint.y(), m_caption);
    }
    if (m_depthHighlight > 0 && m_directionHighlight != hdNone) {
        canvas.Font.SetColor(m_colorHighlight);
        canvas.TextRect(m_highlightRect, m_highlightPoint.x(), m_highlightPoint.y(), m_caption);
    }
    canvas.Font.SetColor(Font().Color());
    canvas.TextRect(m_faceRect, m_facePoint.x(), m_facePoint.y(), m_caption);
    // Resets the canvas for its next user; PainterState restores only the painter.
    canvas.SetFontEscapement(0);
    if (m_borderStyle == bsSingle) {
        canvas.Pen = TPen{clBlack, psSolid, 1, pmCopy};
        canvas.SetBrushStyle(bsClear);
        canvas.Rectangle(0, 0, Width(), Height());
    }
}

// Enlarges an unturned label to hold its text and never shrinks it. It starts from the rectangles
// of the last layout, so CalculateLayout has to have run for the current text.
void TKBaseLabel::GrowToFit()
{
    if (m_angle != 0)
        return;
    // The copy lying furthest right and the one lying furthest down decide: left edges of 2, 5 and
    // 0 give 5.
    const int x0 = std::max({m_faceRect.Left, m_shadowRect.Left, m_highlightRect.Left});
    const int y0 = std::max({m_faceRect.Top, m_shadowRect.Top, m_highlightRect.Top});
    TCanvas own(nullptr);
    own.Font = ZoomedFont();
    // Five blanks leave more room at the end than the single one in the layout.
    const int64_t wantWidth = int64_t(x0) + own.TextWidth(m_caption + QStringLiteral("     "));
    const int64_t wantHeight = int64_t(y0) + own.TextHeight(m_caption);
    const int64_t w = std::max<int64_t>(Width(), wantWidth);
    const int64_t h = std::max<int64_t>(Height(), wantHeight);
    SetBounds(Left(), Top(), toSize(w), toSize(h));
    m_layoutDirty = true;
    Invalidate();
}

std::optional<TKBaseLabel::TLookKey> TKBaseLabel::layOutForLook(TCanvas &canvas)
{
    // So small a label is laid out again even if nothing changed, giving the size rules another
    // chance to enlarge it.
    if (Width() < 5 || Height() < 5)
        m_layoutDirty = true;
    // The layout may resize the label: the look is of the size it leaves.
    CalculateLayout();
    // Lettering blends into the page otherwise than into a transparent
    // picture: only an opaque label, which covers what lies under it, is
    // kept as pixels.
    const QPainter *p = canvas.Painter();
    if (m_transparent || !IsPixelSurface(p, {Width(), Height()}))
        return std::nullopt;
    // Holds what DrawLabel draws from, including the laid-out rectangles and points. A new
    // property that alters the drawing has to be added here, or the kept picture would go on
    // showing its old value.
    const TFont &f = Font();
    return TLookKey{Width(), Height(), Zoom(), m_caption, f.Name(), f.Height(), f.Size(), int(f.Style()),
                    f.Color(), int(f.Pitch()), int(f.CharSet()), f.PixelsPerInch(), int(m_alignment),
                    m_angle, m_depthShadow, int(m_directionShadow), m_depthHighlight,
                    int(m_directionHighlight), m_colorShadow, m_colorHighlight, m_backColor,
                    int(m_borderStyle), m_faceRect, m_shadowRect, m_highlightRect, m_facePoint,
                    m_shadowPoint, m_highlightPoint, int(p->renderHints())};
}

// Runs the ordinary DrawLabel on a picture of the label's size, with the page's render hints, so
// kept and direct drawing share one path.
TDrawnLook TKBaseLabel::makeLook(int renderHints)
{
    return DrawLook({Width(), Height()}, {}, renderHints, [&](QPainter &own) {
        TCanvas ownCanvas(&own);
        DrawLabel(ownCanvas);
    });
}

void TKBaseLabel::Paint()
{
    if (IsPaintSuppressed() || !DrawCanvas())
        return;
    TCanvas &canvas = *DrawCanvas();
    // A key means the look is taken from m_look, where makeLook supplies the picture when it is
    // needed; no key means drawing straight onto the page.
    if (const auto key = layOutForLook(canvas))
        m_look.Get(*key, [&] { return makeLook(key->renderHints); }).DrawOn(*canvas.Painter());
    else
        DrawLabel(canvas);
    // Drawn on the page after the look and not into it, so the key needs no selection state.
    DrawSelectionMarks();
}

std::function<void()> TKBaseLabel::LookWork()
{
    if (IsPaintSuppressed() || !DrawCanvas())
        return {};
    // The maker holds a plain pointer to this label, so the work must not run once the label is
    // gone.
    return ::LookWork(m_look, layOutForLook(*DrawCanvas()), [this](const TLookKey &key) {
        return makeLook(key.renderHints);
    });
}

void TKBaseLabel::BoundsChanged()
{
    TKGraphicControl::BoundsChanged();
    // The size limits and the alignment depend on the bounds, so a new size needs a new layout.
    m_layoutDirty = true;
}

void TKBaseLabel::PrintObject(TBaseReport &report, double xInch, double yInch)
{
    // Laid out first, so that the picture has the size it is printed at.
    CalculateLayout();
    const TInchRect r = PrintRect(xInch, yInch);
    TMetafile metafile;
    {
        // The inner block ends the recording before the metafile is drawn on the report.
        TMetafileCanvas recorder(metafile, Width(), Height());
        DrawLabel(recorder.Canvas());
    }
    report.StretchDraw(r.X1, r.Y1, r.X2, r.Y2, metafile);
}

// --- menu and commands ----------------------------------------------------------

void TKBaseLabel::BuildObjectMenu(QMenu *menu)
{
    TKGraphicControl::BuildObjectMenu(menu);
    menu->addSeparator();
    menu->addAction(QStringLiteral("Font"), this, [this] { ChooseFont(); });
    menu->addAction(QStringLiteral("3D Effects"), this, [this] { Show3DEffects(); });
    QMenu *alignment = menu->addMenu(QStringLiteral("Alignment"));
    auto alignItem = [this, alignment](const QString &caption, TAlignment value) {
        QAction *item = alignment->addAction(caption, this, [this, value] {
            SetAlignment(value);
            NotifyChanged();
        });
        // Qt flips the tick of a checkable item on a click, even if the value stays the same;
        // UpdatePopupMenu sets the ticks from the real state again.
        item->setCheckable(true);
        return item;
    };
    m_leftItem = alignItem(QStringLiteral("Left"), taLeftJustify);
    m_centerItem = alignItem(QStringLiteral("Center"), taCenter);
    m_rightItem = alignItem(QStringLiteral("Right"), taRightJustify);
    m_transparentItem = menu->addAction(QStringLiteral("Transparent"), this, [this] { ToggleTransparent(); });
    m_transparentItem->setCheckable(true);
    menu->addAction(QStringLiteral("Background Color"), this, [this] { ChooseBackColor(); });
    m_borderItem = menu->addAction(QStringLiteral("Border"), this, [this] { ToggleBorder(); });
    m_borderItem->setCheckable(true);
    m_borderItem->setChecked(m_borderStyle == bsSingle);
}

// Kept apart from BuildObjectMenu, so a label has rotation items only where this is called.
void TKBaseLabel::AddRotationMenu(QMenu *menu)
{
    m_hasRotationMenu = true;
    menu->addSeparator();
    QMenu *rotation = menu->addMenu(QStringLiteral("Rotation"));
    const QString captions[4] = {QStringLiteral("No Rotation"), QStringLiteral("90 Degrees"),
                                 QStringLiteral("180 Degrees"), QStringLiteral("270 Degrees")};
    for (int i = 0; i < 4; ++i) {
        // The position gives the angle, 0 to 270 in steps of 90, and UpdatePopupMenu relies on the
        // same rule for its ticks.
        const int angle = i * 90;
        m_rotationItems[i] = rotation->addAction(captions[i], this, [this, angle] { SetAngle(angle); });
        m_rotationItems[i]->setCheckable(true);
    }
}

// Compares the whole caption and returns the first match, or null when there is no menu or no such
// item.
QAction *TKBaseLabel::MenuItem(const QString &caption)
{
    QMenu *menu = ObjectMenu();
    if (!menu)
        return nullptr;
    // Submenus and their items are the menu's children too.
    for (QAction *a : menu->findChildren<QAction *>())
        if (a->text() == caption)
            return a;
    return nullptr;
}

void TKBaseLabel::UpdatePopupMenu()
{
    TKGraphicControl::UpdatePopupMenu();
    if (m_borderItem)
        m_borderItem->setChecked(m_borderStyle == bsSingle);
    // The three alignment items are created together, so testing one is enough. All these pointers
    // stay null until the menu is built.
    if (m_leftItem) {
        m_leftItem->setChecked(m_alignment == taLeftJustify);
        m_rightItem->setChecked(m_alignment == taRightJustify);
        m_centerItem->setChecked(m_alignment == taCenter);
    }
    if (m_transparentItem)
        m_transparentItem->setChecked(m_transparent);
    if (m_hasRotationMenu)
        for (int i = 0; i < 4; ++i)
            if (m_rotationItems[i])
                m_rotationItems[i]->setChecked(m_angle == i * 90);
}

void TKBaseLabel::ApplyFont(const TFont &font)
{
    Font().Assign(font);
    // Set here too, so the layout is renewed whether or not Assign runs the font's OnChange.
    m_layoutDirty = true;
}

void TKBaseLabel::ChooseFont()
{
    // The dialog works on a copy, so cancelling leaves the label's font untouched.
    TFont font(Font());
    if (DialogKit::ChooseFont(font, DialogParent())) {
        Font().Assign(font);
        m_layoutDirty = true;
    }
}

void TKBaseLabel::Show3DEffects()
{
    TKFont3DEffects dialog(this, DialogParent());
    // The dialog is given the label itself, but a change is reported only after OK.
    if (dialog.exec() == DialogKit::mrOk)
        NotifyChanged();
}

void TKBaseLabel::ChooseBackColor()
{
    ChooseBackground(m_backColor, [this](TColor color) {
        SetBackColor(color);
        // A transparent label shows no ground, so choosing a colour also makes it opaque;
        // otherwise the choice would not be seen.
        SetTransparent(false);
        if (m_transparentItem)
            m_transparentItem->setChecked(m_transparent);
    });
}

void TKBaseLabel::ToggleTransparent()
{
    SetTransparent(!m_transparent);
    // Sets the tick from the stored value at once, without waiting for the next UpdatePopupMenu.
    if (m_transparentItem)
        m_transparentItem->setChecked(m_transparent);
}

void TKBaseLabel::ToggleBorder()
{
    SetBorderStyle(m_borderStyle == bsSingle ? bsNone : bsSingle);
}

