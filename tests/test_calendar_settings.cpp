/*
 * Checks the settings side of the calendar panel: the values a new panel starts with, what a reset
 * restores, how presets and limits act on stored values, and how settings are copied and compared.
 * Tests build fresh panels, change them through setters or font references, and read the result
 * back through getters. Those named with a _data suffix fill a table whose rows QtTest feeds to
 * the function of the same name without it. Screen resolution and default locale are process-wide
 * state, which init sets again before a test runs, so pixel sizes and month names do not depend on
 * the machine or on the test before.
 */
#include "testsupport.h"

#include "calendar/Calpanel32.h"
#include "platform/ScreenInfo.h"

#include <QDate>
#include <QLocale>
#include <functional>

// QtTest stores column values in a QVariant, so a type used in addColumn and QFETCH has to be
// registered as a metatype.
Q_DECLARE_METATYPE(TCalendarLayout)

using PageEdit = std::function<void(TCalendarPanel32 &)>;
// Registering the function type lets a table row carry a piece of code that edits a panel.
Q_DECLARE_METATYPE(PageEdit)

class TestCalendarSettings : public QObject {
    Q_OBJECT
private slots:
    // QtTest calls this before each test function and again before each data row. A failed
    // QCOMPARE returns from its test at once, so a test that changed the locale may never put it
    // back itself; setting it here keeps that from spreading.
    void init()
    {
        SetScreenPixelsPerInch(96);
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    }
    void constructorDefaults();
    void namesFollowLocale();
    void nameIndexesOutOfRange();
    void resetToDefaults();
    void resetKeepsBordersWhenPresetUnchanged();
    void resetKeepsFontsStyleAndNumberPosition();
    void orientationFollowsLayout();
    void lineLayoutPresets();
    void miniLineLayoutPresets();
    void assignSettingsCopiesAndSkipsNumberPosition();
    void assignSettingsKeepsOwnBordersForSamePreset();
    void sameSettingsDetectsEachDifference_data();
    void sameSettingsDetectsEachDifference();
    void sameSettingsIgnores_data();
    void sameSettingsIgnores();
    void layoutKind_data();
    void layoutKind();
    void miniFontSizes_data();
    void miniFontSizes();
    void fontWritersCopyAndRepaint_data();
    void fontWritersCopyAndRepaint();
    void panelStateSwitchesPointingAndCursor();
    void dateWritersKeepDrawableValues_data();
    void dateWritersKeepDrawableValues();
    void dayFollowsShorterMonth();
    void startOfWeekStoredAsGiven();
};

void TestCalendarSettings::constructorDefaults()
{
    TCalendarPanel32 p;
    QCOMPARE(p.CalendarOrientation(), coPortrait);
    QCOMPARE(p.CalendarLayout(), loFullCalendar);
    QCOMPARE(p.MainCalMonth(), 1);
    QCOMPARE(p.MainCalYear(), 1997);
    QCOMPARE(p.MainCalDay(), 0);
    QCOMPARE(p.PaperSize(), uint8_t(0));
    QCOMPARE(p.LeftMarginInch(), 0.25f);
    QCOMPARE(p.BottomMarginInch(), 0.25f);
    // The start time is a fraction of a day, so 8.0 / 24.0 is eight in the morning.
    QCOMPARE(p.StartTime(), 8.0 / 24.0);
    QCOMPARE(p.MiniTitleFont().Size(), 6);
    QCOMPARE(p.MiniHeadersFont().Size(), 8);
    QCOMPARE(p.MiniCellFont().Size(), 6);
    QCOMPARE(p.MiniHeadersFont().Color(), clWhite);
    QCOMPARE(p.MiniHeadersBGColor(), clWhite);
    QCOMPARE(p.TitleFont().Name(), QStringLiteral("Times New Roman"));
    QCOMPARE(p.TitleFont().Size(), 26);
    QVERIFY(p.TitleFont().Has(fsBold));
    QCOMPARE(p.TitleFont().Color(), clWindowText);
    QCOMPARE(p.HeadersFont().Size(), 16);
    QCOMPARE(p.CellFont().Size(), 16);
    QVERIFY(!p.MiniCellFont().Has(fsBold));
    QCOMPARE(p.HeadersStyle(), dsThreeChars);
    QCOMPARE(p.MiniHeadersStyle(), dsFirstChar);
    QCOMPARE(p.NumberPosition(), cnpUpperRight);
    // The initial mini borders differ from what the mllFull preset writes when it is chosen later.
    // The panel reports mllFull, yet the headers have cbBottom and the cells cbNone, where
    // miniLineLayoutPresets expects cbAll for both.
    QCOMPARE(p.MiniHeadersBorder(), cbBottom);
    QCOMPARE(p.MiniCellBorder(), cbNone);
    QCOMPARE(p.CalendarLineLayout(), llFull);
    QCOMPARE(p.MiniCalendarLineLayout(), mllFull);
    QCOMPARE(p.PanelState(), psPointing);
    QVERIFY(p.UserTitle().isEmpty());
    QVERIFY(p.WMFBorderFile().isEmpty());
    // At 96 pixels per inch, 816 pixels is 8.5 inches. The margins take 0.25 * 96 = 24 pixels a
    // side and the rectangle lies 2 further in, which gives 26 on the left and 816 - 26 = 790 on
    // the right.
    QCOMPARE(p.PageWidth(), 816);
    QCOMPARE(p.MainCalendarRect(), (TRect{26, 26, 790, 1030}));
}

void TestCalendarSettings::namesFollowLocale()
{
    // The locale must change before the panel is built, because the constructor fills in the names
    // from the default locale at that moment.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    TCalendarPanel32 p;
    QCOMPARE(p.GetMonthName(3), QStringLiteral("März"));
    QCOMPARE(p.GetDayName(1), QStringLiteral("Sonntag"));
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    // A name set by hand does not survive a reset, which reads the names again from the locale in
    // force by then. One panel therefore goes from German names to English ones.
    p.SetMonthName(1, QStringLiteral("Jan!"));
    p.ResetToDefaults();
    QCOMPARE(p.GetMonthName(1), QStringLiteral("January"));
    QCOMPARE(p.GetMonthName(12), QStringLiteral("December"));
    QCOMPARE(p.GetDayName(1), QStringLiteral("Sunday"));
    QCOMPARE(p.GetDayName(7), QStringLiteral("Saturday"));
}

// Month names are numbered 1 to 12 and day names 1 to 7. Reading outside the range gives an empty
// string, and writing outside it is ignored.
void TestCalendarSettings::nameIndexesOutOfRange()
{
    TCalendarPanel32 p;
    QCOMPARE(p.GetMonthName(13), QString());
    QCOMPARE(p.GetMonthName(0), QString());
    QCOMPARE(p.GetDayName(8), QString());
    p.SetDayName(0, QStringLiteral("X"));
    p.SetMonthName(13, QStringLiteral("X"));
    // Looks at all seven days, so a write to index 0 that landed in a neighbouring slot would show
    // up here.
    for (int d = 1; d <= 7; ++d)
        QVERIFY(p.GetDayName(d) != QStringLiteral("X"));
    p.SetDayName(2, QStringLiteral("Mo"));
    QCOMPARE(p.GetDayName(2), QStringLiteral("Mo"));
}

void TestCalendarSettings::resetToDefaults()
{
    TCalendarPanel32 p;
    // These edits move settings away from their defaults first; otherwise the checks after the
    // reset could pass without the reset having done anything.
    p.SetPaperSize(1);
    p.SetUserTitle(QStringLiteral("Mine"));
    p.SetStartOfWeek(2);
    p.SetTitleBGColor(clRed);
    p.SetMiniHeadersBGColor(clBlack);
    p.SetMiniHeadersStyle(dsWhole);
    p.SetTitleShowYear(false);
    p.SetStartTime(0.5);
    p.ResetToDefaults();
    const QDate today = QDate::currentDate();
    QCOMPARE(p.CalendarLayout(), loFCMinisInTitleLS);
    QCOMPARE(p.CalendarOrientation(), coLandscape);
    QCOMPARE(p.PaperSize(), uint8_t(0));
    QVERIFY(p.UserTitle().isEmpty());
    QCOMPARE(p.StartOfWeek(), 1);
    QCOMPARE(p.MainCalDay(), today.day());
    QCOMPARE(p.MainCalMonth(), today.month());
    QCOMPARE(p.MainCalYear(), today.year());
    QCOMPARE(p.TitleBGColor(), clWhite);
    QCOMPARE(p.MiniHeadersBGColor(), clWhite);
    // The constructor leaves this font white on a white background, while the reset makes it
    // black.
    QCOMPARE(p.MiniHeadersFont().Color(), clBlack);
    QCOMPARE(p.MiniHeadersStyle(), dsFirstChar);
    QVERIFY(p.TitleShowYear());
    QCOMPARE(p.TopMarginInch(), 0.5f);
    QCOMPARE(p.StartTime(), 8.0 / 24.0);
    // The reset moves the preset from mllFull to mllBoxed. Because that is a change, the three
    // mini borders are rewritten with the boxed values.
    QCOMPARE(p.MiniCalendarLineLayout(), mllBoxed);
    QCOMPARE(p.MiniCalBorder(), cbAll);
    QCOMPARE(p.MiniCellBorder(), cbNone);
    QCOMPARE(p.MiniHeadersBorder(), cbTopBottom);
    // 10, 8 and 8 are the same sizes that SetMiniFontSizes(10) gives in miniFontSizes.
    QCOMPARE(p.MiniTitleFont().Size(), 10);
    QCOMPARE(p.MiniHeadersFont().Size(), 8);
    QCOMPARE(p.MiniCellFont().Size(), 8);
    // The landscape page is 11 inches wide: 11 * 96 = 1056.
    QCOMPARE(p.PageWidth(), 1056);
    QCOMPARE(p.MiniCount(), 2);
}

// Borders are written when the line preset changes, not when the same preset is set again. A panel
// already at llFull keeps its own cell border through a reset, while one at llCellsOnly has its
// borders overwritten.
void TestCalendarSettings::resetKeepsBordersWhenPresetUnchanged()
{
    TCalendarPanel32 p;
    p.SetCellBorder(cbTop);
    QCOMPARE(p.CalendarLineLayout(), llFull);
    p.ResetToDefaults();
    QCOMPARE(p.CellBorder(), cbTop);

    p.SetCalendarLineLayout(llCellsOnly);
    p.SetCellBorder(cbTop);
    p.ResetToDefaults();
    QCOMPARE(p.CellBorder(), cbAll);
    QCOMPARE(p.HeadersBorder(), cbAll);
}

// The reset is partial: the title font, the headers style and the number position stay as the user
// left them, although the mini font sizes and the mini headers style are restored.
void TestCalendarSettings::resetKeepsFontsStyleAndNumberPosition()
{
    TCalendarPanel32 p;
    TFont f(QStringLiteral("Arial"), 30, fsItalic, clBlue);
    p.SetTitleFont(&f);
    p.SetHeadersStyle(dsWhole);
    p.SetNumberPosition(cnpCenter);
    p.ResetToDefaults();
    QCOMPARE(p.TitleFont().Name(), QStringLiteral("Arial"));
    QCOMPARE(p.TitleFont().Size(), 30);
    QCOMPARE(p.HeadersStyle(), dsWhole);
    QCOMPARE(p.NumberPosition(), cnpCenter);
}

// The layout decides the orientation. Asking for the opposite one has no effect, and the page
// width stays at 816; switching to a landscape layout is what turns the page.
void TestCalendarSettings::orientationFollowsLayout()
{
    TCalendarPanel32 p;
    p.SetCalendarOrientation(coLandscape);
    QCOMPARE(p.CalendarOrientation(), coPortrait);
    QCOMPARE(p.PageWidth(), 816);
    p.SetCalendarLayout(loMC48MonthLS);
    QCOMPARE(p.CalendarOrientation(), coLandscape);
    p.SetCalendarOrientation(coPortrait);
    QCOMPARE(p.CalendarOrientation(), coLandscape);
}

// Choosing a preset writes the individual borders, but the link runs one way: changing a border
// leaves the stored preset as it was.
void TestCalendarSettings::lineLayoutPresets()
{
    TCalendarPanel32 p;
    p.SetCalendarLineLayout(llHeadersAndCells);
    QCOMPARE(p.CalendarBorder(), cbNone);
    QCOMPARE(p.HeadersBorder(), cbAll);
    QCOMPARE(p.CellBorder(), cbAll);
    p.SetCalendarLineLayout(llCellsOnly);
    QCOMPARE(p.HeadersBorder(), cbNone);
    // A single style does not change the preset.
    p.SetCellBorder(cbBottom);
    QCOMPARE(p.CalendarLineLayout(), llCellsOnly);
    p.SetCalendarLineLayout(llFull);
    QCOMPARE(p.CalendarBorder(), cbAll);
    QCOMPARE(p.CellBorder(), cbAll);
}

void TestCalendarSettings::miniLineLayoutPresets()
{
    TCalendarPanel32 p;
    // A new panel already reports mllFull, so the test goes to mllMinimal first to make the later
    // mllFull a real change of preset.
    p.SetMiniCalendarLineLayout(mllMinimal);
    QCOMPARE(p.MiniCalBorder(), cbNone);
    QCOMPARE(p.MiniCellBorder(), cbNone);
    QCOMPARE(p.MiniHeadersBorder(), cbTop);
    p.SetMiniCalendarLineLayout(mllFull);
    QCOMPARE(p.MiniCalBorder(), cbAll);
    QCOMPARE(p.MiniCellBorder(), cbAll);
    QCOMPARE(p.MiniHeadersBorder(), cbAll);
}

void TestCalendarSettings::assignSettingsCopiesAndSkipsNumberPosition()
{
    TCalendarPanel32 src, dst;
    src.SetCalendarLayout(loMC24MonthLS);
    src.SetPaperSize(1);
    // Year and month come before the day because the setters cut the day to the length of the
    // month. With the day set first, moving to February while the year was still 1997 would turn
    // 29 into 28.
    src.SetMainCalYear(2004);
    src.SetMainCalMonth(2);
    src.SetMainCalDay(29);
    src.SetMonthName(2, QStringLiteral("Feb."));
    src.SetUserTitle(QStringLiteral("Leap"));
    src.SetStartOfWeek(2);
    src.SetLeftMarginInch(0.75f);
    TFont big(QStringLiteral("Arial"), 40, fsBold | fsItalic, clRed);
    src.SetCellFont(&big);
    src.SetNumberPosition(cnpCenter);
    src.SetMiniCalendarLineLayout(mllMinimal);

    dst.AssignSettings(src);
    // SameSettings returns true although the number positions differ, since neither the copy nor
    // the comparison takes that setting into account.
    QVERIFY(dst.SameSettings(src));
    QCOMPARE(dst.NumberPosition(), cnpUpperRight);
    QCOMPARE(dst.CalendarLayout(), loMC24MonthLS);
    // The width differs from the 1056 of a landscape page with paper size 0, so the copy must also
    // have recalculated the page for the new paper.
    QCOMPARE(dst.PageWidth(), 1122);
    QCOMPARE(dst.MainCalDay(), 29);
    QCOMPARE(dst.GetMonthName(2), QStringLiteral("Feb."));
    QCOMPARE(dst.CellFont().Size(), 40);
    QCOMPARE(dst.MiniHeadersBorder(), cbTop);
    QCOMPARE(dst.MiniCount(), 24);
    // The target started at January 1997, so finding February 2004 here shows that the list of
    // mini months was rebuilt from the copied date.
    QCOMPARE(dst.MiniMonths()[1].Month, 2);
    QCOMPARE(dst.MiniMonths()[1].Year, 2004);
}

// AssignSettings carries the line preset across, not the individual borders. Both panels are at
// llFull, so nothing is rewritten: the target keeps cbBottom and does not take over cbTopBottom.
void TestCalendarSettings::assignSettingsKeepsOwnBordersForSamePreset()
{
    TCalendarPanel32 src, dst;
    src.SetCellBorder(cbTopBottom);
    dst.SetCellBorder(cbBottom);
    dst.AssignSettings(src);
    QCOMPARE(dst.CellBorder(), cbBottom);
}

void TestCalendarSettings::sameSettingsDetectsEachDifference_data()
{
    QTest::addColumn<PageEdit>("edit");
    // Taking the lambda as a PageEdit parameter converts it first, so the value streamed into the
    // row has the type the column was declared with.
    auto row = [](const char *name, PageEdit e) { QTest::newRow(name) << e; };
    // An edit must move its setting away from the constructor's value, or the row would find no
    // difference. A setting added to SameSettings needs a row here.
    row("paper", [](TCalendarPanel32 &p) { p.SetPaperSize(1); });
    row("layout", [](TCalendarPanel32 &p) { p.SetCalendarLayout(loWeek); });
    row("start of week", [](TCalendarPanel32 &p) { p.SetStartOfWeek(2); });
    row("month name", [](TCalendarPanel32 &p) { p.SetMonthName(12, QStringLiteral("Dez")); });
    row("day name", [](TCalendarPanel32 &p) { p.SetDayName(7, QStringLiteral("Sa")); });
    row("day", [](TCalendarPanel32 &p) { p.SetMainCalDay(5); });
    row("month", [](TCalendarPanel32 &p) { p.SetMainCalMonth(5); });
    row("year", [](TCalendarPanel32 &p) { p.SetMainCalYear(2020); });
    // The font rows change the panel's font in place through the returned reference, without the
    // panel's setter. The comparison therefore has to look at the size, name, style and colour
    // inside the fonts.
    row("title font size only", [](TCalendarPanel32 &p) { p.TitleFont().SetSize(27); });
    row("cell font size only", [](TCalendarPanel32 &p) { p.CellFont().SetSize(12); });
    row("mini cell font size only", [](TCalendarPanel32 &p) { p.MiniCellFont().SetSize(9); });
    row("headers font name", [](TCalendarPanel32 &p) { p.HeadersFont().SetName(QStringLiteral("Arial")); });
    row("mini title style", [](TCalendarPanel32 &p) { p.MiniTitleFont().SetStyle(0); });
    row("mini headers colour", [](TCalendarPanel32 &p) { p.MiniHeadersFont().SetColor(clRed); });
    row("title colour", [](TCalendarPanel32 &p) { p.SetTitleBGColor(clYellow); });
    row("headers colour", [](TCalendarPanel32 &p) { p.SetHeadersBGColor(clYellow); });
    row("headers style", [](TCalendarPanel32 &p) { p.SetHeadersStyle(dsWhole); });
    row("mini background", [](TCalendarPanel32 &p) { p.SetMiniCalBGColor(clAqua); });
    row("mini headers background", [](TCalendarPanel32 &p) { p.SetMiniHeadersBGColor(clAqua); });
    row("mini headers style", [](TCalendarPanel32 &p) { p.SetMiniHeadersStyle(dsWhole); });
    row("title year", [](TCalendarPanel32 &p) { p.SetTitleShowYear(false); });
    row("mini year", [](TCalendarPanel32 &p) { p.SetMiniShowYear(false); });
    row("right margin", [](TCalendarPanel32 &p) { p.SetRightMarginInch(0.3f); });
    row("start time", [](TCalendarPanel32 &p) { p.SetStartTime(9.0 / 24); });
    row("line layout", [](TCalendarPanel32 &p) { p.SetCalendarLineLayout(llCellsOnly); });
    row("mini line layout", [](TCalendarPanel32 &p) { p.SetMiniCalendarLineLayout(mllBoxed); });
    row("user title", [](TCalendarPanel32 &p) { p.SetUserTitle(QStringLiteral("x")); });
}

void TestCalendarSettings::sameSettingsDetectsEachDifference()
{
    QFETCH(PageEdit, edit);
    TCalendarPanel32 a, b;
    // Two new panels must be equal first, so that a later difference can be put down to the edit.
    // The comparison is then tried in both directions, and AssignSettings has to carry the edited
    // setting across.
    QVERIFY(a.SameSettings(b));
    edit(b);
    QVERIFY(!a.SameSettings(b));
    QVERIFY(!b.SameSettings(a));
    a.AssignSettings(b);
    QVERIFY(a.SameSettings(b));
}

// Settings that may differ while two panels still count as the same: the number position, single
// borders apart from their preset, and the tool in use.
void TestCalendarSettings::sameSettingsIgnores_data()
{
    QTest::addColumn<PageEdit>("edit");
    QTest::newRow("number position") << PageEdit([](TCalendarPanel32 &p) { p.SetNumberPosition(cnpCenter); });
    QTest::newRow("cell border") << PageEdit([](TCalendarPanel32 &p) { p.SetCellBorder(cbNone); });
    QTest::newRow("mini cal border") << PageEdit([](TCalendarPanel32 &p) { p.SetMiniCalBorder(cbTop); });
    QTest::newRow("tool") << PageEdit([](TCalendarPanel32 &p) { p.SetPanelState(psLabel); });
}

void TestCalendarSettings::sameSettingsIgnores()
{
    QFETCH(PageEdit, edit);
    TCalendarPanel32 a, b;
    edit(b);
    QVERIFY(a.SameSettings(b));
}

void TestCalendarSettings::layoutKind_data()
{
    QTest::addColumn<TCalendarLayout>("layout");
    QTest::addColumn<int>("kind");
    for (int l = 0; l < kCalendarLayoutCount; ++l) {
        // Works out the expected kind from the enum's numeric order: values 0 to 7 give 0, 8 to 17
        // give 1, and from 18 on the kind is the value minus 16, so 18 gives 2 and 19 gives 3.
        // Inserting a layout in the middle of the enum shifts these limits.
        const int kind = l <= 7 ? 0 : l <= 17 ? 1 : l - 16;
        QTest::newRow(qPrintable(CalendarLayoutName(TCalendarLayout(l)))) << TCalendarLayout(l) << kind;
    }
}

void TestCalendarSettings::layoutKind()
{
    QFETCH(TCalendarLayout, layout);
    TCalendarPanel32 p;
    p.SetCalendarLayout(layout);
    QTEST(p.LayoutKind(), "kind");
    // These checks go by name and not by number, so they notice a reordered enum that the
    // arithmetic in the table would follow without complaint.
    if (layout == loFC12AfterLS)
        QCOMPARE(p.LayoutKind(), 0);
    if (layout == loMC60Month)
        QCOMPARE(p.LayoutKind(), 1);
    if (layout == lo2Week)
        QCOMPARE(p.LayoutKind(), 3);
}

// One requested size sets three fonts: the mini title takes it as it is, and the mini headers and
// cells share the smaller size paired with it here.
void TestCalendarSettings::miniFontSizes_data()
{
    QTest::addColumn<int>("size");
    QTest::addColumn<int>("small");
    QTest::newRow("18") << 18 << 14;
    QTest::newRow("12") << 12 << 9;
    QTest::newRow("10") << 10 << 8;
    QTest::newRow("8") << 8 << 6;
}

void TestCalendarSettings::miniFontSizes()
{
    QFETCH(int, size);
    QFETCH(int, small);
    TCalendarPanel32 p;
    p.SetMiniFontSizes(size);
    QCOMPARE(p.MiniTitleFont().Size(), size);
    QCOMPARE(p.MiniHeadersFont().Size(), small);
    QCOMPARE(p.MiniCellFont().Size(), small);
}

namespace {
using FontWriter = void (TCalendarPanel32::*)(const TFont *);
using FontReader = TFont &(TCalendarPanel32::*)();
// Pairs a font's setter with its getter as member pointers, so one test body can run for all six
// fonts.
struct FontSlot {
    FontWriter write;
    FontReader read;
};
// Counts the paint events a widget receives.
struct PaintCounter : QObject {
    int paints = 0;
    bool eventFilter(QObject *, QEvent *e) override
    {
        if (e->type() == QEvent::Paint) ++paints;
        // Returning false lets the event go on to the widget, so counting does not stop it from
        // painting.
        return false;
    }
};
} // namespace
// The macro specialises a Qt template, so it has to stand at global scope, outside the unnamed
// namespace.
Q_DECLARE_METATYPE(FontSlot)

void TestCalendarSettings::fontWritersCopyAndRepaint_data()
{
    QTest::addColumn<FontSlot>("slot");
    QTest::newRow("title") << FontSlot{&TCalendarPanel32::SetTitleFont, &TCalendarPanel32::TitleFont};
    QTest::newRow("headers") << FontSlot{&TCalendarPanel32::SetHeadersFont, &TCalendarPanel32::HeadersFont};
    QTest::newRow("cells") << FontSlot{&TCalendarPanel32::SetCellFont, &TCalendarPanel32::CellFont};
    QTest::newRow("mini title")
        << FontSlot{&TCalendarPanel32::SetMiniTitleFont, &TCalendarPanel32::MiniTitleFont};
    QTest::newRow("mini headers")
        << FontSlot{&TCalendarPanel32::SetMiniHeadersFont, &TCalendarPanel32::MiniHeadersFont};
    QTest::newRow("mini cells")
        << FontSlot{&TCalendarPanel32::SetMiniCellFont, &TCalendarPanel32::MiniCellFont};
}

void TestCalendarSettings::fontWritersCopyAndRepaint()
{
    QFETCH(FontSlot, slot);
    TCalendarPanel32 p;
    p.resize(200, 150);
    p.show();
    // A window gets paint events once it is exposed. The processEvents call below then works off
    // pending events before anything is measured.
    QVERIFY(QTest::qWaitForWindowExposed(&p));
    PaintCounter counter;
    p.installEventFilter(&counter);
    QCoreApplication::processEvents();

    // The page copies the font: later changes of the caller's font stay out.
    TFont f(QStringLiteral("Courier New"), 11, fsUnderline, clGreen);
    // Cleared right before the write, so that paints from showing the window are not counted as a
    // result of it.
    counter.paints = 0;
    (p.*slot.write)(&f);
    f.SetSize(30);
    QCOMPARE((p.*slot.read)().Size(), 11);
    QCOMPARE((p.*slot.read)().Name(), QStringLiteral("Courier New"));
    QCOMPARE((p.*slot.read)().Color(), clGreen);
    QVERIFY((p.*slot.read)().Style() & fsUnderline);
    // A repaint arrives through the event loop, not inside the setter. QTRY_VERIFY keeps
    // processing events until the count rises or its timeout ends.
    QTRY_VERIFY(counter.paints > 0);

    // Handing the page its own font still repaints; nil changes nothing.
    counter.paints = 0;
    (p.*slot.write)(&(p.*slot.read)());
    QTRY_VERIFY(counter.paints > 0);
    (p.*slot.write)(nullptr);
    // Still 11 after both the self-assignment and the null pointer, so neither disturbed the
    // stored font.
    QCOMPARE((p.*slot.read)().Size(), 11);
}

// The pointing flag and the mouse cursor both follow the panel state, and going back to psPointing
// restores them.
void TestCalendarSettings::panelStateSwitchesPointingAndCursor()
{
    TCalendarPanel32 p;
    p.SetPanelState(psImage);
    QVERIFY(!p.Pointing());
    QCOMPARE(p.cursor().shape(), Qt::DragMoveCursor);
    p.SetPanelState(psPointing);
    QVERIFY(p.Pointing());
    QCOMPARE(p.cursor().shape(), Qt::ArrowCursor);
}

// The last three columns hold what must be read back. Months are limited to 1 to 12 and years to 1
// to 9999; a day is cut to the last of its month, and a negative one becomes 0. February 1900 has
// 28 days and February 2000 has 29, as a century year is a leap year only when divisible by 400.
void TestCalendarSettings::dateWritersKeepDrawableValues_data()
{
    QTest::addColumn<int>("month");
    QTest::addColumn<int>("year");
    QTest::addColumn<int>("day");
    QTest::addColumn<int>("em");
    QTest::addColumn<int>("ey");
    QTest::addColumn<int>("ed");
    QTest::newRow("valid") << 2 << 2000 << 29 << 2 << 2000 << 29;
    QTest::newRow("month 13") << 13 << 1998 << 1 << 12 << 1998 << 1;
    QTest::newRow("month 0") << 0 << 1998 << 1 << 1 << 1998 << 1;
    QTest::newRow("month negative") << -5 << 1998 << 1 << 1 << 1998 << 1;
    QTest::newRow("year 0") << 5 << 0 << 1 << 5 << 1 << 1;
    QTest::newRow("year 10000") << 5 << 10000 << 1 << 5 << 9999 << 1;
    QTest::newRow("day 30 of February") << 2 << 1900 << 30 << 2 << 1900 << 28;
    QTest::newRow("day 31 of April") << 4 << 1998 << 31 << 4 << 1998 << 30;
    QTest::newRow("day negative") << 4 << 1998 << -3 << 4 << 1998 << 0;
}

void TestCalendarSettings::dateWritersKeepDrawableValues()
{
    QFETCH(int, month);
    QFETCH(int, year);
    QFETCH(int, day);
    TCalendarPanel32 p;
    p.SetCalendarLayout(loWeek);
    // The day is set last, so it is checked against the final year and month: 30 in February 1900
    // becomes 28.
    p.SetMainCalYear(year);
    p.SetMainCalMonth(month);
    p.SetMainCalDay(day);
    QTEST(p.MainCalMonth(), "em");
    QTEST(p.MainCalYear(), "ey");
    QTEST(p.MainCalDay(), "ed");
    // Whatever was asked for, the page draws.
    const QImage img = p.RenderToBitmap();
    // Holds for the row that stores day 0 as well: the week layout must still put a real day in
    // this cell.
    QVERIFY(p.ScreenGeometry().Main.Cells[1].iDay >= 1);
    // The mask drops the alpha byte, so the check is for black at the left edge of the main
    // calendar, 200 pixels below its top.
    QCOMPARE(img.pixel(p.MainCalendarRect().Left, p.MainCalendarRect().Top + 200) & 0xFFFFFF, 0u);
}

// The day is cut when the month or the year changes, and the earlier value is not remembered: 31
// January becomes 28 in February and is still 28 in March. A change of year does the same, taking
// 29 February 2000 to 28 in 2001.
void TestCalendarSettings::dayFollowsShorterMonth()
{
    TCalendarPanel32 p;
    p.SetMainCalYear(1999);
    p.SetMainCalMonth(1);
    p.SetMainCalDay(31);
    p.SetMainCalMonth(2);
    QCOMPARE(p.MainCalDay(), 28);
    p.SetMainCalMonth(3);
    QCOMPARE(p.MainCalDay(), 28);
    p.SetMainCalYear(2000);
    p.SetMainCalMonth(2);
    p.SetMainCalDay(29);
    p.SetMainCalYear(2001);
    QCOMPARE(p.MainCalDay(), 28);
}

// Unlike the month and the day, this setting is not limited on the way in: 0 and 7 both come back
// unchanged.
void TestCalendarSettings::startOfWeekStoredAsGiven()
{
    TCalendarPanel32 p;
    p.SetStartOfWeek(0);
    QCOMPARE(p.StartOfWeek(), 0);
    p.SetStartOfWeek(7);
    QCOMPARE(p.StartOfWeek(), 7);
}

// The include below brings in the moc output, needed because a Q_OBJECT class is declared in this
// source file itself; without it the class's meta-object code would be missing at link time.
DW_TEST_MAIN(TestCalendarSettings)
#include "test_calendar_settings.moc"
