#include "platform/DialogKit.h"

#include "platform/WhatsThis.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QGuiApplication>
#include <QMessageBox>
#include <QPointer>
#include <QScreen>
#include <QShowEvent>
#include <QToolButton>
#include <QWhatsThis>

namespace DialogKit {
namespace {
THelpHook g_help;
TConfirmHook g_confirm;
TInfoHook g_info;
TCenterHook g_center;
TPlacementHook g_restore;
TPlacementHook g_save;
TFolderHook g_folder;
QPointer<QWidget> g_mainWindow;
} // namespace

void SetHelpHook(THelpHook hook) { g_help = std::move(hook); }

void ShowHelpContext(int context)
{
    if (g_help)
        g_help(context);
}

void SetConfirmHook(TConfirmHook hook) { g_confirm = std::move(hook); }
void SetInfoHook(TInfoHook hook) { g_info = std::move(hook); }

QString DisplayText(const QString &text)
{
    QString s = text;
    s.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    s.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return s;
}

bool ConfirmYesNo(const QString &text, const QString &caption)
{
    if (g_confirm)
        return g_confirm(text, caption);
    return QMessageBox::question(QApplication::activeWindow(), caption, DisplayText(text),
                                 QMessageBox::Yes | QMessageBox::No)
           == QMessageBox::Yes;
}

void ShowInfo(const QString &text)
{
    if (g_info) {
        g_info(text);
        return;
    }
    QMessageBox::information(QApplication::activeWindow(), QStringLiteral("Information"),
                             DisplayText(text));
}

void SetMainWindow(QWidget *mainWindow) { g_mainWindow = mainWindow; }
QWidget *MainWindow() { return g_mainWindow.data(); }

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
    // Integer division truncating towards zero, as the placement rules say.
    const int left = area.left() + (area.width() - size.width()) / 2;
    const int top = area.top() + (area.height() - size.height()) / 2;
    form->move(left, top);
}

void SetCenterHook(TCenterHook hook) { g_center = std::move(hook); }

void CenterForm(QWidget *form)
{
    if (g_center) {
        g_center(form);
        return;
    }
    QWidget *main = MainWindow();
    if (!main || main == form || main->isMaximized())
        CenterOver(form, nullptr);
    else
        CenterOver(form, main);
}

void SetPlacementHooks(TPlacementHook restore, TPlacementHook save)
{
    g_restore = std::move(restore);
    g_save = std::move(save);
}

void RestoreWindowPlacement(QWidget *form)
{
    if (g_restore)
        g_restore(form);
}

void SaveWindowPlacement(QWidget *form)
{
    if (g_save)
        g_save(form);
}

void SetProgramFolderHook(TFolderHook hook) { g_folder = std::move(hook); }

QString ProgramFolder()
{
    QString folder = g_folder ? g_folder() : QCoreApplication::applicationDirPath();
    if (!folder.endsWith(QLatin1Char('/')))
        folder += QLatin1Char('/');
    return folder;
}

QString FindEntryNoCase(const QString &folder, const QString &name)
{
    QDir dir(folder);
    if (!dir.exists())
        return {};
    if (dir.exists(name))
        return dir.filePath(name);
    const QStringList entries = dir.entryList(QDir::AllEntries | QDir::Hidden | QDir::System
                                              | QDir::NoDotAndDotDot);
    for (const QString &e : entries)
        if (e.compare(name, Qt::CaseInsensitive) == 0)
            return dir.filePath(e);
    return {};
}

} // namespace DialogKit

TKDialog::TKDialog(QWidget *parent) : QDialog(parent), m_whatsThis(new TWhatsThisHelp(this))
{
    setModal(true);
    setWindowFlag(Qt::WindowContextHelpButtonHint, true);
    m_whatsThis->HelpContext = [this] { return CurrentHelpContext(); };
    // Shift+F1 switches what's-this mode on, as the title bar button does.
    auto *whatsThisMode = new QAction(this);
    whatsThisMode->setShortcut(QKeySequence(Qt::SHIFT | Qt::Key_F1));
    whatsThisMode->setShortcutContext(Qt::WindowShortcut);
    connect(whatsThisMode, &QAction::triggered, this, [] { QWhatsThis::enterWhatsThisMode(); });
    addAction(whatsThisMode);
}

TKDialog::~TKDialog() = default;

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
    button->setFocusPolicy(Qt::NoFocus);
    connect(button, &QToolButton::clicked, this, [] { QWhatsThis::enterWhatsThisMode(); });
    return button;
}

void TKDialog::reject()
{
    CancelClicked();
}

void TKDialog::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (!m_activated && !event->spontaneous()) {
        m_activated = true;
        FirstActivate();
    }
}
