#pragma once

// The program's own help window: the HTML pages of the folder "help" in
// a text browser, with Contents, Back and Forward and the links between
// the pages. It needs nothing outside the program, so help opens on
// every system. One window serves the whole program.

#include <QMainWindow>
#include <QPointer>
#include <QUrl>

class QAction;
class QTextBrowser;

class THelpWindow : public QMainWindow {
    Q_OBJECT
public:
    // The one help window, made on first use.
    static THelpWindow *Instance();

    // Shows `page` and brings the window forward; `contents` is the page
    // the Contents command goes to.
    void ShowPage(const QUrl &page, const QUrl &contents);

    // Where a help window of `size` opens for the window that asked (its
    // frame `asker`) on `screen`: beside it, on the right where there is
    // room, else on the left, else centred on it; always on the screen.
    static QRect PlaceFor(const QRect &asker, const QSize &size, const QRect &screen);

    QTextBrowser *Browser() const { return m_browser; }
    QAction *ContentsAction() const { return m_contents; }
    QAction *BackAction() const { return m_back; }
    QAction *ForwardAction() const { return m_forward; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    THelpWindow();
    // While a modal dialog runs, every other window is blocked; the help
    // window then lives over that dialog, and goes back on its own when
    // the dialog closes.
    void followModalDialog();
    void setHost(QWidget *host);
    // Opens beside the window that has the user's attention.
    QWidget *askingWindow() const;
    void placeForAsker();

    QTextBrowser *m_browser;
    QAction *m_contents, *m_back, *m_forward;
    QUrl m_contentsPage;
    QPointer<QWidget> m_host;
    bool m_open = false;
};
