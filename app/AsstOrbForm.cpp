/*
 * Shows a list of topics, five to a page, and the text of the one that is clicked, in a borderless
 * rounded window. A caller clears the topics, adds the new ones and calls ShowTopicPages, which
 * works out the pages and labels the buttons. A click finds its text through the button's Tag and
 * opens one of two text pages, depending on whether the text fits the label. The notebook's page
 * change signal shows or hides the back button, and the title bar's mouse events, caught by an
 * event filter, move the window.
 */
#include "app/AsstOrbForm.h"

#include "app/Apputil.h"
#include "framework/Graphp.h"
#include "framework/Wispbtn.h"
#include "platform/DialogKit.h"
#include "platform/TCanvas.h"
#include "ui_AsstOrbForm.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

namespace {

// The help page the "See also" buttons open.
constexpr int HelpQuickTipsFaq = 911;

// Glyph pixels of this colour stay transparent (the key is a glyph's
// top-left pixel).
const QColor kKey(255, 0, 255);

// A shaded ball on the key colour, its soft edge mixed with the window's
// colour so that no fringe of the key shows.
TBitmap shadedBall(const QColor &light, const QColor &mid, const QColor &dark)
{
    const int size = 14;
    QImage ball(size, size, QImage::Format_ARGB32_Premultiplied);
    ball.fill(Qt::transparent);
    {
        QPainter p(&ball);
        p.setRenderHint(QPainter::Antialiasing);
        QRadialGradient g(QPointF(4.5, 4.5), 9.5);
        g.setColorAt(0, light);
        g.setColorAt(0.45, mid);
        g.setColorAt(1, dark);
        p.setPen(Qt::NoPen);
        p.setBrush(g);
        p.drawEllipse(QRectF(0.5, 0.5, size - 1, size - 1));
    }
    // The glyph has no alpha, so the ball is carried over pixel by pixel: pixels less than half
    // opaque keep the key colour, the others become solid. At alpha 0.75 a pixel gets three
    // quarters of the ball's colour and one quarter of the window's.
    QImage glyph(size, size, QImage::Format_RGB32);
    glyph.fill(kKey);
    QPainter p(&glyph);
    const QColor back = ToQColor(clInfoBk);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            const QColor c = ball.pixelColor(x, y);
            if (c.alpha() < 128)
                continue;
            const double a = c.alphaF();
            glyph.setPixelColor(x, y, QColor::fromRgbF(c.redF() * a + back.redF() * (1 - a),
                                                       c.greenF() * a + back.greenF() * (1 - a),
                                                       c.blueF() * a + back.blueF() * (1 - a)));
        }
    return TBitmap(glyph);
}

// The small pictures of "Previous", "More", "Back  " and "Close".
enum class TArrow { Up, Down, Left, Cross };

TBitmap arrowGlyph(TArrow kind)
{
    const int size = 12;
    QImage glyph(size, size, QImage::Format_RGB32);
    glyph.fill(kKey);
    QPainter p(&glyph);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 0, 128));
    // The shapes leave the top-left pixel untouched, since that pixel supplies the transparent
    // colour.
    switch (kind) {
    case TArrow::Up: p.drawPolygon(QPolygon({{1, 9}, {10, 9}, {5, 3}})); break;
    case TArrow::Down: p.drawPolygon(QPolygon({{1, 3}, {10, 3}, {5, 9}})); break;
    case TArrow::Left: p.drawPolygon(QPolygon({{8, 1}, {8, 10}, {2, 5}})); break;
    case TArrow::Cross:
        p.setPen(QPen(QColor(0, 0, 128), 2));
        p.drawLine(2, 2, 9, 9);
        p.drawLine(9, 2, 2, 9);
        break;
    }
    return TBitmap(glyph);
}

} // namespace

TAssistantOrbForm::TAssistantOrbForm(QWidget *owner)
    : QWidget(owner, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint),
      m_ui(std::make_unique<Ui::TAssistantOrbForm>())
{
    m_ui->setupUi(this);
    setFixedSize(228, 372);
    setMouseTracking(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, ToQColor(clInfoBk));
    pal.setColor(QPalette::Base, ToQColor(clInfoBk));
    pal.setColor(QPalette::WindowText, ToQColor(clInfoText));
    pal.setColor(QPalette::Text, ToQColor(clInfoText));
    setPalette(pal);
    setAutoFillBackground(true);

    // A rounded window, corners of an eighth of its width and height.
    QPainterPath shape;
    // The radii are a sixteenth, 14.25 by 23.25 at this size, so a whole corner ellipse measures
    // an eighth. paintEvent passes an eighth for its outline and has to change along with this.
    shape.addRoundedRect(QRectF(0, 0, width(), height()), width() / 16.0, height() / 16.0);
    setMask(QRegion(shape.toFillPolygon().toPolygon()));

    TGraphicPanel *title = m_ui->TitleBar;
    title->SetColor(clActiveCaption);
    title->SetBevelOuter(bvNone);
    title->SetPanelFont(TFont(QStringLiteral("MS Sans Serif"), 8, fsBold, clCaptionText));
    title->installEventFilter(this);

    const TBitmap on = shadedBall(QColor(255, 210, 210), QColor(220, 0, 0), QColor(110, 0, 0));
    const TBitmap off = shadedBall(QColor(210, 220, 255), QColor(0, 40, 220), QColor(0, 0, 110));
    for (int k = 1; k <= 5; ++k) {
        TWispButton *b = TopicButton(k);
        b->SetBitmapOn(on);
        b->SetBitmapOff(off);
        // One handler serves all five buttons; it tells them apart by the Tag that
        // InitPageOfTopics sets.
        b->OnClick = [this](TWispButton *sender) { WButtonclick(sender); };
    }
    m_ui->WBPrev->SetBitmapOn(arrowGlyph(TArrow::Up));
    m_ui->WBNext->SetBitmapOn(arrowGlyph(TArrow::Down));
    m_ui->Backbutton->SetBitmapOn(arrowGlyph(TArrow::Left));
    m_ui->WispButton1->SetBitmapOn(arrowGlyph(TArrow::Cross));
    m_ui->WBPrev->OnClick = [this](TWispButton *) { WBPrevClick(); };
    m_ui->WBNext->OnClick = [this](TWispButton *) { WBNextClick(); };
    m_ui->Backbutton->OnClick = [this](TWispButton *) { QuillButton4Click(); };
    m_ui->WispButton1->OnClick = [this](TWispButton *) { WispButton1Click(); };
    for (TWispButton *faq : {m_ui->WispButton2, m_ui->WispButton3, m_ui->WispButton4})
        faq->OnClick = [this](TWispButton *) { WispButton2Click(); };

    connect(m_ui->Notebook1, &QStackedWidget::currentChanged, this,
            [this](int page) { notebookPageChanged(page); });
    ShowPage(0);
    // The notebook signals only a change of page, so ShowPage(0) emits nothing when page 0 is
    // current already; the direct call hides the back button in that case.
    notebookPageChanged(0);
}

TAssistantOrbForm::~TAssistantOrbForm() = default;

TGraphicPanel *TAssistantOrbForm::TitleBar() const { return m_ui->TitleBar; }

TWispButton *TAssistantOrbForm::TopicButton(int k) const
{
    TWispButton *const buttons[] = {m_ui->WB1, m_ui->WB2, m_ui->WB3, m_ui->WB4, m_ui->WB5};
    return k >= 1 && k <= 5 ? buttons[k - 1] : nullptr;
}

void TAssistantOrbForm::ClearTopics()
{
    m_titles.clear();
    m_texts.clear();
}

void TAssistantOrbForm::AddTopic(const QString &title, const QString &text)
{
    m_titles << title;
    m_texts << text;
}

void TAssistantOrbForm::ShowTopicPages()
{
    TopicCount = int(m_titles.size());
    // Rounds up: 12 topics give 2 + 1 = 3 pages, 10 give 2, none give 0.
    PageCount = TopicCount / 5 + (TopicCount % 5 ? 1 : 0);
    CurrentPage = 1;
    InitPageOfTopics();
}

void TAssistantOrbForm::InitPageOfTopics()
{
    // FirstTopic counts from 1. Page 3 of 12 topics starts at 11 and holds 12 - 11 + 1 = 2; with
    // no topics the result is 0 and all five buttons are hidden.
    FirstTopic = CurrentPage * 5 - 4;
    TopicsOnPage = CurrentPage * 5 < TopicCount ? 5 : TopicCount - FirstTopic + 1;
    for (int k = 1; k <= 5; ++k) {
        TWispButton *b = TopicButton(k);
        const bool used = k <= TopicsOnPage;
        // A button beyond the page's topics keeps its old caption.
        if (used)
            b->SetCaption(m_titles.value(FirstTopic + k - 2));
        // The Tag is an index from 0 into the lists: the first button of page 3 gets 11 + 1 - 2 =
        // 10.
        b->Tag = FirstTopic + k - 2;
        b->SetShowing(used);
        b->SetEnabled(used);
    }
    // Hiding these at the first and the last page is what keeps CurrentPage in range, since the
    // click handlers do not check it.
    m_ui->WBPrev->setVisible(FirstTopic > 1);
    m_ui->WBNext->setVisible(CurrentPage < PageCount);
}

bool TAssistantOrbForm::TopicTextTooTall(const QString &text) const
{
    // Measured in the label's font and width, with a height that sets no practical limit, and on
    // the text as DisplayText gives it, which is what the label would show.
    const QLabel *label = m_ui->LabelPageLabel;
    const QRect need = label->fontMetrics().boundingRect(
        QRect(0, 0, label->width(), 1 << 24), Qt::TextWordWrap, DialogKit::DisplayText(text));
    return need.height() > label->height();
}

void TAssistantOrbForm::ShowPage(int page) { m_ui->Notebook1->setCurrentIndex(page); }

int TAssistantOrbForm::Page() const { return m_ui->Notebook1->currentIndex(); }

void TAssistantOrbForm::WButtonclick(TWispButton *sender)
{
    const QString text = m_texts.value(sender->Tag);
    if (TopicTextTooTall(text)) {
        m_ui->MemoPageMemo->setPlainText(DialogKit::DisplayText(text));
        m_ui->MemoPageCaption->setText(sender->Caption());
        ShowPage(2);
    } else {
        m_ui->LabelPageLabel->setText(DialogKit::DisplayText(text));
        m_ui->LabelPageCaption->setText(sender->Caption());
        ShowPage(1);
    }
}

void TAssistantOrbForm::WBPrevClick()
{
    --CurrentPage;
    InitPageOfTopics();
}

void TAssistantOrbForm::WBNextClick()
{
    ++CurrentPage;
    InitPageOfTopics();
}

void TAssistantOrbForm::QuillButton4Click() { ShowPage(0); }

// Only hidden, so the next Execute finds the same window.
void TAssistantOrbForm::WispButton1Click() { hide(); }

void TAssistantOrbForm::WispButton2Click() { ShowHelpContext(HelpQuickTipsFaq); }

void TAssistantOrbForm::notebookPageChanged(int page)
{
    m_ui->Backbutton->setVisible(page == 1 || page == 2);
}

void TAssistantOrbForm::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    TCanvas canvas(&p);
    // A clear brush leaves the background, already filled by Qt, as it is; only the outline is
    // drawn.
    canvas.SetBrushStyle(bsClear);
    canvas.RoundRect(1, 1, width() - 1, height() - 1, width() / 8, height() / 8);
}

void TAssistantOrbForm::mouseMoveEvent(QMouseEvent *event)
{
    if (cursor().shape() != Qt::ArrowCursor)
        unsetCursor();
    QWidget::mouseMoveEvent(event);
}

bool TAssistantOrbForm::eventFilter(QObject *watched, QEvent *event)
{
    // The title bar is the borderless window's caption: dragging it moves
    // the window.
    if (watched == m_ui->TitleBar) {
        switch (event->type()) {
        case QEvent::MouseButtonPress: {
            auto *e = static_cast<QMouseEvent *>(event);
            if (e->button() == Qt::LeftButton) {
                m_dragging = true;
                // The distance from the window's corner to the pointer stays fixed for the whole
                // drag. Screen positions are used because the title bar moves along with the
                // window. Pressed at 500,300 on a window at 450,290, the offset is 50,10, and a
                // pointer at 520,310 puts the window at 470,300.
                m_dragOffset = e->globalPosition().toPoint() - pos();
            }
            break;
        }
        case QEvent::MouseMove:
            if (m_dragging)
                move(static_cast<QMouseEvent *>(event)->globalPosition().toPoint() - m_dragOffset);
            break;
        case QEvent::MouseButtonRelease: m_dragging = false; break;
        default: break;
        }
    }
    // The base class returns false, so the title bar still gets its own events.
    return QWidget::eventFilter(watched, event);
}
