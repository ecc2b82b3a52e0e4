#pragma once

#include <QString>
#include <QTemporaryDir>
#include <QWidget>
#include <functional>
#include <memory>

namespace benchmark {
class State;
}
class TCalendarMain;
class TCalendarPanel32;

// The main of every benchmark program: headless (unless QT_QPA_PLATFORM
// says otherwise) at 96 pixels per inch, as the tests run. `setUp` runs
// once the application exists, before the benchmarks do (for benchmarks
// registered at run time, say). Unknown arguments end it with 1.
int RunBenchmarks(int argc, char **argv, const std::function<void()> &setUp = {});

// A Letter month page at zoom 1.0, shown on a window of its own as the
// main window shows it: the window holds the master rich-text control
// that rich-text labels paint through, and the program folder is a
// temporary one (the page's object clipboard goes there), the one before
// again once it is gone.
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
    QString m_previousFolder;
    QTemporaryDir m_folder;
    QWidget m_window;
    TCalendarPanel32 *m_page;
};

// The main window as after File > New: shown and activated, its page shown
// at 60 %, the program folder a temporary one while it lives.
class TShownMainWindow {
public:
    TShownMainWindow();
    ~TShownMainWindow();
    TShownMainWindow(const TShownMainWindow &) = delete;
    TShownMainWindow &operator=(const TShownMainWindow &) = delete;

    TCalendarMain &Window() { return *m_window; }
    TCalendarPanel32 &Page() { return *m_page; }
    // What File > Open does between clearing the page and painting it:
    // painting held back and change notices muted, the document read at
    // zoom 1 and its objects attached, the page back at 60 %.
    void Read(const QString &file);
    // The page emptied, and the emptying painted.
    void Clear();

private:
    QString m_previousFolder;
    QTemporaryDir m_folder;
    std::unique_ptr<TCalendarMain> m_window;
    TCalendarPanel32 *m_page;
};

// Counts the paint events a widget receives and the area, in pixels, that
// they ask to repaint.
class TPaintSpy : public QObject {
public:
    explicit TPaintSpy(QWidget &widget);
    int Paints() const { return m_paints; }
    double Area() const { return m_area; }
    void Reset() { m_paints = 0, m_area = 0; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    int m_paints = 0;
    double m_area = 0;
};

// The longest, in seconds, that one run of a slow case may take before it
// stops and says so (DW_BENCH_BUDGET; 60 when not set).
double BenchBudgetSeconds();

// The counter "us_per_object": `totalMs`, the time of all the runs, per
// run and object.
void SetTimePerObject(benchmark::State &state, double totalMs, int count);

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
// The same, asking `keepGoing` after each object and stopping when it
// answers false; returns how many were made.
int BuildMixedPage(TCalendarPanel32 &page, int count, const std::function<bool()> &keepGoing);
// The same with the page's painting held back until all are made, then one
// paint: for the benchmarks that time what comes after the making, never
// for timing the creation itself. Nothing is left to repaint when it
// returns.
void BuildMixedPageUnpainted(TCalendarPanel32 &page, int count);
// Deletes the page's pictures.
void RemovePictures(TCalendarPanel32 &page);
// The mixed page of `count` objects, made unpainted, as a document in a
// temporary folder, written once per run.
QString MixedDocument(int count);

// The text that object `index` of a mixed page shows: "Label <index>" for
// 3D labels, "Super <index>" for super text, "Rich <index>" for rich-text
// labels; empty for the other kinds.
QString MixedPageText(int index);
// The index of the last 3D label of a mixed page of `count` objects: the
// label on top of the others.
int LastMixedLabel(int count);
