/*
 * Draws report pages in inch coordinates on a printer, PDF or image through one QPainter that
 * stays open for the report's lifetime. Setters only store font, pen, brush and baseline; each
 * drawing call converts inches to device dots and hands the stored values to the painter just
 * before it paints. Outline text takes a second route: while a path is open, printing collects
 * glyph outlines, and after EndPath one call clips with, strokes or fills the path and empties it.
 * The recording subclass appends a line of text to its log and then lets the base class do the
 * drawing.
 */
#include "platform/Report.h"

#include "platform/TPicture.h"

#include <QFontMetricsF>
#include <QImage>
#include <QPagedPaintDevice>
#include <QPdfWriter>
#include <QPrinter>
#include <algorithm>
#include <cmath>

// A resolution of zero or less falls back to 96, so the divisions by it elsewhere stay defined.
// With a null device, or when begin fails, the painter stays inactive and drawing calls return
// early. The device is held by plain pointer and has to outlive the report.
TBaseReport::TBaseReport(QPaintDevice *device, double xdpi, double ydpi, double leftWaste,
                         double topWaste)
    : m_painter(std::make_unique<QPainter>()), m_device(device), m_xdpi(xdpi > 0 ? xdpi : 96),
      m_ydpi(ydpi > 0 ? ydpi : 96), m_leftWaste(leftWaste), m_topWaste(topWaste)
{
    m_paged = dynamic_cast<QPagedPaintDevice *>(m_device) != nullptr;
    // Set up before the painter begins, so it is already in force when the first page is started.
    if (m_paged)
        m_fastCompression.emplace();
    if (m_device)
        m_painter->begin(m_device);
    if (m_painter->isActive()) {
        // Shapes are drawn without smoothing so that lines and edges land on whole dots; text and
        // scaled pictures are smoothed.
        m_painter->setRenderHint(QPainter::Antialiasing, false);
        m_painter->setRenderHint(QPainter::TextAntialiasing, true);
        m_painter->setRenderHint(QPainter::SmoothPixmapTransform, true);
    }
}

// Ends the painter here rather than leaving it to the member's destructor: members go in reverse
// order of declaration, so m_fastCompression and m_pictures would be gone before m_painter
// finished the document.
TBaseReport::~TBaseReport()
{
    if (m_painter->isActive())
        m_painter->end();
}

// The waste is the distance from the paper's corner to the printable area's. With a left waste of
// 0.25 inch at 600 dpi, a position 1 inch from the paper's edge becomes dot (1 - 0.25) * 600 =
// 450.
std::unique_ptr<TBaseReport> TBaseReport::OnPrinter(QPrinter &printer)
{
    const QRectF paper = printer.paperRect(QPrinter::Inch);
    const QRectF page = printer.pageRect(QPrinter::Inch);
    return std::make_unique<TBaseReport>(&printer, printer.logicalDpiX(), printer.logicalDpiY(),
                                         page.left() - paper.left(), page.top() - paper.top());
}

std::unique_ptr<TBaseReport> TBaseReport::OnPdf(QPdfWriter &writer)
{
    // With no margins the page's corner is the paper's corner, which is why the waste arguments
    // can stay at their default of 0.
    writer.setPageMargins(QMarginsF(0, 0, 0, 0));
    const double dpi = writer.resolution();
    return std::make_unique<TBaseReport>(&writer, dpi, dpi);
}

std::unique_ptr<TBaseReport> TBaseReport::OnImage(QImage &image, double dpi)
{
    // QImage keeps its resolution as whole dots per metre, so 96 dpi is stored as 3780 (3779.5
    // rounded). The report itself calculates with the exact dpi passed in.
    image.setDotsPerMeterX(int(std::lround(dpi / 0.0254)));
    image.setDotsPerMeterY(int(std::lround(dpi / 0.0254)));
    image.fill(Qt::white);
    return std::make_unique<TBaseReport>(&image, dpi, dpi);
}

bool TBaseReport::Active() const { return m_painter->isActive(); }

// Rounds to the nearest dot, so XD2I gives the inch back only to within half a dot. Positions
// inside the unprintable strip come out negative.
int TBaseReport::XI2D(double inch) const { return int(std::lround((inch - m_leftWaste) * m_xdpi)); }
int TBaseReport::YI2D(double inch) const { return int(std::lround((inch - m_topWaste) * m_ydpi)); }

TRect TBaseReport::InchRectToDevice(double x1, double y1, double x2, double y2) const
{
    return {XI2D(x1), YI2D(y1), XI2D(x2), YI2D(y2)};
}

void TBaseReport::SetFont(const QString &name, double points)
{
    m_fontName = name;
    m_fontSize = points;
}

// Builds the font anew from the stored settings on each call, so a changed size or style counts at
// once. The size goes from points to device dots by the vertical resolution: 10 points at 300 dpi
// are 10 * 300 / 72 = 41.67 dots.
QFont TBaseReport::qfont() const
{
    TFontStyles style = 0;
    if (m_bold)
        style |= fsBold;
    if (m_italic)
        style |= fsItalic;
    if (m_underline)
        style |= fsUnderline;
    return MakeQFont(m_fontName, m_fontSize * m_ydpi / 72.0, style);
}

double TBaseReport::FontAscent() const
{
    return QFontMetricsF(qfont(), m_device).ascent() / m_ydpi;
}

double TBaseReport::FontDescent() const
{
    return QFontMetricsF(qfont(), m_device).descent() / m_ydpi;
}

double TBaseReport::FontHeight() const { return m_fontSize / 72.0; }

// Measured in dots on the report's own device, then divided by the horizontal resolution, whereas
// ascent and descent use the vertical one.
double TBaseReport::TextWidth(const QString &text) const
{
    return QFontMetricsF(qfont(), m_device).horizontalAdvance(text) / m_xdpi;
}

// The ascent is that of the font set at this moment. Choose name, size and style first: changing
// them later leaves the baseline where it is.
void TBaseReport::SetFontTop(double topInch) { m_baseline = topInch + FontAscent(); }
void TBaseReport::SetFontBottom(double bottomInch) { m_baseline = bottomInch - FontDescent(); }

// Common end of the three Print methods; align is 0 for left, 1 for centre, 2 for right. For text
// 100 dots wide at x = 300 the run starts at 300, 250 or 200. The start point is not rounded to
// whole dots here, unlike XI2D.
void TBaseReport::printAt(const QString &text, double xInch, int align)
{
    if (text.isEmpty() || !Active())
        return;
    const QFont f = qfont();
    const QFontMetricsF fm(f, m_device);
    const double w = fm.horizontalAdvance(text);
    double x = (xInch - m_leftWaste) * m_xdpi;
    if (align == 1)
        x -= w / 2;
    else if (align == 2)
        x -= w;
    const double y = (m_baseline - m_topWaste) * m_ydpi;
    // With a path open nothing is painted: the outlines join m_path and wait for the call that
    // uses it. Font colour and background mode play no part.
    if (m_pathOpen) {
        QPainterPath glyphs;
        glyphs.addText(QPointF(x, y), f, text);
        m_path.addPath(OnWholeDots(*m_painter, glyphs));
        return;
    }
    // The text background takes the brush's colour and spans the glyph cell, from ascent above the
    // baseline to descent below it. A clear brush leaves it out even in opaque mode.
    if (m_bkMode == bkOpaque && m_brush.Style != bsClear)
        m_painter->fillRect(QRectF(x, y - fm.ascent(), w, fm.ascent() + fm.descent()),
                            ToQColor(m_brush.Color));
    m_painter->setFont(f);
    m_painter->setPen(ToQColor(m_fontColor));
    m_painter->drawText(QPointF(x, y), text);
}

void TBaseReport::PrintLeft(const QString &text, double x) { printAt(text, x, 0); }
void TBaseReport::PrintCenter(const QString &text, double x) { printAt(text, x, 1); }
void TBaseReport::PrintRight(const QString &text, double x) { printAt(text, x, 2); }

// A width of -2 at 300 dpi gives 2 * 300 / 100 = 6 dots. Width 0, and negative widths that round
// to 0, become one dot.
int TBaseReport::PenDots() const
{
    if (m_pen.Width >= 0)
        return std::max(1, m_pen.Width);
    return std::max(1, int(std::lround(-m_pen.Width * m_xdpi / 100.0)));
}

void TBaseReport::SetPen(TColor color, TPenStyle style, int width, TPenMode mode)
{
    m_pen = {color, style, width, mode};
}

void TBaseReport::SetBrush(TColor color, TBrushStyle style, const QImage *bitmap)
{
    m_brush = {color, style, bitmap};
}

namespace {
// Takes the width already worked out by PenDots, as the stored one may be negative. The pen is
// made non-cosmetic so that its width follows the painter's transform.
QPen reportPen(const TPen &pen, int dots)
{
    TPen p = pen;
    p.Width = dots;
    QPen q = ToQPen(p);
    q.setCosmetic(false);
    q.setWidth(dots);
    return q;
}
} // namespace

void TBaseReport::MoveTo(double x, double y) { m_penPos = QPointF(x, y); }

void TBaseReport::LineTo(double x, double y)
{
    const QPointF from = m_penPos;
    // The position moves on before the checks, so a clear pen still advances the start of the next
    // line.
    m_penPos = QPointF(x, y);
    if (!Active() || m_pen.Style == psClear)
        return;
    m_painter->setPen(reportPen(m_pen, PenDots()));
    m_painter->setCompositionMode(ToCompositionMode(m_pen.Mode));
    m_painter->drawLine(QPoint(XI2D(from.x()), YI2D(from.y())), QPoint(XI2D(x), YI2D(y)));
    // Put back straight away because text and FillRect draw without setting a mode of their own.
    m_painter->setCompositionMode(QPainter::CompositionMode_SourceOver);
}

void TBaseReport::Rectangle(double x1, double y1, double x2, double y2)
{
    if (!Active())
        return;
    const TRect r = InchRectToDevice(x1, y1, x2, y2);
    m_painter->setPen(m_pen.Style == psClear ? QPen(Qt::NoPen) : reportPen(m_pen, PenDots()));
    m_painter->setBrush(ToQBrush(m_brush));
    m_painter->setCompositionMode(ToCompositionMode(m_pen.Mode));
    // Qt's outline reaches one dot beyond the rectangle's width and height. Drawing a 100-dot
    // rectangle as 99 with a one-dot pen therefore covers exactly 100 dots.
    m_painter->drawRect(QRect(r.Left, r.Top, r.Width() - 1, r.Height() - 1));
    m_painter->setCompositionMode(QPainter::CompositionMode_SourceOver);
}

void TBaseReport::Ellipse(double x1, double y1, double x2, double y2)
{
    if (!Active())
        return;
    const TRect r = InchRectToDevice(x1, y1, x2, y2);
    m_painter->setPen(m_pen.Style == psClear ? QPen(Qt::NoPen) : reportPen(m_pen, PenDots()));
    m_painter->setBrush(ToQBrush(m_brush));
    m_painter->drawEllipse(QRect(r.Left, r.Top, r.Width() - 1, r.Height() - 1));
}

void TBaseReport::FillRect(const TRect &device)
{
    if (!Active() || device.IsEmpty() || m_brush.Style == bsClear)
        return;
    // What lies outside the clip would leave no trace (and would still
    // fill the PDF).
    if (m_clipBounds && !m_clipBounds->intersects(device.ToQRect()))
        return;
    m_painter->fillRect(device.ToQRect(), ToQBrush(m_brush));
}

// Goes through the virtual StretchDrawDevice, so an override of that method sees these calls too.
void TBaseReport::StretchDraw(double x1, double y1, double x2, double y2, const TGraphic &graphic)
{
    StretchDrawDevice(InchRectToDevice(x1, y1, x2, y2), graphic);
}

void TBaseReport::StretchDrawDevice(const TRect &device, const TGraphic &graphic)
{
    if (!Active() || graphic.Empty() || device.Width() == 0 || device.Height() == 0)
        return;
    // Draw gets the report's own painter, so its state is saved around the call.
    m_painter->save();
    const QRectF target(device.Left, device.Top, device.Width(), device.Height());
    const TGraphic *shown = &graphic;
    // Looks inside a picture for the graphic it holds, so that a bitmap wrapped in a TPicture is
    // shared on paged devices as well.
    if (auto *picture = dynamic_cast<const TPicture *>(shown); picture && picture->Graphic())
        shown = picture->Graphic();
    if (auto *bitmap = dynamic_cast<const TBitmap *>(shown); bitmap && m_paged)
        TBitmap(sharedPicture(bitmap->Image())).Draw(*m_painter, target);
    else
        shown->Draw(*m_painter, target);
    m_painter->restore();
}

// The hash over size, format and bytes only finds candidates; the full comparison decides, so two
// different images with the same key are both kept. Entries stay until the report is destroyed.
// The returned reference points into m_pictures and may be invalidated by the next insertion, so
// use it at once.
const QImage &TBaseReport::sharedPicture(const QImage &image)
{
    const QByteArrayView pixels(image.constBits(), image.sizeInBytes());
    const size_t key = qHashMulti(0, image.width(), image.height(), int(image.format()), qHash(pixels));
    for (auto it = m_pictures.constFind(key); it != m_pictures.constEnd() && it.key() == key; ++it) {
        if (*it == image)
            return *it;
    }
    return *m_pictures.insert(key, image);
}

// Drops whatever an earlier path had collected and not used.
void TBaseReport::BeginPath()
{
    m_path = QPainterPath();
    m_pathOpen = true;
}

void TBaseReport::EndPath() { m_pathOpen = false; }

TRect TBaseReport::PathBounds() const
{
    return m_path.isEmpty() ? TRect{} : TRect::FromQRect(m_path.boundingRect().toAlignedRect());
}

// Needs a path closed by EndPath. When it returns false, the old clip and the path are left as
// they were.
bool TBaseReport::SelectClipPath()
{
    if (!Active() || m_pathOpen || m_path.isEmpty())
        return false;
    m_painter->setClipPath(m_path, Qt::ReplaceClip);
    // Kept in step with the painter's clip, because FillRect skips rectangles outside these
    // bounds. They are the box around the path, so a fill inside the box but outside the outline
    // still reaches the painter.
    m_clipBounds = m_path.boundingRect().toAlignedRect();
    m_path = QPainterPath();
    return true;
}

void TBaseReport::StrokePath()
{
    if (!Active() || m_pathOpen)
        return;
    if (!m_path.isEmpty() && m_pen.Style != psClear) {
        QPen pen = PathPen(m_pen.Color, m_pen.Style, PenDots());
        pen.setCosmetic(false);
        m_painter->setCompositionMode(ToCompositionMode(m_pen.Mode));
        m_painter->strokePath(m_path, pen);
        m_painter->setCompositionMode(QPainter::CompositionMode_SourceOver);
    }
    // The path is used up even when a clear pen drew nothing; only the early return above keeps
    // it.
    m_path = QPainterPath();
}

void TBaseReport::FillAndStrokePath(const QImage &pixels, const QRectF &place)
{
    if (!Active() || m_pathOpen)
        return;
    if (!m_path.isEmpty() && !pixels.isNull() && !place.isEmpty()) {
        QBrush brush(m_paged ? sharedPicture(pixels) : pixels);
        // Maps image pixels to device dots. A 2-pixel-wide image over a place 100 dots wide
        // starting at 50 is scaled by 50, so its second pixel begins at 1 * 50 + 50 = 100.
        brush.setTransform(QTransform(place.width() / pixels.width(), 0, 0, place.height() / pixels.height(),
                                      place.left(), place.top()));
        QPen pen(Qt::NoPen);
        if (m_pen.Style != psClear) {
            pen = PathPen(m_pen.Color, m_pen.Style, PenDots());
            pen.setCosmetic(false);
        }
        m_painter->save();
        // Smoothing, switched on in the constructor, would blend neighbouring pixels, and without
        // the lossless hint a PDF may store the image with lossy compression. The restore below
        // brings the usual hints back.
        m_painter->setRenderHint(QPainter::SmoothPixmapTransform, false);
        m_painter->setRenderHint(QPainter::LosslessImageRendering, true);
        m_painter->setCompositionMode(ToCompositionMode(m_pen.Mode));
        m_painter->setBrushOrigin(0, 0);
        m_painter->setPen(pen);
        m_painter->setBrush(brush);
        m_painter->drawPath(m_path);
        m_painter->restore();
    }
    m_path = QPainterPath();
}

// The bounds must go together with the clip, or FillRect would go on dropping fills outside the
// old area.
void TBaseReport::RemoveClip()
{
    if (Active())
        RemovePainterClip(*m_painter);
    m_clipBounds.reset();
}

void TBaseReport::SetClipRectDevice(const TRect &device)
{
    if (Active()) {
        m_painter->setClipRect(device.ToQRect(), Qt::ReplaceClip);
        m_clipBounds = device.ToQRect();
    }
}

// On an image this does nothing. Font, pen, brush and baseline are the report's own members and
// carry over to the next page.
void TBaseReport::NewPage()
{
    if (auto *paged = dynamic_cast<QPagedPaintDevice *>(m_device))
        paged->newPage();
}

// --- recording ------------------------------------------------------------

namespace {
// Four fixed decimals keep log lines comparable: a third of an inch is written as 0.3333.
QString num(double v) { return QString::number(v, 'f', 4); }
QString rect(const TRect &r)
{
    return QStringLiteral("%1,%2,%3,%4").arg(r.Left).arg(r.Top).arg(r.Right).arg(r.Bottom);
}
} // namespace

// The comma expression whitens the image before the base constructor starts painting on it.
TRecordingReport::TRecordingReport(QImage &image, double dpi)
    : TBaseReport((image.fill(Qt::white), &image), dpi, dpi)
{
}

void TRecordingReport::PrintLeft(const QString &text, double x)
{
    // One arg call with three strings replaces all places in a single pass, so a %2 inside the
    // printed text is not taken for a placeholder. The last number is the baseline. The line is
    // written even if nothing is then drawn, as for empty text.
    Log << QStringLiteral("PrintLeft %1 %2 %3").arg(text, num(x), num(YPos()));
    TBaseReport::PrintLeft(text, x);
}

void TRecordingReport::PrintCenter(const QString &text, double x)
{
    Log << QStringLiteral("PrintCenter %1 %2 %3").arg(text, num(x), num(YPos()));
    TBaseReport::PrintCenter(text, x);
}

void TRecordingReport::PrintRight(const QString &text, double x)
{
    Log << QStringLiteral("PrintRight %1 %2 %3").arg(text, num(x), num(YPos()));
    TBaseReport::PrintRight(text, x);
}

void TRecordingReport::SetPen(TColor color, TPenStyle style, int width, TPenMode mode)
{
    // Logs the width as given, negative values included; StrokePath and FillAndStrokePath log it
    // in dots.
    Log << QStringLiteral("SetPen %1 %2 %3 %4").arg(color).arg(int(style)).arg(width).arg(int(mode));
    TBaseReport::SetPen(color, style, width, mode);
}

void TRecordingReport::SetBrush(TColor color, TBrushStyle style, const QImage *bitmap)
{
    Log << QStringLiteral("SetBrush %1 %2").arg(color).arg(int(style));
    TBaseReport::SetBrush(color, style, bitmap);
}

void TRecordingReport::MoveTo(double x, double y)
{
    Log << QStringLiteral("MoveTo %1 %2").arg(num(x), num(y));
    TBaseReport::MoveTo(x, y);
}

void TRecordingReport::LineTo(double x, double y)
{
    Log << QStringLiteral("LineTo %1 %2").arg(num(x), num(y));
    TBaseReport::LineTo(x, y);
}

void TRecordingReport::Rectangle(double x1, double y1, double x2, double y2)
{
    Log << QStringLiteral("Rectangle %1 %2 %3 %4").arg(num(x1), num(y1), num(x2), num(y2));
    TBaseReport::Rectangle(x1, y1, x2, y2);
}

void TRecordingReport::FillRect(const TRect &device)
{
    Log << QStringLiteral("FillRect %1").arg(rect(device));
    TBaseReport::FillRect(device);
}

void TRecordingReport::StretchDraw(double x1, double y1, double x2, double y2,
                                   const TGraphic &graphic)
{
    Log << QStringLiteral("StretchDraw %1 %2 %3 %4").arg(num(x1), num(y1), num(x2), num(y2));
    // Calls the base StretchDrawDevice directly. Going through the base StretchDraw would reach
    // this class's StretchDrawDevice and log the call twice.
    TBaseReport::StretchDrawDevice(InchRectToDevice(x1, y1, x2, y2), graphic);
}

void TRecordingReport::StretchDrawDevice(const TRect &device, const TGraphic &graphic)
{
    Log << QStringLiteral("StretchDrawDevice %1").arg(rect(device));
    TBaseReport::StretchDrawDevice(device, graphic);
}

void TRecordingReport::BeginPath()
{
    Log << QStringLiteral("BeginPath");
    TBaseReport::BeginPath();
}

void TRecordingReport::EndPath()
{
    Log << QStringLiteral("EndPath");
    TBaseReport::EndPath();
}

bool TRecordingReport::SelectClipPath()
{
    // The line is the same whether or not a clip results; only the return value tells.
    Log << QStringLiteral("SelectClipPath");
    return TBaseReport::SelectClipPath();
}

void TRecordingReport::StrokePath()
{
    Log << QStringLiteral("StrokePath %1").arg(PenDots());
    TBaseReport::StrokePath();
}

void TRecordingReport::FillAndStrokePath(const QImage &pixels, const QRectF &place)
{
    // Writes the image's size in pixels, then the left, top, right and bottom edges of the place,
    // then the pen's dots.
    Log << QStringLiteral("FillAndStrokePath %1x%2 %3 %4 %5 %6 %7")
               .arg(pixels.width())
               .arg(pixels.height())
               .arg(num(place.left()), num(place.top()), num(place.right()), num(place.bottom()))
               .arg(PenDots());
    TBaseReport::FillAndStrokePath(pixels, place);
}

void TRecordingReport::RemoveClip()
{
    Log << QStringLiteral("RemoveClip");
    TBaseReport::RemoveClip();
}

void TRecordingReport::NewPage()
{
    Log << QStringLiteral("NewPage");
    TBaseReport::NewPage();
}
