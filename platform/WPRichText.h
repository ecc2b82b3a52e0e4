#pragma once

// TWPRichText: the rich-text control. Hidden, it is the renderer that lays
// out and paints documents (the calendar page's cell painter, the main
// window's master for rich-text labels); shown, it is the editor of one
// document at a zoom percent (the in-place day-cell editor, the label
// editor).
//
// Layout is done once per document and width against the 96-PPI reference
// device; painting only scales, so a text breaks its lines at the same
// words on the screen at any zoom, in a bitmap and on paper.
//
// Line width: with WordWrap on (the default) lines break at the width of
// the painted area (or of the editor control) at the zoom, that is at
// area width / (zoom x screen PPI / 96) reference pixels. With WordWrap off
// they break at the page width less the left and right margins.

#include "platform/RtfPainter.h"
#include "platform/TCanvas.h"
#include "platform/Types.h"
#include "platform/WPRtfStorage.h"

#include <QColor>
#include <QImage>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QWidget>
#include <memory>

class QGraphicsScene;
class QGraphicsView;
class QGraphicsTextItem;
class QDragMoveEvent;
class QDropEvent;
class QMimeData;
class QTextDocument;
class TBaseReport;

class TWPRichText : public QWidget {
    Q_OBJECT
public:
    explicit TWPRichText(QWidget *parent = nullptr);
    ~TWPRichText() override;

    // ---- Document ----
    // Takes a copy of `text` (cheap: the parsed form is shared until edited).
    void SetRtfText(const TWPRTFTextIo &text);
    // A copy of the text: the very bytes that were set while nothing was
    // edited, our writer's output after an edit.
    TWPRTFTextIo GetRtfText() const;
    void SetRtfBytes(const QByteArray &rtf) { SetRtfText(TWPRTFTextIo(rtf)); }
    QByteArray RtfBytes() const { return GetRtfText().Data(); }
    void Clear();
    bool IsEmpty() const;
    // The document, for editing through QTextCursor (it becomes this
    // control's own copy first). Edits count as changes.
    QTextDocument *Document();
    // The document for reading and laying out only.
    QTextDocument *DocumentForPainting() const { return m_doc.get(); }
    // Characters in the document, each paragraph end counting as one.
    int TextLength() const;
    bool Modified() const { return m_modified; }
    // The format of the character at `position` (counted from 0); the
    // caret's format for a position past the text.
    QTextCharFormat CharFormatAt(int position) const;
    // Appends `text` as a new paragraph of default paragraph settings in
    // `format`; an empty document takes it into its empty first paragraph.
    void AppendParagraph(const QString &text, const QTextCharFormat &format);

    // ---- Page and zoom ----
    int PageWidth() const { return m_setup.PageWidth; }   // twips
    int PageHeight() const { return m_setup.PageHeight; } // twips
    void SetPageSize(int widthTwips, int heightTwips);
    void SetMargins(int left, int top, int right, int bottom); // twips
    int LeftMargin() const { return m_setup.Margins[0]; }
    int TopMargin() const { return m_setup.Margins[1]; }
    int RightMargin() const { return m_setup.Margins[2]; }
    int BottomMargin() const { return m_setup.Margins[3]; }
    int Zooming() const { return m_setup.Zoom; } // percent
    void SetZooming(int percent);
    bool WordWrap() const { return m_setup.WordWrap; }
    void SetWordWrap(bool on);
    // Paint options of the period's control (0, or 4 before metafile
    // output); the drawing is the same either way.
    unsigned PaintOptions() const { return m_paintOptions; }
    void SetPaintOptions(unsigned options) { m_paintOptions = options; }
    // Device pixels per reference pixel on the screen at the zoom.
    double ZoomScale() const { return m_setup.ZoomScale(); }
    // The reference width lines are broken at, for an area `widthPx`
    // screen pixels wide at the zoom.
    double LayoutWidthFor(double widthPx) const { return m_setup.LayoutWidth(widthPx); }

    // ---- Painting (renderer) ----
    // Paints the document's first page into `area` (pixels of the
    // painter) at the zoom; nothing is filled behind the text.
    void PaintTo(QPainter &painter, const QRectF &area) const;
    void PaintTo(TCanvas &canvas, const TRect &area) const;
    // The painted document as a vector picture of w x h pixels (this
    // control's size when not given), to be stretched onto a report or
    // any canvas; it keeps its own reference to the document.
    std::unique_ptr<TGraphic> CreateMetafile() const;
    std::unique_ptr<TGraphic> CreateMetafile(int w, int h) const;
    // The painted document stretched into a device rectangle of a report.
    void PrintTo(TBaseReport &report, const TRect &device) const;

    // ---- Editing ----
    QTextCursor TextCursor() const;
    void SetTextCursor(const QTextCursor &cursor);
    QTextCharFormat CurrentCharFormat() const;
    // The font of text that names none of its own.
    QFont DocumentFont() const;
    void SetCurrentCharFormat(const QTextCharFormat &format);
    // Applied to the selection, or to what is typed next.
    void MergeCurrentCharFormat(const QTextCharFormat &format);
    Qt::Alignment Alignment() const;
    void SetAlignment(Qt::Alignment alignment);
    // Inserts a copy of the picture at the caret, shown at its pixel size
    // at 96 PPI (a 32 x 32 icon is a third of an inch).
    void InsertGraphic(const QImage &image);
    void SelectAll();
    void MoveCaretToStart();
    void CopyToClipboard();
    void CutToClipboard();
    void PasteFromClipboard();
    bool CanPaste() const;
    QMimeData *CreateMimeDataFromSelection() const;
    void InsertFromMimeData(const QMimeData *source);

    // Tab keys: inserted as tabs when taken, else reported by TabPressed.
    bool WantTabs() const { return m_wantTabs; }
    void SetWantTabs(bool on) { m_wantTabs = on; }
    // Text and picture drops of the editor itself (icons dropped from the
    // palette are the caller's, through InsertGraphic).
    void SetAcceptTextDrops(bool on);
    // Background behind the text while editing, or the parent's colour.
    // Kept until the editor part is made, as are the border and the
    // read-only state: a control that only lays out and paints never
    // makes it.
    void SetBackgroundColor(TColor color);
    void SetTransparent(bool on);
    void SetBorder(bool on);
    void SetReadOnly(bool on);

    // The editor part (a scaled view of the document), made when the
    // control shows or when it is asked for.
    QGraphicsView *View();

signals:
    void Changed();        // any change of the text or its formatting
    void Entered();        // the editor got the focus
    void Exited();         // the editor lost the focus
    void CurrentCharFormatChanged(const QTextCharFormat &format);
    void CursorPositionChanged();
    void TabPressed(bool shift);
    // Drags over and drops onto the control, for the caller to accept
    // (the editor's own text drops are off unless SetAcceptTextDrops).
    void DragOver(QDragMoveEvent *event);
    void Dropped(QDropEvent *event);

protected:
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dropEvent(QDropEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void ensureEditor();
    void applyBackground();
    void applyBorder();
    void detach();
    void attachDocument();
    void updateLayout();
    void ensureCaretVisible();
    void documentChanged();

    TWPRTFTextIo m_text;
    std::shared_ptr<QTextDocument> m_doc;
    bool m_own = false;
    bool m_modified = false;
    bool m_loading = false;
    mutable TWPRTFTextIo m_written;
    mutable bool m_writtenValid = false;

    TRtfPageSetup m_setup;
    unsigned m_paintOptions = 0;
    bool m_wantTabs = true;
    bool m_acceptDrops = false;
    bool m_readOnly = false;
    QColor m_background = Qt::white;
    bool m_transparent = false;
    bool m_border = false;

    QGraphicsScene *m_scene = nullptr;
    QGraphicsView *m_view = nullptr;
    QGraphicsTextItem *m_item = nullptr;
};
