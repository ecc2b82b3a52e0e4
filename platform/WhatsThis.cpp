/*
 * Shows help texts for a dialog's controls in a small popup. SetText() stores a text and attaches
 * an event filter to the matching widgets; the filter turns what's-this events, F1 and, if
 * enabled, right clicks into ShowFor(). That looks the text up from the control towards the dialog
 * and opens the popup, which closes on a click or key and may lead on to the help layer. Controls
 * created after SetText() need a call of ApplyTexts().
 */
#include "platform/WhatsThis.h"

#include "platform/DialogKit.h"

#include <QApplication>
#include <QFontMetrics>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QContextMenuEvent>
#include <QLabel>
#include <QMenu>
#include <QScreen>
#include <QVBoxLayout>
#include <QWhatsThis>

namespace {
constexpr int kMargin = 6;
}

TWhatsThisPopup::TWhatsThisPopup(const QString &text, QWidget *parent)
    : QFrame(parent, Qt::Popup), m_text(text), m_label(new QLabel(this))
{
    // The popup frees itself once closed, so TWhatsThisHelp keeps it only in a QPointer.
    setAttribute(Qt::WA_DeleteOnClose);
    setObjectName(QStringLiteral("WhatsThisPopup"));
    setFrameStyle(QFrame::Box | QFrame::Plain);
    setLineWidth(1);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QColor(0xFF, 0xFF, 0xE1));
    pal.setColor(QPalette::WindowText, Qt::black);
    setPalette(pal);
    setAutoFillBackground(true);

    // Plain text keeps characters such as "<" in a help text from being read as markup.
    m_label->setTextFormat(Qt::PlainText);
    m_label->setWordWrap(true);
    m_label->setText(text);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(kMargin, kMargin, kMargin, kMargin);
    layout->addWidget(m_label);

    // As narrow as the longest line, never wider than MaxWidth.
    const QFontMetrics fm(m_label->font());
    int widest = 0;
    for (const QString &line : text.split(QLatin1Char('\n')))
        widest = std::max(widest, fm.horizontalAdvance(line));
    // The limit is 300 - 12 - 2 = 286: margins on both sides and a one-pixel frame on each. A
    // longest line of 400 pixels gives 286 and wraps; one of 100 gives 102 and a popup 116 wide.
    const int inner = std::min(widest + 2, MaxWidth - 2 * kMargin - 2);
    m_label->setFixedWidth(inner);
    const int h = m_label->heightForWidth(inner);
    // heightForWidth() may return -1 when it has no answer; one line's height is used then.
    m_label->setFixedHeight(h > 0 ? h : fm.height());
    setFixedSize(inner + 2 * kMargin + 2, m_label->height() + 2 * kMargin + 2);
}

void TWhatsThisPopup::ShowAt(const QPoint &globalPos)
{
    QPoint p = globalPos;
    if (QScreen *screen = QGuiApplication::screenAt(globalPos)) {
        const QRect area = screen->availableGeometry();
        // The inner max keeps the upper bound from falling below the lower one, which std::clamp
        // does not allow. On an area from 0 to 1919, a 300-pixel popup asked for at 1900 moves to
        // 1619. A point on no screen is used as given.
        p.setX(std::clamp(p.x(), area.left(), std::max(area.left(), area.right() - width())));
        p.setY(std::clamp(p.y(), area.top(), std::max(area.top(), area.bottom() - height())));
    }
    move(p);
    show();
    setFocus();
}

// A click on the popup or F1 leads on to the help file; any other click
// or key only closes it.
void TWhatsThisPopup::mousePressEvent(QMouseEvent *event)
{
    // A Qt::Popup window also receives presses made outside it, so the position decides.
    closeAndLeadOn(rect().contains(event->position().toPoint()));
}

void TWhatsThisPopup::keyPressEvent(QKeyEvent *event)
{
    closeAndLeadOn(event->key() == Qt::Key_F1);
}

void TWhatsThisPopup::closeAndLeadOn(bool more)
{
    // Closing may free the popup: keep the handler first.
    const auto onMore = more ? OnMore : std::function<void()>();
    close();
    // From here on only the local copy is used, not a member of the popup.
    if (onMore)
        onMore();
}

TWhatsThisHelp::TWhatsThisHelp(QWidget *dialog) : QObject(dialog), m_dialog(dialog)
{
    // The filter on the dialog itself also catches F1 presses that a child leaves unhandled and Qt
    // passes up to its parents.
    dialog->installEventFilter(this);
}

QString TWhatsThisHelp::PopupText(const QString &text)
{
    return DialogKit::DisplayText(text) + QStringLiteral("\n\n") + DialogKit::MoreHelpText;
}

void TWhatsThisHelp::attach(QWidget *w, const QString &text)
{
    // Qt's own property makes what's-this mode show the help cursor over
    // the control; our filter shows the popup in place of Qt's.
    w->setWhatsThis(DialogKit::DisplayText(text));
    w->removeEventFilter(this);
    w->installEventFilter(this);
}

void TWhatsThisHelp::SetText(const QString &controlName, const QString &text)
{
    m_texts.insert(controlName, text);
    // findChildren() does not return the dialog itself, so its own name is checked separately.
    if (m_dialog->objectName() == controlName)
        attach(m_dialog, text);
    const auto found = m_dialog->findChildren<QWidget *>(controlName);
    for (QWidget *w : found)
        attach(w, text);
}

void TWhatsThisHelp::SetText(QWidget *control, const QString &text)
{
    if (!control)
        return;
    // Without a name there is no key for m_texts, so the text lives in the widget's own property,
    // where textFor() reads it. Named controls go by name, and other children of that name get the
    // text too.
    if (control->objectName().isEmpty()) {
        control->setWhatsThis(DialogKit::DisplayText(text));
        control->installEventFilter(this);
        return;
    }
    SetText(control->objectName(), text);
}

void TWhatsThisHelp::ApplyTexts()
{
    for (auto it = m_texts.cbegin(); it != m_texts.cend(); ++it) {
        const auto found = m_dialog->findChildren<QWidget *>(it.key());
        for (QWidget *w : found)
            attach(w, it.value());
    }
}

// The nearest widget with a text wins: an unnamed label without one, inside a group box that has
// one, gives the group box's text. The search includes the dialog and stops there. The owner
// argument may be null.
QString TWhatsThisHelp::textFor(QWidget *w, QWidget **owner) const
{
    for (QWidget *p = w; p; p = p->parentWidget()) {
        auto it = m_texts.constFind(p->objectName());
        if (!p->objectName().isEmpty() && it != m_texts.cend()) {
            if (owner)
                *owner = p;
            return it.value();
        }
        if (!p->whatsThis().isEmpty() && p->objectName().isEmpty()) {
            if (owner)
                *owner = p;
            return p->whatsThis();
        }
        if (p == m_dialog)
            break;
    }
    return {};
}

TWhatsThisPopup *TWhatsThisHelp::ShowFor(QWidget *control, const QPoint &globalPos)
{
    const QString text = textFor(control, nullptr);
    // This comes before the old popup is closed, so a control without a text leaves that popup
    // open.
    if (text.isEmpty())
        return nullptr;
    if (m_popup)
        m_popup->close();
    // A click in what's-this mode ends the mode, as Qt's own popup does.
    if (QWhatsThis::inWhatsThisMode())
        QWhatsThis::leaveWhatsThisMode();
    auto *popup = new TWhatsThisPopup(PopupText(text), m_dialog);
    // HelpContext is asked when the user leads on, not when the popup is made, so it can return
    // the context of that moment.
    popup->OnMore = [this] {
        if (HelpContext)
            DialogKit::ShowHelpContext(HelpContext());
    };
    m_popup = popup;
    popup->ShowAt(globalPos);
    return popup;
}

QMenu *TWhatsThisHelp::CreateContextMenu(QWidget *control, const QPoint &globalPos)
{
    auto *menu = new QMenu(m_dialog);
    menu->setObjectName(QStringLiteral("WhatsThisMenu"));
    // The control may be destroyed while the menu is open; the QPointer is then null and the item
    // does nothing.
    QPointer<QWidget> target(control);
    menu->addAction(QStringLiteral("What's this?"), this, [this, target, globalPos] {
        if (target)
            ShowFor(target, globalPos);
    });
    return menu;
}

bool TWhatsThisHelp::eventFilter(QObject *watched, QEvent *event)
{
    auto *w = qobject_cast<QWidget *>(watched);
    if (!w)
        return false;
    switch (event->type()) {
    case QEvent::WhatsThis: {
        auto *he = static_cast<QHelpEvent *>(event);
        // Returning true ends the event here and keeps Qt's own popup away; without a text the
        // event goes on as usual.
        if (ShowFor(w, he->globalPos())) {
            event->accept();
            return true;
        }
        return false;
    }
    case QEvent::QueryWhatsThis:
        if (!textFor(w, nullptr).isEmpty()) {
            event->accept();
            return true;
        }
        return false;
    case QEvent::KeyPress: {
        auto *ke = static_cast<QKeyEvent *>(event);
        // F1 on a control shows its popup, as the platform's dialogs do.
        if (ke->key() == Qt::Key_F1 && ke->modifiers() == Qt::NoModifier) {
            QWidget *focus = QApplication::focusWidget();
            // Focus outside the dialog, or on the dialog itself, falls back to the filtered
            // widget.
            if (!focus || !m_dialog->isAncestorOf(focus))
                focus = w;
            // The popup starts at the middle of the lower edge: for a control of 200 by 24 that is
            // the local point (100, 24).
            const QPoint at = focus->mapToGlobal(QPoint(focus->width() / 2, focus->height()));
            if (ShowFor(focus, at))
                return true;
        }
        return false;
    }
    case QEvent::ContextMenu: {
        // Returning false leaves the control its usual context menu.
        if (!ContextMenu || textFor(w, nullptr).isEmpty())
            return false;
        const QPoint at = static_cast<QContextMenuEvent *>(event)->globalPos();
        QMenu *menu = CreateContextMenu(w, at);
        // popup() returns at once, so the menu has to free itself when it closes.
        menu->setAttribute(Qt::WA_DeleteOnClose);
        menu->popup(at);
        return true;
    }
    default:
        return false;
    }
}
