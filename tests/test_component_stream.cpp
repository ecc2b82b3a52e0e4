/*
 * Checks the binary component stream in both directions: exact bytes from TWriter, values and
 * error messages from TReader, and lists of page objects through TKLabelObjectFiler. Type tables
 * describe how an object's properties are read and written, and the reader finds them by class
 * name, so initTestCase registers the classes first. A list is the byte 01, then the components,
 * then 00. Each component is the signature TPF0, its class, its name, its properties closed by 00
 * and its children closed by 00. Many rows assemble these bytes by hand, to hold the reader to the
 * format and not just to the writer.
 */
#include "testsupport.h"

#include "pageobject_fixture.h"

#include "framework/ComponentStream.h"
#include "framework/Kbasepnl.h"
#include "framework/Kfiler.h"
#include "objects/PageObjects.h"
#include "objects/kcalflat.h"

#include <QPointer>
#include <cmath>
#include <cstring>
#include <limits>

namespace {

// A day-cell document as the rich-text pack stores it: a component whose
// RtfText sub-object holds the RTF bytes under "Data".
struct TRtfText {
    QByteArray Rtf;
};
class TWPRtfStorage {
public:
    TRtfText Text;
    QString Name;
    // The tables are function statics, built on first use and kept until the program ends, so the
    // sub-object's table lives as long as the one that refers to it. The class is no QObject and
    // has no objectName, so its table gets hooks of its own for reading and setting the name.
    static const TTypeInfo &StaticTypeInfo()
    {
        static const TTypeInfo textInfo =
            TClassBuilder<TRtfText>(QStringLiteral("TWPRtfText"))
                .Binary(QStringLiteral("Data"), [](const TRtfText &t) { return !t.Rtf.isEmpty(); },
                        [](const TRtfText &t) { return t.Rtf; },
                        [](TRtfText &t, QByteArrayView b) { t.Rtf = b.toByteArray(); })
                .Build();
        static const TTypeInfo info = [] {
            TClassBuilder<TWPRtfStorage> b(QStringLiteral("TWPRtfStorage"));
            b.Object(QStringLiteral("RtfText"), [](TWPRtfStorage &s) { return &s.Text; }, textInfo);
            b.Info().GetName = [](const void *p) { return static_cast<const TWPRtfStorage *>(p)->Name; };
            b.Info().SetName = [](void *p, const QString &n) { static_cast<TWPRtfStorage *>(p)->Name = n; };
            return b.Build();
        }();
        return info;
    }
};

// The values double as positions in the name list of the "Kind" property, so the order here and
// there must be the same.
enum TShade { shLight, shMedium, shDark };

// One property of every kind, for round trips.
class TAllKinds : public TKGraphicControl {
public:
    explicit TAllKinds(QObject *owner = nullptr) : TKGraphicControl(owner) {}
    // The properties carry the variations the tests need. "Version" has no setter and is therefore
    // read-only, "Font" is stored only while it is not taken from the parent, and "Blob" is stored
    // only when it holds bytes. "Scale" is a float behind a setter that takes a double.
    static const TTypeInfo &StaticTypeInfo()
    {
        static const TTypeInfo info =
            TClassBuilder<TAllKinds>(QStringLiteral("TAllKinds"))
                .Inherits<TKGraphicControl>(TKGraphicControl::StaticTypeInfo())
                .Integer(QStringLiteral("Count"), [](const TAllKinds &o) { return o.Count; },
                         [](TAllKinds &o, int v) { o.Count = v; }, 0)
                .Color(QStringLiteral("Color"), [](const TAllKinds &o) { return o.Shade; },
                       [](TAllKinds &o, TColor v) { o.Shade = v; })
                .Enum(QStringLiteral("Kind"), {"shLight", "shMedium", "shDark"},
                      [](const TAllKinds &o) { return o.Kind; }, [](TAllKinds &o, TShade v) { o.Kind = v; },
                      int64_t(shLight))
                .Set(QStringLiteral("Sides"), {"sdLeft", "sdTop", "sdRight", "sdBottom"},
                     [](const TAllKinds &o) { return o.Sides; }, [](TAllKinds &o, int v) { o.Sides = v; })
                .Boolean(QStringLiteral("Flag"), [](const TAllKinds &o) { return o.Flag; },
                         [](TAllKinds &o, bool v) { o.Flag = v; }, false)
                .Char(QStringLiteral("Mark"), [](const TAllKinds &o) { return o.Mark; },
                      [](TAllKinds &o, char16_t v) { o.Mark = v; }, 0)
                .Float(QStringLiteral("Ratio"), [](const TAllKinds &o) { return o.Ratio; },
                       [](TAllKinds &o, double v) { o.Ratio = v; })
                .Float(QStringLiteral("Scale"), [](const TAllKinds &o) { return o.Scale; },
                       [](TAllKinds &o, double v) { o.Scale = float(v); })
                .String(QStringLiteral("Text"), [](const TAllKinds &o) { return o.Text; },
                        [](TAllKinds &o, const QString &v) { o.Text = v; })
                .Object(QStringLiteral("Font"), [](TAllKinds &o) { return &o.Font(); }, TFontTypeInfo())
                .StoredIf([](const TAllKinds &o) { return !o.ParentFont(); })
                .Integer(QStringLiteral("Version"), [](const TAllKinds &) { return 3; }, nullptr)
                .Binary(QStringLiteral("Blob"), [](const TAllKinds &o) { return !o.Blob.isEmpty(); },
                        [](const TAllKinds &o) { return o.Blob; },
                        [](TAllKinds &o, QByteArrayView b) { o.Blob = b.toByteArray(); })
                .Build();
        return info;
    }
    int Count = 0;
    TColor Shade = clBlack;
    TShade Kind = shLight;
    int Sides = 0;
    bool Flag = false;
    char16_t Mark = 0;
    double Ratio = 0;
    float Scale = 0;
    QString Text;
    QByteArray Blob;
    // Lets the tests see that Loaded ran exactly once for each object read.
    int LoadedCalls = 0;
    void Loaded() override
    {
        TKGraphicControl::Loaded();
        ++LoadedCalls;
    }
};

// Writes one component without the list bytes around it. The pointer is untyped, so it must be the
// address of the very object that info describes; callers with a page object get it by
// dynamic_cast<const void *>, which yields the start of the complete object.
QByteArray writeRoot(const void *o, const TTypeInfo &info)
{
    QByteArray out;
    TWriter w(out);
    w.AppendRootComponent(o, info);
    return out;
}

// Reads a whole list into owner and returns the stream error's message, or an empty string on
// success. Components that were finished before an error stay with the owner, so callers can count
// them. Exceptions of other types pass through.
QString readError(const QByteArray &bytes, QObject *owner)
{
    TReader r(bytes);
    try {
        r.TakeListStart();
        r.TakeComponents(owner, nullptr, {});
        r.TakeListEnd();
    } catch (const EStreamError &e) {
        return e.Message();
    }
    return QString();
}

} // namespace

class TestComponentStream : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void integers_data();
    void integers();
    void strings_data();
    void strings();
    void shortStrings_data();
    void shortStrings();
    void identifiersAndBooleans();
    void extendedFloats_data();
    void extendedFloats();
    void extendedEdgeValues();
    void emptyAndFilledDayCell();
    void pageObjectHeader();
    void fontIsWrittenAsDottedNames();
    void roundTripOfEveryKind();
    void readerErrors_data();
    void readerErrors();
    void everyPrefixFailsCleanly();
    void lengthsAreNotTrusted_data();
    void lengthsAreNotTrusted();
    void takeBooleanAcceptsAnyTag();
    void duplicateNameAndPrefix();
    void loadedRunsForWhatWasRead();
    void duplicateObjectKeepsPlace();
    void objectListsHoldOnlyPageObjects();
    void singlesRoundedOnce_data();
    void singlesRoundedOnce();
    void childrenAreReadAsComponents();
    void baseClassesAreRegistered_data();
    void baseClassesAreRegistered();
    void definedNamesIgnoreCase_data();
    void definedNamesIgnoreCase();
    void objectValues_data();
    void objectValues();
    void rangesReachTheirEnds_data();
    void rangesReachTheirEnds();

private:
    QByteArray special1Bytes(const TTestBox &box);
};

// Qt Test runs this once before the tests. Without the registrations the reader would answer
// "Class ... not found" for the hand-made streams.
void TestComponentStream::initTestCase()
{
    RegisterTestClasses();
    RegisterPageObjects();
    RegisterClass<TAllKinds>(TAllKinds::StaticTypeInfo());
    RegisterClass<TWPRtfStorage>(TWPRtfStorage::StaticTypeInfo());
}

// The first byte is the kind: 02 for one byte, 03 for two and 04 for four, low byte first and
// signed. The writer takes the shortest that holds the value. 127 fits in one byte, 128 needs 03
// 80 00, and 40000, which is 9C40 in hex, is beyond 32767 and takes the four bytes 40 9c 00 00.
void TestComponentStream::integers_data()
{
    QTest::addColumn<qint64>("value");
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("100") << qint64(100) << hex("0264");
    QTest::newRow("200") << qint64(200) << hex("03c800");
    QTest::newRow("-1") << qint64(-1) << hex("02ff");
    QTest::newRow("40000") << qint64(40000) << hex("04409c0000");
    QTest::newRow("127") << qint64(127) << hex("027f");
    QTest::newRow("-128") << qint64(-128) << hex("0280");
    QTest::newRow("128") << qint64(128) << hex("038000");
    QTest::newRow("-129") << qint64(-129) << hex("037fff");
    QTest::newRow("32767") << qint64(32767) << hex("03ff7f");
    QTest::newRow("-32768") << qint64(-32768) << hex("030080");
    QTest::newRow("32768") << qint64(32768) << hex("0400800000");
    QTest::newRow("min int") << qint64(INT32_MIN) << hex("0400000080");
}

void TestComponentStream::integers()
{
    QFETCH(qint64, value);
    QFETCH(QByteArray, bytes);
    QByteArray out;
    TWriter(out).AppendInteger(value);
    QCOMPARE(out.toHex(), bytes.toHex());
    TReader r(out);
    QCOMPARE(qint64(r.TakeInteger()), value);
    QVERIFY(r.AtEnd());
}

// Up to 255 bytes a string is tagged 06 and has a length of one byte. From 256 on the tag is 0c
// and the length has four bytes, low byte first, so 256 reads 00 01 00 00.
void TestComponentStream::strings_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("head");
    QTest::newRow("empty") << QString() << hex("0600");
    QTest::newRow("255 bytes") << QString(255, QLatin1Char('a')) << hex("06ff");
    QTest::newRow("256 bytes") << QString(256, QLatin1Char('b')) << hex("0c00010000");
    QTest::newRow("1252 letters") << QStringLiteral("\u20AC\u00E9") << hex("0602");
}

void TestComponentStream::strings()
{
    QFETCH(QString, text);
    QFETCH(QByteArray, head);
    QByteArray out;
    TWriter(out).AppendString(text);
    QCOMPARE(out.left(head.size()).toHex(), head.toHex());
    // In 1252 each of these letters is one byte, the euro sign included, so the body is as long as
    // the text. For 256 letters that is 5 + 256 = 261 bytes.
    QCOMPARE(out.size(), head.size() + text.size());
    TReader r(out);
    QCOMPARE(r.TakeString(), text);
    QVERIFY(r.AtEnd());
}

// Names and identifiers: a length byte, then at most 255 bytes of 1252.
void TestComponentStream::shortStrings_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("empty") << QString() << hex("00");
    // The literal is split because F is a hex digit: written in one piece, the escape would run on
    // into the name.
    QTest::newRow("name") << QStringLiteral("Font.Name") << QByteArray("\x09" "Font.Name");
    // The Chinese letter has no place in 1252 and is written as a question mark, 3f.
    QTest::newRow("1252 and none") << QStringLiteral("\u20AC\u00E9\u4E2D") << hex("0380e93f");
    QTest::newRow("255") << QString(255, QLatin1Char('a')) << hex("ff") + QByteArray(255, 'a');
    // The cut is made at 255 encoded bytes. In the row after it, 254 letters and the euro's single
    // byte 80 fill the limit exactly, so "de" is dropped and the euro stays whole.
    QTest::newRow("300 cut") << QString(300, QLatin1Char('b')) << hex("ff") + QByteArray(255, 'b');
    QTest::newRow("cut after a euro") << QString(254, QLatin1Char('c')) + QStringLiteral("\u20ACde")
                                      << hex("ff") + QByteArray(254, 'c') + hex("80");
}

void TestComponentStream::shortStrings()
{
    QFETCH(QString, text);
    QFETCH(QByteArray, bytes);
    // The buffer is not empty at the start, so the test also shows that the writer appends and
    // leaves earlier bytes alone.
    QByteArray out("x");
    TWriter(out).AppendShortString(text);
    QCOMPARE(out.toHex(), (QByteArray("x") + bytes).toHex());
}

void TestComponentStream::identifiersAndBooleans()
{
    QByteArray out;
    TWriter w(out);
    w.AppendIdent(QStringLiteral("false"));
    w.AppendIdent(QStringLiteral("TRUE"));
    w.AppendIdent(QStringLiteral("Nil"));
    w.AppendIdent(QStringLiteral("bsSingle"));
    w.AppendBoolean(true);
    w.AppendBoolean(false);
    w.AppendSet({});
    w.AppendSet({QStringLiteral("fsBold")});
    // False, true and nil are single tags, 08, 09 and 0d, however they are spelled, and come back
    // in one fixed spelling. Another identifier is 07 and a short string, here of length 8. A set
    // is 0b, its member names and an empty name as its end, so an empty set is 0b 00.
    QCOMPARE(out.toHex(), QByteArray("08090d07086273" "53696e676c65" "0908" "0b00" "0b06" "6673426f6c64" "00"));
    TReader r(out);
    QCOMPARE(r.TakeIdent(), QStringLiteral("False"));
    QCOMPARE(r.TakeIdent(), QStringLiteral("True"));
    QCOMPARE(r.TakeIdent(), QStringLiteral("nil"));
    QCOMPARE(r.TakeIdent(), QStringLiteral("bsSingle"));
    QVERIFY(r.TakeBoolean());
    QVERIFY(!r.TakeBoolean());
    QCOMPARE(r.TakeSet(), QStringList());
    QCOMPARE(r.TakeSet(), QStringList{"fsBold"});
}

// Ten bytes, low byte first: a 64-bit mantissa whose top bit is the integer part, then the sign
// and an exponent biased by 16383. For -2.5 = -1.25 x 2 the mantissa starts with a0, the exponent
// is 16384 or 4000 hex, and the sign makes it c000.
void TestComponentStream::extendedFloats_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("1") << 1.0 << hex("0000000000000080ff3f");
    QTest::newRow("-2.5") << -2.5 << hex("00000000000000a000c0");
    QTest::newRow("0.1") << 0.1 << hex("00d0cccccccccccc" "fb3f");
    QTest::newRow("0") << 0.0 << hex("00000000000000000000");
    // 2^-1074 is subnormal as a double but normal here: the exponent is 16383 - 1074 = 15309,
    // which is 3bcd hex, and the mantissa keeps its top bit.
    QTest::newRow("smallest subnormal") << std::ldexp(1.0, -1074) << hex("0000000000000080cd3b");
    QTest::newRow("largest") << std::numeric_limits<double>::max() << hex("00f8ffffffffffff fe43");
    QTest::newRow("infinity") << std::numeric_limits<double>::infinity() << hex("0000000000000080ff7f");
}

void TestComponentStream::extendedFloats()
{
    QFETCH(double, value);
    QFETCH(QByteArray, bytes);
    uint8_t buf[10];
    DoubleToExtended(value, buf);
    QCOMPARE(QByteArray(reinterpret_cast<char *>(buf), 10).toHex(), bytes.toHex());
    QCOMPARE(ExtendedToDouble(buf), value);
}

// Feeds the conversion values that a double cannot hold or that DoubleToExtended would not write,
// so each expected result follows from rounding alone.
void TestComponentStream::extendedEdgeValues()
{
    // The full-precision 0.1 an extended writer produces rounds to the double.
    QCOMPARE(ExtendedToDouble(reinterpret_cast<const uint8_t *>(hex("cdccccccccccccccfb3f").constData())), 0.1);
    // Beyond the double's range: infinity; below it: zero or the nearest subnormal.
    QVERIFY(std::isinf(ExtendedToDouble(reinterpret_cast<const uint8_t *>(hex("0000000000000080ff4f").constData()))));
    // The exponent 0fff hex stands for 2^(4095 - 16383) = 2^-12288, far below the smallest
    // subnormal.
    QCOMPARE(ExtendedToDouble(reinterpret_cast<const uint8_t *>(hex("0000000000000080ff0f").constData())), 0.0);
    // Halfway below the smallest subnormal ties to zero, just above rounds up.
    QCOMPARE(ExtendedToDouble(reinterpret_cast<const uint8_t *>(hex("0000000000000080cc3b").constData())), 0.0);
    // Here the exponent 3bcc hex stands for 2^-1075, half of the smallest subnormal. One more bit
    // at the low end of the mantissa puts it above the tie, so it goes up to 2^-1074.
    QCOMPARE(ExtendedToDouble(reinterpret_cast<const uint8_t *>(hex("0100000000000080cc3b").constData())),
             std::ldexp(1.0, -1074));
    QVERIFY(std::isnan(ExtendedToDouble(reinterpret_cast<const uint8_t *>(hex("00000000000000c0ff7f").constData()))));
    // An unnormal (integer bit clear) still has its value.
    QCOMPARE(ExtendedToDouble(reinterpret_cast<const uint8_t *>(hex("0000000000000040ff3f").constData())), 0.5);
    // Every double survives the trip.
    for (double v : {1e-310, -3.14159, 6.02e23, 1.0 / 3.0, -0.0}) {
        uint8_t buf[10];
        DoubleToExtended(v, buf);
        const double back = ExtendedToDouble(buf);
        // Comparing the bytes also catches a lost sign on -0.0, which == would call equal to 0.0.
        QCOMPARE(std::memcmp(&back, &v, sizeof v), 0);
    }
}

void TestComponentStream::emptyAndFilledDayCell()
{
    TWPRtfStorage cell;
    const QByteArray empty = writeRoot(&cell, TWPRtfStorage::StaticTypeInfo());
    // The 21 bytes are 4 for the signature, 1 + 13 for the class name, one for the empty component
    // name and two zeros that end the properties and the children. An empty text adds no property
    // at all.
    QCOMPARE(empty.size(), 21);
    QCOMPARE(empty, QByteArray("TPF0") + ss("TWPRtfStorage") + hex("000000"));
    // The template form finds the registered table by type.
    QByteArray viaType;
    TWriter(viaType).AppendRootComponent(cell);
    QCOMPARE(viaType, empty);

    cell.Text.Rtf = QByteArrayLiteral("{\\rtf1 Hi}");
    const QByteArray filled = writeRoot(&cell, TWPRtfStorage::StaticTypeInfo());
    // The sub-object does not appear as a component of its own: its property is written under the
    // dotted name. The tag 0a announces binary data, and 0a 00 00 00 is its length, ten bytes for
    // "{\rtf1 Hi}".
    QCOMPARE(filled, QByteArray("TPF0") + ss("TWPRtfStorage") + hex("00") + ss("RtfText.Data") + hex("0a0a000000") +
                         cell.Text.Rtf + hex("0000"));
    TWPRtfStorage back;
    // The stored name is empty and must replace this one, not leave it standing.
    back.Name = QStringLiteral("old");
    TReader r(filled);
    r.TakeRootComponent(back);
    QVERIFY(r.AtEnd());
    QCOMPARE(back.Text.Rtf, cell.Text.Rtf);
    QCOMPARE(back.Name, QString());
}

QByteArray TestComponentStream::special1Bytes(const TTestBox &box)
{
    return writeRoot(dynamic_cast<const void *>(&box), TTestBox::StaticTypeInfo());
}

// Fixes the exact bytes of a page object, property order included. Tag, Cursor, Hint and Color are
// absent while they are untouched, but Locked and Unselectable are written even when false.
void TestComponentStream::pageObjectHeader()
{
    TTestBox box;
    box.setObjectName(QStringLiteral("Special1"));
    box.SetBounds(100, 50, 200, 150);
    const QByteArray expected = QByteArray("TPF0") + ss("TTestBox") + ss("Special1") + ss("Left") + hex("0264") +
                                ss("Top") + hex("0232") + ss("Width") + hex("03c800") + ss("Height") + hex("039600") +
                                ss("Locked") + hex("08") + ss("Unselectable") + hex("08") + hex("0000");
    QCOMPARE(special1Bytes(box).toHex(), expected.toHex());

    // The setters are called in another order than the bytes expect: Tag comes before Left in the
    // stream, and Cursor and Hint come after Height, so the order is the table's and not that of
    // the changes.
    box.SetTag(7);
    box.SetCursor(crDrag);
    box.SetHint(QStringLiteral("tip"));
    box.SetLocked(true);
    // A colour without a name is written as a number: 0x123456 takes four bytes and appears as 04
    // 56 34 12 00. clRed below has a name and is written as an identifier.
    box.SetColor(0x123456);
    const QByteArray more = QByteArray("TPF0") + ss("TTestBox") + ss("Special1") + ss("Tag") + hex("0207") + ss("Left") +
                            hex("0264") + ss("Top") + hex("0232") + ss("Width") + hex("03c800") + ss("Height") +
                            hex("039600") + ss("Cursor") + hex("07") + ss("crDrag") + ss("Hint") + hex("06") + ss("tip") +
                            ss("Locked") + hex("09") + ss("Unselectable") + hex("08") + ss("Color") + hex("0456341200") +
                            hex("0000");
    QCOMPARE(special1Bytes(box).toHex(), more.toHex());
    box.SetColor(clRed);
    QVERIFY(special1Bytes(box).contains(ss("Color") + hex("07") + ss("clRed")));
}

// A font still taken from the parent leaves no trace in the stream. Once it is changed, its
// properties follow one another under dotted names. The height -13 is the single byte f3, and the
// style is a set of names closed by an empty one.
void TestComponentStream::fontIsWrittenAsDottedNames()
{
    TAllKinds o;
    QByteArray parentFont = writeRoot(dynamic_cast<const void *>(&o), TAllKinds::StaticTypeInfo());
    QVERIFY(!parentFont.contains("Font."));
    o.Font().SetName(QStringLiteral("Arial"));
    o.Font().SetHeight(-13);
    o.Font().SetStyle(fsBold | fsUnderline);
    const QByteArray bytes = writeRoot(dynamic_cast<const void *>(&o), TAllKinds::StaticTypeInfo());
    const QByteArray font = ss("Font.Color") + hex("07") + ss("clWindowText") + ss("Font.Height") + hex("02f3") +
                            ss("Font.Name") + hex("06") + ss("Arial") + ss("Font.Style") + hex("0b") + ss("fsBold") +
                            ss("fsUnderline") + hex("00");
    QVERIFY2(bytes.contains(font), bytes.toHex().constData());
    o.Font().SetPitch(fpFixed);
    QVERIFY(writeRoot(dynamic_cast<const void *>(&o), TAllKinds::StaticTypeInfo())
                .contains(ss("Font.Pitch") + hex("07") + ss("fpFixed")));
}

// Picks values that leave the short paths: 70000 and 40000 need four-byte integers, 300 letters
// need the long string form, and 0b1010 stands for sdTop and sdBottom. The blob holds a zero byte,
// so it is built with an explicit length.
void TestComponentStream::roundTripOfEveryKind()
{
    QObject owner;
    auto *o = new TAllKinds(&owner);
    o->setObjectName(QStringLiteral("All1"));
    o->SetBounds(-5, 70000, 3, 40000);
    o->SetTag(-300);
    o->SetCursor(-100); // no stock name
    o->SetHint(QString(300, QChar(0xE9)));
    o->SetUnselectable(true);
    o->Count = 123456;
    o->Shade = clBtnFace;
    o->Kind = shDark;
    o->Sides = 0b1010;
    o->Flag = true;
    o->Mark = u'Z';
    o->Ratio = -1.0 / 3.0;
    o->Scale = 0.601f;
    o->Text = QStringLiteral("\u201Cquoted\u201D");
    o->Blob = QByteArray("\x00\x01\xFF", 3);
    o->Font().SetName(QStringLiteral("Courier New"));
    o->Font().SetColor(0x00ABCDEF);
    o->Font().SetStyle(fsItalic | fsStrikeOut);
    const QByteArray bytes = TKLabelObjectFiler::ObjectsToBytes({o});

    QObject owner2;
    TReader r(bytes);
    QList<TAllKinds *> read;
    r.TakeListStart();
    // The handler is given an untyped pointer with its table; AsQObject turns it into a QObject,
    // from which the cast to the real class is possible.
    r.TakeComponents(&owner2, nullptr, [&](const TReader::TReadItem &item) {
        read << dynamic_cast<TAllKinds *>(static_cast<QObject *>(item.Info->AsQObject(item.Object)));
    });
    r.TakeListEnd();
    QVERIFY(r.AtEnd());
    QCOMPARE(read.size(), 1);
    TAllKinds *b = read[0];
    QVERIFY(b);
    QCOMPARE(b->parent(), &owner2);
    QCOMPARE(b->objectName(), QStringLiteral("All1"));
    QCOMPARE((TRect{b->Left(), b->Top(), b->Width(), b->Height()}), (TRect{-5, 70000, 3, 40000}));
    QCOMPARE(b->Tag(), -300);
    QCOMPARE(b->Cursor(), TCursor(-100));
    QCOMPARE(b->Hint(), o->Hint());
    QVERIFY(b->Unselectable());
    // Locked was left alone, unlike Unselectable, so a mix-up of the two flags would show here.
    QVERIFY(!b->Locked());
    QCOMPARE(b->Count, 123456);
    QCOMPARE(b->Shade, clBtnFace);
    QCOMPARE(b->Kind, shDark);
    QCOMPARE(b->Sides, 0b1010);
    QVERIFY(b->Flag);
    QCOMPARE(b->Mark, u'Z');
    QCOMPARE(b->Ratio, -1.0 / 3.0);
    QCOMPARE(b->Scale, 0.601f);
    QCOMPARE(b->Text, o->Text);
    QCOMPARE(b->Blob, o->Blob);
    QCOMPARE(b->Font().Name(), QStringLiteral("Courier New"));
    QCOMPARE(b->Font().Color(), TColor(0x00ABCDEF));
    QCOMPARE(b->Font().Style(), TFontStyles(fsItalic | fsStrikeOut));
    QCOMPARE(b->LoadedCalls, 1);
    QVERIFY(!b->IsLoading());
    // Writing the copy again gives the same bytes.
    QCOMPARE(TKLabelObjectFiler::ObjectsToBytes({b}), bytes);
}

// Each row breaks one thing in an otherwise complete list. The closing 00 00 00 ends the
// properties, the children and the list. kept is the number of components that should still belong
// to the owner after the error.
void TestComponentStream::readerErrors_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("message");
    QTest::addColumn<int>("kept");
    const QByteArray head = QByteArray("\x01TPF0") + ss("TTestBox") + ss("Special1");
    QTest::newRow("no list start") << hex("00") << "Invalid property value" << 0;
    QTest::newRow("bad signature") << QByteArray("\x01TPF1") << "Invalid stream format" << 0;
    QTest::newRow("unknown class") << QByteArray("\x01TPF0") + ss("TNoSuch") + ss("X") + hex("0000") + hex("00")
                                   << "Class TNoSuch not found" << 0;
    QTest::newRow("unknown property") << head + ss("Bogus") + hex("0201") + hex("000000")
                                      << "Error reading Special1.Bogus: Property does not exist" << 0;
    // Left is an integer and has nothing beneath it, so the path cannot be followed. The message
    // names the whole dotted path, not just the part that failed.
    QTest::newRow("path through an integer") << head + ss("Left.Color") + hex("0201") + hex("000000")
                                             << "Error reading Special1.Left.Color: Invalid property path" << 0;
    QTest::newRow("path through nothing") << head + ss("Nope.Color") + hex("0201") + hex("000000")
                                          << "Error reading Special1.Nope.Color: Invalid property path" << 0;
    QTest::newRow("string for an integer") << head + ss("Left") + hex("0600") + hex("000000")
                                           << "Error reading Special1.Left: Invalid property value" << 0;
    QTest::newRow("unknown colour name") << head + ss("Color") + hex("07") + ss("clPlaid") + hex("000000")
                                         << "Error reading Special1.Color: Invalid property value" << 0;
    // A cursor is a 16-bit number.
    QTest::newRow("cursor beyond 16 bits") << head + ss("Cursor") + hex("0470110100") + hex("000000")
                                           << "Error reading Special1.Cursor: Invalid property value" << 0;
    // The bytes ff 7f ff ff are -32769, one below the range, and the row before holds 70000.
    // rangesReachTheirEnds covers the two ends themselves.
    QTest::newRow("cursor below 16 bits") << head + ss("Cursor") + hex("04ff7fffff") + hex("000000")
                                          << "Error reading Special1.Cursor: Invalid property value" << 0;
    // The floating calendar's week starts on day 1 to 7.
    const QByteArray calendar = QByteArray("\x01TPF0") + ss("TKFlatCalendar") + ss("C");
    QTest::newRow("week start 0") << calendar + ss("StartOfWeek") + hex("0200") + hex("000000")
                                  << "Error reading C.StartOfWeek: Invalid property value" << 0;
    QTest::newRow("week start 8") << calendar + ss("StartOfWeek") + hex("0208") + hex("000000")
                                  << "Error reading C.StartOfWeek: Invalid property value" << 0;
    QTest::newRow("event handler name") << head + ss("OnClick") + hex("07") + ss("Form1Click") + hex("000000")
                                        << "Error reading Special1.OnClick: Property does not exist" << 0;
    // The first 00 ends the properties of the outer box and the child follows directly, without a
    // signature. Its failure takes the outer component with it, so nothing is kept.
    QTest::newRow("child of an unknown class")
        << head + hex("00") + ss("TNoSuch") + ss("C") + hex("0000") + hex("00") + hex("00")
        << "Class TNoSuch not found" << 0;
    QTest::newRow("two children of one name")
        << head + hex("00") + ss("TTestDisc") + ss("C") + hex("0000") + ss("TTestDisc") + ss("C") +
               hex("0000") + hex("00") + hex("00")
        << "A component named C already exists" << 0;
    // The component itself is complete, so it is kept. The 01 after it does not end the list, and
    // the data runs out while the reader looks for more.
    QTest::newRow("no list end") << head + hex("0000") + hex("01") << "Stream read error" << 1;
    const QByteArray allHead = QByteArray("\x01TPF0") + ss("TAllKinds") + ss("A");
    QTest::newRow("read-only") << allHead + ss("Version") + hex("0203") + hex("000000")
                               << "Error reading A.Version: Property is read-only" << 0;
    QTest::newRow("unknown enum value") << allHead + ss("Kind") + hex("07") + ss("shPink") + hex("000000")
                                        << "Error reading A.Kind: Invalid property value" << 0;
    QTest::newRow("unknown set member") << allHead + ss("Sides") + hex("0b") + ss("sdMiddle") + hex("00") + hex("000000")
                                        << "Error reading A.Sides: Invalid property value" << 0;
    QTest::newRow("font path") << allHead + ss("Font.Bogus") + hex("0201") + hex("000000")
                               << "Error reading A.Font.Bogus: Property does not exist" << 0;
    QTest::newRow("object value of another kind") << allHead + ss("Font") + hex("0600") + hex("000000")
                                                  << "Error reading A.Font: Invalid property value" << 0;
    // A component without a name is reported by its class instead.
    QTest::newRow("unnamed uses class") << QByteArray("\x01TPF0") + ss("TAllKinds") + hex("00") + ss("X") + hex("0201") +
                                               hex("000000")
                                        << "Error reading TAllKinds.X: Property does not exist" << 0;
}

void TestComponentStream::readerErrors()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, message);
    QFETCH(int, kept);
    QObject owner;
    QCOMPARE(readError(bytes, &owner), message);
    // The component that failed is freed; those read before it stay.
    QCOMPARE(owner.children().size(), kept);
}

// Cuts a valid list at every length from nothing to one byte short and expects a read error each
// time, either plain or wrapped in the path of the property being read. The objects carry a long
// string, binary data, a float, a set, an enum and a font, so the cuts fall inside many kinds of
// value.
void TestComponentStream::everyPrefixFailsCleanly()
{
    QObject source;
    auto *a = new TAllKinds(&source);
    a->setObjectName(QStringLiteral("Special1"));
    a->SetBounds(100, 50, 200, 150);
    a->Text = QString(300, QLatin1Char('x'));
    a->Blob = QByteArray(40, 'b');
    a->Ratio = 2.5;
    a->Sides = 3;
    a->Kind = shMedium;
    a->Font().SetName(QStringLiteral("Arial"));
    auto *b = new TTestBox(&source);
    b->setObjectName(QStringLiteral("Special2"));
    b->SetColor(clAqua);
    const QByteArray bytes = TKLabelObjectFiler::ObjectsToBytes({a, b});
    {
        QObject owner;
        QCOMPARE(readError(bytes, &owner), QString());
        QCOMPARE(owner.children().size(), 2);
    }
    for (int n = 0; n < bytes.size(); ++n) {
        QObject owner;
        const QString msg = readError(bytes.left(n), &owner);
        QVERIFY2(msg == QLatin1String("Stream read error") ||
                     (msg.startsWith(QLatin1String("Error reading Special")) &&
                      msg.endsWith(QLatin1String(": Stream read error"))),
                 qPrintable(QStringLiteral("prefix %1: %2").arg(n).arg(msg)));
        // Only whole components stay.
        QVERIFY(owner.children().size() <= 2);
    }
}

// Each value claims more bytes than follow. The first binary asks for 255 where 10 are left, the
// long string for 4096, and the negative length is 80000000 hex. The set's member name announces
// five letters and has two, and the float has two of its ten bytes.
void TestComponentStream::lengthsAreNotTrusted_data()
{
    QTest::addColumn<QByteArray>("value");
    QTest::newRow("binary") << hex("0aff000000") + QByteArray(10, 'x');
    QTest::newRow("huge binary") << hex("0affffffff") + QByteArray(10, 'x');
    QTest::newRow("long string") << hex("0c00100000") + QByteArray(10, 'x');
    QTest::newRow("negative length") << hex("0c00000080") + QByteArray(10, 'x');
    QTest::newRow("short string") << hex("06ff") + QByteArray(10, 'x');
    QTest::newRow("set") << hex("0b05") + QByteArray("ab");
    QTest::newRow("float") << hex("050000");
}

void TestComponentStream::lengthsAreNotTrusted()
{
    QFETCH(QByteArray, value);
    TReader r(value);
    try {
        r.SkipValue();
        QFAIL("no error");
    } catch (const EStreamError &e) {
        QCOMPARE(e.Message(), QStringLiteral("Stream read error"));
    }
    // The same through a property.
    const QByteArray stream = QByteArray("\x01TPF0") + ss("TAllKinds") + ss("A") + ss("Blob") + value;
    QObject owner;
    const QString msg = readError(stream, &owner);
    // Blob is a binary property, so a value of another kind may be refused as such before its
    // length matters. Either message will do, as long as the read ends in an error.
    QVERIFY2(msg.endsWith(QLatin1String("Stream read error")) || msg.endsWith(QLatin1String("Invalid property value")),
             qPrintable(msg));
}

// A boolean is one tag byte: 09 is true, and both 08 and the integer tag 02 read as false. The
// start of a list is strict by comparison and throws on anything but its own tag, here on 02.
void TestComponentStream::takeBooleanAcceptsAnyTag()
{
    TReader r(hex("090802"));
    QVERIFY(r.TakeBoolean());
    QVERIFY(!r.TakeBoolean());
    QVERIFY(!r.TakeBoolean());
    TReader e(hex("0201"));
    QVERIFY_THROWS_EXCEPTION(EStreamError, e.TakeListStart());
}

void TestComponentStream::duplicateNameAndPrefix()
{
    QObject owner;
    auto *first = new TTestBox(&owner);
    first->setObjectName(QStringLiteral("Special1"));
    // Without a renaming handler a stored name that is taken fails.
    const QByteArray one = TKLabelObjectFiler::ObjectsToBytes({first});
    QCOMPARE(readError(one, &owner), QStringLiteral("A component named Special1 already exists"));
    QCOMPARE(owner.children().size(), 1);
    // A prefix byte with a child position is understood.
    TKBasePanel panel;
    auto *x = new TTestBox(&panel);
    x->SetParentPanel(&panel);
    // After the signature, f2 says that a position follows, stored as an integer: 02 and the value
    // 0. The zero is added as a char because inside the literal it would end the string. Position
    // 0 places the new object before the one already on the panel.
    QByteArray withPos = QByteArray("\x01TPF0\xF2\x02") + char(0) + ss("TTestBox") + ss("Front") + hex("0000") + hex("00");
    TReader r(withPos);
    r.TakeListStart();
    r.TakeComponents(&panel, &panel, {});
    r.TakeListEnd();
    QCOMPARE(panel.ObjectCount(), 2);
    QCOMPARE(panel.Object(0)->objectName(), QStringLiteral("Front"));
}

void TestComponentStream::loadedRunsForWhatWasRead()
{
    QObject source;
    auto *a = new TAllKinds(&source);
    auto *b = new TAllKinds(&source);
    a->setObjectName(QStringLiteral("A1"));
    b->setObjectName(QStringLiteral("B1"));
    QByteArray bytes = TKLabelObjectFiler::ObjectsToBytes({a, b});
    // The last three bytes end b's properties, b's children and the list. Without them b has all
    // its values but is not finished, so it is not handed out and does not stay with the owner.
    bytes.chop(3); // into b's closing bytes
    QObject owner;
    QList<TAllKinds *> seen;
    TReader r(bytes);
    r.TakeListStart();
    try {
        r.TakeComponents(&owner, nullptr, [&](const TReader::TReadItem &item) {
            seen << dynamic_cast<TAllKinds *>(item.Info->AsQObject(item.Object));
            QVERIFY(seen.last()->IsLoading()); // Loaded comes after the sequence
        });
        QFAIL("no error");
    } catch (const EStreamError &e) {
        QCOMPARE(e.Message(), QStringLiteral("Stream read error"));
    }
    QCOMPARE(seen.size(), 1);
    QCOMPARE(owner.children().size(), 1);
    // The error must not cost the finished object its Loaded call: it has run once although
    // TakeComponents threw.
    QCOMPARE(seen[0]->LoadedCalls, 1);
    QVERIFY(!seen[0]->IsLoading());
}

void TestComponentStream::duplicateObjectKeepsPlace()
{
    QWidget window;
    TKBasePanel panel(&window);
    auto *o = new TTestBox(&window);
    // The object is made by hand and not by a reader, so the test itself tells it that loading is
    // over.
    o->Loaded();
    panel.AddObject(o, {40, 30, 90, 70});
    panel.SetZoom(0.5f);
    auto *named = new QObject(&window);
    // The name Component0 is taken by an object that is not on the panel at all. The copy must
    // still avoid it and becomes Component1.
    named->setObjectName(QStringLiteral("Component0"));
    TKLabelObjectFiler filer;
    TKGraphicControl *copy = filer.DuplicateObject(o, &window, &panel);
    QVERIFY(copy);
    QCOMPARE(copy->objectName(), QStringLiteral("Component1"));
    // The panel stands at half size, yet the copy has the same unzoomed bounds; a factor applied
    // on the way through the stream would show here.
    QCOMPARE(copy->BoundsRect(), o->BoundsRect());
    QCOMPARE(copy->Panel(), &panel);
    QCOMPARE(copy->parent(), &window);
    QCOMPARE(panel.ObjectCount(), 2);
}

// A registered class that can be created but is no page object.
class TPlainComponent : public QObject {
public:
    explicit TPlainComponent(QObject *owner = nullptr) : QObject(owner) {}
    static const TTypeInfo &StaticTypeInfo()
    {
        static const TTypeInfo info = TClassBuilder<TPlainComponent>(QStringLiteral("TPlainComponent")).Build();
        return info;
    }
};

// The class is registered and can be created, but a filer loading page objects must refuse it as
// if it were unknown. It must also leave nothing behind in the window, neither under the stored
// name P nor under a newly given Component0.
void TestComponentStream::objectListsHoldOnlyPageObjects()
{
    RegisterClass<TPlainComponent>(TPlainComponent::StaticTypeInfo());
    QWidget window;
    TKBasePanel panel(&window);
    const QByteArray bytes = QByteArray("\x01TPF0") + ss("TPlainComponent") + ss("P") + hex("0000") + hex("00");
    TKLabelObjectFiler filer;
    try {
        filer.LoadObjectsFromBytes(&window, &panel, bytes, true);
        QFAIL("no error");
    } catch (const EStreamError &e) {
        QCOMPARE(e.Message(), QStringLiteral("Class TPlainComponent not found"));
    }
    QVERIFY(!window.findChild<QObject *>(QStringLiteral("Component0")));
    QVERIFY(!window.findChild<QObject *>(QStringLiteral("P")));
    // A plain reader without a filter creates it.
    QObject owner;
    QCOMPARE(readError(bytes, &owner), QString());
    QCOMPARE(owner.children().size(), 1);
}

// A stored extended value meant for a single-precision property is rounded
// once to the single. By way of a double it would be rounded twice, and a
// value just above a tie of the single would fall to the tie first.
void TestComponentStream::singlesRoundedOnce_data()
{
    // A single has 24 significant bits, so just above 1 its steps are 2^-23 and 2^-24 is a tie. In
    // the first row the extra 2^-60 decides for the upper neighbour, 3F800001. A double keeps bits
    // down to 2^-52, so it would drop that part and the tie would then fall to 1.
    QTest::addColumn<QByteArray>("extended");
    QTest::addColumn<uint>("singleBits");
    // Values and their nearest singles worked out with exact fractions.
    QTest::newRow("1 + 2^-24 + 2^-60: just above a tie") << hex("0800000080000080ff3f") << 0x3F800001u;
    QTest::newRow("1 + 2^-24: a tie, to even below") << hex("0000000080000080ff3f") << 0x3F800000u;
    QTest::newRow("1 + 3 x 2^-24: a tie, to even above") << hex("0000000080010080ff3f") << 0x3F800002u;
    // The exponent 3f69 hex is 16233, so the value is 2^(16233 - 16383) = 2^-150. That is half of
    // the smallest single, 2^-149, and the tie goes to the even neighbour, zero.
    QTest::newRow("2^-150: half the smallest single") << hex("0000000000000080693f") << 0x00000000u;
    QTest::newRow("just above 2^-150") << hex("0020000000000080693f") << 0x00000001u;
    QTest::newRow("the largest single") << hex("0000000000ffffff7e40") << 0x7F7FFFFFu;
    // The largest single's mantissa is 24 ones, and one more bit makes a tie with 2^128. The even
    // side is 2^128, which a single cannot hold, so the result is infinity.
    QTest::newRow("halfway from it to 2^128") << hex("0000000080ffffff7e40") << 0x7F800000u;
}

void TestComponentStream::singlesRoundedOnce()
{
    QFETCH(QByteArray, extended);
    QFETCH(uint, singleBits);
    float expected;
    // The expected value is given as bits and copied into the float, so no decimal number can be
    // rounded on the way in.
    std::memcpy(&expected, &singleBits, 4);
    QCOMPARE(ExtendedToSingle(reinterpret_cast<const uint8_t *>(extended.constData())), expected);
    // The same through a stored single property ("Scale" is a float).
    const QByteArray bytes = QByteArray("\x01TPF0") + ss("TAllKinds") + ss("A") + ss("Scale") + hex("05") +
                             extended + hex("000000");
    QObject owner;
    TReader r(bytes);
    r.TakeListStart();
    TAllKinds *read = nullptr;
    r.TakeComponents(&owner, nullptr, [&](const TReader::TReadItem &item) {
        read = dynamic_cast<TAllKinds *>(item.Info->AsQObject(item.Object));
    });
    QVERIFY(read);
    QCOMPARE(read->Scale, expected);
}

// Other writers store components inside components after the property
// list: they are read, owned by the component they stand in, and the
// stream goes on after them.
void TestComponentStream::childrenAreReadAsComponents()
{
    // Inner's properties end with 00, then Deeper stands inside it with an empty property list and
    // no children, and the last 00 closes Inner's children. Nested components carry no signature;
    // Next, a second entry of the list, begins with its own TPF0.
    const QByteArray child = ss("TTestDisc") + ss("Inner") + ss("Caption") + hex("06") + ss("inside") +
                             hex("00") + ss("TTestBox") + ss("Deeper") + hex("0000") + hex("00");
    const QByteArray bytes = QByteArray("\x01TPF0") + ss("TTestBox") + ss("Outer") + ss("Left") + hex("0264") +
                             hex("00") + child + hex("00") + QByteArray("TPF0") + ss("TTestBox") + ss("Next") +
                             hex("0000") + hex("00");
    QObject owner;
    QStringList handed;
    TReader r(bytes);
    r.TakeListStart();
    r.TakeComponents(&owner, nullptr, [&](const TReader::TReadItem &item) {
        handed << item.Info->AsQObject(item.Object)->objectName();
    });
    r.TakeListEnd();
    QVERIFY(r.AtEnd());
    // The handler hears of the entries of the list alone. The nested ones are reached through
    // their parents, as the searches below do.
    QCOMPARE(handed, (QStringList{"Outer", "Next"}));
    auto *outer = owner.findChild<TTestBox *>(QStringLiteral("Outer"), Qt::FindDirectChildrenOnly);
    QVERIFY(outer);
    QCOMPARE(outer->Left(), 100);
    auto *inner = outer->findChild<TTestDisc *>(QStringLiteral("Inner"), Qt::FindDirectChildrenOnly);
    QVERIFY(inner);
    QCOMPARE(inner->Caption(), QStringLiteral("inside"));
    QVERIFY(!inner->IsLoading());
    QVERIFY(inner->findChild<TTestBox *>(QStringLiteral("Deeper"), Qt::FindDirectChildrenOnly));

    // Children nested beyond any real file are refused, not recursed into.
    QByteArray deep;
    // Each round adds a class, an empty name and the 00 that ends the properties, so the next box
    // becomes a child of the one before. None of them is ever closed; a reader without a depth
    // limit would run to the end of the data and report "Stream read error" instead.
    for (int i = 0; i < 40; ++i)
        deep += ss("TTestBox") + hex("0000");
    const QByteArray tooDeep = QByteArray("\x01TPF0") + ss("TTestBox") + ss("X") + hex("00") + deep;
    QObject other;
    QCOMPARE(readError(tooDeep, &other), QStringLiteral("Invalid stream format"));
    QCOMPARE(other.children().size(), 0);
}

// The page registers the classes of its objects with their base classes:
// a stored base class reads as one.
void TestComponentStream::baseClassesAreRegistered_data()
{
    QTest::addColumn<QString>("className");
    QTest::newRow("the page-object base") << "TKGraphicControl";
    QTest::newRow("the 3D label base") << "TKBaseLabel";
}

// Asks for the class name of the object that was made, so a derived class created in place of the
// base would fail.
void TestComponentStream::baseClassesAreRegistered()
{
    QFETCH(QString, className);
    QWidget window;
    TKBasePanel panel(&window);
    panel.DeleteClipboardOnDestroy = false;
    const QByteArray bytes = QByteArray("\x01TPF0") + ss(qPrintable(className)) + ss("Base1") + ss("Left") +
                             hex("0264") + ss("Width") + hex("0232") + hex("0000") + hex("00");
    TKLabelObjectFiler filer;
    filer.LoadObjectsFromBytes(&window, &panel, bytes, false);
    QCOMPARE(panel.ObjectCount(), 1);
    // className() comes from Qt's meta-object, which gives the exact class of the object.
    QCOMPARE(QString::fromLatin1(panel.Object(0)->metaObject()->className()), className);
    QCOMPARE(panel.Object(0)->Left(), 100);
}

// Names of defined properties are matched as published ones are, without
// regard to case.
void TestComponentStream::definedNamesIgnoreCase_data()
{
    QTest::addColumn<QByteArray>("name");
    QTest::newRow("as written") << QByteArray("Blob");
    QTest::newRow("upper case") << QByteArray("BLOB");
    QTest::newRow("lower case") << QByteArray("blob");
}

void TestComponentStream::definedNamesIgnoreCase()
{
    QFETCH(QByteArray, name);
    // The value is binary data of length 3, the bytes 03 00 00 00, followed by "xyz".
    const QByteArray bytes = QByteArray("\x01TPF0") + ss("TAllKinds") + ss("A") + ss(name.constData()) +
                             hex("0a03000000") + "xyz" + hex("000000");
    QObject owner;
    QCOMPARE(readError(bytes, &owner), QString());
    auto *a = owner.findChild<TAllKinds *>(QStringLiteral("A"));
    QVERIFY(a);
    QCOMPARE(a->Blob, QByteArray("xyz"));
    // A day cell's text under a dotted name too.
    TWPRtfStorage cell;
    // This is the single-component form, which starts at the signature without a list byte. The
    // path has to be followed through RtfText first, and then DATA must still find the property
    // "Data".
    TReader r(QByteArray("TPF0") + ss("TWPRtfStorage") + hex("00") + ss("RtfText.DATA") + hex("0a04000000") +
              "{\\rt" + hex("0000"));
    r.TakeRootComponent(cell);
    QCOMPARE(cell.Text.Rtf, QByteArray("{\\rt"));
}

// An object property takes nil, the name of a component and an empty
// collection; the font keeps what it held.
void TestComponentStream::objectValues_data()
{
    QTest::addColumn<QByteArray>("value");
    QTest::addColumn<QString>("error");
    // Nil is the tag 0d, a component's name is an identifier with tag 07, and 0e opens a
    // collection that 00 closes at once. None of them has anything to give to a font.
    QTest::newRow("nil") << hex("0d") << QString();
    QTest::newRow("a component's name") << hex("07") + ss("Form1.Font1") << QString();
    QTest::newRow("an empty collection") << hex("0e00") << QString();
    QTest::newRow("a collection with an item")
        << hex("0e01") + ss("Color") + hex("0201") + hex("0000")
        << "Error reading A.Font: Invalid property value";
}

// The font's name is set before the value under test, and Left comes after it. The name shows that
// the value left the font alone; Left = 7 shows that the reader took exactly the bytes of the
// value and found the next property.
void TestComponentStream::objectValues()
{
    QFETCH(QByteArray, value);
    QFETCH(QString, error);
    const QByteArray bytes = QByteArray("\x01TPF0") + ss("TAllKinds") + ss("A") + ss("Font.Name") +
                             hex("06") + ss("Courier New") + ss("Font") + value + ss("Left") + hex("0207") +
                             hex("000000");
    QObject owner;
    QCOMPARE(readError(bytes, &owner), error);
    // In the failing row the component was freed, so there is nothing left to look at.
    if (!error.isEmpty())
        return;
    auto *a = owner.findChild<TAllKinds *>(QStringLiteral("A"));
    QVERIFY(a);
    QCOMPARE(a->Font().Name(), QStringLiteral("Courier New"));
    QCOMPARE(a->Left(), 7);
}

// The ends of a property's range are still values of it.
void TestComponentStream::rangesReachTheirEnds_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("value");
    const QByteArray head = QByteArray("\x01TPF0") + ss("TTestBox") + ss("Special1") + ss("Cursor");
    // 7fff and 8000 hex are the largest and the smallest signed 16-bit numbers, stored low byte
    // first.
    QTest::newRow("cursor 32767") << head + hex("03ff7f") + hex("000000") << 32767;
    QTest::newRow("cursor -32768") << head + hex("030080") + hex("000000") << -32768;
    const QByteArray calendar = QByteArray("\x01TPF0") + ss("TKFlatCalendar") + ss("C") + ss("StartOfWeek");
    QTest::newRow("week start 1") << calendar + hex("0201") + hex("000000") << 1;
    QTest::newRow("week start 2") << calendar + hex("0202") + hex("000000") << 2;
    // A day of the range, but the calendar starts weeks only on Sunday or Monday.
    QTest::newRow("week start 7") << calendar + hex("0207") + hex("000000") << 1;
}

void TestComponentStream::rangesReachTheirEnds()
{
    QFETCH(QByteArray, bytes);
    QFETCH(int, value);
    QObject owner;
    QCOMPARE(readError(bytes, &owner), QString());
    QCOMPARE(owner.children().size(), 1);
    QObject *read = owner.children().first();
    // The rows mix two classes and value means something different for each: the start of the week
    // for the calendar, the cursor for the box.
    if (auto *calendar = qobject_cast<TKFlatCalendar *>(read))
        QCOMPARE(calendar->StartOfWeek(), value);
    else
        QCOMPARE(int(qobject_cast<TKGraphicControl *>(read)->Cursor()), value);
}

// Bounds from a file may be any integers: they are kept as stored, their
// rectangle keeps its edges in order, and zooming, selecting and painting
// such an object does no arithmetic beyond an int.
DW_TEST_MAIN(TestComponentStream)
#include "test_component_stream.moc"
