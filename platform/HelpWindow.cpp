#include "platform/HelpWindow.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QScreen>
#include <QTextBrowser>
#include <QToolBar>

namespace {
QPointer<THelpWindow> g_window;
}

THelpWindow *THelpWindow::Instance()
{
    if (!g_window)
        g_window = new THelpWindow;
    return g_window;
}

THelpWindow::THelpWindow() : m_browser(new QTextBrowser(this))
{
    setObjectName(QStringLiteral("HelpWindow"));
    setWindowTitle(QStringLiteral("Datewright Help"));
    // Closing the main window ends the program even while help is open.
    setAttribute(Qt::WA_QuitOnClose, false);

    m_browser->setObjectName(QStringLiteral("HelpBrowser"));
    m_browser->setOpenExternalLinks(true);
    setCentralWidget(m_browser);

    auto *bar = addToolBar(QStringLiteral("Help"));
    bar->setObjectName(QStringLiteral("HelpToolBar"));
    bar->setMovable(false);
    bar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    m_contents = bar->addAction(QStringLiteral("&Contents"));
    m_back = bar->addAction(QStringLiteral("&Back"));
    m_forward = bar->addAction(QStringLiteral("&Forward"));
    m_contents->setObjectName(QStringLiteral("HelpContents"));
    m_back->setObjectName(QStringLiteral("HelpBack"));
    m_forward->setObjectName(QStringLiteral("HelpForward"));
    m_back->setShortcut(QKeySequence::Back);
    m_forward->setShortcut(QKeySequence::Forward);
    m_back->setEnabled(false);
    m_forward->setEnabled(false);
    auto *close = new QAction(this);
    close->setShortcut(QKeySequence(Qt::Key_Escape));
    addAction(close);

    connect(m_contents, &QAction::triggered, this, [this] {
        if (!m_contentsPage.isEmpty())
            m_browser->setSource(m_contentsPage);
    });
    connect(m_back, &QAction::triggered, m_browser, &QTextBrowser::backward);
    connect(m_forward, &QAction::triggered, m_browser, &QTextBrowser::forward);
    connect(close, &QAction::triggered, this, &QWidget::close);
    connect(m_browser, &QTextBrowser::backwardAvailable, m_back, &QAction::setEnabled);
    connect(m_browser, &QTextBrowser::forwardAvailable, m_forward, &QAction::setEnabled);
    connect(m_browser, &QTextBrowser::sourceChanged, this, [this] {
        const QString title = m_browser->documentTitle();
        setWindowTitle(title.isEmpty() ? QStringLiteral("Datewright Help") : title);
    });

    resize(620, 560);
}

void THelpWindow::ShowPage(const QUrl &page, const QUrl &contents)
{
    m_contentsPage = contents;
    followModalDialog();
    if (m_browser->source() != page)
        m_browser->setSource(page);
    if (!m_open)
        placeForAsker();
    m_open = true;
    show();
    setWindowState(windowState() & ~Qt::WindowMinimized);
    raise();
    activateWindow();
}

QRect THelpWindow::PlaceFor(const QRect &asker, const QSize &size, const QRect &screen)
{
    QRect r(QPoint(asker.right() + 1, asker.top()), size);
    if (r.right() > screen.right()) {
        r.moveRight(asker.left() - 1);
        if (r.left() < screen.left())
            r.moveCenter(asker.center());
    }
    // Kept on the screen, its top left corner first.
    r.moveRight(std::min(r.right(), screen.right()));
    r.moveBottom(std::min(r.bottom(), screen.bottom()));
    r.moveLeft(std::max(r.left(), screen.left()));
    r.moveTop(std::max(r.top(), screen.top()));
    return r;
}

QWidget *THelpWindow::askingWindow() const
{
    for (QWidget *w : {QApplication::activeModalWidget(), QApplication::activeWindow()})
        if (w && w != this)
            return w;
    // No window has the keyboard (where no window manager hands it out):
    // the program's main window asked, from its menu.
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w != this && w->isVisible() && qobject_cast<QMainWindow *>(w))
            return w;
    return nullptr;
}

void THelpWindow::placeForAsker()
{
    const QWidget *asker = askingWindow();
    if (!asker)
        return;
    const QScreen *screen = asker->screen();
    if (!screen)
        return;
    // move() places the frame. Before the first show the frame is not
    // known yet: it will be as wide around the window as the asker's is
    // (a window manager's title bar and borders), or the centred help
    // window would stand half a title bar low.
    QSize frame = frameGeometry().size();
    if (!testAttribute(Qt::WA_WState_Visible) && frame == size()) {
        const QRect a = asker->geometry(), af = asker->frameGeometry();
        frame = size().grownBy(QMargins(a.left() - af.left(), a.top() - af.top(), af.right() - a.right(),
                                        af.bottom() - a.bottom()));
    }
    const QRect placed = PlaceFor(asker->frameGeometry(), frame, screen->availableGeometry());
    move(placed.topLeft());
}

void THelpWindow::followModalDialog()
{
    QWidget *modal = QApplication::activeModalWidget();
    if (modal == this)
        modal = nullptr;
    if (modal != m_host)
        setHost(modal);
}

void THelpWindow::setHost(QWidget *host)
{
    const QRect placed = geometry();
    const bool wasShown = isVisible();
    if (m_host)
        m_host->removeEventFilter(this);
    m_host = host;
    setParent(host, windowFlags() | Qt::Window);  // a new parent hides the window
    if (wasShown)
        setGeometry(placed);
    if (host)
        host->installEventFilter(this);
}

bool THelpWindow::eventFilter(QObject *watched, QEvent *event)
{
    // The dialog closes: the help window stays open on its own.
    if (watched == m_host && event->type() == QEvent::Hide) {
        setHost(nullptr);
        if (m_open)
            show();
    }
    return QMainWindow::eventFilter(watched, event);
}

void THelpWindow::closeEvent(QCloseEvent *event)
{
    m_open = false;
    QMainWindow::closeEvent(event);
}
