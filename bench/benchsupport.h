#pragma once

#include <QString>
#include <QTemporaryDir>
#include <QWidget>
#include <functional>

class TCalendarPanel32;
class TWPRichText;

// The main of every benchmark program: headless (unless QT_QPA_PLATFORM
// says otherwise) at 96 pixels per inch, as the tests run. `setUp` runs
// once the application exists, before the benchmarks do (for benchmarks
// registered at run time, say). Unknown arguments end it with 1.
int RunBenchmarks(int argc, char **argv, const std::function<void()> &setUp = {});

// A Letter month page at zoom 1.0, shown on a window of its own as the
// main window shows it: the window holds the master rich-text control
// that rich-text labels paint through, and the program folder is a
// temporary one (the page's object clipboard goes there).
class TShownPage {
public:
    TShownPage();
    ~TShownPage();
    TShownPage(const TShownPage &) = delete;
    TShownPage &operator=(const TShownPage &) = delete;

    TCalendarPanel32 &Page() { return *m_page; }
    QWidget &Window() { return m_window; }
    QString FolderPath() const { return m_folder.path(); }

private:
    QTemporaryDir m_folder;
    QWidget m_window;
    TWPRichText *m_master;
    TCalendarPanel32 *m_page;
};

// Writes a 200 x 200 photograph-like JPG (shaded, with detail a JPEG
// keeps) as `file`; false when it cannot be written.
bool WriteBenchPhoto(const QString &file);

// Places `count` page objects on `page` the way a user draws them: the
// page's tool, then a rectangle through the page's own creation path,
// with each kind's first edit step (its dialog) left out; then each gets
// its look. The kinds take turns: 3D labels (turned by 0, 90, 180 and 270
// degrees in turn), floating calendars, super text with a gradient and a
// shadow, pictures of a 200 x 200 JPG and of a clip-art EMF (each read
// from its file as the picture dialog reads it), rich-text labels. The
// page's owner must hold the master rich-text control (TShownPage does).
void BuildMixedPage(TCalendarPanel32 &page, int count);

// The text that object `index` of a mixed page shows: "Label <index>" for
// 3D labels, "Super <index>" for super text, "Rich <index>" for rich-text
// labels; empty for the other kinds.
QString MixedPageText(int index);
