/*
 * Provides the base class and the helpers of the modal dialogs. Buttons, Escape and F1 end in
 * virtual click handlers, which by default close the dialog with a result or open help at a
 * context looked up through the parent dialogs. Building a dialog also makes sure that an
 * application-wide event filter is installed, which moves the focus on after a modal window hides.
 * One menu per dialog serves the controls registered for it and remembers which of them it was
 * opened for.
 */
#include "platform/DialogKit.h"

#include "platform/Help.h"
#include "platform/MessageBox.h"
#include "platform/WhatsThis.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QGuiApplication>
#include <QHash>
#include <QPointer>
#include <QTimer>
#include <QKeyEvent>
#include <QMenu>
#include <QScreen>
#include <QShowEvent>
#include <QToolButton>
#include <QWhatsThis>

namespace DialogKit {
namespace {
THelpHook g_help;
} // namespace

// An empty hook gives the calls back to CallHelp.
void SetHelpHook(THelpHook hook) { g_help = std::move(hook); }

void ShowHelpContext(int context)
{
    if (g_help)
        g_help(context);
    else
        CallHelp(context);
}

QString DisplayText(const QString &text)
{
    QString s = text;
    // Pairs go first: replacing a single "\r" first would turn "\r\n" into two line breaks.
    s.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    s.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return s;
}

bool ConfirmYesNo(const QString &text, const QString &caption)
{
    // Any answer other than Yes counts as No.
    return MessageService().MessageBox(text, caption, MB_YESNO | MB_ICONQUESTION) == IDYES;
}

void ShowInfo(const QString &text)
{
    MessageService().MessageBox(text, QStringLiteral("Information"), MB_OK | MB_ICONINFORMATION);
}

namespace {

// Watches every window of the program for modal ones opening and closing.
class TFocusReturn : public QObject {
public:
    using QObject::QObject;

protected:
    // Notes at Show which window was active and uses it at Hide as the owner of a window without a
    // parent. Every path returns false, so the events still reach their receivers.
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::Show && event->type() != QEvent::Hide)
            return false;
        auto *w = qobject_cast<QWidget *>(watched);
        if (!w || !w->isWindow() || w->windowModality() == Qt::NonModal)
            return false;
        if (event->type() == QEvent::Show) {
            // A box without a parent belongs to the window it was opened from.
            if (QWidget *from = QApplication::activeWindow(); from && from != w)
                m_openedFrom.insert(w, from);
            return false;
        }
        // Held by QPointer, since the owner may be deleted before the timer below fires.
        QPointer<QWidget> owner = w->parentWidget() ? w->parentWidget()->window()
                                                    : m_openedFrom.value(w).data();
        m_openedFrom.remove(w);
        // Once the dialog has gone: its caller may open the next one first.
        QTimer::singleShot(0, this, [owner] {
            QWidget *next = QApplication::activeModalWidget();
            QWidget *target = next ? next : owner.data();
            if (target && target->isVisible() && QApplication::activeWindow() != target)
                target->activateWindow();
        });
        return false;
    }

private:
    QHash<QObject *, QPointer<QWidget>> m_openedFrom;
};

} // namespace

void ReturnFocusAfterDialogs()
{
    static QPointer<TFocusReturn> installed;
    // The filter is a child of the application object, so the QPointer clears itself when that
    // object goes and a later application gets a filter of its own.
    if (installed || !QCoreApplication::instance())
        return;
    installed = new TFocusReturn(QCoreApplication::instance());
    QCoreApplication::instance()->installEventFilter(installed);
}

void CenterOver(QWidget *form, const QWidget *over)
{
    if (!form)
        return;
    const QSize size = form->frameGeometry().size();
    QRect area;
    if (over)
        area = over->frameGeometry();
    else if (QScreen *screen = QGuiApplication::primaryScreen())
        area = screen->geometry();
    else
        return;
    // Integer division truncating towards zero.
    const int left = area.left() + (area.width() - size.width()) / 2;
    // A form 101 pixels taller than the area starts 50 above it, as -101 / 2 is -50.
    const int top = area.top() + (area.height() - size.height()) / 2;
    form->move(left, top);
}

} // namespace DialogKit

TKDialog::TKDialog(QWidget *parent) : QDialog(parent), m_whatsThis(new TWhatsThisHelp(this))
{
    DialogKit::ReturnFocusAfterDialogs();
    setModal(true);
    setWindowFlag(Qt::WindowContextHelpButtonHint, true);
    // Asked at the time of use, so a HelpContext set after construction and an override in a
    // derived class both count.
    m_whatsThis->HelpContext = [this] { return CurrentHelpContext(); };
    // Shift+F1 switches what's-this mode on, as the title bar button does.
    auto *whatsThisMode = new QAction(this);
    whatsThisMode->setShortcut(QKeySequence(Qt::SHIFT | Qt::Key_F1));
    whatsThisMode->setShortcutContext(Qt::WindowShortcut);
    connect(whatsThisMode, &QAction::triggered, this, [] { QWhatsThis::enterWhatsThisMode(); });
    addAction(whatsThisMode);
}

TKDialog::~TKDialog() = default;

// The lambdas call the virtual handlers, so overrides take effect. Call it once per dialog: a
// second call would connect the buttons again and run each handler twice.
void TKDialog::WireButtons(QAbstractButton *ok, QAbstractButton *cancel, QAbstractButton *help)
{
    if (ok) {
        connect(ok, &QAbstractButton::clicked, this, [this] { OkClicked(); });
        m_whatsThis->SetText(ok, DialogKit::OkHelpText);
    }
    if (cancel) {
        connect(cancel, &QAbstractButton::clicked, this, [this] { CancelClicked(); });
        m_whatsThis->SetText(cancel, DialogKit::CancelHelpText);
    }
    if (help) {
        connect(help, &QAbstractButton::clicked, this, [this] { HelpClicked(); });
        m_whatsThis->SetText(help, DialogKit::HelpHelpText);
    }
}

void TKDialog::SetHint(const QString &controlName, const QString &hint)
{
    const QString shown = DialogKit::DisplayText(hint);
    for (QWidget *w : findChildren<QWidget *>(controlName))
        w->setToolTip(shown);
    m_whatsThis->SetText(controlName, hint);
}

QToolButton *TKDialog::CreateWhatsThisButton(QWidget *parent)
{
    auto *button = new QToolButton(parent);
    button->setObjectName(QStringLiteral("WhatsThisButton"));
    button->setText(QStringLiteral("?"));
    button->setToolTip(QStringLiteral("What's this?"));
    // Without this, a click would take the focus from the control being edited.
    button->setFocusPolicy(Qt::NoFocus);
    connect(button, &QToolButton::clicked, this, [] { QWhatsThis::enterWhatsThisMode(); });
    return button;
}

void TKDialog::AddWhatsThisMenu(QWidget *control, QWidget *source)
{
    if (!control)
        return;
    // The menu is made at the first call and shared afterwards; its action reads m_menuControl to
    // learn whom it serves.
    if (!m_whatsThisMenu) {
        m_whatsThisMenu = new QMenu(this);
        m_whatsThisMenu->setObjectName(QStringLiteral("WhatsThisMenu"));
        m_whatsThisMenu->addAction(QStringLiteral("What's this?"), this, [this] {
            if (m_menuControl)
                m_whatsThis->ShowFor(m_menuControl, m_menuPos);
        });
    }
    QWidget *from = source ? source : control;
    from->setContextMenuPolicy(Qt::CustomContextMenu);
    QPointer<QWidget> target(control);
    // The position arrives in the coordinates of the widget that sent the request, which may
    // differ from the control.
    connect(from, &QWidget::customContextMenuRequested, this, [this, from, target](const QPoint &pos) {
        if (target)
            OpenWhatsThisMenu(target, from->mapToGlobal(pos));
    });
}

void TKDialog::OpenWhatsThisMenu(QWidget *control, const QPoint &globalPos)
{
    if (!m_whatsThisMenu || !control)
        return;
    // popup() returns at once, so the control and position are kept for when the action is chosen.
    m_menuControl = control;
    m_menuPos = globalPos;
    m_whatsThisMenu->popup(globalPos);
}

// Zero means "no context of its own": a dialog with 0 opened from one with 42 reports 42, and 0
// remains when no ancestor has one.
int TKDialog::CurrentHelpContext() const
{
    if (HelpContext)
        return HelpContext;
    for (QWidget *p = parentWidget(); p; p = p->parentWidget())
        if (auto *opener = qobject_cast<TKDialog *>(p))
            return opener->CurrentHelpContext();
    return 0;
}

void TKDialog::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_F1 && event->modifiers() == Qt::NoModifier) {
        HelpClicked();
        return;
    }
    QDialog::keyPressEvent(event);
}

// An override of CancelClicked must not call reject(), which would lead straight back here; done()
// ends the dialog.
void TKDialog::reject()
{
    CancelClicked();
}

void TKDialog::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (!m_activated && !event->spontaneous()) {
        // Set before the call, so that a show event arising inside FirstActivate cannot run it
        // again.
        m_activated = true;
        FirstActivate();
    }
}
