#pragma once

#include "platform/PdfCompression.h"
#include "platform/TCanvas.h"
#include "platform/Types.h"

#include <QHash>
#include <QImage>
#include <QPainterPath>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>

class QPaintDevice;
class QPrinter;
class QPdfWriter;
class QImage;

// Report canvas in inches over any paint device: a printer, a PDF writer
// or an image. Inch positions are measured from the paper's corner; device
// pixels from the printable area's corner, LeftWaste/TopWaste inches in.
class TBaseReport {
public:
    // The report paints on `device`, whose resolution is xdpi x ydpi.
    TBaseReport(QPaintDevice *device, double xdpi, double ydpi, double leftWaste = 0,
                double topWaste = 0);
    virtual ~TBaseReport();
    TBaseReport(const TBaseReport &) = delete;
    TBaseReport &operator=(const TBaseReport &) = delete;

    static std::unique_ptr<TBaseReport> OnPrinter(QPrinter &printer);
    // A PDF page at the writer's resolution, without margins.
    static std::unique_ptr<TBaseReport> OnPdf(QPdfWriter &writer);
    // An image of the paper at `dpi`; the image is filled white.
    static std::unique_ptr<TBaseReport> OnImage(QImage &image, double dpi);

    QPainter *Painter() { return m_painter.get(); }
    bool Active() const;

    double XDPI() const { return m_xdpi; }
    double YDPI() const { return m_ydpi; }
    double LeftWaste() const { return m_leftWaste; }
    double TopWaste() const { return m_topWaste; }

    int XI2D(double inch) const;
    int YI2D(double inch) const;
    double XD2I(double dev) const { return dev / m_xdpi + m_leftWaste; }
    double YD2I(double dev) const { return dev / m_ydpi + m_topWaste; }
    // (x1, y1, x2, y2) inches as a device rectangle.
    TRect InchRectToDevice(double x1, double y1, double x2, double y2) const;

    // Font: name, size in points, bold / italic / underline, colour.
    void SetFont(const QString &name, double points);
    QString FontName() const { return m_fontName; }
    double FontSize() const { return m_fontSize; }
    void SetBold(bool on) { m_bold = on; }
    void SetItalic(bool on) { m_italic = on; }
    void SetUnderline(bool on) { m_underline = on; }
    bool Bold() const { return m_bold; }
    bool Italic() const { return m_italic; }
    bool Underline() const { return m_underline; }
    void SetFontColor(TColor color) { m_fontColor = color; }
    TColor FontColor() const { return m_fontColor; }
    // Heights and widths in inches. The font height is its size, points
    // over 72, as a screen font's height is its size in pixels; ascent and
    // descent are the glyph cell above and below the baseline.
    double FontHeight() const;
    double FontAscent() const;
    double FontDescent() const;
    double TextWidth(const QString &text) const;

    TBkMode TextBKMode() const { return m_bkMode; }
    void SetTextBKMode(TBkMode mode) { m_bkMode = mode; }

    // The print position's baseline in inches, set directly or through
    // where the font's top or bottom shall lie.
    double YPos() const { return m_baseline; }
    void SetYPos(double baselineInch) { m_baseline = baselineInch; }
    void SetFontTop(double topInch);
    void SetFontBottom(double bottomInch);
    void SetFontBaseline(double inch) { m_baseline = inch; }

    virtual void PrintLeft(const QString &text, double x);
    virtual void PrintCenter(const QString &text, double x);
    virtual void PrintRight(const QString &text, double x);

    // Pen width: positive in device dots, negative -w in hundredths of an
    // inch (at least one dot).
    virtual void SetPen(TColor color, TPenStyle style, int width, TPenMode mode);
    virtual void SetBrush(TColor color, TBrushStyle style, const QImage *bitmap = nullptr);
    const TPen &Pen() const { return m_pen; }
    const TBrush &Brush() const { return m_brush; }
    int PenDots() const;

    virtual void MoveTo(double x, double y);
    virtual void LineTo(double x, double y);
    virtual void Rectangle(double x1, double y1, double x2, double y2);
    virtual void Ellipse(double x1, double y1, double x2, double y2);
    virtual void FillRect(const TRect &device);
    virtual void StretchDraw(double x1, double y1, double x2, double y2, const TGraphic &graphic);
    virtual void StretchDrawDevice(const TRect &device, const TGraphic &graphic);

    // Outline text: between BeginPath and EndPath printed text only adds
    // its glyph outlines to the path; the path then becomes the clipping
    // region (replacing the old one), is stroked with the pen, or is
    // filled and stroked, as vector paths on printers and in PDF. Each use
    // consumes the path.
    virtual void BeginPath();
    virtual void EndPath();
    bool PathOpen() const { return m_pathOpen; }
    // The device rectangle the path built so far covers (empty for none).
    TRect PathBounds() const;
    // False when there is no path to clip with.
    virtual bool SelectClipPath();
    // Wider than one dot the pen is solid and joins round, as the
    // platform's pens draw.
    virtual void StrokePath();
    // Fills the path with `pixels` stretched over the device rectangle
    // `place` and repeated beyond it, each pixel a sharp block of its own
    // colour, kept exactly; then strokes it with the pen as StrokePath
    // does (a clear pen strokes nothing), both in the pen's mode. A printer
    // or PDF takes the path once for both, and equal pixels once.
    virtual void FillAndStrokePath(const QImage &pixels, const QRectF &place);
    virtual void RemoveClip();
    void SetClipRectDevice(const TRect &device);

    virtual void NewPage();

protected:
    QFont qfont() const;
    void printAt(const QString &text, double xInch, int align);

private:
    // The first picture printed that has the pixels of `image`, so that a
    // printer or PDF takes equal pictures once.
    const QImage &sharedPicture(const QImage &image);

    std::unique_ptr<QPainter> m_painter;
    QPaintDevice *m_device;
    double m_xdpi, m_ydpi, m_leftWaste, m_topWaste;
    QString m_fontName = QStringLiteral("Arial");
    double m_fontSize = 10;
    bool m_bold = false, m_italic = false, m_underline = false;
    TColor m_fontColor = clBlack;
    TBkMode m_bkMode = bkTransparent;
    double m_baseline = 0;
    TPen m_pen;
    TBrush m_brush;
    QPointF m_penPos;
    bool m_pathOpen = false;
    QPainterPath m_path;
    bool m_paged = false;
    // A printer or PDF compresses its pages fast while the report is open.
    std::optional<TFastPdfCompression> m_fastCompression;
    // The device rectangle the clip lies within, while there is one.
    std::optional<QRect> m_clipBounds;
    QMultiHash<size_t, QImage> m_pictures;
};

// A report that also writes a line for each drawing call, for tests that
// check coordinates; it draws onto an image like any other report.
class TRecordingReport : public TBaseReport {
public:
    TRecordingReport(QImage &image, double dpi);
    QStringList Log;

    void PrintLeft(const QString &text, double x) override;
    void PrintCenter(const QString &text, double x) override;
    void PrintRight(const QString &text, double x) override;
    void SetPen(TColor color, TPenStyle style, int width, TPenMode mode) override;
    void SetBrush(TColor color, TBrushStyle style, const QImage *bitmap = nullptr) override;
    void MoveTo(double x, double y) override;
    void LineTo(double x, double y) override;
    void Rectangle(double x1, double y1, double x2, double y2) override;
    void FillRect(const TRect &device) override;
    void StretchDraw(double x1, double y1, double x2, double y2, const TGraphic &graphic) override;
    void StretchDrawDevice(const TRect &device, const TGraphic &graphic) override;
    void BeginPath() override;
    void EndPath() override;
    bool SelectClipPath() override;
    void StrokePath() override;
    void FillAndStrokePath(const QImage &pixels, const QRectF &place) override;
    void RemoveClip() override;
    void NewPage() override;
};
