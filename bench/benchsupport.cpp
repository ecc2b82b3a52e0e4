/*
 * Sets up what the benchmarks measure: a headless Qt application, a page or main window on show,
 * and pages filled with a fixed mix of objects. A window fixture moves the program folder to a
 * temporary one before it makes its window, and puts the old one back once the window is gone. The
 * mixed page is built object by object in a fixed cycle of kinds, so an object's index alone tells
 * its kind, place and text. MixedDocument joins the two, building such a page on a TShownPage and
 * saving it to a file.
 */
#include "benchsupport.h"

#include "app/Camain.h"
#include "calendar/Calpanel32.h"
#include "objects/Imager.h"
#include "objects/Kimage.h"
#include "objects/Kplabel.h"
#include "objects/Kprichl.h"
#include "objects/PageObjects.h"
#include "objects/kcalflat.h"
#include "objects/ksstext.h"
#include "platform/AppDir.h"
#include "platform/ScreenInfo.h"
#include "platform/TPicture.h"
#include "platform/WPRichText.h"

#include <QApplication>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QPaintEvent>
#include <QPainter>
#include <benchmark/benchmark.h>
#include <map>
#include <stdexcept>
#include <vector>

namespace {

// The handler that was in place before quietQtMessages; what is not filtered out goes on to it.
QtMessageHandler g_qtMessages = nullptr;

// The headless platform says at each resize of the main window that it
// cannot pass size hints on; that says nothing about the program.
void quietQtMessages(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    // Compares the whole text, so a message that differs in one character still gets through.
    if (message == QLatin1String("This plugin does not support propagateSizeHints()"))
        return;
    g_qtMessages(type, context, message);
}

} // namespace

// The steps depend on their order: the message filter and the platform name must be in place
// before QApplication loads its platform plugin, and setUp must have registered its benchmarks
// before the run starts.
int RunBenchmarks(int argc, char **argv, const std::function<void()> &setUp)
{
    g_qtMessages = qInstallMessageHandler(quietQtMessages);
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    SetScreenPixelsPerInch(96);
    if (setUp)
        setUp();
    // Initialize takes the flags it knows out of argc and argv, so whatever is left after the
    // program name counts as unrecognized.
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

// --- a shown page ---------------------------------------------------------------

TShownPage::TShownPage() : m_previousFolder(GetAppDir())
{
    RegisterPageObjects();
    // m_previousFolder was filled before this body began, so it still names the old folder.
    SetAppDir(m_folder.path());
    MakeMasterRichText(&m_window);
    m_page = new TCalendarPanel32(&m_window);
    m_page->SetCalendarLayout(loFullCalendar);
    m_page->SetMainCalYear(2027);
    m_page->SetMainCalMonth(3);
    m_page->SetZoom(1.0f);
    // The window takes the page's size at zoom 1.0, so no part of the page is cut off by the
    // window's edge.
    m_window.resize(m_page->size());
    m_window.show();
    // Handles the events of showing now, so that they do not fall into the first timed pass.
    QCoreApplication::processEvents();
}

TShownPage::~TShownPage()
{
    // The page clears its clipboard in the program folder as it goes.
    delete m_page;
    // Waits for the explicit delete above: left to m_window, the page would go only after this
    // body, with the old folder already back. m_folder, destroyed later still, then removes the
    // temporary one.
    SetAppDir(m_previousFolder);
}

// --- the main window ---------------------------------------------------------------

TShownMainWindow::TShownMainWindow() : m_previousFolder(GetAppDir())
{
    // The window keeps its settings in the program folder.
    SetAppDir(m_folder.path());
    m_window = std::make_unique<TCalendarMain>();
    m_page = m_window->CalendarPanel();
    m_window->show();
    // Called directly, so the first activation's work does not depend on the platform activating
    // the window.
    m_window->FormActivate();
    m_page->show();
    m_page->SetZoom(0.601f);
    QCoreApplication::processEvents();
}

TShownMainWindow::~TShownMainWindow()
{
    // Destroys the window, and with it the page, while the temporary folder is still the program
    // folder.
    m_window.reset();
    SetAppDir(m_previousFolder);
}

void TShownMainWindow::Read(const QString &file)
{
    // Both flags stay on until the zoom is back at 60 %, so neither the read nor the two zoom
    // changes paint. The caller repaints if it wants the result drawn, and calls Clear first,
    // since nothing here empties the page.
    m_page->PaintSuppressed = true;
    m_page->ChangeNoticesMuted = true;
    m_page->SetZoom(1.0f);
    m_page->LoadFromFileEx(file, m_window.get());
    m_page->AttachObjects();
    m_page->SetZoom(0.601f);
    m_page->PaintSuppressed = false;
    m_page->ChangeNoticesMuted = false;
}

void TShownMainWindow::Clear()
{
    m_page->ClearObjects();
    QCoreApplication::processEvents();
}

// --- watching the paints ------------------------------------------------------------

TPaintSpy::TPaintSpy(QWidget &widget) : QObject(&widget) { widget.installEventFilter(this); }

// Only watches: the false it returns lets the widget handle the event as usual.
bool TPaintSpy::eventFilter(QObject *, QEvent *event)
{
    if (event->type() == QEvent::Paint) {
        ++m_paints;
        // Sums the rectangles of the region rather than its bounding box. Two rectangles of 10 x
        // 10 in opposite corners of a page count 200 pixels, not the whole page. The sum is a
        // double, so many large paints do not overflow it.
        for (const QRect &r : static_cast<QPaintEvent *>(event)->region())
            m_area += double(r.width()) * r.height();
    }
    return false;
}

// Text that is not a number, zero and negative values all fall back to 60, as an unset variable
// does; "2.5" gives 2.5.
double BenchBudgetSeconds()
{
    bool ok = false;
    const double seconds = qEnvironmentVariable("DW_BENCH_BUDGET").toDouble(&ok);
    return ok && seconds > 0 ? seconds : 60;
}

// The division by the runs is left to kAvgIterations. With 50 ms over 10 runs of 100 objects, 50 *
// 1000 / 100 = 500 is stored and 50 us is reported. `count` must not be 0.
void SetTimePerObject(benchmark::State &state, double totalMs, int count)
{
    state.counters["us_per_object"] =
        benchmark::Counter(totalMs * 1000 / count, benchmark::Counter::kAvgIterations);
}

// --- a mixed page -----------------------------------------------------------------

bool WriteBenchPhoto(const QString &file)
{
    QImage photo(200, 200, QImage::Format_RGB32);
    QPainter p(&photo);
    QLinearGradient sky(0, 0, 200, 200);
    sky.setColorAt(0, QColor(30, 90, 200));
    sky.setColorAt(1, QColor(250, 200, 80));
    p.fillRect(photo.rect(), sky);
    // Multiplying by 37 and 53 scatters the squares the same way at each run: number 6 lands at
    // 222 % 190 = 32 and 318 % 190 = 128. The remainder stays below 190, so a 10-pixel square fits
    // inside the 200.
    for (int i = 0; i < 40; ++i)
        p.fillRect(QRect((i * 37) % 190, (i * 53) % 190, 10, 10), QColor::fromHsv((i * 9) % 360, 200, 220));
    // Painting has to end before the image is saved.
    p.end();
    return photo.save(file, "JPG", 90);
}

namespace {

// The order is the order of the turns, and mkKinds, being last, is their number, 6. A new kind
// goes before mkKinds and needs its case in toolOf, giveLook and MixedPageText, whose defaults
// would otherwise take it.
enum TMixedKind { mkLabel, mkCalendar, mkSuperText, mkJpg, mkEmf, mkRichLabel, mkKinds };

// The picture files: a 200 x 200 photo-like JPG made once, and a clip-art
// drawing of the shipped set (which holds enhanced metafiles), of middle
// size among them.
struct TMixedPictures {
    // Stays ahead of jpg, whose initializer uses it: members are initialized in the order of their
    // declaration.
    QTemporaryDir folder;
    QString jpg = folder.filePath(QStringLiteral("photo.jpg"));
    QString emf = QStringLiteral(DW_SOURCE_DIR "/data/ClipArt/Snowman.wmf");

    TMixedPictures()
    {
        if (!WriteBenchPhoto(jpg))
            throw std::runtime_error("cannot write the JPG");
    }
};

const TMixedPictures &mixedPictures()
{
    // Made at the first call and kept until the program ends. If the constructor throws, the next
    // call tries again.
    static const TMixedPictures pictures;
    return pictures;
}

// Both picture kinds come from the one image tool; giveLook makes the difference by the file it
// loads.
TLPanelState toolOf(TMixedKind kind)
{
    switch (kind) {
    case mkLabel: return psLabel;
    case mkCalendar: return psFlatCalendar;
    case mkSuperText: return psSuperText;
    case mkJpg:
    case mkEmf: return psImage;
    default: return psRichLabel;
    }
}

// While it lives, the drawing tools make their objects without opening
// the first edit dialog.
class TFirstEditsOff {
public:
    TFirstEditsOff()
    {
        for (TLPanelState tool : {psLabel, psImage, psRichLabel, psSuperText, psFlatCalendar}) {
            // A tool with no registered kind is passed over, so the kinds must be registered
            // before this object is made.
            const TPageObjectKind *kind = FindPageObjectKind(tool);
            if (!kind)
                continue;
            // Saves a full copy before the entry is replaced; the quiet one differs in FirstEdit
            // alone.
            m_saved.push_back({tool, *kind});
            TPageObjectKind quiet = *kind;
            quiet.FirstEdit = {};
            RegisterPageObjectKind(tool, quiet);
        }
    }
    // Runs on an early return or an exception too, so the dialogs come back however the building
    // ends.
    ~TFirstEditsOff()
    {
        for (const auto &[tool, kind] : m_saved)
            RegisterPageObjectKind(tool, kind);
    }
    TFirstEditsOff(const TFirstEditsOff &) = delete;
    TFirstEditsOff &operator=(const TFirstEditsOff &) = delete;

private:
    std::vector<std::pair<TLPanelState, TPageObjectKind>> m_saved;
};

TPicture pictureFromFile(const QString &file)
{
    TSmartImage decoder;
    decoder.LoadFromFile(file);
    return decoder.Picture();
}

QByteArray richText(int index)
{
    return QStringLiteral("{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}{\\f1 Times New Roman;}}"
                          "{\\colortbl;\\red0\\green0\\blue0;\\red200\\green0\\blue0;}"
                          "\\f0\\fs20 %1\\par \\b\\cf2 Lunch with Ann\\b0\\cf1\\par "
                          "\\f1\\i Gym and swim\\i0\\par}")
        .arg(MixedPageText(index))
        .toLatin1();
}

// The casts are unchecked: `object` must have been made with toolOf(kind).
void giveLook(TKGraphicControl *object, TMixedKind kind, int index)
{
    switch (kind) {
    case mkLabel: {
        auto *label = static_cast<TKPLabel *>(object);
        label->SetCaption(MixedPageText(index));
        label->SetDepthShadow(2);
        label->SetDepthHighlight(1);
        // Divides by the number of kinds first, because label indices are multiples of 6: 0, 6, 12
        // and 18 give 0, 90, 180 and 270 degrees, while index % 4 alone would give just 0 and 180.
        label->SetAngle((index / mkKinds) % 4 * 90);
        break;
    }
    case mkCalendar: {
        auto *calendar = static_cast<TKFlatCalendar *>(object);
        calendar->SetMonth(1 + index % 12);
        calendar->SetYear(2027);
        calendar->SetShadowDepth(index % 2 ? 4 : 0);
        break;
    }
    case mkSuperText: {
        auto *t = static_cast<TKSuperText *>(object);
        // Small enough for the whole caption ("Super 4998" too) to fit.
        t->ApplyFont(TFont(QStringLiteral("Arial"), 16, fsBold, clBlack));
        t->SetCaption(MixedPageText(index));
        t->SetSurfaceType(stGradientFill);
        t->SetShadowDepth(3);
        t->SetOutlineWidth(1);
        break;
    }
    case mkJpg: static_cast<TKImage *>(object)->SetPicture(pictureFromFile(mixedPictures().jpg)); break;
    case mkEmf: static_cast<TKImage *>(object)->SetPicture(pictureFromFile(mixedPictures().emf)); break;
    default: static_cast<TKPRichBaseLabel *>(object)->SetRTFText(TWPRTFTextIo(richText(index))); break;
    }
}

} // namespace

QString MixedPageText(int index)
{
    switch (TMixedKind(index % mkKinds)) {
    case mkLabel: return QStringLiteral("Label %1").arg(index);
    case mkSuperText: return QStringLiteral("Super %1").arg(index);
    case mkRichLabel: return QStringLiteral("Rich %1").arg(index);
    default: return {};
    }
}

// Rounds down to a multiple of 6: for 100 objects, 99 / 6 * 6 = 96. `count` must be at least 1,
// since 0 also gives index 0, where no object is.
int LastMixedLabel(int count) { return (count - 1) / mkKinds * mkKinds + mkLabel; }

void BuildMixedPage(TCalendarPanel32 &page, int count) { BuildMixedPage(page, count, [] { return true; }); }

int BuildMixedPage(TCalendarPanel32 &page, int count, const std::function<bool()> &keepGoing)
{
    RegisterPageObjects();
    // Writes the JPG before the first object, so its cost is not counted in the loop and a failure
    // leaves the page untouched.
    mixedPictures();
    const TFirstEditsOff quiet;
    // A grid of 5 x 9 places over the page, each round a little lower and
    // to the right of the one before.
    constexpr int columns = 5, rows = 9, places = columns * rows;
    for (int i = 0; i < count; ++i) {
        const auto kind = TMixedKind(i % mkKinds);
        // Object 47 is in round 1 at place 2, so x = 40 + 2 * 150 + 2 = 342 and y = 60 + 0 + 2 =
        // 62. The shift starts over after ten rounds, so object 450 covers object 0.
        const int place = i % places, round = i / places;
        const int x = 40 + place % columns * 150 + round % 10 * 2;
        const int y = 60 + place / columns * 105 + round % 10 * 2;
        // The count before the making is also the new object's index, as the page adds it at the
        // end; the check below guards that lookup.
        const int before = page.ObjectCount();
        page.SetPanelState(toolOf(kind));
        page.CreateObjectInRect({x, y, x + 140, y + 95});
        if (page.ObjectCount() != before + 1)
            throw std::runtime_error("the page made no object");
        giveLook(page.Object(before), kind, i);
        // Asked once the object has its look, so the number returned counts finished objects.
        if (!keepGoing()) {
            page.SetPanelState(psPointing);
            return i + 1;
        }
    }
    page.SetPanelState(psPointing);
    return count;
}

void BuildMixedPageUnpainted(TCalendarPanel32 &page, int count)
{
    page.PaintSuppressed = true;
    BuildMixedPage(page, count);
    page.PaintSuppressed = false;
    page.repaint();
    // What the making asked to repaint is painted now, not at the first
    // event loop of the benchmark.
    QCoreApplication::processEvents();
}

void RemovePictures(TCalendarPanel32 &page)
{
    // Goes from the last to the first, so a deletion does not shift the indices still to come.
    for (int i = page.ObjectCount() - 1; i >= 0; --i)
        if (qobject_cast<TKImage *>(page.Object(i)))
            delete page.Object(i);
}

QString MixedDocument(int count)
{
    static QTemporaryDir folder;
    static std::map<int, QString> written;
    // A reference into the map, filled in only after the save. If building or saving throws, the
    // entry stays empty and the next call starts afresh.
    QString &file = written[count];
    if (file.isEmpty()) {
        TShownPage shown;
        BuildMixedPageUnpainted(shown.Page(), count);
        const QString name = folder.filePath(QStringLiteral("mixed-%1.DWF").arg(count));
        shown.Page().SaveToFile(name);
        file = name;
    }
    return file;
}
