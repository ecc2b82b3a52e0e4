/*
 * Holds one rich-text document, paints it, and on demand wraps it in a zoomed graphics view for
 * editing. A document set from outside is shared while no editor exists; the first request that
 * could edit it makes detach() clone it, and from then on its change signal drives the modified
 * flag, the cached RTF output and the layout. Editing commands take a cursor from TextCursor(),
 * change the document through it and hand it back through SetTextCursor(), which updates the
 * caret. Sizes, margins, zoom, colours and flags are kept as plain state, so they can be set
 * before the view exists and are applied when ensureEditor() builds it.
 */
#include "platform/WPRichText.h"

#include "platform/Report.h"
#include "platform/RtfDocument.h"
#include "platform/RtfReader.h"
#include "platform/RtfWriter.h"
#include "platform/ScreenInfo.h"

#include <QAbstractTextDocumentLayout>
#include <QClipboard>
#include <QGraphicsScene>
#include <QGraphicsTextItem>
#include <QGraphicsView>
#include <QGuiApplication>
#include <QDragEnterEvent>
#include <QKeyEvent>
#include <QMetaMethod>
#include <QMimeData>
#include <QMouseEvent>
#include <QStyleOptionGraphicsItem>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextDocumentFragment>
#include <QTextLayout>
#include <algorithm>
#include <utility>

namespace {

// Copying writes the same RTF bytes under each of these names; pasting takes the first one the
// source offers, in this order.
const char *const kRtfMimeTypes[] = {"text/rtf", "application/rtf", "Rich Text Format"};

// The editable text without the dashed focus frame of the plain item.
class TextItem : public QGraphicsTextItem {
public:
    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget) override
    {
        // The option arrives const, so the flags are cleared in a copy. The base class draws its
        // dashed frame when either flag is set.
        QStyleOptionGraphicsItem opt(*option);
        opt.state &= ~(QStyle::State_HasFocus | QStyle::State_Selected);
        QGraphicsTextItem::paint(painter, &opt, widget);
    }
};

} // namespace

// Starts out sharing the document of the empty m_text, with m_own still false; no view is built
// here.
TWPRichText::TWPRichText(QWidget *parent) : QWidget(parent)
{
    m_doc = m_text.SharedDocumentPtr();
    setFocusPolicy(Qt::StrongFocus);
    setAcceptDrops(true);
}

TWPRichText::~TWPRichText()
{
    // The view's item refers to the document: let it go first. It is
    // forgotten before it goes: the events of its own destruction still
    // reach the filter, which must not take it for a whole view.
    delete std::exchange(m_view, nullptr);
    // The scene owns the item and deletes it. Cleared first, the pointer makes updateLayout() and
    // ensureCaretVisible() return early if anything calls them meanwhile. m_doc is a member, so it
    // outlives the item that refers to it.
    m_item = nullptr;
    delete m_scene;
    m_scene = nullptr;
}

// ---- Document ----

void TWPRichText::SetRtfText(const TWPRTFTextIo &text)
{
    // While this is set, documentChanged() returns at once, so preparing and attaching the new
    // document does not count as an edit or emit Changed.
    m_loading = true;
    m_text = text;
    m_modified = false;
    m_writtenValid = false;
    if (m_item) {
        // A live editor changes its document in place, so it gets a private clone at once; without
        // an editor the parsed document is only shared.
        std::shared_ptr<QTextDocument> copy(text.CloneDocument().release());
        // Keeps the previous document alive until attachDocument() has given the item the new one;
        // otherwise assigning m_doc could destroy a document the item still refers to.
        std::shared_ptr<QTextDocument> old = m_doc;
        m_doc = copy;
        m_own = true;
        connect(m_doc.get(), &QTextDocument::contentsChanged, this, &TWPRichText::documentChanged);
        attachDocument();
        old.reset();
    } else {
        m_doc = text.SharedDocumentPtr();
        // Marks the document as shared, so the next call that may edit it goes through the clone
        // in detach().
        m_own = false;
    }
    m_loading = false;
    // The format is worked out only when something shows it: a page loads
    // each rich-text label into a hidden editor to paint it.
    if (isSignalConnected(QMetaMethod::fromSignal(&TWPRichText::CurrentCharFormatChanged)))
        emit CurrentCharFormatChanged(CurrentCharFormat());
}

TWPRTFTextIo TWPRichText::GetRtfText() const
{
    if (!m_modified)
        return m_text;
    // The written form is cached: two calls with no edit between them run the writer once.
    // documentChanged() drops the cache.
    if (!m_writtenValid) {
        m_written.SetDocument(*m_doc);
        m_writtenValid = true;
    }
    return m_written;
}

void TWPRichText::Clear() { SetRtfText(TWPRTFTextIo()); }

bool TWPRichText::IsEmpty() const { return !m_doc || IsRtfDocumentEmpty(*m_doc); }

QTextDocument *TWPRichText::Document()
{
    // Detaching first keeps edits out of the shared document that m_text also holds. The control
    // keeps ownership of the returned document, and a later SetRtfText() replaces it.
    detach();
    return m_doc.get();
}

// Qt also counts the end of the last paragraph, which is taken off here: paragraphs "ab" and "c"
// give a count of 5 and a length of 4, and an empty document gives 1 - 1 = 0.
int TWPRichText::TextLength() const { return m_doc ? m_doc->characterCount() - 1 : 0; }

QTextCharFormat TWPRichText::CharFormatAt(int position) const
{
    if (!m_doc || position < 0 || position >= TextLength())
        return CurrentCharFormat();
    // A cursor reports the format of the character before it, so it has to stand one past the
    // wanted one: for position 4 it ends at 5.
    QTextCursor c(m_doc.get());
    c.setPosition(position);
    c.setPosition(position + 1, QTextCursor::KeepAnchor);
    return c.charFormat();
}

void TWPRichText::AppendParagraph(const QString &text, const QTextCharFormat &format)
{
    QTextDocument *doc = Document();
    // Tested before anything is inserted, since it decides whether the first paragraph is reused
    // or a new one is added.
    const bool empty = IsRtfDocumentEmpty(*doc);
    QTextCursor c(doc);
    // The edit block makes the new paragraph and its text a single undo step.
    c.beginEditBlock();
    c.movePosition(QTextCursor::End);
    if (empty) {
        c.setBlockFormat(QTextBlockFormat());
        c.setBlockCharFormat(format);
    } else {
        c.insertBlock(QTextBlockFormat(), format);
    }
    c.insertText(text, format);
    c.endEditBlock();
}

// Makes the document this control's own; further calls do nothing until SetRtfText() shares one
// again. Only an owned document is connected to documentChanged(), so a shared one cannot mark
// this control as modified.
void TWPRichText::detach()
{
    if (m_own)
        return;
    std::shared_ptr<QTextDocument> copy(
        (m_doc ? CloneRtfDocument(*m_doc) : NewRtfDocument()).release());
    copy->setUndoRedoEnabled(true);
    m_doc = copy;
    m_own = true;
    connect(m_doc.get(), &QTextDocument::contentsChanged, this, &TWPRichText::documentChanged);
    if (m_item)
        attachDocument();
}

void TWPRichText::documentChanged()
{
    if (m_loading)
        return;
    // Both flags are set before Changed is emitted, so a slot that calls GetRtfText() already gets
    // the edited text.
    m_modified = true;
    m_writtenValid = false;
    emit Changed();
    if (m_item)
        updateLayout();
}

// ---- Page and zoom ----

void TWPRichText::SetPageSize(int widthTwips, int heightTwips)
{
    // The upper limit is 126720 twips, 88 inches at 1440 twips to the inch; the lower limit keeps
    // both sizes positive.
    m_setup.PageWidth = std::clamp(widthTwips, 1, 31680 * 4);
    m_setup.PageHeight = std::clamp(heightTwips, 1, 31680 * 4);
    updateLayout();
}

void TWPRichText::SetMargins(int left, int top, int right, int bottom)
{
    // Stored as left, top, right, bottom, the order updateLayout() indexes them in; negative
    // margins become 0.
    m_setup.Margins[0] = std::max(0, left);
    m_setup.Margins[1] = std::max(0, top);
    m_setup.Margins[2] = std::max(0, right);
    m_setup.Margins[3] = std::max(0, bottom);
    updateLayout();
}

void TWPRichText::SetZooming(int percent)
{
    // The lower limit keeps the zoom above 0, because updateLayout() divides the control's size by
    // the scale derived from it.
    m_setup.Zoom = std::clamp(percent, 1, 1000);
    updateLayout();
}

void TWPRichText::SetWordWrap(bool on)
{
    m_setup.WordWrap = on;
    updateLayout();
}


// ---- Painting ----

void TWPRichText::PaintTo(QPainter &painter, const QRectF &area) const
{
    if (!m_doc || area.isEmpty())
        return;
    PaintRtfPage(painter, *m_doc, m_setup, area);
    if (m_item && std::abs(m_item->textWidth() - m_doc->textWidth()) > 1e-6)
        const_cast<TWPRichText *>(this)->updateLayout();
}

void TWPRichText::PaintTo(TCanvas &canvas, const TRect &area) const
{
    if (QPainter *p = canvas.Painter())
        PaintTo(*p, QRectF(area.Left, area.Top, area.Width(), area.Height()));
}

std::unique_ptr<TGraphic> TWPRichText::CreateMetafile() const
{
    return CreateMetafile(width(), height());
}

std::unique_ptr<TGraphic> TWPRichText::CreateMetafile(int w, int h) const
{
    if (!m_doc)
        return {};
    // An edited document may change after this call; the picture keeps
    // the text as it is now.
    std::shared_ptr<QTextDocument> doc = m_doc;
    // Only the local pointer moves to the clone; m_doc is untouched. A shared document needs no
    // clone, as edits go to a detached copy.
    if (m_own)
        doc.reset(CloneRtfDocument(*m_doc).release());
    return RtfPagePicture(std::move(doc), m_setup, w, h);
}

void TWPRichText::PrintTo(TBaseReport &report, const TRect &device) const
{
    // The picture is laid out at this control's own size and then stretched, so the shape of
    // `device` scales the text without breaking its lines anew. With no document there is no
    // picture and nothing is drawn.
    const std::unique_ptr<TGraphic> g = CreateMetafile();
    if (g)
        report.StretchDrawDevice(device, *g);
}

// ---- Editor ----

void TWPRichText::ensureEditor()
{
    // Builds the editor once. m_view has to be set before applyBorder() and applyBackground(),
    // which return early without it, and the item has to exist before attachDocument().
    if (m_view)
        return;
    m_scene = new QGraphicsScene(this);
    m_view = new QGraphicsView(m_scene, this);
    m_view->setGeometry(rect());
    m_view->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_view->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_view->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_view->setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing |
                           QPainter::SmoothPixmapTransform);
    applyBorder();
    applyBackground();
    m_view->setAcceptDrops(m_acceptDrops);
    m_view->viewport()->setAcceptDrops(m_acceptDrops);
    // Both objects are filtered because keys and focus changes arrive at the view, while mouse
    // events arrive at its viewport.
    m_view->installEventFilter(this);
    m_view->viewport()->installEventFilter(this);
    m_item = new TextItem;
    m_item->setTextInteractionFlags(m_readOnly ? Qt::TextSelectableByMouse |
                                                     Qt::TextSelectableByKeyboard
                                               : Qt::TextEditorInteraction);
    m_item->setAcceptDrops(m_acceptDrops);
    m_scene->addItem(m_item);
    setFocusProxy(m_view);
    // When this clones a shared document it also attaches the clone; the call after it covers a
    // document that was already owned.
    detach();
    attachDocument();
    m_view->show();
}

void TWPRichText::attachDocument()
{
    if (!m_item)
        return;
    m_item->setDocument(m_doc.get());
    PrepareRtfDocument(*m_doc);
    m_doc->setUndoRedoEnabled(true);
    // Makes the text the scene's focus item, so that keys reach it once the view has the focus.
    m_item->setFocus();
    updateLayout();
}

void TWPRichText::updateLayout()
{
    if (!m_item || !m_view)
        return;
    // The document stays in reference pixels and the view does the scaling. At a scale of 2 with
    // word wrap on, a control 400 pixels wide breaks its lines at 200 reference pixels.
    const double k = ZoomScale();
    m_view->setTransform(QTransform::fromScale(k, k));
    const double w = m_setup.LayoutWidth(width());
    // Setting the width lays the text out again, so it is skipped when the width has not really
    // changed.
    if (std::abs(m_item->textWidth() - w) > 1e-6)
        m_item->setTextWidth(w);
    m_item->setPos(TwipsToReference(m_setup.Margins[0]), TwipsToReference(m_setup.Margins[1]));
    const double docH = m_doc->size().height() + TwipsToReference(m_setup.Margins[1] + m_setup.Margins[3]);
    // The scene is at least as large as the visible part, so a short text stays at the top left:
    // at scale 2 a control 300 pixels high needs 150 units of scene height.
    m_scene->setSceneRect(0, 0, std::max(w, width() / k), std::max(docH, height() / k));
    ensureCaretVisible();
}

void TWPRichText::ensureCaretVisible()
{
    if (!m_item || !m_view)
        return;
    const QTextCursor c = m_item->textCursor();
    const QTextBlock block = c.block();
    QTextLayout *layout = block.layout();
    if (!layout)
        return;
    // The line can be invalid when the block has not been laid out; there is then no caret
    // position to scroll to.
    const QTextLine line = layout->lineForTextPosition(c.positionInBlock());
    if (!line.isValid())
        return;
    // The block's rectangle is in document coordinates; adding the item's position, which holds
    // the margins, gives scene coordinates.
    const QPointF origin =
        m_doc->documentLayout()->blockBoundingRect(block).topLeft() + m_item->pos();
    const QRectF r(origin.x() + line.cursorToX(c.positionInBlock()), origin.y() + line.y(), 1,
                   line.height());
    m_view->ensureVisible(r, 0, 0);
}

void TWPRichText::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    if (m_view) {
        m_view->setGeometry(rect());
        updateLayout();
    }
}

QGraphicsView *TWPRichText::View()
{
    ensureEditor();
    return m_view;
}

void TWPRichText::showEvent(QShowEvent *event)
{
    ensureEditor();
    QWidget::showEvent(event);
}

void TWPRichText::dragEnterEvent(QDragEnterEvent *event)
{
    // Refused by default, so a drag is taken only if a slot of DragOver accepts it. An enter event
    // is also a move event, so one signal serves both.
    event->ignore();
    emit DragOver(event);
}

void TWPRichText::dragMoveEvent(QDragMoveEvent *event)
{
    event->ignore();
    emit DragOver(event);
}

void TWPRichText::dropEvent(QDropEvent *event)
{
    event->ignore();
    emit Dropped(event);
}

bool TWPRichText::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != m_view && (!m_view || watched != m_view->viewport()))
        return QWidget::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::KeyPress: {
        auto *ke = static_cast<QKeyEvent *>(event);
        // Shift+Tab usually arrives as Backtab, but the modifier is tested too. Returning true
        // keeps the key from the text.
        if ((ke->key() == Qt::Key_Tab || ke->key() == Qt::Key_Backtab) && !m_wantTabs) {
            emit TabPressed(ke->key() == Qt::Key_Backtab || (ke->modifiers() & Qt::ShiftModifier));
            return true;
        }
        // The clipboard keys are handled here rather than by the text item, so that they use this
        // class's own formats. Cut and paste are swallowed even when read-only.
        if (ke == QKeySequence::Copy) {
            CopyToClipboard();
            return true;
        }
        if (ke == QKeySequence::Cut) {
            if (!m_readOnly)
                CutToClipboard();
            return true;
        }
        if (ke == QKeySequence::Paste) {
            if (!m_readOnly)
                PasteFromClipboard();
            return true;
        }
        break;
    }
    case QEvent::MouseButtonPress: {
        // A click in the empty part of the editor, below or beside the
        // text, still edits the text: the caret goes to the nearest place.
        // (The scene would otherwise take the focus from the text.)
        if (!m_item || watched != m_view->viewport())
            break;
        const auto *me = static_cast<QMouseEvent *>(event);
        // Goes from viewport pixels to scene to item coordinates, which undoes scrolling, zoom and
        // margins. A click within the item's bounds is left to the item.
        const QPointF inItem = m_item->mapFromScene(m_view->mapToScene(me->position().toPoint()));
        if (m_item->boundingRect().contains(inItem))
            break;
        const int hit = m_doc->documentLayout()->hitTest(inItem, Qt::FuzzyHit);
        QTextCursor c = m_item->textCursor();
        // A failed hit test gives -1, and the caret then goes to the end of the text.
        c.setPosition(hit >= 0 ? hit : m_doc->characterCount() - 1);
        m_item->setTextCursor(c);
        m_view->setFocus(Qt::MouseFocusReason);
        m_item->setFocus(Qt::MouseFocusReason);
        ensureCaretVisible();
        emit CursorPositionChanged();
        emit CurrentCharFormatChanged(CurrentCharFormat());
        return true;
    }
    case QEvent::KeyRelease:
    case QEvent::MouseButtonRelease:
        // The filter runs before the view handles the event, so the caret may not have moved yet.
        // The queued call runs afterwards, and Qt drops it if this control is destroyed first.
        QMetaObject::invokeMethod(
            this,
            [this] {
                if (!m_item)
                    return;
                ensureCaretVisible();
                emit CursorPositionChanged();
                emit CurrentCharFormatChanged(CurrentCharFormat());
            },
            Qt::QueuedConnection);
        break;
    case QEvent::FocusIn:
        // The viewport passes through this filter as well; testing for the view keeps Entered and
        // Exited to its own focus changes.
        if (watched == m_view) {
            if (m_item)
                m_item->setFocus();
            emit Entered();
        }
        break;
    case QEvent::FocusOut:
        if (watched == m_view)
            emit Exited();
        break;
    default:
        break;
    }
    return QWidget::eventFilter(watched, event);
}

QTextCursor TWPRichText::TextCursor() const
{
    if (m_item)
        return m_item->textCursor();
    // The returned cursor can edit, so even this const call makes the document private. Without an
    // editor no caret is stored, and each call starts at the end of the text.
    auto *self = const_cast<TWPRichText *>(this);
    self->detach();
    QTextCursor c(m_doc.get());
    c.movePosition(QTextCursor::End);
    return c;
}

void TWPRichText::SetTextCursor(const QTextCursor &cursor)
{
    // A cursor on another document, such as one taken before SetRtfText() replaced it, is ignored,
    // as is any cursor while there is no editor.
    if (m_item && cursor.document() == m_doc.get()) {
        m_item->setTextCursor(cursor);
        ensureCaretVisible();
        emit CurrentCharFormatChanged(cursor.charFormat());
    }
}

QTextCharFormat TWPRichText::CurrentCharFormat() const
{
    if (m_item)
        return m_item->textCursor().charFormat();
    if (!m_doc)
        return RtfDefaultCharFormat();
    // Reads the format at the end without TextCursor(), which would clone a shared document just
    // for looking.
    QTextCursor c(m_doc.get());
    c.movePosition(QTextCursor::End);
    return c.charFormat();
}

QFont TWPRichText::DocumentFont() const
{
    return m_doc ? m_doc->defaultFont() : RtfDefaultCharFormat().font();
}

void TWPRichText::SetCurrentCharFormat(const QTextCharFormat &format)
{
    QTextCursor c = TextCursor();
    // With no selection this changes only the cursor's own format for the next insertion, so the
    // cursor must be handed back below for typing to use it.
    c.setCharFormat(format);
    // A block's length includes its end mark, so 1 means an empty paragraph.
    if (c.block().length() <= 1)
        c.setBlockCharFormat(format);
    SetTextCursor(c);
}

void TWPRichText::MergeCurrentCharFormat(const QTextCharFormat &format)
{
    QTextCursor c = TextCursor();
    c.mergeCharFormat(format);
    if (!c.hasSelection() && c.block().length() <= 1)
        c.mergeBlockCharFormat(format); // an empty line takes the new size at once
    SetTextCursor(c);
}

Qt::Alignment TWPRichText::Alignment() const
{
    return TextCursor().blockFormat().alignment() & Qt::AlignHorizontal_Mask;
}

void TWPRichText::SetAlignment(Qt::Alignment alignment)
{
    QTextCursor c = TextCursor();
    // Carries the alignment alone, so merging it leaves the paragraphs' other settings as they
    // are.
    QTextBlockFormat f;
    f.setAlignment(alignment);
    c.mergeBlockFormat(f);
    SetTextCursor(c);
}

void TWPRichText::InsertGraphic(const QImage &image)
{
    if (image.isNull())
        return;
    QTextCursor c = TextCursor();
    InsertRtfPicture(c, TRtfPicture::FromImage(image));
    SetTextCursor(c);
}

void TWPRichText::SelectAll()
{
    QTextCursor c = TextCursor();
    c.select(QTextCursor::Document);
    SetTextCursor(c);
}

void TWPRichText::MoveCaretToStart()
{
    QTextCursor c = TextCursor();
    c.movePosition(QTextCursor::Start);
    SetTextCursor(c);
}

// Returns null when nothing is selected; otherwise the caller owns the result.
QMimeData *TWPRichText::CreateMimeDataFromSelection() const
{
    const QTextCursor c = TextCursor();
    if (!c.hasSelection())
        return nullptr;
    const QTextDocumentFragment frag = c.selection();
    auto *mime = new QMimeData;
    const QByteArray rtf = WriteRtf(frag);
    for (const char *type : kRtfMimeTypes)
        mime->setData(QString::fromLatin1(type), rtf);
    QString plain = frag.toPlainText();
    // Pictures stand in the text as this placeholder character, which means nothing in plain text.
    plain.remove(QChar::ObjectReplacementCharacter);
    mime->setText(plain);
    // A picture alone goes out as an image as well.
    if (c.selectionEnd() - c.selectionStart() == 1) {
        QTextCursor one(c.document());
        // Placed after the single selected character, because a cursor reports the format of the
        // character before it.
        one.setPosition(c.selectionEnd());
        const QTextCharFormat f = one.charFormat();
        if (TRtfPicture::IsPicture(f)) {
            const TRtfPicture pic = TRtfPicture::FromFormat(f);
            if (!pic.Image.isNull())
                mime->setImageData(pic.Image);
        }
    }
    return mime;
}

void TWPRichText::InsertFromMimeData(const QMimeData *source)
{
    if (!source)
        return;
    // Tries RTF, then an image, then plain text. A picture copied from here offers both RTF and an
    // image, so it comes back through RTF. Inserted RTF or plain text replaces the selection.
    QTextCursor c = TextCursor();
    for (const char *type : kRtfMimeTypes) {
        const QString t = QString::fromLatin1(type);
        if (source->hasFormat(t)) {
            const auto doc = ReadRtfDocument(source->data(t));
            c.insertFragment(QTextDocumentFragment(doc.get()));
            SetTextCursor(c);
            return;
        }
    }
    if (source->hasImage()) {
        const QImage img = qvariant_cast<QImage>(source->imageData());
        InsertGraphic(img);
        return;
    }
    if (source->hasText()) {
        c.insertText(source->text());
        SetTextCursor(c);
    }
}

void TWPRichText::CopyToClipboard()
{
    // The clipboard takes ownership of the data. With no selection its contents are left alone.
    if (QMimeData *mime = CreateMimeDataFromSelection())
        QGuiApplication::clipboard()->setMimeData(mime);
}

void TWPRichText::CutToClipboard()
{
    QTextCursor c = TextCursor();
    if (!c.hasSelection())
        return;
    // Has to come before the removal, since it reads the selection from the editor's cursor.
    CopyToClipboard();
    c.removeSelectedText();
    SetTextCursor(c);
}

void TWPRichText::PasteFromClipboard() { InsertFromMimeData(QGuiApplication::clipboard()->mimeData()); }

bool TWPRichText::CanPaste() const
{
    const QMimeData *m = QGuiApplication::clipboard()->mimeData();
    if (!m)
        return false;
    // Accepts the same kinds as InsertFromMimeData(), but looks only at the offered types and does
    // not decode the data.
    for (const char *type : kRtfMimeTypes)
        if (m->hasFormat(QString::fromLatin1(type)))
            return true;
    return m->hasImage() || m->hasText();
}

void TWPRichText::SetAcceptTextDrops(bool on)
{
    m_acceptDrops = on;
    if (m_view) {
        m_view->setAcceptDrops(on);
        m_view->viewport()->setAcceptDrops(on);
        m_item->setAcceptDrops(on);
    }
}

void TWPRichText::SetBackgroundColor(TColor color)
{
    // Converted once, when set; the result is kept while the control is transparent and used again
    // when that is turned off.
    m_background = ToQColor(color);
    applyBackground();
}

void TWPRichText::SetTransparent(bool on)
{
    m_transparent = on;
    applyBackground();
}

void TWPRichText::SetBorder(bool on)
{
    m_border = on;
    applyBorder();
}

void TWPRichText::applyBackground()
{
    if (!m_view)
        return;
    if (m_transparent) {
        m_view->setBackgroundBrush(Qt::NoBrush);
        m_view->setStyleSheet(QStringLiteral("QGraphicsView { background: transparent; }"));
        m_view->viewport()->setAutoFillBackground(false);
    } else {
        // Removes the transparent style sheet if one was set; otherwise it would go on overriding
        // the background chosen below.
        if (!m_view->styleSheet().isEmpty())
            m_view->setStyleSheet(QString());
        m_view->setBackgroundBrush(m_background);
        m_view->viewport()->setAutoFillBackground(true);
    }
}

void TWPRichText::applyBorder()
{
    if (!m_view)
        return;
    m_view->setFrameShape(m_border ? QFrame::Box : QFrame::NoFrame);
    m_view->setLineWidth(1);
}

void TWPRichText::SetReadOnly(bool on)
{
    m_readOnly = on;
    // Before the editor exists only the flag is stored, and ensureEditor() makes the same choice
    // from it.
    if (m_item)
        m_item->setTextInteractionFlags(on ? Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard
                                           : Qt::TextEditorInteraction);
}
