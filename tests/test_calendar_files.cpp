// Calendar documents and style sheets: exact bytes, old versions, damaged
// files, round trips and the page border named by a file; all of it with
// documents alone, no widget.
#include "testsupport.h"
#include "pageobject_fixture.h"

#include "calendar/Calfiles.h"
#include "framework/RtfStream.h"
#include "platform/AppDir.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

namespace {

// An encoder of plain values written from the stream's tag table, kept
// apart from the code under test.
struct Enc {
    // The bytes written so far. Each call appends to them and returns the encoder itself, so a
    // whole record reads as one chain in stream order.
    QByteArray b;
    Enc &byte(int v)
    {
        b.append(char(uint8_t(v)));
        return *this;
    }
    // Integers take the shortest of three forms, low byte first after the tag. So 25 becomes 02
    // 19, 150 becomes 03 96 00 and 0x123456 becomes 04 56 34 12 00. Offsets used by the tests
    // below depend on these lengths.
    Enc &i(int v)
    {
        if (v >= -128 && v <= 127)
            return byte(0x02).byte(v);
        if (v >= -32768 && v <= 32767)
            return byte(0x03).byte(v & 0xFF).byte((v >> 8) & 0xFF);
        byte(0x04);
        for (int k = 0; k < 4; ++k)
            byte((uint32_t(v) >> (8 * k)) & 0xFF);
        return *this;
    }
    // The length is a single byte, so this serves Latin-1 texts of up to 255 characters. An empty
    // text still takes two bytes, 06 00. The test of long titles spells the longer form out by
    // hand.
    Enc &s(const QString &text)
    {
        const QByteArray t = text.toLatin1();
        byte(0x06).byte(t.size());
        b.append(t);
        return *this;
    }
    // The tag is the value: no byte follows it.
    Enc &boolean(bool v) { return byte(v ? 0x09 : 0x08); }
    // A font is its name, its size, four flags in the fixed order bold, italic, underline,
    // strikeout, and then the colour.
    Enc &font(const TFont &f)
    {
        s(f.Name()).i(f.Size());
        boolean(f.Has(fsBold)).boolean(f.Has(fsItalic)).boolean(f.Has(fsUnderline));
        return boolean(f.Has(fsStrikeOut)).i(f.Color());
    }
    Enc &raw(const QByteArray &bytes)
    {
        b.append(bytes);
        return *this;
    }
};

// The style block item by item from the document's settings.
QByteArray expectedStyle(const TCalendarDocument &doc)
{
    const TCalendarStyle &p = doc.Style();
    Enc e;
    e.i(p.PaperSize).i(p.CalendarOrientation);
    // Widening to double before multiplying matters. 0.29f is slightly below 0.29, so the double
    // product is 28.999999 and truncates to 28, while a float product would round up to 29 first.
    e.i(int(double(p.LeftMarginInch) * 100)).i(int(double(p.TopMarginInch) * 100));
    e.i(int(double(p.RightMarginInch) * 100)).i(int(double(p.BottomMarginInch) * 100));
    e.i(p.CalendarLayout).i(p.CalendarBorder).i(p.CalendarLineLayout);
    // Month and day names are counted from 1, so index 0 of either array is not written.
    for (int m = 1; m <= 12; ++m)
        e.s(p.MonthNames[m]);
    for (int d = 1; d <= 7; ++d)
        e.s(p.DayNames[d]);
    e.i(p.TitleBGColor).font(p.TitleFont).boolean(p.TitleShowYear);
    e.font(p.HeadersFont).i(p.HeadersBorder).i(p.HeadersStyle).i(p.HeadersBGColor);
    e.font(p.CellFont).i(p.CellBorder);
    e.i(p.MiniCalendarLineLayout).i(p.MiniCalBorder).i(p.MiniCalBGColor);
    e.boolean(p.MiniShowYear).font(p.MiniTitleFont).font(p.MiniHeadersFont);
    e.i(p.MiniHeadersBGColor).i(p.MiniHeadersStyle).i(p.MiniHeadersBorder);
    e.i(p.MiniCellBorder).font(p.MiniCellFont).i(p.NumberPosition);
    return e.b;
}

// Signature (4), name length (1), class name (13) and three zero bytes: an empty component name,
// the end of the properties and the end of the children. The size is given because the text holds
// zero bytes, at which a plain conversion would stop.
const QByteArray kEmptyCell = QByteArray("TPF0\x0DTWPRtfStorage\x00\x00\x00", 21);

QByteArray cellWithText(const QByteArray &rtf)
{
    // Same frame as the empty cell, with one property between the empty name and the two closing
    // zeros. The property name has 12 characters, tag 0x0A marks binary data, and a four-byte
    // length, low byte first, precedes the RTF.
    Enc e;
    e.raw("TPF0").byte(13).raw("TWPRtfStorage").byte(0);
    e.byte(12).raw("RtfText.Data").byte(0x0A);
    for (int k = 0; k < 4; ++k)
        e.byte((rtf.size() >> (8 * k)) & 0xFF);
    e.raw(rtf).byte(0).byte(0);
    return e.b;
}

const QByteArray kRtf1 = "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}\\f0\\fs20 Dentist 9:00\\par "
                         "\\b Lunch with Ann\\b0\\par \\i Gym\\i0\\par}";
const QByteArray kRtf2 = "{\\rtf1\\ansi{\\fonttbl{\\f0 Times New Roman;}}\\f0\\fs28 Party!\\par}";

// A document of any version as the old writers laid it out.
QByteArray oldDocument(int version, const QByteArray &style, const QString &title,
                       const QByteArray &objects = QByteArray())
{
    Enc e;
    // After the opening 01 come the version and then 1, the number a document carries where a
    // style sheet carries 2.
    e.byte(0x01).i(version).i(1).raw(style);
    if (version > 3)
        e.s(QString());
    // Day 12, month 3, year 1998, week start 1 and the start time 9:15. The tests that use this
    // helper expect these values back.
    e.i(12).i(3).i(1998).i(1).i(9).i(15);
    // Each of the 42 cells has a record, even when it is empty. Only cell 5 holds text, so a
    // reader that slips by one cell is noticed.
    for (int i = 1; i <= 42; ++i)
        e.raw(i == 5 ? cellWithText(kRtf1) : kEmptyCell);
    if (version > 1)
        e.s(title);
    // Ends the first list. From version 3 on, a second list with its own start and end bytes holds
    // the page objects.
    e.byte(0x00);
    if (version > 2)
        e.byte(0x01).raw(objects).byte(0x00);
    return e.b;
}

// A file that cannot be opened gives empty bytes, the same as an empty file, so callers compare
// with bytes that are not empty.
QByteArray readFile(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Returns nothing because QVERIFY leaves the function with a plain return. A failure is recorded
// for the running test, but the caller carries on after this call.
void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

} // namespace

// Qt Test calls the private slots by name: initTestCase once, then init and cleanup around each
// test and around each row of a test with data. A slot ending in _data fills the table from which
// the slot of the same name fetches its values.
class TestCalendarFiles : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void documentHeaderAndTail();
    void emptyCellIsTwentyOneBytes();
    void styleBlockItemByItem();
    void styleSheetBytes();
    void marginsAsWholeHundredths_data();
    void marginsAsWholeHundredths();
    void marginsSurviveSavingAgain();
    void startTimeHourAndMinute();
    void longTitleUsesLongString();
    void oldVersionsRead_data();
    void oldVersionsRead();
    void roundTripSameBytes();
    void damagedDocumentLeavesPageUntouched_data();
    void damagedDocumentLeavesPageUntouched();
    void styleSheetIsNotADocument();
    void brokenObjectListKeepsObjectsRead();
    void objectsNamedAfterFreeComponents();
    void objectListHoldsOnlyPageObjects();
    void objectChildrenFromOtherWriters();
    void cellNamesKept();
    void styleSheetRoundTrip();
    void failedSaveKeepsEarlierFile();
    void borderNamesFromFiles_data();
    void borderNamesFromFiles();
    void rtfStorageStream();
    void seedDocumentsRead_data();
    void seedDocumentsRead();

private:
    // Held by pointer so that each test or row gets a new folder. Destroying the object removes
    // the folder and all that was saved in it.
    std::unique_ptr<QTemporaryDir> m_dir;
    // Usable only between init and cleanup, while the folder exists.
    QString path(const QString &name) const { return m_dir->filePath(name); }
};

// Records in a stream name their class, and the reader has to find that name, so the object
// classes are registered once before any test reads an object list.
void TestCalendarFiles::initTestCase()
{
    RegisterTestClasses();
}

void TestCalendarFiles::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    // A program folder with borders spelled in another case than asked for.
    QDir(m_dir->path()).mkdir(QStringLiteral("borders"));
    QFile::copy(dwTestData(QStringLiteral("Borders/Frame.wpo")), path(QStringLiteral("borders/FRAME.WPO")));
    QFile::copy(dwTestData(QStringLiteral("Borders/Frame.wls")), path(QStringLiteral("borders/frame.wls")));
    // From here on border names are looked up in the temporary folder, so the tests do not depend
    // on an installed program.
    SetAppDir(m_dir->path());
}

void TestCalendarFiles::cleanup()
{
    // Holds the whole file to its promise of working with documents alone: a widget created by any
    // test and still alive makes that test fail.
    QVERIFY(QApplication::allWidgets().isEmpty());
    SetAppDir(QString());
    m_dir.reset();
}

void TestCalendarFiles::documentHeaderAndTail()
{
    TCalendarDocument p;
    const QByteArray doc = CalendarDocumentBytes(p);
    // List start, version 4 and document number 1, the last two as one-byte integers: 01, 02 04,
    // 02 01. The style block therefore begins at byte 5.
    QVERIFY(doc.startsWith(QByteArray("\x01\x02\x04\x02\x01", 5)));
    const QByteArray style = expectedStyle(p);
    QCOMPARE(doc.mid(5, style.size()), style);
    // No border name, the date, week start and 8:00.
    Enc e;
    e.s(QString()).i(p.Settings().MainCalDay).i(p.Settings().MainCalMonth).i(p.Settings().MainCalYear).i(1).i(8).i(0);
    QCOMPARE(doc.mid(5 + style.size(), e.b.size()), e.b);
    // Empty title, end of the first list, an empty object list.
    QVERIFY(doc.endsWith(QByteArray("\x06\x00\x00\x01\x00", 5)));
    // With header, style, settings and tail compared above, the total proves the rest: exactly 42
    // empty cells of 21 bytes, 882 in all, and nothing in between.
    QCOMPARE(doc.size(), 5 + style.size() + e.b.size() + 42 * 21 + 5);
}

void TestCalendarFiles::emptyCellIsTwentyOneBytes()
{
    TWPRtfStorage cell;
    QByteArray out;
    TWriter w(out);
    // The storage is handed over as an untyped pointer with its type info beside it, which alone
    // tells the writer the class and the properties.
    w.AppendRootComponent(static_cast<const void *>(&cell), TWPRtfStorageTypeInfo());
    QCOMPARE(out, kEmptyCell);

    cell.SetRtfBytes(kRtf2);
    // The writer appends to this same array, so it must be emptied before the second record is
    // compared by itself.
    out.clear();
    w.AppendRootComponent(static_cast<const void *>(&cell), TWPRtfStorageTypeInfo());
    QCOMPARE(out, cellWithText(kRtf2));
}

void TestCalendarFiles::styleBlockItemByItem()
{
    TCalendarDocument p;
    p.SetCalendarLayout(loFC12AfterLS);
    p.SetPaperSize(1);
    // Needs more than 16 bits, so this colour goes through the four-byte integer form.
    p.SetTitleBGColor(TColor(0x123456));
    p.SetHeadersStyle(dsWhole);
    p.SetMiniHeadersBGColor(clYellow);
    p.SetNumberPosition(cnpCenter);
    // Written as 08 09 08 09. The uneven pattern shows up a reversed flag order, which would give
    // 09 08 09 08.
    p.CellFont().SetStyle(fsItalic | fsStrikeOut);
    p.MiniCellFont().SetColor(TColor(0x00ABCDEF));
    p.SetMonthName(3, QStringLiteral("Mars"));
    p.SetDayName(7, QStringLiteral("Samedi"));
    QByteArray out;
    TWriter w(out);
    WriteStyle(w, p.Style());
    QCOMPARE(out, expectedStyle(p));

    // And back into another page, field by field.
    TCalendarDocument q;
    TReader r(out);
    q.ApplyStyle(ReadStyle(r));
    // The reader must use up the block exactly. One item too few or too many would shift
    // everything that follows the style in a real file.
    QVERIFY(r.AtEnd());
    // Writing the second page again compares all the settings at once, so a field that is read but
    // not applied shows up without being listed here.
    QByteArray again;
    TWriter w2(again);
    WriteStyle(w2, q.Style());
    QCOMPARE(again, out);
    QCOMPARE(q.GetMonthName(3), QStringLiteral("Mars"));
    QCOMPARE(q.CellFont().Style(), TFontStyles(fsItalic | fsStrikeOut));
}

void TestCalendarFiles::styleSheetBytes()
{
    TCalendarDocument p;
    p.SetWMFBorderFile(QStringLiteral("Frame"));
    QCOMPARE(p.Settings().WMFBorderFile, QStringLiteral("Frame"));
    Enc e;
    // A sheet is shorter than a document: version 4, number 2, the style block, the border name
    // and one end byte. It has no date, cells, title or object list.
    e.byte(0x01).i(4).i(2).raw(expectedStyle(p)).s(QStringLiteral("Frame")).byte(0x00);
    QCOMPARE(StyleSheetBytes(p), e.b);
    WriteStyleSheetFile(p, path(QStringLiteral("look.dws")));
    QCOMPARE(readFile(path(QStringLiteral("look.dws"))), e.b);
}

void TestCalendarFiles::marginsAsWholeHundredths_data()
{
    QTest::addColumn<float>("inches");
    QTest::addColumn<int>("stored");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<float>("readBack");
    QTest::newRow("quarter") << 0.25f << 25 << QByteArray("\x02\x19", 2) << 0.25f;
    // The stored number is truncated, not rounded, so the margin read back is 0.28 and not the
    // 0.29 that was set.
    QTest::newRow("0.29 truncates") << 0.29f << 28 << QByteArray("\x02\x1C", 2) << 0.28f;
    // 150 is above 127 and moves to the two-byte form, which makes every later offset in the
    // document one larger.
    QTest::newRow("one and a half") << 1.5f << 150 << QByteArray("\x03\x96\x00", 3) << 1.5f;
}

void TestCalendarFiles::marginsAsWholeHundredths()
{
    QFETCH(float, inches);
    QFETCH(int, stored);
    QFETCH(QByteArray, bytes);
    QFETCH(float, readBack);
    QCOMPARE(MarginToHundredths(inches), stored);
    TCalendarDocument p;
    p.SetLeftMarginInch(inches);
    // The left margin begins at byte 9: five header bytes and four for the two items before it.
    const QByteArray doc = CalendarDocumentBytes(p);
    // Paper size and orientation come first, two bytes each.
    QCOMPARE(doc.mid(9, bytes.size()), bytes);
    TCalendarDocument q;
    ReadCalendarDocument(q, doc, nullptr);
    QCOMPARE(q.Style().LeftMarginInch, readBack);
}

// Truncation makes this demanding. The float nearest to 0.29 turns into 28, as the rows above
// show, so the margin made from 29 must be a float slightly above 0.29 to come out as 29 again.
void TestCalendarFiles::marginsSurviveSavingAgain()
{
    // A margin read from a file must be saved as the same hundredths, or it
    // would creep towards zero with every save.
    for (int hundredths = 0; hundredths <= 400; ++hundredths)
        QCOMPARE(MarginToHundredths(HundredthsToMargin(hundredths)), hundredths);
}

void TestCalendarFiles::startTimeHourAndMinute()
{
    TCalendarDocument p;
    p.SetStartTime(EncodeTime(8, 30, 45, 0));
    const QByteArray doc = CalendarDocumentBytes(p);
    // Header and style, then the empty border name (2), day (2), month (2), year (3, as it exceeds
    // 127) and week start (2). The hour follows at this offset.
    const int at = 5 + expectedStyle(p).size() + 2 + 2 + 2 + 3 + 2;
    // Hour 8 and minute 30 as two separate integers. The 45 seconds have no place in the file, so
    // the time read back is 8:30:00.
    QCOMPARE(doc.mid(at, 4), QByteArray("\x02\x08\x02\x1E", 4));
    TCalendarDocument q;
    ReadCalendarDocument(q, doc, nullptr);
    QCOMPARE(q.Settings().StartTime, EncodeTime(8, 30, 0, 0));
}

void TestCalendarFiles::longTitleUsesLongString()
{
    TCalendarDocument p;
    const QString title(256, QLatin1Char('T'));
    p.SetUserTitle(title);
    const QByteArray doc = CalendarDocumentBytes(p);
    // At 256 characters the length no longer fits one byte. Tag 0C takes a four-byte length
    // instead, low byte first: 00 01 00 00.
    QByteArray tail("\x0C\x00\x01\x00\x00", 5);
    tail += title.toLatin1();
    tail += QByteArray("\x00\x01\x00", 3);
    QVERIFY(doc.endsWith(tail));
    TCalendarDocument q;
    ReadCalendarDocument(q, doc, nullptr);
    QCOMPARE(q.Settings().UserTitle, title);

    // The other side of the limit: 255 characters, length byte FF, still use the short form.
    p.SetUserTitle(QString(255, QLatin1Char('t')));
    QVERIFY(CalendarDocumentBytes(p).endsWith(QByteArray("\x06\xFF", 2) + QByteArray(255, 't') +
                                              QByteArray("\x00\x01\x00", 3)));
}

void TestCalendarFiles::oldVersionsRead_data()
{
    QTest::addColumn<int>("version");
    QTest::addColumn<QString>("title");
    QTest::addColumn<int>("objects");
    // The title column is what the page should hold after reading. Version 1 stores no title, so
    // the one set beforehand stays.
    QTest::newRow("1: no title, no objects") << 1 << QStringLiteral("kept") << 0;
    QTest::newRow("2: title") << 2 << QStringLiteral("Family") << 0;
    QTest::newRow("3: objects") << 3 << QStringLiteral("Family") << 1;
    QTest::newRow("4: border name") << 4 << QStringLiteral("Family") << 1;
}

void TestCalendarFiles::oldVersionsRead()
{
    QFETCH(int, version);
    QFETCH(QString, title);
    QFETCH(int, objects);
    TCalendarDocument style;
    style.SetCalendarLayout(loFullCalendar);
    style.SetMainCalMonth(3);
    const QByteArray styleBytes = expectedStyle(style);

    TTestBox box;
    // Left, top, width and height; the rectangle checked below has right 10 + 30 = 40 and bottom
    // 20 + 40 = 60.
    box.SetBounds(10, 20, 30, 40);
    box.SetCaption(QStringLiteral("x"));
    QByteArray objectBytes;
    TWriter w(objectBytes);
    w.AppendRootComponent(box);

    // Owner of the page and of the objects read. It is on the stack, so everything below it is
    // deleted when the test ends, even after a failed check.
    QObject window;
    auto *p = new TCalendarDocument(&window);
    // Title and border are set before reading to tell a value that is kept from one that is
    // cleared.
    p->SetUserTitle(QStringLiteral("kept"));
    p->SetWMFBorderFile(QStringLiteral("Frame"));
    QVERIFY(!p->Settings().WMFBorderFile.isEmpty());
    const QByteArray doc = oldDocument(version, styleBytes, QStringLiteral("Family"), objectBytes);
    const TDocumentLoadResult result = ReadCalendarDocument(*p, doc, &window);
    QVERIFY(result.ObjectsComplete);
    QCOMPARE(p->Settings().UserTitle, title);
    // Empty in every row: versions 1 to 3 have no border name, which clears the old one, and the
    // version 4 bytes carry an empty name.
    QCOMPARE(p->Settings().WMFBorderFile, QString());
    QCOMPARE(p->Objects().Count(), objects);
    QCOMPARE(p->Settings().MainCalDay, 12);
    QCOMPARE(p->Settings().MainCalMonth, 3);
    QCOMPARE(p->Settings().MainCalYear, 1998);
    QCOMPARE(p->Settings().StartTime, EncodeTime(9, 15, 0, 0));
    QCOMPARE(p->CellStorage(5)->RtfBytes(), kRtf1);
    QVERIFY(p->CellStorage(6)->IsEmpty());
    if (objects) {
        QCOMPARE(p->Objects().Object(0)->BoundsRect(), (TRect{10, 20, 40, 60}));
        // The name comes from the reader, which numbers the objects; the box was written without
        // one.
        QCOMPARE(p->Objects().Object(0)->objectName(), QStringLiteral("Component0"));
        QCOMPARE(p->Objects().Object(0)->parent(), &window);
    }
}

void TestCalendarFiles::roundTripSameBytes()
{
    QObject window;
    auto *p = new TCalendarDocument(&window);
    p->SetCalendarLayout(loFCMinisInTitle);
    p->SetMainCalMonth(2);
    p->SetMainCalYear(2027);
    p->SetUserTitle(QStringLiteral("Our year"));
    p->SetWMFBorderFile(QStringLiteral("Frame"));
    // Fills cells 1, 4, 7 and so on up to 40. Odd cells get the first text and even cells the
    // second, which is why cell 4 is compared with kRtf2 below.
    for (int i = 1; i <= 42; i += 3)
        p->SetCellRtf(i, TWPRTFTextIo(i % 2 ? kRtf1 : kRtf2));
    for (int k = 0; k < 3; ++k) {
        auto *box = new TTestBox(&window);
        box->SetBounds(10 + 50 * k, 100, 50, 40);
        box->SetObjectList(&p->Objects());
        // Named as a read document names them, so that the names survive.
        box->setObjectName(QStringLiteral("Component%1").arg(k));
        box->SetColor(TColor(0x102030 * (k + 1)));
        box->SetCaption(QStringLiteral("Box %1").arg(k));
    }
    const QString first = path(QStringLiteral("first.dwf"));
    WriteDocumentFile(*p, first);
    const QByteArray bytes = readFile(first);
    QCOMPARE(bytes, CalendarDocumentBytes(*p));

    QObject window2;
    auto *q = new TCalendarDocument(&window2);
    QVERIFY(ReadDocumentFile(*q, first, &window2).ObjectsComplete);
    QCOMPARE(q->Objects().Count(), 3);
    QCOMPARE(static_cast<TTestBox *>(q->Objects().Object(2))->Caption(), QStringLiteral("Box 2"));
    QCOMPARE(q->Settings().WMFBorderFile, QStringLiteral("Frame"));
    QVERIFY(q->BorderMetafile());
    QCOMPARE(q->Style().CalendarLayout, loFCMinisInTitle);
    QCOMPARE(q->CellStorage(4)->RtfBytes(), kRtf2);
    const QString second = path(QStringLiteral("second.dwf"));
    WriteDocumentFile(*q, second);
    // Equal files after reading and saving show that nothing was lost, added or reordered, in
    // parts without a check of their own too.
    QCOMPARE(readFile(second), bytes);
}

void TestCalendarFiles::damagedDocumentLeavesPageUntouched_data()
{
    // A positive cut is the number of bytes to keep, a negative one the number to remove from the
    // end, and 0 leaves the length alone. A patchAt of -1 means no patch.
    QTest::addColumn<int>("cut");
    QTest::addColumn<int>("patchAt");
    QTest::addColumn<QByteArray>("patch");
    QTest::addColumn<QString>("message");
    TCalendarDocument ref;
    const int style = expectedStyle(ref).size();
    QTest::newRow("truncated in the style block") << 40 << -1 << QByteArray() << "Stream read error";
    QTest::newRow("truncated in the cells") << 5 + style + 200 << -1 << QByteArray() << "Stream read error";
    // Removes five bytes: the empty title (2), the end of the first list (1) and the empty object
    // list (2). The data stops right after the last cell.
    QTest::newRow("truncated before the title") << -3 - 2 << -1 << QByteArray() << "Stream read error";
    // Twelve bytes into the style block, past paper size, orientation and four margins of two
    // bytes each. The value put there is 22.
    QTest::newRow("layout out of range") << 0 << 5 + 12 << QByteArray("\x02\x16", 2)
                                         << "Invalid property value";
    // 1000 hundredths, a left margin of 10 inches. It needs three bytes where the old value had
    // two.
    QTest::newRow("margin out of range") << 0 << 5 + 4 << QByteArray("\x03\xE8\x03", 3)
                                         << "Invalid property value";
    QTest::newRow("hour 24") << 0 << 5 + style + 2 + 2 + 2 + 3 + 2 << QByteArray("\x02\x18", 2)
                             << "Invalid argument to time encode";
    QTest::newRow("month 13") << 0 << 5 + style + 2 + 2 << QByteArray("\x02\x0D", 2)
                              << "Invalid property value";
}

void TestCalendarFiles::damagedDocumentLeavesPageUntouched()
{
    QFETCH(int, cut);
    QFETCH(int, patchAt);
    QFETCH(QByteArray, patch);
    QFETCH(QString, message);
    TCalendarDocument source;
    source.SetCalendarLayout(loWeek);
    source.SetCellRtf(3, TWPRTFTextIo(kRtf2));
    QByteArray doc = CalendarDocumentBytes(source);
    if (cut > 0)
        doc.truncate(cut);
    else if (cut < 0)
        doc.chop(-cut);
    if (patchAt >= 0) {
        // Replace one value of the same length or longer.
        const int oldLength = patch.size() == 3 ? 2 : patch.size();
        // A three-byte patch takes the place of a two-byte integer; the others match in size.
        // Replacing a whole item keeps the rest of the stream readable, so only the bad value can
        // cause the error.
        doc.replace(patchAt, oldLength, patch);
    }
    const QString file = path(QStringLiteral("bad.dwf"));
    writeFile(file, doc);

    TCalendarDocument p;
    // Layout, title and cell differ from those in the damaged file, so even a partly applied read
    // would change the bytes compared at the end.
    p.SetCalendarLayout(loMC12Month);
    p.SetUserTitle(QStringLiteral("mine"));
    p.SetCellRtf(7, TWPRTFTextIo(kRtf1));
    const QByteArray before = CalendarDocumentBytes(p);
    try {
        ReadDocumentFile(p, file, nullptr).ObjectsComplete;
        QFAIL("a damaged document was read");
    } catch (const std::exception &e) {
        QCOMPARE(QString::fromUtf8(e.what()), message);
    }
    QCOMPARE(CalendarDocumentBytes(p), before);
}

// Both kinds of file share the style block and the border name. After these a sheet has its end
// byte, where a document goes on with the day number.
void TestCalendarFiles::styleSheetIsNotADocument()
{
    TCalendarDocument sheet;
    sheet.SetCalendarLayout(loDay15);
    const QString file = path(QStringLiteral("look.dws"));
    WriteStyleSheetFile(sheet, file);
    TCalendarDocument p;
    const QByteArray before = CalendarDocumentBytes(p);
    try {
        ReadDocumentFile(p, file, nullptr).ObjectsComplete;
        QFAIL("a style sheet was read as a document");
    } catch (const EStreamError &e) {
        QCOMPARE(e.Message(), QStringLiteral("Invalid property value"));
    }
    QCOMPARE(CalendarDocumentBytes(p), before);

    // And a document given as a style sheet fails at its first list end.
    const QString doc = path(QStringLiteral("doc.dwf"));
    WriteDocumentFile(sheet, doc);
    QVERIFY_THROWS_EXCEPTION(EStreamError, ReadStyleSheetFile(p, doc));
    QCOMPARE(CalendarDocumentBytes(p), before);
    // A file that does not exist is reported by the same exception type as a file with bad
    // contents.
    QVERIFY_THROWS_EXCEPTION(EStreamError, ReadDocumentFile(p, path(QStringLiteral("missing.dwf")), nullptr).ObjectsComplete);
}

// Damage in the object list is treated differently from damage before it. Nothing is thrown: the
// page takes the settings and the objects read so far, and the result tells that the list is
// incomplete and why.
void TestCalendarFiles::brokenObjectListKeepsObjectsRead()
{
    QByteArray objects;
    TWriter w(objects);
    for (int k = 0; k < 2; ++k) {
        TTestBox box;
        box.SetBounds(10 * k, 0, 20, 20);
        w.AppendRootComponent(box);
    }
    // A third object of a class nobody registered.
    objects += QByteArray("TPF0\x0ATNoSuchOne\x00\x00\x00", 16);
    TCalendarDocument style;
    QObject window;
    auto *p = new TCalendarDocument(&window);
    const QByteArray doc = oldDocument(4, expectedStyle(style), QStringLiteral("T"), objects);
    const QString file = path(QStringLiteral("objects.dwf"));
    writeFile(file, doc);
    const TDocumentLoadResult r = ReadDocumentFile(*p, file, &window);
    QVERIFY(!r.ObjectsComplete);
    QCOMPARE(r.ObjectsRead, 2);
    QVERIFY(r.ObjectError.contains(QStringLiteral("TNoSuchOne")));
    QCOMPARE(p->Objects().Count(), 2);
    QCOMPARE(p->Settings().UserTitle, QStringLiteral("T"));
    // Reading ended early, yet the objects that were kept must have left the loading state like
    // those of a complete list.
    QVERIFY(!p->Objects().Object(1)->IsLoading());
    // The plain call tells the same.
    p->Objects().Clear();
    QVERIFY(!ReadDocumentFile(*p, file, &window).ObjectsComplete);
}

void TestCalendarFiles::objectsNamedAfterFreeComponents()
{
    QByteArray objects;
    TWriter w(objects);
    for (int k = 0; k < 3; ++k) {
        TTestBox box;
        box.setObjectName(QStringLiteral("Special%1").arg(k + 1));
        w.AppendRootComponent(box);
    }
    TCalendarDocument style;
    QObject window;
    auto *taken = new QObject(&window);
    // Takes one of the names the reader would give. It must skip this one and go on, so three
    // objects become Component0, Component2 and Component3, and the names in the stream, Special1
    // to Special3, are not used.
    taken->setObjectName(QStringLiteral("Component1"));
    auto *p = new TCalendarDocument(&window);
    ReadCalendarDocument(*p, oldDocument(3, expectedStyle(style), QString(), objects), &window);
    QCOMPARE(p->Objects().Count(), 3);
    QCOMPARE(p->Objects().Object(0)->objectName(), QStringLiteral("Component0"));
    QCOMPARE(p->Objects().Object(1)->objectName(), QStringLiteral("Component2"));
    QCOMPARE(p->Objects().Object(2)->objectName(), QStringLiteral("Component3"));
}

void TestCalendarFiles::objectListHoldsOnlyPageObjects()
{
    // A day-cell record in the object list is no page object: reading stops
    // there, as on the clipboard, and it never becomes a child of the page.
    QByteArray objects;
    TWriter w(objects);
    TTestBox box;
    w.AppendRootComponent(box);
    // The record itself is well formed; only its class makes it wrong in this place.
    objects += kEmptyCell;
    TCalendarDocument style;
    QObject window;
    auto *p = new TCalendarDocument(&window);
    const TDocumentLoadResult r =
        ReadCalendarDocument(*p, oldDocument(4, expectedStyle(style), QString(), objects), &window);
    QVERIFY(!r.ObjectsComplete);
    QCOMPARE(r.ObjectsRead, 1);
    QVERIFY2(r.ObjectError.contains(QStringLiteral("Class TWPRtfStorage not found")), qPrintable(r.ObjectError));
    QCOMPARE(p->Objects().Count(), 1);
    // Only the page's own 42 cells and its spare empty one are storages.
    QCOMPARE(window.findChildren<TWPRtfStorage *>().size(), 43);
}

void TestCalendarFiles::objectChildrenFromOtherWriters()
{
    // An object whose record holds a child component, then a second object.
    Enc e;
    // Class name and component name, each after its length byte, then the zero that ends the
    // properties. The children follow before the record is closed.
    e.raw("TPF0").raw(QByteArray("\x08TTestBox\x05Outer", 15)).byte(0x00);
    // A child record has no TPF0 signature. Its two zeros end its own properties and its own
    // children.
    e.raw(QByteArray("\x09TTestDisc\x05Inner", 16)).byte(0x00).byte(0x00);
    // Ends the children of Outer. Without it the next signature would be taken for another child.
    e.byte(0x00);
    e.raw("TPF0").raw(QByteArray("\x08TTestBox\x04Next", 14)).byte(0x00).byte(0x00);
    TCalendarDocument style;
    QObject window;
    auto *p = new TCalendarDocument(&window);
    const TDocumentLoadResult r =
        ReadCalendarDocument(*p, oldDocument(4, expectedStyle(style), QString(), e.b), &window);
    QVERIFY2(r.ObjectsComplete, qPrintable(r.ObjectError));
    QCOMPARE(r.ObjectsRead, 2);
    QCOMPARE(p->Objects().Count(), 2);
    // The child hangs below the first object, not in the page's list, and so is not counted among
    // the two objects read. It also keeps its name from the stream.
    QVERIFY(p->Objects().Object(0)->findChild<TTestDisc *>(QStringLiteral("Inner")));
}

void TestCalendarFiles::cellNamesKept()
{
    // Another writer names its cell documents; reading and saving again
    // gives the same bytes.
    QObject window;
    auto *source = new TCalendarDocument(&window);
    source->CellStorage(5)->SetRtfBytes(kRtf1);
    source->CellStorage(5)->setObjectName(QStringLiteral("Day5"));
    source->CellStorage(42)->setObjectName(QStringLiteral("WPRtfStorage42"));
    const QByteArray bytes = CalendarDocumentBytes(*source);
    // The literal is split because D and a are hex digits: written in one piece, the escape would
    // run on into the name.
    QVERIFY(bytes.contains("\x04" "Day5"));
    auto *p = new TCalendarDocument(&window);
    // Both pages live in the same window, so the names are kept even though the cells of the first
    // page already bear them there.
    ReadCalendarDocument(*p, bytes, &window);
    QCOMPARE(p->CellStorage(42)->objectName(), QStringLiteral("WPRtfStorage42"));
    QCOMPARE(CalendarDocumentBytes(*p), bytes);
}

void TestCalendarFiles::styleSheetRoundTrip()
{
    TCalendarDocument a;
    a.SetCalendarLayout(LOFullCalendarLS);
    a.SetWMFBorderFile(QStringLiteral("frame"));
    a.SetHeadersBGColor(clAqua);
    a.TitleFont().SetName(QStringLiteral("Arial"));
    const QString file = path(QStringLiteral("a.dws"));
    WriteStyleSheetFile(a, file);
    TCalendarDocument b;
    // Title and month belong to a document and not to its look, so reading a sheet must leave both
    // alone.
    b.SetUserTitle(QStringLiteral("stays"));
    b.SetMainCalMonth(7);
    ReadStyleSheetFile(b, file);
    QCOMPARE(b.Style().CalendarLayout, LOFullCalendarLS);
    QCOMPARE(b.Style().HeadersBGColor, clAqua);
    QCOMPARE(b.TitleFont().Name(), QStringLiteral("Arial"));
    QCOMPARE(b.Settings().WMFBorderFile, QStringLiteral("frame"));
    // The name was given in lower case and is kept that way, while the file on disk is FRAME.WPO;
    // the search ignores case.
    QVERIFY(b.BorderMetafile());
    QCOMPARE(b.Settings().UserTitle, QStringLiteral("stays"));
    QCOMPARE(b.Settings().MainCalMonth, 7);
    QCOMPARE(StyleSheetBytes(b), readFile(file));

    // A version-3 sheet has no border name and clears the border.
    Enc e;
    // Style block and end byte only. The border to be cleared is the one the sheet before it set.
    e.byte(1).i(3).i(2).raw(expectedStyle(a)).byte(0);
    writeFile(path(QStringLiteral("v3.dws")), e.b);
    ReadStyleSheetFile(b, path(QStringLiteral("v3.dws")));
    QCOMPARE(b.Settings().WMFBorderFile, QString());
}

void TestCalendarFiles::failedSaveKeepsEarlierFile()
{
    TCalendarDocument p;
    const QString file = path(QStringLiteral("keep.dwf"));
    writeFile(file, "earlier");
    WriteDocumentFile(p, file);
    const QByteArray saved = readFile(file);
    QCOMPARE(saved, CalendarDocumentBytes(p));

    // Saving over a folder or into a missing one fails loudly.
    QVERIFY_THROWS_EXCEPTION(EStreamError, WriteDocumentFile(p, path(QStringLiteral("borders"))));
    QVERIFY(QFileInfo(path(QStringLiteral("borders"))).isDir());
    QVERIFY_THROWS_EXCEPTION(EStreamError, WriteDocumentFile(p, path(QStringLiteral("no/such/folder.dwf"))));

    // A folder that is a regular file: refused for every user, the
    // super-user too, and the error names the file.
    const QString plain = path(QStringLiteral("keep.dwf/doc.dwf"));
    try {
        WriteDocumentFile(p, plain);
        QFAIL("saving under a regular file succeeded");
    } catch (const EStreamError &e) {
        QVERIFY2(e.Message().contains(plain), qPrintable(e.Message()));
    }
    // The saved document, used as if it were a folder in the failed attempt, is still whole.
    QCOMPARE(readFile(file), saved);

    // Folder permissions bind every user but the super-user (the full
    // disk, which binds everyone, is in test_saves): a child that is no
    // super-user saves into a folder it may only read.
    const QString failure = dwRunUnprivileged([&p]() -> QString {
        // Made inside the child, so that the folder belongs to the user whose permissions are
        // tested.
        QTemporaryDir own;
        const QString locked = own.filePath(QStringLiteral("locked"));
        const QString inside = locked + QStringLiteral("/doc.dwf");
        if (!QDir().mkdir(locked))
            return QStringLiteral("no folder");
        writeFile(inside, "earlier");
        // Without write permission no entry can be added or replaced in the folder, though doc.dwf
        // itself stays writable. A save that wrote straight into the old file would succeed here
        // and fail the test.
        QFile::setPermissions(locked, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
        QString outcome = QStringLiteral("the save succeeded");
        try {
            WriteDocumentFile(p, inside);
        } catch (const EStreamError &) {
            // The expected case. An empty text means success to the check after the child has
            // ended, and any other text is the reason for failure.
            outcome.clear();
        }
        // Write permission comes back before the lambda ends, or the temporary folder could not
        // remove its contents.
        QFile::setPermissions(locked, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        if (readFile(inside) != "earlier")
            outcome += QStringLiteral("; the earlier file changed");
        return outcome;
    });
    QVERIFY2(failure.isEmpty(), qPrintable(failure));
}

void TestCalendarFiles::borderNamesFromFiles_data()
{
    QTest::addColumn<QString>("name");
    // The name the page should hold after reading. It can be kept although nothing is drawn, when
    // the border file is merely missing.
    QTest::addColumn<QString>("kept");
    QTest::addColumn<bool>("drawn");
    QTest::newRow("found whatever its case") << "fRaMe" << "fRaMe" << true;
    QTest::newRow("missing file keeps the name") << "Roses" << "Roses" << false;
    // Followed from the borders folder, this path would lead to an existing border. It is dropped
    // for its form and not because the file is missing.
    QTest::newRow("folder parts dropped") << "../borders/Frame" << "" << false;
    QTest::newRow("backslash dropped") << "..\\Frame" << "" << false;
    QTest::newRow("absolute path dropped") << "/etc/passwd" << "" << false;
    QTest::newRow("none") << "" << "" << false;
}

void TestCalendarFiles::borderNamesFromFiles()
{
    QFETCH(QString, name);
    QFETCH(QString, kept);
    QFETCH(bool, drawn);
    TCalendarDocument source;
    QByteArray doc = CalendarDocumentBytes(source);
    // Put the name in place of the empty border name.
    const int at = 5 + expectedStyle(source).size();
    Enc e;
    e.s(name);
    // Replaces the two bytes of the empty name, 06 00, with the new text and its own length byte.
    doc.replace(at, 2, e.b);
    TCalendarDocument p;
    // A border is already in place, so the rows expecting none also show that reading removes the
    // old one.
    p.SetWMFBorderFile(QStringLiteral("Frame"));
    ReadCalendarDocument(p, doc, nullptr);
    QCOMPARE(p.Settings().WMFBorderFile, kept);
    QCOMPARE(p.BorderMetafile() != nullptr && !p.Settings().WMFBorderFile.isEmpty(), drawn);
    // Only a drawn border moves the calendar 0.47 inch (45 pixels at 96
    // pixels per inch) inside the margins.
    const int inset = drawn ? 45 : 0;
    // 0.47 times 96 is 45.12, used as 45 whole pixels. Both pages have the same style, so the
    // border is the only cause of a difference.
    QCOMPARE(p.Layout().MainCalendarRect.Left, source.Layout().MainCalendarRect.Left + inset);
    QCOMPARE(p.Layout().MainCalendarRect.Top, source.Layout().MainCalendarRect.Top + inset);
    // Whatever was read is written back.
    QCOMPARE(CalendarDocumentBytes(p).mid(at, 2 + kept.size()), Enc().s(kept).b);
}

void TestCalendarFiles::rtfStorageStream()
{
    // Reading a cell record without text keeps what the cell held; one
    // with text replaces it.
    TWPRtfStorage cell;
    cell.SetRtfBytes(kRtf1);
    TReader r1(kEmptyCell);
    // Fills the storage passed in and creates no new one, which is what lets earlier text survive
    // a record without any.
    r1.TakeRootComponent(static_cast<void *>(&cell), TWPRtfStorageTypeInfo());
    QCOMPARE(cell.RtfBytes(), kRtf1);
    const QByteArray rec = cellWithText(kRtf2);
    TReader r2(rec);
    r2.TakeRootComponent(static_cast<void *>(&cell), TWPRtfStorageTypeInfo());
    QCOMPARE(cell.RtfBytes(), kRtf2);
    QVERIFY(r2.AtEnd());
    RegisterRtfStorageClass();
    // Asked for in lower case on purpose: class names are found whatever their case.
    QVERIFY(FindClass(QStringLiteral("twprtfstorage")));
}

// The fuzz seeds are written by a separate encoder (a script); the page
// reads each the way its version says.
void TestCalendarFiles::seedDocumentsRead_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<int>("layout");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("border");
    QTest::newRow("v4") << "v4_month.dwf" << int(loFullCalendar) << "Family calendar" << "Frame";
    QTest::newRow("v3") << "v3_objects.dwf" << int(loFCMinisInTitleLS) << "Family calendar" << "";
    QTest::newRow("v2") << "v2_title.dwf" << int(loMC12Month) << "Family calendar" << "";
    // A version 1 file has no title, so the page keeps the one the test sets before reading.
    QTest::newRow("v1") << "v1_plain.dwf" << int(loDay15) << "before" << "";
}

void TestCalendarFiles::seedDocumentsRead()
{
    QFETCH(QString, file);
    QFETCH(int, layout);
    QFETCH(QString, title);
    QFETCH(QString, border);
    QObject window;
    auto *p = new TCalendarDocument(&window);
    p->SetUserTitle(QStringLiteral("before"));
    // The seeds' objects are of the fuzz target's own class: stand one in.
    const TTypeInfo fuzzBox = [] {
        // A copy of the test box's type info with another class name, so a TFuzzBox record in a
        // seed builds an ordinary TTestBox.
        TTypeInfo info = TTestBox::StaticTypeInfo();
        info.ClassName = QStringLiteral("TFuzzBox");
        return info;
    }();
    RegisterClass(fuzzBox, std::type_index(typeid(int)));
    // Hides the member function of the same name: the seeds are read from the source tree and not
    // from the temporary folder.
    const QString path = QStringLiteral(DW_TEST_DATA "/../../fuzz/corpus/document/") + file;
    const bool complete = ReadDocumentFile(*p, path, &window).ObjectsComplete;
    // Taken back before the first check, because a failing check returns at once and would leave
    // the class registered for the following rows. The result is held in a variable for the same
    // reason.
    UnregisterClass(fuzzBox);
    QVERIFY(complete);
    QCOMPARE(int(p->Style().CalendarLayout), layout);
    QCOMPARE(p->Settings().UserTitle, title);
    QCOMPARE(p->Settings().WMFBorderFile, border);
    QCOMPARE(p->Settings().MainCalMonth, 3);
    // Stored as 29 hundredths. QCOMPARE allows floats a small relative difference, so the margin
    // read may lie slightly above 0.29f, as saving it again requires.
    QCOMPARE(p->Style().RightMarginInch, 0.29f);
    QCOMPARE(p->Settings().StartTime, EncodeTime(8, 30, 0, 0));
    // The two paragraphs of the cell come back as lines joined by a newline.
    QCOMPARE(p->CellStorage(5)->RtfText().PlainText(), QStringLiteral("Dentist\nLunch"));
    if (file.startsWith(QLatin1String("v4")))
        QCOMPARE(p->Objects().Count(), 2);
}

// The moc output is included below because a class with Q_OBJECT declared in a source file needs
// its generated code in the same unit, after the declaration.
DW_TEST_MAIN(TestCalendarFiles)
#include "test_calendar_files.moc"
