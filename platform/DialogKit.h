#pragma once

#include "platform/Types.h"

#include <QDialog>
#include <QPointer>
#include <QString>
#include <functional>
#include <optional>

class QAbstractButton;
class QMenu;
class QToolButton;
class TWhatsThisHelp;

// Services every dialog of the program shares: the help call, the
// message boxes, centring, window placement and the program folder. Each
// one goes through a replaceable hook so that the application can route
// it to its own utility layer and tests can answer it.
namespace DialogKit {

// Modal results, as the dialogs report them from exec().
constexpr int mrNone = 0;
constexpr int mrOk = 1;
constexpr int mrCancel = 2;

// The shared "What's this?" texts of the three standard buttons.
inline const QString OkHelpText = QStringLiteral("Click to accept and return to the previous screen");
inline const QString CancelHelpText = QStringLiteral("Click to cancel and return to the previous screen");
inline const QString HelpHelpText = QStringLiteral("Click to bring up Windows Help for the program");
// The line every popup ends with.
inline const QString MoreHelpText = QStringLiteral("Click here or press F1 for more...");

// Opens the help layer (CallHelp) at a context number. A hook, when set,
// takes the call instead (tests record it).
using THelpHook = std::function<void(int context)>;
void SetHelpHook(THelpHook hook);
void ShowHelpContext(int context);

// Yes/No question (true on Yes) and an information box captioned
// "Information", through the program's message service (MessageService()
// in platform/MessageBox.h, which tests replace to answer them).
bool ConfirmYesNo(const QString &text, const QString &caption);
void ShowInfo(const QString &text);

// Message texts use "\r" and "\r\n" for line breaks; Qt wants "\n".
QString DisplayText(const QString &text);

// Without a window manager nothing gives the focus back when a dialog
// closes: it stays on the screen's root window and every key of the
// program is lost until a click. Once this has run (it runs for every
// dialog and message box of the program; further calls do nothing), a
// modal window that closes hands the focus to the window it belongs to:
// the dialog still open below it, else the window it was opened over.
void ReturnFocusAfterDialogs();

// Left = over.left + (over.width - width) div 2, top likewise; on the
// primary screen when `over` is null. The page objects' dialogs centre
// themselves over the main window with it; the application's dialogs
// are centred by their caller (CenterForm of the utility unit).
void CenterOver(QWidget *form, const QWidget *over);

} // namespace DialogKit

// Runs dialogs of one class modally (exec), unless a test has put a
// runner in its place that answers them:
//   TDialogRunner<TKImageBrowser>::Set([](TKImageBrowser &b) { ...; return mrOk; });
template <class Dialog>
class TDialogRunner {
public:
    using Runner = std::function<int(Dialog &)>;
    // An empty runner restores exec().
    static void Set(Runner runner) { runner_() = std::move(runner); }
    static int Run(Dialog &dialog) { return runner_() ? runner_()(dialog) : dialog.exec(); }

private:
    static Runner &runner_()
    {
        static Runner r;
        return r;
    }
};

// Base of every modal dialog: OK and Cancel set the modal result, Help
// opens the help layer at the dialog's context, "What's this?" help is
// built in and the first activation runs FirstActivate once.
class TKDialog : public QDialog {
    Q_OBJECT
public:
    explicit TKDialog(QWidget *parent = nullptr);
    ~TKDialog() override;

    // Help context of the Help button, of F1 and of the popups' "more"
    // line. A dialog without one of its own opens the help of the dialog
    // it was opened from (the contents when there is none).
    int HelpContext = 0;
    virtual int CurrentHelpContext() const;

    TWhatsThisHelp *WhatsThis() const { return m_whatsThis; }

    // Connects the standard buttons (any may be null) and gives them the
    // shared what's-this texts.
    void WireButtons(QAbstractButton *ok, QAbstractButton *cancel, QAbstractButton *help);
    // A control's hint: its tooltip and its what's-this text ("\r" breaks
    // lines). Controls are found by object name.
    void SetHint(const QString &controlName, const QString &hint);
    // A small "?" button that switches what's-this mode on.
    QToolButton *CreateWhatsThisButton(QWidget *parent);
    // The context menu "What's this?" on a control: it shows the popup
    // text of the control. `source` is the widget whose context-menu
    // request opens it, when that is a part of the control.
    void AddWhatsThisMenu(QWidget *control, QWidget *source = nullptr);
    // Opens that menu for a control, as a right click on it does.
    void OpenWhatsThisMenu(QWidget *control, const QPoint &globalPos);
    QMenu *WhatsThisMenu() const { return m_whatsThisMenu; }

    // Escape and the window's close button end the dialog with Cancel.
    void reject() override;

protected:
    virtual void OkClicked() { done(DialogKit::mrOk); }
    virtual void CancelClicked() { done(DialogKit::mrCancel); }
    virtual void HelpClicked() { DialogKit::ShowHelpContext(CurrentHelpContext()); }
    // Runs when the dialog is shown for the first time.
    virtual void FirstActivate() {}
    bool Activated() const { return m_activated; }

    void showEvent(QShowEvent *event) override;
    // F1 that no control's what's-this popup took opens the dialog's help.
    void keyPressEvent(QKeyEvent *event) override;

private:
    TWhatsThisHelp *m_whatsThis;
    bool m_activated = false;
    QMenu *m_whatsThisMenu = nullptr;
    QPointer<QWidget> m_menuControl;
    QPoint m_menuPos;
};
