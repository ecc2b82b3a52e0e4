#include "testsupport.h"

#include "calendar/Calpanel32.h"
#include "framework/ComponentStream.h"
#include "framework/Kfiler.h"
#include "objects/PageObjects.h"
#include "objects/kcalflat.h"
#include "objects/kcalflateditor.h"
#include "calendar_testsupport.h"
#include "pageobject_fixture.h"
#include "platform/AppDir.h"
#include "platform/FontDialog.h"
#include "platform/Report.h"
#include "platform/ScreenInfo.h"
#include "platform/WhatsThis.h"
#include "ui_kcalflateditor.h"

#include <QDate>
#include <QImage>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QPainter>
#include <QTemporaryDir>

Q_DECLARE_METATYPE(TFlatCalBorderStyle)
Q_DECLARE_METATYPE(TFlatShadowPosition)

namespace {

// The cell holding each date, counted from the 1st with QDate.
int expectedDay(int year, int month, int startOfWeek, int row, int column)
{
    const QDate first(year, month, 1);
    const int lead = startOfWeek == 1 ? first.dayOfWeek() % 7 : first.dayOfWeek() - 1;
    const QDate d = first.addDays(7 * row + column - lead);
    return d.month() == month ? d.day() : 0;
}

TKFlatCalendarAttributes attributes(int month, int year, const TRect &rect)
{
    TKFlatCalendarAttributes a;
    a.Month = month;
    a.Year = year;
    a.CalendarRect = rect;
    a.TitleFontName = a.HeadersFontName = a.CellFontName = QStringLiteral("Arial");
    LoadLanguageNames(fclEnglish, a.MonthNames, a.DayNames);
    return a;
}

const QColor kGrey(0x80, 0x80, 0x80);

QImage drawn(TKFlatCalendar &c, QSize size = QSize())
{
    QImage img(size.isValid() ? size : QSize(c.Width(), c.Height()), QImage::Format_RGB32);
    img.fill(kGrey);
    QPainter p(&img);
    TCanvas canvas(&p);
    c.DrawCalendar(canvas);
    return img;
}

QByteArray streamed(const TKFlatCalendar &c)
{
    QByteArray bytes;
    TWriter w(bytes);
    w.AppendRootComponent(c);
    return bytes;
}

// The property names of a stream, in order.
QStringList propertyNames(const QByteArray &bytes, const QStringList &candidates)
{
    QList<std::pair<qsizetype, QString>> found;
    for (const QString &name : candidates) {
        QByteArray tag;
        tag.append(char(name.size()));
        tag.append(name.toLatin1());
        const qsizetype at = bytes.indexOf(tag);
        if (at >= 0)
            found.append({at, name});
    }
    std::sort(found.begin(), found.end());
    QStringList names;
    for (const auto &f : found)
        names << f.second;
    return names;
}

// The rows of `box` a horizontal line crosses: three quarters of their
// pixels dark.
QList<int> lineRows(const QImage &img, const QRect &box)
{
    QList<int> rows;
    for (int y = box.top(); y <= box.bottom(); ++y) {
        int dark = 0;
        for (int x = box.left(); x <= box.right(); ++x)
            dark += qGray(img.pixel(x, y)) < 128;
        if (dark * 4 >= box.width() * 3)
            rows << y;
    }
    return rows;
}

QAction *menuItem(TKGraphicControl &o, const QString &caption)
{
    for (QAction *a : o.ObjectMenu()->actions())
        if (a->text() == caption)
            return a;
    return nullptr;
}

// A page in a window, as the main window holds it.
struct PageFixture {
    QWidget window;
    TCalendarPanel32 *page = new TCalendarPanel32(&window);
    int changes = 0;
    PageFixture()
    {
        page->DeleteClipboardOnDestroy = false;
        page->LabelChangedEvent = [this] { ++changes; };
        page->resize(800, 1000);
    }
    TKFlatCalendar *place(const TRect &r)
    {
        page->SetPanelState(psFlatCalendar);
        page->CreateObjectInRect(r);
        return qobject_cast<TKFlatCalendar *>(page->Object(page->ObjectCount() - 1));
    }
};

// Runs the editor as a user would see it (shown, so it is activated) and
// hands it to `drive`, whose result ends the dialog.
struct EditorDriver {
    explicit EditorDriver(std::function<int(TFlatCalendarEditor &)> drive)
    {
        TKFlatCalendar::SetEditorRunner([drive](TFlatCalendarEditor &e) {
            e.show();
            QCoreApplication::processEvents();
            const int result = drive(e);
            e.hide();
            return result;
        });
    }
    ~EditorDriver() { TKFlatCalendar::SetEditorRunner({}); }
};

} // namespace

class TestFlatCalendar : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init() { SetScreenPixelsPerInch(96); }
    void gridOfEveryMonthAgainstQDate();
    void nameTables_data();
    void nameTables();
    void dayNameColumnsFollowTheWeekStart();
    void bandsWithoutGaps();
    void gridLines_data();
    void gridLines();
    void fillRules();
    void transparentFillsNothing();
    void shadow_data();
    void shadow();
    void writerIgnoreRules();
    void undatableMonthDrawsEmptyFrame_data();
    void undatableMonthDrawsEmptyFrame();
    void streamOrderAndValues();
    void streamRoundTripsToTheSameBytes();
    void copyAndPasteThroughTheObjectClipboard();
    void toolPlacesThisMonthWithoutADialog();
    void printsItsDrawingIntoItsInchRectangle();
    void printMatchesScreen();
    void paintSuppressedDrawsNothing();
    void fourCalendarsOnScreenAndPaper();
    void transparentCalendarShowsThePageAsTheScreenDoes();
    void narrowGermanNamesCutAsOnScreen_data();
    void narrowGermanNamesCutAsOnScreen();
    void editorYearIsClamped_data();
    void editorYearIsClamped();
    void typedYearReachesPreviewUnclamped();
    void editorOkCarriesChoicesAndMarksModified();
    void editorOkUntouchedKeepsCalendar();
    void editorCancelChangesNothing();
    void editorFontDialog();
    void typingIntoComboChangesNothing();
    void previewIsUnzoomed();
    void whatsThisTexts_data();
    void whatsThisTexts();
    void helpReachesEveryControl();
    void repaintShowsEveryChange();

private:
    QTemporaryDir m_dir;
};

void TestFlatCalendar::initTestCase()
{
    QVERIFY(m_dir.isValid());
    SetAppDir(m_dir.path());
    RegisterPageObjects();
}

void TestFlatCalendar::gridOfEveryMonthAgainstQDate()
{
    const TRect rect{0, 0, 420, 360};
    for (int start : {1, 2}) {
        for (int year = 1950; year <= 2100; ++year) {
            for (int month = 1; month <= 12; ++month) {
                TTextLog log(420, 360);
                TKFlatCalendarAttributes a = attributes(month, year, rect);
                a.StartOfWeek = start;
                {
                    QPainter p(&log);
                    TCanvas c(&p);
                    DrawMonth(c, a);
                }
                // The grid as the drawing lays it out: below the day names,
                // six rows, seven columns of a seventh of the width.
                const int top = a.DayNamesRect.Bottom;
                const int rowHeight = (rect.Bottom - 1 - top) / 6;
                const int columnWidth = (rect.Right - 1) / 7;
                int grid[6][7] = {};
                for (const TTextLog::Text &t : log.texts) {
                    if (t.box.center().y() < top)
                        continue;
                    const int r = int((t.box.center().y() - top) / rowHeight);
                    const int c = int(t.box.center().x() / columnWidth);
                    QVERIFY(r >= 0 && r < 6 && c >= 0 && c < 7);
                    QVERIFY2(grid[r][c] == 0, "two numbers in one cell");
                    grid[r][c] = t.text.toInt();
                }
                for (int r = 0; r < 6; ++r)
                    for (int c = 0; c < 7; ++c)
                        if (grid[r][c] != expectedDay(year, month, start, r, c))
                            QFAIL(qPrintable(QStringLiteral("%1-%2 start %3 row %4 column %5: %6")
                                                 .arg(year).arg(month).arg(start).arg(r).arg(c)
                                                 .arg(grid[r][c])));
            }
        }
    }
}

void TestFlatCalendar::nameTables_data()
{
    QTest::addColumn<int>("language");
    QTest::addColumn<QLocale>("locale");
    QTest::newRow("English") << int(fclEnglish) << QLocale(QLocale::English);
    QTest::newRow("German") << int(fclGerman) << QLocale(QLocale::German);
    QTest::newRow("French") << int(fclFrench) << QLocale(QLocale::French);
    QTest::newRow("Italian") << int(fclItalian) << QLocale(QLocale::Italian);
    QTest::newRow("Spanish") << int(fclSpanish) << QLocale(QLocale::Spanish);
}

void TestFlatCalendar::nameTables()
{
    QFETCH(int, language);
    QFETCH(QLocale, locale);
    std::array<QString, 13> months;
    std::array<QString, 8> days;
    LoadLanguageNames(TFlatCalLanguage(language), months, days);
    auto capital = [](QString s) { return s.left(1).toUpper() + s.mid(1); };
    for (int m = 1; m <= 12; ++m)
        QCOMPARE(months[m], capital(locale.standaloneMonthName(m, QLocale::LongFormat)));
    for (int d = 1; d <= 7; ++d) {
        QString expected = capital(locale.standaloneDayName(d == 1 ? 7 : d - 1, QLocale::LongFormat));
        // The one name that has always carried a trailing blank.
        if (language == fclGerman && d == 6)
            expected += QLatin1Char(' ');
        QCOMPARE(days[d], expected);
    }
}

void TestFlatCalendar::dayNameColumnsFollowTheWeekStart()
{
    struct Case {
        int start;
        TFlatCalHeadersStyle style;
        TFlatCalLanguage language;
        QStringList names;
    };
    const Case cases[] = {
        {1, fdsFirstChar, fclEnglish, {"S", "M", "T", "W", "T", "F", "S"}},
        {2, fdsThreeChars, fclEnglish, {"Mon", "Tue", "Wed", "Thu", "Fri", "Sat", "Sun"}},
        {2, fdsWhole, fclGerman,
         {"Montag", "Dienstag", "Mittwoch", "Donnerstag", "Freitag ", "Samstag", "Sonntag"}},
        {1, fdsThreeChars, fclSpanish, {"Dom", "Lun", "Mar", "Mié", "Jue", "Vie", "Sáb"}},
    };
    for (const Case &k : cases) {
        TTextLog log(420, 360);
        TKFlatCalendarAttributes a = attributes(6, 1997, {0, 0, 420, 360});
        a.StartOfWeek = k.start;
        a.HeadersStyle = k.style;
        LoadLanguageNames(k.language, a.MonthNames, a.DayNames);
        {
            QPainter p(&log);
            TCanvas c(&p);
            DrawMonth(c, a);
        }
        QStringList band;
        for (const TTextLog::Text &t : log.texts)
            if (t.box.center().y() > a.DayNamesRect.Top && t.box.center().y() < a.DayNamesRect.Bottom)
                band << t.text;
        QCOMPARE(band, k.names);
        QCOMPARE(log.texts.front().text, a.MonthNames[6]);
    }
}

void TestFlatCalendar::bandsWithoutGaps()
{
    // Worked by hand: R = (0, 0, 209, 179); the title band is 17 % of 179
    // = 30 rows from R.Top itself; the day names (Arial 8 at 96 ppi, 11
    // pixels high) take Trunc(11 x 1.5) = 16 rows straight below it.
    TKFlatCalendar c;
    c.SetBounds(0, 0, 210, 180);
    drawn(c);
    QCOMPARE(c.Attributes().TitleRect, (TRect{0, 0, 209, 30}));
    QCOMPARE(c.Attributes().DayNamesRect, (TRect{0, 30, 209, 46}));
    QVERIFY(c.Attributes().MinTitleHeight > 8 && c.Attributes().MinTitleHeight < 30);

    // A title font taller than the band grows it; the record keeps 17 %.
    TFont big(QStringLiteral("Arial"), 28);
    c.SetTitleFont(&big);
    drawn(c);
    const int wy = c.Attributes().MinTitleHeight;
    QVERIFY(wy > 30);
    QCOMPARE(c.Attributes().TitleRect, (TRect{0, 0, 209, 30}));
    QCOMPARE(c.Attributes().DayNamesRect, (TRect{0, wy, 209, wy + 16}));
}

void TestFlatCalendar::gridLines_data()
{
    QTest::addColumn<TFlatCalBorderStyle>("style");
    QTest::addColumn<QList<int>>("rows");
    QTest::addColumn<QList<int>>("columns");
    // Grid from y = 46 with rows of (179 - 46) div 6 = 22, columns of
    // 209 div 7 = 29; the last line of each lies on R's edge.
    const QList<int> all{46, 68, 90, 112, 134, 156, 179};
    const QList<int> cols{0, 29, 58, 87, 116, 145, 174, 209};
    QTest::newRow("all") << fcbAll << all << cols;
    QTest::newRow("top") << fcbTop << all.mid(0, 6) << QList<int>{};
    QTest::newRow("bottom") << fcbBottom << all.mid(1) << QList<int>{};
    QTest::newRow("top and bottom") << fcbTopBottom << all << QList<int>{};
    QTest::newRow("none") << fcbNone << QList<int>{} << QList<int>{};
}

void TestFlatCalendar::gridLines()
{
    QFETCH(TFlatCalBorderStyle, style);
    QFETCH(QList<int>, rows);
    QFETCH(QList<int>, columns);
    TKFlatCalendar c;
    c.SetBounds(0, 0, 210, 180);
    c.SetCalendarBorderStyle(fcbNone);
    c.SetDayNameBorderStyle(fcbNone);
    c.SetCellBorderStyle(style);
    c.SetCalTransparent(true); // nothing but lines and texts
    const QImage img = drawn(c);
    QList<int> foundRows;
    for (int y = 40; y < 180; ++y)
        if (qGray(img.pixel(1, y)) < 40)
            foundRows << y;
    QCOMPARE(foundRows, rows);
    QList<int> foundColumns;
    for (int x = 0; x < 210; ++x)
        if (qGray(img.pixel(x, 47)) < 40)
            foundColumns << x;
    QCOMPARE(foundColumns, columns);
}

void TestFlatCalendar::fillRules()
{
    TKFlatCalendar c;
    c.SetBounds(0, 0, 210, 180);
    c.SetCalendarBorderStyle(fcbNone);
    c.SetDayNameBorderStyle(fcbNone);
    c.SetTitleBGcolor(clRed);
    c.SetDayNameBGColor(clLime);
    c.SetBackgroundcolor(clYellow);
    const QImage img = drawn(c, QSize(212, 182));
    struct Probe {
        int x, y;
        QRgb colour;
    };
    const Probe probes[] = {
        {5, 2, qRgb(255, 0, 0)},       // title band
        {209, 2, qRgb(255, 0, 0)},     // ... up to R.Right inclusive
        {5, 29, qRgb(255, 0, 0)},      // ... its last row
        {5, 30, qRgb(0, 255, 0)},      // day-name band from the title's bottom
        {208, 40, qRgb(0, 255, 0)},
        {209, 40, qRgb(255, 255, 255)}, // right of the day names: the white under all
        {5, 46, qRgb(255, 255, 0)},    // body from the day names' bottom row
        {209, 100, qRgb(255, 255, 0)}, // ... to the calendar's right edge
        {5, 179, qRgb(255, 255, 0)},
        {210, 100, kGrey.rgb()},       // nothing outside the object
        {100, 180, kGrey.rgb()},
    };
    for (const Probe &p : probes)
        QVERIFY2(img.pixel(p.x, p.y) == p.colour,
                 qPrintable(QStringLiteral("(%1, %2): %3").arg(p.x).arg(p.y).arg(img.pixel(p.x, p.y), 0, 16)));
}

void TestFlatCalendar::transparentFillsNothing()
{
    TKFlatCalendar c;
    c.SetBounds(0, 0, 210, 180);
    c.SetTitleBGcolor(clRed);
    c.SetShadowDepth(6);
    c.SetShadowColor(clBlue);
    c.SetCalTransparent(true);
    const QImage img = drawn(c);
    int grey = 0, dark = 0;
    for (int y = 0; y < 180; ++y) {
        for (int x = 0; x < 210; ++x) {
            const QRgb p = img.pixel(x, y);
            QVERIFY2(p == kGrey.rgb() || qGray(p) < 128,
                     qPrintable(QStringLiteral("(%1, %2) filled").arg(x).arg(y)));
            (p == kGrey.rgb() ? grey : dark)++;
        }
    }
    // Lines, names and numbers still appear; no shadow: the full size is the body.
    QVERIFY(dark > 1000);
    QCOMPARE(img.pixel(209, 100), qRgb(0, 0, 0)); // the outline at the full width
}

void TestFlatCalendar::shadow_data()
{
    QTest::addColumn<TFlatShadowPosition>("position");
    QTest::addColumn<int>("depth");
    QTest::addColumn<float>("zoom");
    QTest::addColumn<QPoint>("shadowAt");   // inside the shadow only
    QTest::addColumn<QPoint>("uncovered");  // the corner neither covers
    QTest::addColumn<QPoint>("outlineAt");  // the body's outline
    // 200 x 100 object; the body is inset by d on two sides.
    QTest::newRow("lower right") << fcpLowerRight << 8 << 1.0f << QPoint(199, 99) << QPoint(196, 2)
                                 << QPoint(191, 50);
    QTest::newRow("lower left") << fcpLowerLeft << 8 << 1.0f << QPoint(0, 99) << QPoint(3, 2)
                                << QPoint(8, 50);
    QTest::newRow("upper right") << fcpUpperRight << 8 << 1.0f << QPoint(199, 0) << QPoint(196, 97)
                                 << QPoint(191, 50);
    QTest::newRow("upper left") << fcpUpperLeft << 8 << 1.0f << QPoint(0, 0) << QPoint(3, 97)
                                << QPoint(8, 50);
    // Trunc(10 x 0.6) = 6.
    QTest::newRow("zoomed") << fcpLowerRight << 10 << 0.6f << QPoint(199, 99) << QPoint(197, 2)
                            << QPoint(193, 50);
}

void TestFlatCalendar::shadow()
{
    QFETCH(TFlatShadowPosition, position);
    QFETCH(int, depth);
    QFETCH(float, zoom);
    QFETCH(QPoint, shadowAt);
    QFETCH(QPoint, uncovered);
    QFETCH(QPoint, outlineAt);
    TKFlatCalendar c;
    c.SetBounds(0, 0, 200, 100);
    c.AssignZoom(zoom);
    c.SetShadowColor(clBlue);
    c.SetShadowDepth(depth);
    c.SetShadowPosition(position);
    const QImage img = drawn(c);
    QCOMPARE(img.pixel(shadowAt), qRgb(0, 0, 255));
    QCOMPARE(img.pixel(uncovered), kGrey.rgb());
    QCOMPARE(img.pixel(outlineAt), qRgb(0, 0, 0));
}

void TestFlatCalendar::writerIgnoreRules()
{
    struct Case {
        const char *what;
        std::function<void(TKFlatCalendar &)> set;
        std::function<int(const TKFlatCalendar &)> get;
        int expected;
    };
    auto week = [](int v) { return [v](TKFlatCalendar &c) { c.SetStartOfWeek(v); }; };
    auto depth = [](int v) { return [v](TKFlatCalendar &c) { c.SetShadowDepth(v); }; };
    auto weekOf = [](const TKFlatCalendar &c) { return c.StartOfWeek(); };
    auto depthOf = [](const TKFlatCalendar &c) { return c.ShadowDepth(); };
    const Case cases[] = {
        {"week start 2", week(2), weekOf, 2},
        {"week start 3 ignored", week(3), weekOf, 1},
        {"week start 0 ignored", week(0), weekOf, 1},
        {"week start 7 ignored", week(7), weekOf, 1},
        {"depth 10", depth(10), depthOf, 10},
        {"depth 11 ignored", depth(11), depthOf, 0},
        {"negative depth kept", depth(-4), depthOf, -4},
        {"month 13 kept", [](TKFlatCalendar &c) { c.SetMonth(13); },
         [](const TKFlatCalendar &c) { return c.Month(); }, 13},
    };
    for (const Case &k : cases) {
        TKFlatCalendar c;
        k.set(c);
        QVERIFY2(k.get(c) == k.expected, k.what);
    }
    // A missing font is ignored.
    TKFlatCalendar c;
    c.SetTitleFont(nullptr);
    QCOMPARE(c.TitleFont().Name(), QStringLiteral("Arial"));
    // A negative depth draws no shadow: the body fills the object.
    c.SetBounds(0, 0, 200, 100);
    c.SetShadowColor(clBlue);
    c.SetShadowDepth(-4);
    const QImage img = drawn(c);
    QCOMPARE(img.pixel(199, 99), qRgb(0, 0, 0));
    QCOMPARE(img.pixel(198, 98), qRgb(255, 255, 255));
}

void TestFlatCalendar::undatableMonthDrawsEmptyFrame_data()
{
    QTest::addColumn<int>("month");
    QTest::addColumn<int>("year");
    QTest::newRow("month 13") << 13 << 2024;
    QTest::newRow("month 0") << 0 << 2024;
    QTest::newRow("month -7") << -7 << 2024;
    QTest::newRow("year 0") << 5 << 0;
    QTest::newRow("year 10000") << 5 << 10000;
}

void TestFlatCalendar::undatableMonthDrawsEmptyFrame()
{
    QFETCH(int, month);
    QFETCH(int, year);
    TTextLog log(210, 180);
    TKFlatCalendarAttributes a = attributes(month, year, {0, 0, 210, 180});
    {
        QPainter p(&log);
        TCanvas c(&p);
        DrawMonth(c, a);
    }
    QVERIFY(log.texts.empty());

    TKFlatCalendar c;
    c.SetBounds(0, 0, 210, 180);
    c.SetMonth(month);
    c.SetYear(year);
    const QImage img = drawn(c);
    QCOMPARE(img.pixel(0, 0), qRgb(0, 0, 0));       // the outline
    QCOMPARE(img.pixel(209, 179), qRgb(0, 0, 0));
    for (int y = 1; y < 179; ++y)
        for (int x = 1; x < 209; ++x)
            QCOMPARE(img.pixel(x, y), qRgb(255, 255, 255));
}

void TestFlatCalendar::streamOrderAndValues()
{
    TKFlatCalendar c;
    c.setObjectName(QStringLiteral("FlatCal1"));
    c.SetBounds(10, 20, 200, 150);
    c.SetMonth(3);
    c.SetYear(1998);
    const QByteArray bytes = streamed(c);
    const QStringList order{
        "Left", "Top", "Width", "Height", "Locked", "Unselectable", "StartOfWeek", "Month", "Year",
        "TitleFont.Color", "TitleFont.Height", "TitleFont.Name", "TitleFont.Style",
        "DayNameFont.Color", "DayNameFont.Height", "DayNameFont.Name", "DayNameFont.Style",
        "CellFont.Color", "CellFont.Height", "CellFont.Name", "CellFont.Style", "ShowYear",
        "DayNameBGColor", "CalendarBorderStyle", "DayNameBorderStyle", "CellBorderStyle",
        "DayNameStyle", "TitleBGcolor", "Backgroundcolor", "ShadowColor", "ShadowDepth",
        "ShadowPosition", "Language", "CalTransparent"};
    QCOMPARE(propertyNames(bytes, order), order);
    // Values of a new object, as the stream spells them: nothing is left
    // out for being a default.
    auto entry = [](const char *name, QByteArray value) {
        return QByteArray(1, char(qstrlen(name))) + name + value;
    };
    auto ident = [](const char *id) { return QByteArray(1, '\x07') + char(qstrlen(id)) + id; };
    const QByteArray expected[] = {
        entry("StartOfWeek", QByteArray("\x02\x01", 2)),
        entry("Month", QByteArray("\x02\x03", 2)),
        entry("Year", QByteArray("\x03\xce\x07", 3)),
        entry("TitleFont.Color", ident("clWindowText")),
        entry("TitleFont.Height", QByteArray("\x02\xf5", 2)), // -11: 8 pt at 96 ppi
        entry("TitleFont.Name", QByteArray("\x06\x05" "Arial", 7)),
        entry("CellFont.Height", QByteArray("\x02\xf7", 2)),  // -9: 7 pt
        entry("ShowYear", QByteArray(1, '\x08')),
        entry("DayNameBGColor", ident("clWhite")),
        entry("CalendarBorderStyle", ident("fcbAll")),
        entry("DayNameBorderStyle", ident("fcbAll")),
        entry("CellBorderStyle", ident("fcbNone")),
        entry("DayNameStyle", ident("fdsFirstChar")),
        entry("ShadowColor", ident("clBlack")),
        entry("ShadowDepth", QByteArray("\x02\x00", 2)),
        entry("ShadowPosition", ident("fcpLowerRight")),
        entry("Language", ident("fclEnglish")),
        entry("CalTransparent", QByteArray(1, '\x08')),
    };
    for (const QByteArray &e : expected)
        QVERIFY2(bytes.contains(e), e.constData() + 1);
    QVERIFY(bytes.startsWith(QByteArray("TPF0\x0eTKFlatCalendar\x08" "FlatCal1")));
}

void TestFlatCalendar::streamRoundTripsToTheSameBytes()
{
    // The bytes of the calendar and of a calendar read back from them.
    auto roundTrip = [](TKFlatCalendar &c) {
        const QByteArray first = streamed(c);
        TKFlatCalendar back;
        TReader r(first);
        r.TakeRootComponent(back);
        return std::pair{first, streamed(back)};
    };
    TKFlatCalendar c;
    c.setObjectName(QStringLiteral("FlatCal2"));
    c.SetBounds(-5, 300, 240, 190);
    c.SetStartOfWeek(2);
    c.SetMonth(2);
    c.SetYear(2000);
    TFont f(QStringLiteral("Times New Roman"), 14, fsBold | fsItalic, clNavy);
    c.SetTitleFont(&f);
    f.SetName(QStringLiteral("Courier New"));
    c.SetCellFont(&f);
    c.SetShowYear(true);
    c.SetDayNameBGColor(TColor(0x9FBFEF));
    c.SetCalendarBorderStyle(fcbTopBottom);
    c.SetDayNameBorderStyle(fcbBottom);
    c.SetCellBorderStyle(fcbAll);
    c.SetDayNameStyle(fdsWhole);
    c.SetTitleBGcolor(clYellow);
    c.SetBackgroundcolor(TColor(0x123456));
    c.SetShadowColor(clGray);
    c.SetShadowDepth(7);
    c.SetShadowPosition(fcpUpperLeft);
    c.SetLanguage(fclItalian);
    c.SetCalTransparent(true);
    const auto [written, rewritten] = roundTrip(c);
    QCOMPARE(rewritten, written);

    // Values the drawing cannot use come back as they were stored.
    TKFlatCalendar odd;
    odd.SetMonth(13);
    odd.SetYear(0);
    odd.SetShadowDepth(-3);
    const auto [oddBytes, oddAgain] = roundTrip(odd);
    QCOMPARE(oddAgain, oddBytes);
    TKFlatCalendar back;
    TReader r(oddBytes);
    r.TakeRootComponent(back);
    QCOMPARE(back.Month(), 13);
    QCOMPARE(back.Year(), 0);
    QCOMPARE(back.ShadowDepth(), -3);
}

void TestFlatCalendar::copyAndPasteThroughTheObjectClipboard()
{
    TTestClock clock;
    PageFixture f;
    TKFlatCalendar *c = f.place({40, 60, 240, 210});
    QVERIFY(c);
    c->SetLanguage(fclFrench);
    c->SetShadowDepth(4);
    c->SetMonth(8);
    f.page->ObjectCommand(c, 1);
    clock.Advance(2000);
    f.page->SelectionCommand(2);
    QCOMPARE(f.page->ObjectCount(), 2);
    auto *copy = qobject_cast<TKFlatCalendar *>(f.page->Object(1));
    QVERIFY(copy);
    QCOMPARE(copy->BoundsRect(), (TRect{55, 75, 255, 225}));
    QCOMPARE(copy->Language(), fclFrench);
    QCOMPARE(copy->ShadowDepth(), 4);
    QCOMPARE(copy->Month(), 8);
    // Apart from name and place the copy stores what the original does.
    copy->SetBounds(c->Left(), c->Top(), c->Width(), c->Height());
    copy->setObjectName(c->objectName());
    QCOMPARE(streamed(*copy), streamed(*c));
}

void TestFlatCalendar::toolPlacesThisMonthWithoutADialog()
{
    PageFixture f;
    bool dialogRan = false;
    TKFlatCalendar::SetEditorRunner([&](TFlatCalendarEditor &) {
        dialogRan = true;
        return DialogKit::mrCancel;
    });
    TKFlatCalendar *c = f.place({100, 100, 110, 105});
    TKFlatCalendar::SetEditorRunner({});
    QVERIFY(c);
    QCOMPARE(c->BoundsRect(), (TRect{100, 100, 150, 115}));
    QCOMPARE(c->Month(), QDate::currentDate().month());
    QCOMPARE(c->Year(), QDate::currentDate().year());
    QCOMPARE(f.page->PanelState(), psPointing);
    QVERIFY(!dialogRan);
    QVERIFY(menuItem(*c, QStringLiteral("Properties")));
    // The twelve common entries, then "-" and "Properties".
    const QList<QAction *> items = c->ObjectMenu()->actions();
    QCOMPARE(items.size(), 14);
    QVERIFY(items[12]->isSeparator());
    QCOMPARE(items[13]->text(), QStringLiteral("Properties"));
}

void TestFlatCalendar::printsItsDrawingIntoItsInchRectangle()
{
    QImage paper(800, 600, QImage::Format_RGB32);
    paper.fill(Qt::white);
    TRecordingReport report(paper, 96);
    TKFlatCalendar c;
    c.SetBounds(96, 48, 192, 144);
    c.PrintObject(report, 0.5, 0.25);
    // (96 / 96 + 0.5, 48 / 96 + 0.25, 288 / 96 + 0.5, 192 / 96 + 0.25)
    QVERIFY2(report.Log.contains(QStringLiteral("StretchDraw 1.5000 0.7500 3.5000 2.2500")),
             qPrintable(report.Log.join(QLatin1Char('\n'))));
    // Nothing to print for an object without area.
    QImage otherPaper(100, 100, QImage::Format_RGB32);
    TRecordingReport empty(otherPaper, 96);
    c.SetBounds(0, 0, 0, 50);
    c.PrintObject(empty, 0, 0);
    QVERIFY(empty.Log.isEmpty());
}

void TestFlatCalendar::printMatchesScreen()
{
    // The same object on the screen and on a 96-dpi paper: the lines
    // stand on the same pixels, the texts in the same places.
    TKFlatCalendar c;
    c.SetBounds(0, 0, 280, 220);
    c.SetCellBorderStyle(fcbAll);
    c.SetShadowDepth(5);
    c.SetTitleBGcolor(clSilver);
    const QImage screen = drawn(c);
    QImage paper(280, 220, QImage::Format_RGB32);
    paper.fill(kGrey);
    {
        auto report = TBaseReport::OnImage(paper, 96);
        paper.fill(kGrey);
        c.PrintObject(*report, 0, 0);
    }
    int same = 0;
    for (int y = 0; y < 220; ++y)
        for (int x = 0; x < 280; ++x)
            same += qAbs(qGray(screen.pixel(x, y)) - qGray(paper.pixel(x, y))) < 64;
    QVERIFY2(same > 280 * 220 * 97 / 100, qPrintable(QString::number(same)));
}

void TestFlatCalendar::paintSuppressedDrawsNothing()
{
    PageFixture f;
    TKFlatCalendar *c = f.place({0, 0, 200, 150});
    QImage img(200, 150, QImage::Format_RGB32);
    img.fill(kGrey);
    const QImage before = img.copy();
    f.page->PaintSuppressed = true;
    {
        QPainter p(&img);
        TCanvas canvas(&p);
        c->PaintToCanvas(canvas, 0, 0);
    }
    QCOMPARE(img, before);
    f.page->PaintSuppressed = false;
    {
        QPainter p(&img);
        TCanvas canvas(&p);
        c->PaintToCanvas(canvas, 0, 0);
    }
    QVERIFY(img != before);
}

void TestFlatCalendar::fourCalendarsOnScreenAndPaper()
{
    // A month page with four calendars in four languages, two with a
    // shadow, one transparent: at 100 % and 60 % and printed to PDF. With
    // DW_RENDER_DIR set the pictures are kept there to look at.
    if (!dwCanRasterisePdf())
        QSKIP("pdftoppm is not installed");
    PageFixture f;
    f.page->SetCalendarLayout(loFullCalendar);
    f.page->SetMainCalYear(2027);
    f.page->SetMainCalMonth(3);
    const TRect places[] = {{96, 200, 336, 400}, {400, 200, 640, 400},
                            {96, 560, 336, 760}, {400, 560, 640, 760}};
    QList<TKFlatCalendar *> cals;
    for (const TRect &r : places)
        cals << f.place(r);
    cals[0]->SetMonth(1);
    cals[1]->SetLanguage(fclGerman);
    cals[1]->SetShadowDepth(6);
    cals[1]->SetShowYear(true);
    cals[1]->SetDayNameStyle(fdsWhole);
    cals[1]->SetStartOfWeek(2);
    cals[2]->SetLanguage(fclFrench);
    cals[2]->SetCalTransparent(true);
    cals[2]->SetCellBorderStyle(fcbAll);
    cals[3]->SetLanguage(fclSpanish);
    cals[3]->SetShadowDepth(8);
    cals[3]->SetShadowPosition(fcpUpperLeft);
    cals[3]->SetShadowColor(clGray);
    cals[3]->SetTitleBGcolor(clYellow);
    cals[3]->SetDayNameBGColor(TColor(0xEFBF9F));
    cals[3]->SetCellBorderStyle(fcbTopBottom);

    const QImage full = f.page->RenderToBitmap();
    f.page->SetZoom(0.6f);
    const QImage small = f.page->RenderToBitmap();
    const QList<TRect> smallPlaces{cals[0]->BoundsRect(), cals[3]->BoundsRect()};
    f.page->SetZoom(1.0f);

    const QImage paper =
        dwPrintedThroughPdf(QStringLiteral("flat"), [&](TBaseReport &report) { f.page->PrintTo(report, 0, 0); });
    QVERIFY(!paper.isNull());
    const QString out = qEnvironmentVariable("DW_RENDER_DIR");
    if (!out.isEmpty()) {
        full.save(out + QStringLiteral("/flat-100.png"));
        small.save(out + QStringLiteral("/flat-60.png"));
    }
    QCOMPARE(paper.size(), full.size());
    // Each opaque calendar prints as it shows, give or take a pixel of
    // rounding (the transparent one lets the page's own lines through,
    // which print a few pixels from where the screen has them).
    auto near = [&](int x, int y) {
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx)
                if (qAbs(qGray(full.pixel(x, y)) - qGray(paper.pixel(x + dx, y + dy))) < 64)
                    return true;
        return false;
    };
    for (int i : {0, 1, 3}) {
        const TRect &r = places[i];
        int same = 0;
        for (int y = r.Top; y < r.Bottom; ++y)
            for (int x = r.Left; x < r.Right; ++x)
                same += near(x, y);
        QVERIFY2(same > r.Width() * r.Height() * 99 / 100,
                 qPrintable(QStringLiteral("calendar %1: %2 of %3").arg(i).arg(same).arg(r.Width() * r.Height())));
    }
    // At 60 % the calendars stand at their rounded places: Round(96 x 0.6)
    // = 58, Round(200 x 0.6) = 120; the outline is on the first pixel.
    QCOMPARE(smallPlaces[0], (TRect{58, 120, 202, 240}));
    QCOMPARE(small.pixel(58, 120), qRgb(0, 0, 0));
    QCOMPARE(small.pixel(201, 239), qRgb(0, 0, 0));
    // The upper-left shadow of 8 x 0.6 = 4 pixels fills the corner.
    QCOMPARE(small.pixel(smallPlaces[1].Left, smallPlaces[1].Top), qRgb(0x80, 0x80, 0x80));
}

void TestFlatCalendar::transparentCalendarShowsThePageAsTheScreenDoes()
{
    // A transparent calendar over the month grid: on paper the page's
    // lines behind it, and its own, lie on the rows the screen has them.
    PageFixture f;
    f.page->SetCalendarLayout(loFullCalendar);
    f.page->SetMainCalYear(2027);
    f.page->SetMainCalMonth(3);
    TKFlatCalendar *c = f.place({96, 300, 336, 760});
    c->SetCalTransparent(true);
    const QImage screen = f.page->RenderToBitmap();
    const QImage paper = dwPrintedThroughPdf(QStringLiteral("flat-transparent"),
                                             [&](TBaseReport &report) { f.page->PrintTo(report, 0, 0); });
    if (!dwCanRasterisePdf())
        QSKIP("pdftoppm is not installed");
    QVERIFY(!paper.isNull());
    const QRect box = c->BoundsRect().ToQRect();
    const QList<int> shown = lineRows(screen, box);
    const QList<int> printed = lineRows(paper, box);
    auto listed = [](const QList<int> &rows) {
        QStringList l;
        for (int y : rows)
            l << QString::number(y);
        return l.join(QLatin1Char(','));
    };
    const QString both = QStringLiteral("screen %1, paper %2").arg(listed(shown), listed(printed));
    // The calendar's outline and day-name band, and at least two grid lines of the page.
    QVERIFY2(shown.size() >= 5, qPrintable(both));
    QVERIFY2(printed.size() == shown.size(), qPrintable(both));
    for (int i = 0; i < shown.size(); ++i)
        QVERIFY2(std::abs(printed[i] - shown[i]) <= 1, qPrintable(both));
}

void TestFlatCalendar::narrowGermanNamesCutAsOnScreen_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<bool>("onPage");  // shown and printed with a month page
    // Column boxes of 19, 32 and 55 pixels: every name cut, most, none.
    QTest::newRow("150 wide") << 150 << false;
    QTest::newRow("240 wide") << 240 << false;
    QTest::newRow("400 wide") << 400 << false;
    QTest::newRow("150 wide, on a page") << 150 << true;
    QTest::newRow("240 wide, on a page") << 240 << true;
}

void TestFlatCalendar::narrowGermanNamesCutAsOnScreen()
{
    QFETCH(int, width);
    QFETCH(bool, onPage);
    // Whole German names wider than their column are cut at its edges on
    // the screen; paper shows each cut the same, in the same place, also
    // when the page draws and prints the calendar among its own things.
    TCalendarPanel32 page;
    page.DeleteClipboardOnDestroy = false;
    dwSetUpTablePage(page, loFullCalendar);
    auto *c = new TKFlatCalendar(&page);
    c->Loaded();
    if (onPage)
        page.AddObject(c, {96, 96, 96 + width, 296});
    else
        c->SetBounds(96, 96, width, 200);
    c->SetLanguage(fclGerman);
    c->SetDayNameStyle(fdsWhole);
    const QImage screen = onPage ? page.RenderToBitmap() : PaintedOnPage(c);
    const QImage paper = dwPrintedThroughPdf(QStringLiteral("flat-german-%1%2").arg(width).arg(onPage ? "-page" : ""),
                                             [&](TBaseReport &report) {
                                                 if (onPage)
                                                     page.PrintTo(report, 0, 0);
                                                 else
                                                     c->PrintObject(report, 0, 0);
                                             });
    if (!dwCanRasterisePdf())
        QSKIP("pdftoppm is not installed");
    QVERIFY(!paper.isNull());
    QCOMPARE(paper.size(), screen.size());
    const TRect band = c->Attributes().DayNamesRect;
    const int column = (width - 1) / 7;
    for (int i = 0; i < 7; ++i) {
        // The name's column, inside the band's lines.
        const QRect box(c->Left() + i * column + 2, c->Top() + band.Top + 2, column - 3, band.Bottom - band.Top - 3);
        const QRect shown = dwInkBounds(screen, box, 160);
        const QRect printed = dwInkBounds(paper, box, 160);
        const QString both = QStringLiteral("day %1: screen %2,%3 %4x%5, paper %6,%7 %8x%9")
                                 .arg(i).arg(shown.x()).arg(shown.y()).arg(shown.width()).arg(shown.height())
                                 .arg(printed.x()).arg(printed.y()).arg(printed.width()).arg(printed.height());
        QVERIFY2(!shown.isNull(), qPrintable(both));
        QVERIFY2(std::abs(printed.left() - shown.left()) <= 1 && std::abs(printed.right() - shown.right()) <= 1
                     && std::abs(printed.top() - shown.top()) <= 1 && std::abs(printed.bottom() - shown.bottom()) <= 1,
                 qPrintable(both));
    }
}

void TestFlatCalendar::editorYearIsClamped_data()
{
    QTest::addColumn<int>("year");
    QTest::addColumn<int>("shown");
    QTest::newRow("below") << 1900 << 1950;
    QTest::newRow("lowest") << 1950 << 1950;
    QTest::newRow("inside") << 2031 << 2031;
    QTest::newRow("highest") << 2500 << 2500;
    QTest::newRow("above") << 2600 << 2500;
}

void TestFlatCalendar::editorYearIsClamped()
{
    QFETCH(int, year);
    QFETCH(int, shown);
    PageFixture f;
    TKFlatCalendar *c = f.place({0, 0, 200, 150});
    c->SetYear(year);
    int previewYear = 0;
    EditorDriver driver([&](TFlatCalendarEditor &e) {
        previewYear = e.Sample()->Year();
        return DialogKit::mrOk;
    });
    c->EditProperties();
    QCOMPARE(previewYear, shown);
    QCOMPARE(c->Year(), shown);
}

void TestFlatCalendar::typedYearReachesPreviewUnclamped()
{
    PageFixture f;
    TKFlatCalendar *c = f.place({0, 0, 200, 150});
    c->SetYear(2001);
    QList<int> seen;
    EditorDriver driver([&](TFlatCalendarEditor &e) {
        QSpinBox *edit = e.Form()->YearSpinner;
        edit->setFocus();
        edit->selectAll();
        QTest::keyClicks(edit, QStringLiteral("3"));
        seen << e.Sample()->Year();
        QTest::keyClicks(edit, QStringLiteral("000"));
        seen << e.Sample()->Year();
        edit->selectAll();
        QTest::keyClicks(edit, QStringLiteral("-"));
        seen << e.Sample()->Year(); // no number yet: the lowest year
        QTest::keyClicks(edit, QStringLiteral("12"));
        seen << e.Sample()->Year();
        // Leaving the field brings the number into the range.
        QTest::keyClick(edit, Qt::Key_Return);
        seen << e.Sample()->Year();
        return DialogKit::mrCancel;
    });
    c->EditProperties();
    QCOMPARE(seen, (QList<int>{3, 3000, 1950, -12, 1950}));
    QCOMPARE(c->Year(), 2001);
}

void TestFlatCalendar::editorOkCarriesChoicesAndMarksModified()
{
    PageFixture f;
    TKFlatCalendar *c = f.place({0, 0, 200, 150});
    f.changes = 0;
    int previewStart = 0;
    EditorDriver driver([&](TFlatCalendarEditor &e) {
        Ui::TFlatCalendarEditor &ui = *e.Form();
        QTest::mouseClick(ui.WeekStartsOnMonday, Qt::LeftButton);
        previewStart = e.Sample()->StartOfWeek();
        ui.MonthCombo->activated(1); // a pick from the list
        ui.LanguageCombo->activated(2);
        ui.CellBorderCombo->activated(4);
        ui.ShadowOrientationCombo->activated(3);
        ui.ShadowDepthSpinner->setValue(7);
        ui.ShowtitleInyearCheck->click();
        ui.TransparentCheck->click();
        ui.TitleBackgroundbutton->PickPaletteColor(4);
        return DialogKit::mrOk;
    });
    // Through the object's own menu, as the user opens it.
    menuItem(*c, QStringLiteral("Properties"))->trigger();
    QCOMPARE(previewStart, 2);
    QCOMPARE(c->StartOfWeek(), 2);
    QCOMPARE(c->Month(), 2);
    QCOMPARE(c->Language(), fclFrench);
    QCOMPARE(c->CellBorderStyle(), fcbTopBottom);
    QCOMPARE(c->ShadowPosition(), fcpUpperLeft);
    QCOMPARE(c->ShadowDepth(), 7);
    QVERIFY(c->ShowYear());
    QVERIFY(c->CalTransparent());
    QCOMPARE(c->TitleBGcolor(), TColor(0xBFD7BF));
    QCOMPARE(c->BoundsRect(), (TRect{0, 0, 200, 150}));
    QVERIFY(f.changes >= 1);
}

void TestFlatCalendar::editorOkUntouchedKeepsCalendar()
{
    PageFixture f;
    TKFlatCalendar *c = f.place({0, 0, 200, 150});
    c->SetStartOfWeek(2);
    c->SetMonth(11);
    c->SetYear(2040);
    c->SetDayNameStyle(fdsThreeChars);
    c->SetCalendarBorderStyle(fcbBottom);
    c->SetShadowDepth(3);
    c->SetShadowPosition(fcpLowerLeft);
    c->SetLanguage(fclSpanish);
    c->SetDayNameBGColor(clAqua);
    TFont font(QStringLiteral("Georgia"), 11, fsUnderline, clMaroon);
    c->SetDayNameFont(&font);
    const QByteArray before = streamed(*c);
    f.changes = 0;
    EditorDriver driver([](TFlatCalendarEditor &) { return DialogKit::mrOk; });
    c->EditProperties();
    QCOMPARE(streamed(*c), before);
    // OK counts as a change of the document.
    QVERIFY(f.changes >= 1);
}

void TestFlatCalendar::editorCancelChangesNothing()
{
    PageFixture f;
    TKFlatCalendar *c = f.place({0, 0, 200, 150});
    c->SetYear(1900); // even a year the dialog would clamp
    const QByteArray before = streamed(*c);
    f.changes = 0;
    EditorDriver driver([](TFlatCalendarEditor &e) {
        e.Form()->MonthCombo->activated(5);
        e.Form()->TransparentCheck->click();
        return DialogKit::mrCancel;
    });
    c->EditProperties();
    QCOMPARE(streamed(*c), before);
    QCOMPARE(f.changes, 0);
}

void TestFlatCalendar::editorFontDialog()
{
    PageFixture f;
    TKFlatCalendar *c = f.place({0, 0, 200, 150});
    QString cancelledName, chosenName, previewCellName;
    EditorDriver driver([&](TFlatCalendarEditor &e) {
        // A cancelled dialog, even one that changed its own copy of the font.
        DialogKit::SetChooseFontHook([](TFont &font, QWidget *, TFontDialogOptions) {
            font.SetName(QStringLiteral("Impact"));
            return false;
        });
        e.Form()->TitleFontbutton->click();
        cancelledName = e.Sample()->TitleFont().Name();
        DialogKit::SetChooseFontHook([](TFont &font, QWidget *, TFontDialogOptions options) {
            font.SetName(QStringLiteral("Verdana"));
            font.SetSize(12);
            return (options & fdTrueTypeOnly) != 0;
        });
        e.Form()->TitleFontbutton->click();
        chosenName = e.Sample()->TitleFont().Name();
        previewCellName = e.Sample()->CellFont().Name();
        return DialogKit::mrOk;
    });
    c->EditProperties();
    DialogKit::SetChooseFontHook({});
    QCOMPARE(cancelledName, QStringLiteral("Arial"));
    QCOMPARE(chosenName, QStringLiteral("Verdana"));
    QCOMPARE(previewCellName, QStringLiteral("Arial"));
    QCOMPARE(c->TitleFont().Name(), QStringLiteral("Verdana"));
    QCOMPARE(c->TitleFont().Size(), 12);
}

void TestFlatCalendar::typingIntoComboChangesNothing()
{
    PageFixture f;
    TKFlatCalendar *c = f.place({0, 0, 200, 150});
    c->SetMonth(4);
    int month = 0, items = 0;
    EditorDriver driver([&](TFlatCalendarEditor &e) {
        QComboBox *combo = e.Form()->MonthCombo;
        combo->lineEdit()->selectAll();
        QTest::keyClicks(combo->lineEdit(), QStringLiteral("Smarch"));
        QTest::keyClick(combo->lineEdit(), Qt::Key_Return);
        month = e.Sample()->Month();
        items = combo->count();
        return DialogKit::mrOk;
    });
    c->EditProperties();
    QCOMPARE(month, 4);
    QCOMPARE(items, 12);
    QCOMPARE(c->Month(), 4);
}

void TestFlatCalendar::previewIsUnzoomed()
{
    PageFixture f;
    f.page->SetZoom(0.6f);
    TKFlatCalendar *c = f.place({0, 0, 120, 90});
    QSize preview, shown;
    EditorDriver driver([&](TFlatCalendarEditor &e) {
        preview = QSize(e.Sample()->Width(), e.Sample()->Height());
        shown = e.Preview()->size();
        return DialogKit::mrOk;
    });
    c->EditProperties();
    // Trunc(120 / 0.6f) = 199 and Trunc(90 / 0.6f) = 149: the single-
    // precision 0.6 is a little above 0.6.
    QCOMPARE(preview, QSize(199, 149));
    QCOMPARE(shown, preview);
    QCOMPARE(c->BoundsRect(), (TRect{0, 0, 120, 90}));
}

void TestFlatCalendar::whatsThisTexts_data()
{
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("text");
    const char *const rows[][2] = {
        {"MonthCombo", "Set the month for the calendar"},
        {"YearSpinner", "Set the year for the calendar"},
        {"WeekStartsOn", "Set the day the week starts on - either Sunday or Monday"},
        {"ShowtitleInyearCheck", "Check here to show the year in the title, in addition to the month"},
        {"HeadersStyleCombo", "Set the header name style (first letter, first three letters, etc)"},
        {"LanguageCombo", "Select one of five languages to display the month and day names in"},
        {"TitleFontbutton", "Set the title font, including size, color and style"},
        {"HeaderFontbutton", "Set the heaer font, including size, color and style"},
        {"CellFontbutton", "Set the cell font, including size, color and style"},
        {"CalendarBorderCombo", "Set the line and border style for the calendar outline"},
        {"HeaderBorderCombo", "Set the line and border style for the headers"},
        {"CellBorderCombo", "Set the line and border style for the individual day cells"},
        {"TitleBackgroundbutton", "Set the background color for the Title area of the calendar"},
        {"HeaderBackgroundButton",
         "Set the background color for the Header part of the calendar (where the day names are)"},
        {"Bodybackgroundbutton", "Set the background color for the body of the calendar (day cell area)"},
        {"ShadowColorButton", "Click here to set the shadow color"},
        {"ShadowOrientationCombo", "Set the shadow orientation"},
        {"ShadowDepthSpinner", "Set the depth (in pixels) of the shadow"},
        {"OKButton", "Click to accept and return to the previous screen"},
        {"Cancelbutton", "Click to cancel and return to the previous screen"},
        {"Helpbutton", "Click to bring up Windows Help"},
    };
    for (const auto &row : rows)
        QTest::newRow(row[0]) << QString::fromLatin1(row[0]) << QString::fromLatin1(row[1]);
}

void TestFlatCalendar::whatsThisTexts()
{
    QFETCH(QString, control);
    QFETCH(QString, text);
    TFlatCalendarEditor e;
    QVERIFY(e.findChild<QWidget *>(control));
    QCOMPARE(e.WhatsThis()->Texts().value(control), text);
}

void TestFlatCalendar::helpReachesEveryControl()
{
    TFlatCalendarEditor e;
    QCOMPARE(e.windowTitle(), QStringLiteral("Floating Calendar Properties"));
    // Every what's-this text belongs to a control of the form.
    QStringList missing;
    for (const QString &name : e.WhatsThis()->Texts().keys())
        if (!e.findChild<QWidget *>(name))
            missing << name;
    QVERIFY2(missing.isEmpty(), qPrintable(missing.join(QLatin1Char(' '))));
    int context = 0;
    DialogKit::SetHelpHook([&](int c) { context = c; });
    e.Form()->Helpbutton->click();
    DialogKit::SetHelpHook({});
    QCOMPARE(context, 40015);
}

DW_TEST_MAIN(TestFlatCalendar)
#include "test_flat_calendar.moc"

void TestFlatCalendar::repaintShowsEveryChange()
{
    // Each change, made after a first paint, shows as it does on a
    // calendar that never painted before it.
    struct Change {
        const char *what;
        std::function<void(TKFlatCalendar &)> make;
    };
    const TFont big(QStringLiteral("Arial"), 12, fsBold, clRed);
    const Change changes[] = {
        {"month", [](TKFlatCalendar &c) { c.SetMonth(7); }},
        {"year", [](TKFlatCalendar &c) { c.SetYear(2031); }},
        {"week start", [](TKFlatCalendar &c) { c.SetStartOfWeek(2); }},
        {"title font", [&](TKFlatCalendar &c) { c.SetTitleFont(&big); }},
        {"cell font colour", [](TKFlatCalendar &c) { TFont f(c.CellFont()); f.SetColor(clBlue); c.SetCellFont(&f); }},
        {"shadow", [](TKFlatCalendar &c) { c.SetShadowDepth(5); }},
        {"background", [](TKFlatCalendar &c) { c.SetBackgroundcolor(clYellow); }},
        {"transparent", [](TKFlatCalendar &c) { c.SetCalTransparent(true); }},
        {"language", [](TKFlatCalendar &c) { c.SetLanguage(TFlatCalLanguage(1)); }},
        {"size", [](TKFlatCalendar &c) { c.SetHeight(150); }},
    };
    auto setUp = [](TKFlatCalendar &c) {
        c.SetBounds(0, 0, 180, 130);
        c.SetMonth(2);
        c.SetYear(2027);
    };
    for (const Change &change : changes) {
        TKFlatCalendar painted;
        setUp(painted);
        const QImage before = PaintedObject(&painted, qRgb(200, 220, 240));
        change.make(painted);
        const QImage after = PaintedObject(&painted, qRgb(200, 220, 240));
        TKFlatCalendar fresh;
        setUp(fresh);
        change.make(fresh);
        QVERIFY2(after != before, change.what);
        QVERIFY2(after == PaintedObject(&fresh, qRgb(200, 220, 240)), change.what);
    }
}
