/*
 * Runs the RTF reader and writer against built documents, sample files and broken input, and
 * checks how TWPRtfStorage keeps the bytes of a text. Bytes go through ReadRtfDocument into a
 * QTextDocument, and the helpers at the top turn that document into something comparable: dump
 * gives the whole of it, text the characters, formatOf, blockOf and pictures single features.
 * Round trips start from a built document, pass through WriteRtf and come back the same way. Tests
 * with rows take them from the slot of the same name ending in _data. The metafile renderer is the
 * one setting that outlives a test, so the test that installs it also removes it.
 */
#include "testsupport.h"

#include "platform/ByteReader.h"
#include "platform/RtfDocument.h"
#include "platform/RtfPictureData.h"
#include "platform/RtfReader.h"
#include "platform/RtfWriter.h"
#include "platform/WPRtfStorage.h"

#include <QFile>
#include <QPainter>
#include <QStringDecoder>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFragment>
#include <functional>

namespace {

// A missing file ends the whole run through qFatal. Returning empty bytes would not do, since they
// read as a valid empty document and the failure would show up far from its cause.
QByteArray readFixture(const QString &name)
{
    QFile f(dwTestData(QStringLiteral("rtf/") + name));
    if (!f.open(QIODevice::ReadOnly))
        qFatal("missing fixture %s", qPrintable(name));
    return f.readAll();
}

// The families are a list inside a QVariant. A format without one gives an empty list and so an
// empty string here, which then differs from the expected name instead of crashing in first().
QString family(const QTextCharFormat &f)
{
    const QStringList fams = f.fontFamilies().toStringList();
    return fams.isEmpty() ? QString() : fams.first();
}

// The characters as stored (toPlainText turns no-break spaces into blanks).
QString text(const QTextDocument &doc)
{
    QStringList blocks;
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next())
        blocks << b.text();
    // The line feed between blocks matches what toPlainText puts there, so expected strings have
    // the same form whichever of the two a test uses.
    return blocks.join(QLatin1Char('\n'));
}

// One line per run and per paragraph: what a reader must keep.
QStringList dump(const QTextDocument &doc)
{
    // Two documents count as equal when these lines are equal, so an attribute that is not printed
    // here is not compared by roundTrip. Add a new attribute here as well as to the reader and
    // writer.
    QStringList out;
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next()) {
        const QTextBlockFormat bf = b.blockFormat();
        // Margins are held as floating point in reference units. Turning them back to twips and
        // rounding keeps a tiny conversion error, such as 719.9999 for 720, from looking like a
        // difference. The mask drops the vertical flags that share the alignment value.
        out << QStringLiteral("P align=%1 li=%2 ri=%3 fi=%4 sb=%5 sa=%6 lh=%7/%8")
                   .arg(int(bf.alignment() & Qt::AlignHorizontal_Mask))
                   .arg(qRound(ReferenceToTwips(bf.leftMargin())))
                   .arg(qRound(ReferenceToTwips(bf.rightMargin())))
                   .arg(qRound(ReferenceToTwips(bf.textIndent())))
                   .arg(qRound(ReferenceToTwips(bf.topMargin())))
                   .arg(qRound(ReferenceToTwips(bf.bottomMargin())))
                   .arg(bf.lineHeightType())
                   .arg(bf.lineHeightType() == 1 ? qRound(bf.lineHeight())
                                                 : qRound(ReferenceToTwips(bf.lineHeight())));
        // A block's length counts its paragraph separator, so 1 means no text. Such a paragraph
        // has no fragment to carry a font, and its size can be read only from the block's own
        // character format.
        if (b.length() <= 1)
            out << QStringLiteral("  empty %1pt").arg(b.charFormat().fontPointSize());
        // A fragment is a stretch of characters with one format. The comparison therefore also
        // notices when a reader splits a run in two or merges two that differ.
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            const QTextFragment fr = it.fragment();
            const QTextCharFormat f = fr.charFormat();
            QString run = QStringLiteral("  [%1] %2 %3pt%4%5%6%7")
                              .arg(fr.text(), family(f))
                              .arg(f.fontPointSize())
                              .arg(f.fontWeight() >= QFont::DemiBold ? " b" : "")
                              .arg(f.fontItalic() ? " i" : "")
                              .arg(f.fontUnderline() ? " u" : "")
                              .arg(f.fontStrikeOut() ? " s" : "");
            // A colour is printed only when the property is set, which keeps text in the automatic
            // colour apart from text explicitly set to black.
            if (f.hasProperty(QTextFormat::ForegroundBrush))
                run += QStringLiteral(" fg=") + f.foreground().color().name();
            if (f.hasProperty(QTextFormat::BackgroundBrush))
                run += QStringLiteral(" bg=") + f.background().color().name();
            // A picture is a replacement character whose format carries the data, so its values
            // are added to the line of its run. The pixels are not printed; roundTripPictures
            // compares those.
            if (TRtfPicture::IsPicture(f)) {
                const TRtfPicture p = TRtfPicture::FromFormat(f);
                run += QStringLiteral(" pict=%1 %2x%3 goal=%4x%5 scale=%6/%7")
                           .arg(int(p.Kind))
                           .arg(p.Image.width())
                           .arg(p.Image.height())
                           .arg(p.GoalWidth)
                           .arg(p.GoalHeight)
                           .arg(p.ScaleX)
                           .arg(p.ScaleY);
            }
            out << run;
        }
    }
    return out;
}

// The first run whose text contains `text`.
QTextCharFormat formatOf(const QTextDocument &doc, const QString &text)
{
    // The text has to lie within one run, and the first match wins. Pick a search string that
    // occurs nowhere earlier in the document. With no match the result is an empty format, whose
    // properties are unset.
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next())
        for (auto it = b.begin(); !it.atEnd(); ++it)
            if (it.fragment().text().contains(text))
                return it.fragment().charFormat();
    return {};
}

// Looks at the whole text of a paragraph, so unlike in formatOf the search string may cross from
// one run into the next. Without a match the caller gets a default format, with zero margins.
QTextBlockFormat blockOf(const QTextDocument &doc, const QString &text)
{
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next())
        if (b.text().contains(text))
            return b.blockFormat();
    return {};
}

// Neighbouring pictures with equal formats share one fragment, as equal letters do. The inner loop
// adds one entry per character of the fragment, so two identical pictures side by side count as
// two.
QList<TRtfPicture> pictures(const QTextDocument &doc)
{
    QList<TRtfPicture> out;
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next())
        for (auto it = b.begin(); !it.atEnd(); ++it)
            if (TRtfPicture::IsPicture(it.fragment().charFormat()))
                for (int k = 0; k < it.fragment().length(); ++k)
                    out << TRtfPicture::FromFormat(it.fragment().charFormat());
    return out;
}

// Sets the attributes that dump prints for a plain run, the switched-off ones included, so rows
// start from a known format and change just what they are about.
QTextCharFormat run(const QString &fam, double pt)
{
    QTextCharFormat f;
    f.setFontFamilies({fam});
    f.setFontPointSize(pt);
    f.setFontWeight(QFont::Normal);
    f.setFontItalic(false);
    f.setFontUnderline(false);
    f.setFontStrikeOut(false);
    return f;
}

// Red grows with x, green with y and blue along the diagonal, so a flipped, mirrored or
// channel-swapped picture compares unequal. With alpha, opacity climbs by 8 per column: column 0
// is fully transparent, column 31 has 248, and column 32 wraps to 0.
QImage testImage(int w, int h, bool alpha)
{
    QImage img(w, h, alpha ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            img.setPixel(x, y, qRgba(x * 255 / w, y * 255 / h, (x + y) % 256, alpha ? (x * 8) % 256 : 255));
    // An ARGB32 pixel keeps its colour even at alpha 0. A comparison of such images therefore also
    // requires the colour under transparent pixels to survive.
    return img;
}

// Gives a document whose single content is a picture, with no letter in it. storageEmptiness uses
// it to show that a picture alone counts as content.
QByteArray pictureOnlyRtf()
{
    auto d = NewRtfDocument();
    QTextCursor c(d.get());
    InsertRtfPicture(c, TRtfPicture::FromImage(testImage(2, 2, false)));
    return WriteRtf(*d);
}

using Builder = std::function<void(QTextCursor &)>;

} // namespace

// Lets QtTest carry the function through its data table, from addColumn to QFETCH. The macro
// specialises a Qt template and so has to stand at global scope, after the unnamed namespace that
// declares the alias.
Q_DECLARE_METATYPE(Builder)

class TestRtf : public QObject {
    Q_OBJECT
private slots:
    // QtTest calls the slots in the order they are declared. A slot ending in _data is not a test:
    // it fills the table for the slot with the rest of its name, which then runs once per row.
    // Rename both together, or the test loses its rows.
    void roundTrip_data();
    void roundTrip();
    void roundTripPictures_data();
    void roundTripPictures();
    void writerOutputIsPeriodRtf();
    void wordpadAccentsAndEuro();
    void packCellWithIconBitmap();
    void wordDocument();
    void libreOfficeDocument();
    void unicodeFallbacks_data();
    void unicodeFallbacks();
    void codePages_data();
    void codePages();
    void codePagesAsTheirCodecsRead_data();
    void codePagesAsTheirCodecsRead();
    void fontNamesInTheirCharset();
    void unicodeOfUprAndTables_data();
    void unicodeOfUprAndTables();
    void regressionSeeds_data();
    void regressionSeeds();
    void oldBitmapAndMetafilePictures();
    void metafilePlaysWithoutARenderer();
    void malformed_data();
    void malformed();
    void plainTextIsRead();
    void storageKeepsBytesUntilEdited();
    void storageEmptiness_data();
    void storageEmptiness();
    void storageCopiesShareTheParse();
};

void TestRtf::roundTrip_data()
{
    QTest::addColumn<Builder>("build");
    // RTF counts font sizes in half points, so 13.5 pt is a whole 27 there. The value would come
    // back changed if the size were rounded to whole points on the way.
    QTest::newRow("fonts and sizes") << Builder([](QTextCursor &c) {
        c.insertText(QStringLiteral("Arial "), run("Arial", 10));
        c.insertText(QStringLiteral("Times "), run("Times New Roman", 13.5));
        c.insertText(QStringLiteral("Courier"), run("Courier New", 72));
    });
    QTest::newRow("styles") << Builder([](QTextCursor &c) {
        QTextCharFormat f = run("Arial", 10);
        f.setFontWeight(QFont::Bold);
        c.insertText(QStringLiteral("bold "), f);
        f = run("Arial", 10);
        f.setFontItalic(true);
        c.insertText(QStringLiteral("italic "), f);
        // The format still holds the italic set above, so this run is italic and underlined. The
        // fresh run() after it clears both before the strike-out.
        f.setFontUnderline(true);
        c.insertText(QStringLiteral("both "), f);
        f = run("Arial", 10);
        f.setFontStrikeOut(true);
        c.insertText(QStringLiteral("struck"), f);
    });
    QTest::newRow("colours") << Builder([](QTextCursor &c) {
        QTextCharFormat f = run("Arial", 10);
        f.setForeground(QColor(255, 0, 0));
        c.insertText(QStringLiteral("red "), f);
        // The red foreground stays in the format, which makes this run red on yellow and tests
        // both colours on one run. The navy run starts afresh and must not inherit the yellow.
        f.setBackground(QColor(255, 255, 0));
        c.insertText(QStringLiteral("on yellow "), f);
        f = run("Arial", 10);
        f.setForeground(QColor(0, 0, 128));
        c.insertText(QStringLiteral("navy"), f);
    });
    QTest::newRow("paragraphs") << Builder([](QTextCursor &c) {
        QTextBlockFormat b;
        b.setAlignment(Qt::AlignHCenter);
        // A new document already has one paragraph. Its format is set in place, because
        // insertBlock would leave an empty paragraph in front.
        c.setBlockFormat(b);
        c.insertText(QStringLiteral("centre"), run("Arial", 10));
        b.setAlignment(Qt::AlignRight);
        b.setLeftMargin(TwipsToReference(720));
        b.setRightMargin(TwipsToReference(360));
        // A negative indent gives a hanging paragraph: with a left margin of 720 the first line
        // starts at 720 - 240 = 480 twips. The sign has to survive the round trip.
        b.setTextIndent(TwipsToReference(-240));
        c.insertBlock(b);
        c.insertText(QStringLiteral("right, indented"), run("Arial", 10));
        QTextBlockFormat j;
        j.setAlignment(Qt::AlignJustify);
        j.setTopMargin(TwipsToReference(120));
        j.setBottomMargin(TwipsToReference(240));
        // The number is a percentage for this type and a length for the two types below. That is
        // why dump converts to twips for the others but prints this one as it is.
        j.setLineHeight(150, QTextBlockFormat::ProportionalHeight);
        c.insertBlock(j);
        c.insertText(QStringLiteral("justified"), run("Arial", 10));
        QTextBlockFormat e;
        e.setLineHeight(TwipsToReference(300), QTextBlockFormat::FixedHeight);
        c.insertBlock(e);
        c.insertText(QStringLiteral("exact"), run("Arial", 10));
        QTextBlockFormat m;
        m.setLineHeight(TwipsToReference(480), QTextBlockFormat::MinimumHeight);
        c.insertBlock(m);
        c.insertText(QStringLiteral("at least"), run("Arial", 10));
    });
    QTest::newRow("empty paragraphs keep their size") << Builder([](QTextCursor &c) {
        c.insertText(QStringLiteral("first"), run("Arial", 10));
        // The second argument becomes the character format of the new paragraph. No text follows
        // in it, so dump shows this paragraph as empty at 24 pt, and a reader that keeps sizes
        // only on runs would lose it.
        c.insertBlock(QTextBlockFormat(), run("Arial", 24));
        c.insertBlock(QTextBlockFormat(), run("Arial", 10));
        c.insertText(QStringLiteral("after"), run("Arial", 10));
        c.insertBlock(QTextBlockFormat(), run("Arial", 16)); // an empty last line
    });
    QTest::newRow("special characters") << Builder([](QTextCursor &c) {
        // Mixes the characters that need care: backslash and braces are RTF syntax, the euro sign
        // and the S with caron lie between 80 and 9F in code page 1252, the smiling face is not in
        // that page at all, and the last emoji takes two UTF-16 units.
        c.insertText(QStringLiteral("a\\b{c}d\te\u2028f\u00A0g\u00ADh\u2011i \u20AC \u00E9 "
                                    "\u0160 \u0161 \u263A \U0001F600 end"),
                     run("Arial", 10));
    });
}

void TestRtf::roundTrip()
{
    // Each row is a function that fills an empty document through the cursor. What it builds is
    // both the input of the writer and the expected result of the reader.
    QFETCH(Builder, build);
    auto doc = NewRtfDocument();
    QTextCursor c(doc.get());
    build(c);
    const QByteArray rtf = WriteRtf(*doc);
    auto back = ReadRtfDocument(rtf);
    // This shows that reader and writer agree with each other. That the words written are the
    // intended ones is checked separately, in writerOutputIsPeriodRtf and in the tests that read
    // sample files.
    QCOMPARE(dump(*back), dump(*doc));
    // Writing what was read gives the same bytes again.
    QCOMPARE(WriteRtf(*back), rtf);
}

void TestRtf::roundTripPictures_data()
{
    // The output kind travels through the table as an int and is cast back in roundTripPictures.
    QTest::addColumn<int>("output");
    QTest::addColumn<bool>("alpha");
    QTest::newRow("dib opaque") << int(TRtfPictureOutput::DeviceIndependent) << false;
    QTest::newRow("dib alpha") << int(TRtfPictureOutput::DeviceIndependent) << true;
    QTest::newRow("png opaque") << int(TRtfPictureOutput::Png) << false;
    QTest::newRow("png alpha") << int(TRtfPictureOutput::Png) << true;
}

void TestRtf::roundTripPictures()
{
    QFETCH(int, output);
    QFETCH(bool, alpha);
    auto doc = NewRtfDocument();
    QTextCursor c(doc.get());
    c.insertText(QStringLiteral("before "), run("Arial", 10));
    const QImage img = testImage(33, 17, alpha);
    TRtfPicture pic = TRtfPicture::FromImage(img);
    // Scales are percentages. They are unequal on purpose, so that swapping the two directions
    // would change the result.
    pic.ScaleX = 50;
    pic.ScaleY = 200;
    InsertRtfPicture(c, pic);
    // A metafile keeps its bytes whatever the bitmap output.
    QByteArray wmf(18 + 6, '\0');
    // Just two bytes of the metafile are not zero. The test does not draw it, so its content
    // matters only in that the same 24 bytes must come back.
    wmf[0] = 1;
    wmf[2] = 9;
    TRtfPicture meta;
    meta.Kind = TRtfPictureKind::WindowsMetafile;
    meta.Bytes = wmf;
    meta.GoalWidth = 1440;
    meta.GoalHeight = 720;
    InsertRtfPicture(c, meta);
    c.insertText(QStringLiteral(" after"), run("Arial", 10));

    TRtfWriteOptions opt;
    opt.Pictures = TRtfPictureOutput(output);
    auto back = ReadRtfDocument(WriteRtf(*doc, opt));
    const QList<TRtfPicture> pics = pictures(*back);
    // The two pictures stand side by side but have different formats, so they stay two runs and
    // come back in the order of insertion.
    QCOMPARE(pics.size(), 2);
    QCOMPARE(pics[0].Image.size(), img.size());
    // QImage compares the pixel format too. Converting both sides to ARGB32 lets an image that was
    // opaque RGB32 match one that was read back in another format, as long as the pixels agree.
    QCOMPARE(pics[0].Image.convertToFormat(QImage::Format_ARGB32),
             img.convertToFormat(QImage::Format_ARGB32));
    // A pixel counts as 15 twips, 1440 per inch at 96 pixels, so 33 pixels have a goal of 495. The
    // goal is the size before scaling and does not change with ScaleX.
    QCOMPARE(pics[0].GoalWidth, 33 * 15);
    QCOMPARE(pics[0].ScaleX, 50);
    QCOMPARE(pics[0].ScaleY, 200);
    // The scale enters here: 33 pixels at 50 percent are 16.5 wide, and 17 pixels at 200 percent
    // are 34 high.
    QCOMPARE(pics[0].DisplaySize(), QSizeF(16.5, 34));
    QCOMPARE(int(pics[1].Kind), int(TRtfPictureKind::WindowsMetafile));
    QCOMPARE(pics[1].Bytes, wmf);
    // No scale was set on the metafile, so its size equals the goal of 1440 by 720 twips.
    QCOMPARE(pics[1].SizeTwips(), QSize(1440, 720));
    // Pictures appear in the plain text as replacement characters, so this also checks that they
    // kept their place between the words.
    QCOMPARE(back->toPlainText(), doc->toPlainText());
}

void TestRtf::writerOutputIsPeriodRtf()
{
    auto doc = NewRtfDocument();
    QTextCursor c(doc.get());
    QTextCharFormat f = run("Arial", 10);
    f.setForeground(QColor(255, 0, 0));
    c.insertText(QStringLiteral("Caf\u00E9 \u20AC"), f);
    InsertRtfPicture(c, TRtfPicture::FromImage(testImage(4, 4, false)));
    // The checks below look for literal words in the output. Changing their order or spacing in
    // the writer fails here even when the reader still accepts the result.
    const QByteArray rtf = WriteRtf(*doc);
    QVERIFY(rtf.startsWith("{\\rtf1\\ansi\\ansicpg1252\\deff0"));
    QVERIFY(rtf.contains("{\\fonttbl{\\f0\\fnil\\fcharset0 Arial;}"));
    // The empty entry before the first semicolon is colour 0, the automatic one. Red is therefore
    // colour 1.
    QVERIFY(rtf.contains("{\\colortbl ;\\red255\\green0\\blue0;}"));
    QVERIFY(rtf.contains("Caf\\'e9 \\'80"));
    // The goal follows from 15 twips per pixel: 4 pixels give 60.
    QVERIFY(rtf.contains("{\\pict\\dibitmap0\\picw4\\pich4\\picwgoal60\\pichgoal60"));
    QVERIFY(rtf.endsWith("}\r\n"));
    // Only 7-bit bytes: safe in any code page.
    for (char ch : rtf)
        QVERIFY(uchar(ch) < 0x80);
}

void TestRtf::wordpadAccentsAndEuro()
{
    auto doc = ReadRtfDocument(readFixture(QStringLiteral("wordpad_1252.rtf")));
    QCOMPARE(doc->blockCount(), 4);
    // The accents, the euro sign and the paragraph breaks are checked together. findBlockByNumber
    // counts paragraphs from 0.
    QCOMPARE(doc->findBlockByNumber(0).text(),
             QStringLiteral("Caf\u00E9 cr\u00E8me br\u00FBl\u00E9e \u20AC 5,00"));
    QCOMPARE(doc->findBlockByNumber(1).text(), QStringLiteral("Geburtstag \u00FCber M\u00FCnchen"));
    QCOMPARE(doc->findBlockByNumber(2).text(),
             QStringLiteral("Stra\u00DFe \u201Cquoted\u201D \u20AC\U0001F600 end"));
    // The Central European font decodes its bytes in code page 1250.
    QCOMPARE(doc->findBlockByNumber(3).text(),
             QStringLiteral("P\u0159\u00EDli\u0161 \u017Elu\u0165ou\u010Dk\u00FD"));

    const QTextCharFormat cafe = formatOf(*doc, QStringLiteral("Caf"));
    QCOMPARE(family(cafe), QStringLiteral("Arial"));
    QCOMPARE(cafe.fontPointSize(), 10.0);
    // Text in the automatic colour must leave the property unset. A reader that stored black
    // instead would look the same on white paper but would write a different document.
    QVERIFY(!cafe.hasProperty(QTextFormat::ForegroundBrush));
    const QTextCharFormat title = formatOf(*doc, QStringLiteral("Geburtstag"));
    QCOMPARE(title.fontWeight(), int(QFont::Bold));
    QCOMPARE(title.fontPointSize(), 14.0);
    QCOMPARE(title.foreground().color(), QColor(255, 0, 0));
    QCOMPARE(blockOf(*doc, QStringLiteral("Geburtstag")).alignment() & Qt::AlignHorizontal_Mask,
             Qt::AlignHCenter);
    const QTextCharFormat street = formatOf(*doc, QStringLiteral("Stra"));
    QCOMPARE(family(street), QStringLiteral("Times New Roman"));
    QVERIFY(street.fontItalic());
    // Accepts an unset weight as well as an explicit normal one, since both mean that the bold of
    // the paragraph before has ended.
    QVERIFY(!street.fontWeight() || street.fontWeight() == QFont::Normal);
    const QTextBlockFormat indented = blockOf(*doc, QStringLiteral("Stra"));
    // Left margin 360 and first line -360 together put the first line at 0, a hanging indent. The
    // top and bottom values are in twips too, so 120 is 6 pt.
    QCOMPARE(ReferenceToTwips(indented.leftMargin()), 360.0);
    QCOMPARE(ReferenceToTwips(indented.rightMargin()), 240.0);
    QCOMPARE(ReferenceToTwips(indented.textIndent()), -360.0);
    QCOMPARE(ReferenceToTwips(indented.topMargin()), 120.0);
    QCOMPARE(ReferenceToTwips(indented.bottomMargin()), 60.0);
    // These two letters first occur together in the last paragraph, inside its first word, so this
    // finds the Central European run.
    QCOMPARE(family(formatOf(*doc, QStringLiteral("li"))), QStringLiteral("Arial CE"));
}

void TestRtf::packCellWithIconBitmap()
{
    auto doc = ReadRtfDocument(readFixture(QStringLiteral("pack_icon_dib.rtf")));
    QCOMPARE(doc->blockCount(), 2);
    // The picture takes exactly one character position between the words, the replacement
    // character.
    QCOMPARE(doc->findBlockByNumber(0).text(),
             QStringLiteral("Birthday ") + QChar::ObjectReplacementCharacter +
                 QStringLiteral(" party!"));
    const QList<TRtfPicture> pics = pictures(*doc);
    QCOMPARE(pics.size(), 1);
    const QImage icon = pics[0].Image;
    QCOMPARE(icon.size(), QSize(32, 32));
    // The display size equals the pixel size, so the icon is shown unscaled.
    QCOMPARE(pics[0].DisplaySize(), QSizeF(32, 32));
    QCOMPARE(QColor(icon.pixel(0, 0)), QColor(0, 0, 0));     // frame
    // The sample points are not symmetric. A bitmap read upside down would fail at (5, 5) or (28,
    // 5), and swapping red and blue, which a device-independent bitmap stores in the order blue,
    // green, red, would exchange these two squares.
    QCOMPARE(QColor(icon.pixel(5, 5)), QColor(255, 0, 0));   // top-left square
    QCOMPARE(QColor(icon.pixel(20, 20)), QColor(255, 255, 0)); // disc
    QCOMPARE(QColor(icon.pixel(28, 5)), QColor(0, 0, 255));
    // A colour table without the leading "auto" entry: \cf1 is its second colour.
    const QTextCharFormat party = formatOf(*doc, QStringLiteral("party"));
    QCOMPARE(party.foreground().color(), QColor(0, 0, 255));
    QCOMPARE(party.fontWeight(), int(QFont::Bold));
    const QTextCharFormat pm = formatOf(*doc, QStringLiteral("8 pm"));
    QCOMPARE(family(pm), QStringLiteral("Times New Roman"));
    QCOMPARE(pm.fontPointSize(), 12.0);
    QVERIFY(pm.fontItalic());

    // Painted, the icon shows its colours in the text.
    QImage out(200, 60, QImage::Format_RGB32);
    // A new QImage has undefined content, so it is filled before painting. Otherwise leftover
    // pixels could be counted as red.
    out.fill(Qt::white);
    QPainter p(&out);
    PaintRtfDocument(p, *doc, 200, 1.0);
    // Painting has to be finished before the pixels are read below.
    p.end();
    // Counts pure red pixels over the whole image instead of testing fixed positions, because the
    // place of the icon depends on the width of the word before it and so on the installed fonts.
    int red = 0;
    for (int y = 0; y < 60; ++y)
        for (int x = 0; x < 200; ++x)
            red += out.pixel(x, y) == qRgb(255, 0, 0);
    // A lower bound leaves room for small differences in layout. On failure the count itself is
    // printed.
    QVERIFY2(red > 80, qPrintable(QString::number(red)));
}

void TestRtf::wordDocument()
{
    auto doc = ReadRtfDocument(readFixture(QStringLiteral("word2002.rtf")));
    const QString text = doc->toPlainText();
    // Style names, document properties, field instructions and the generator name sit in groups of
    // their own. A reader that skipped just the control words and kept the content of such groups
    // would show these words as text.
    QVERIFY2(!text.contains(QStringLiteral("Normal")), qPrintable(text)); // style sheet
    QVERIFY(!text.contains(QStringLiteral("Meeting notes"))); // info
    QVERIFY(!text.contains(QStringLiteral("HYPERLINK")));     // field instruction
    QVERIFY(!text.contains(QStringLiteral("Microsoft")));     // generator
    QCOMPARE(doc->findBlockByNumber(0).text(), QStringLiteral("Team meeting at 10:00 \u2013 room 4B."));
    // The word after the quotes is the visible result of the hyperlink field, whose instruction
    // was ruled out above. Result and instruction are told apart this way.
    QCOMPARE(doc->findBlockByNumber(1).text(),
             QStringLiteral("cancelled \u201Clunch\u201D link"));
    // A line break inside a paragraph is U+2028 and does not start a new block. The block count
    // below depends on that.
    QCOMPARE(doc->findBlockByNumber(2).text(),
             QStringLiteral("marked\tafter tab\u2028second line"));
    QCOMPARE(doc->blockCount(), 4);
    const QTextCharFormat ten = formatOf(*doc, QStringLiteral("10:00"));
    QCOMPARE(ten.fontWeight(), int(QFont::Bold));
    QCOMPARE(ten.foreground().color(), QColor(0, 0, 255));
    QCOMPARE(family(ten), QStringLiteral("Arial"));
    QCOMPARE(ten.fontPointSize(), 11.0);
    QVERIFY(formatOf(*doc, QStringLiteral("4B")).fontUnderline());
    QVERIFY(formatOf(*doc, QStringLiteral("cancelled")).fontStrikeOut());
    QCOMPARE(family(formatOf(*doc, QStringLiteral("cancelled"))), QStringLiteral("Courier New"));
    QCOMPARE(formatOf(*doc, QStringLiteral("marked")).background().color(), QColor(255, 255, 0));
    const QTextBlockFormat first = blockOf(*doc, QStringLiteral("Team"));
    QCOMPARE(first.alignment() & Qt::AlignHorizontal_Mask, Qt::AlignJustify);
    QCOMPARE(first.lineHeightType(), int(QTextBlockFormat::ProportionalHeight));
    // A percentage, as the type says: one and a half lines. The second paragraph has an exact
    // height, which is a length and is converted to twips.
    QCOMPARE(first.lineHeight(), 150.0);
    const QTextBlockFormat second = blockOf(*doc, QStringLiteral("cancelled"));
    QCOMPARE(second.lineHeightType(), int(QTextBlockFormat::FixedHeight));
    QCOMPARE(ReferenceToTwips(second.lineHeight()), 320.0);
    QCOMPARE(ReferenceToTwips(second.topMargin()), 240.0);
    // The PNG of the picture group, not the metafile stand-in beside it.
    const QList<TRtfPicture> pics = pictures(*doc);
    QCOMPARE(pics.size(), 1);
    QCOMPARE(pics[0].Image.size(), QSize(16, 16));
    QCOMPARE(QColor(pics[0].Image.pixel(3, 3)), QColor(0, 128, 0));
    // 16 pixels at 15 twips each are 240.
    QCOMPARE(pics[0].SizeTwips(), QSize(240, 240));
}

void TestRtf::libreOfficeDocument()
{
    auto doc = ReadRtfDocument(readFixture(QStringLiteral("libreoffice_writer.rtf")));
    QCOMPARE(doc->blockCount(), 3);
    QCOMPARE(doc->findBlockByNumber(0).text(), QStringLiteral("Dentist at 9:30, bring card \u20AC 20"));
    QCOMPARE(doc->findBlockByNumber(1).text(), QStringLiteral("Anniversary red old"));
    QCOMPARE(doc->findBlockByNumber(2).text(),
             QStringLiteral("Caf\u00E9 na\u00EFve \u201Cquoted\u201D \u010D\u0161"));
    const QTextCharFormat dentist = formatOf(*doc, QStringLiteral("Dentist"));
    QCOMPARE(family(dentist), QStringLiteral("Liberation Sans"));
    QCOMPARE(dentist.fontPointSize(), 10.0);
    // Character formats change within a paragraph here: the time is bold, a later word italic.
    // Each lookup uses a word that lies within a single run.
    QCOMPARE(formatOf(*doc, QStringLiteral("9:30")).fontWeight(), int(QFont::Bold));
    QVERIFY(formatOf(*doc, QStringLiteral("bring")).fontItalic());
    const QTextCharFormat anniv = formatOf(*doc, QStringLiteral("Anniversary"));
    QVERIFY(anniv.fontUnderline());
    QCOMPARE(anniv.fontPointSize(), 14.0);
    QCOMPARE(family(anniv), QStringLiteral("Liberation Serif"));
    QCOMPARE(formatOf(*doc, QStringLiteral("red")).foreground().color(), QColor(255, 0, 0));
    QVERIFY(formatOf(*doc, QStringLiteral("old")).fontStrikeOut());
    QCOMPARE(blockOf(*doc, QStringLiteral("Anniversary")).alignment() & Qt::AlignHorizontal_Mask,
             Qt::AlignHCenter);
    QCOMPARE(blockOf(*doc, QStringLiteral("Caf")).alignment() & Qt::AlignHorizontal_Mask,
             Qt::AlignRight);
    // Finds the third paragraph by the start of its first word. Font and size are checked on the
    // run, the alignment above on the paragraph.
    QCOMPARE(family(formatOf(*doc, QStringLiteral("Caf"))), QStringLiteral("Liberation Mono"));
    QCOMPARE(formatOf(*doc, QStringLiteral("Caf")).fontPointSize(), 8.0);
    QCOMPARE(ReferenceToTwips(blockOf(*doc, QStringLiteral("Dentist")).bottomMargin()), 140.0);
}

void TestRtf::unicodeFallbacks_data()
{
    QTest::addColumn<QByteArray>("rtf");
    QTest::addColumn<QString>("text");
    QTest::newRow("uc1 default") << QByteArray("{\\rtf1 a\\u8364?b}") << QStringLiteral("a\u20ACb");
    QTest::newRow("uc2 two bytes") << QByteArray("{\\rtf1\\uc2 a\\u8364\\'80\\'80b}")
                                   << QStringLiteral("a\u20ACb");
    QTest::newRow("uc0") << QByteArray("{\\rtf1\\uc0 a\\u8364 b}") << QStringLiteral("a\u20ACb");
    QTest::newRow("uc scoped to group")
        << QByteArray("{\\rtf1 {\\uc2 x\\u233 ab}\\u233 cd}") << QStringLiteral("x\u00E9\u00E9d");
    // Three characters are due to be skipped, but the brace comes first and ends the skipping.
    // Both b and c are kept.
    QTest::newRow("fallback stops at brace") << QByteArray("{\\rtf1\\uc3 \\u233{b}c}")
                                             << QStringLiteral("\u00E9bc");
    // The number is a signed 16-bit value: -4064 + 65536 = 61472, which is hex F020.
    QTest::newRow("negative") << QByteArray("{\\rtf1 \\u-4064?}") << QStringLiteral("\uF020");
    QTest::newRow("symbols") << QByteArray("{\\rtf1 \\emdash\\endash\\bullet\\lquote\\rquote\\ldblquote\\rdblquote\\~\\{\\}\\\\}")
                             << QStringLiteral("\u2014\u2013\u2022\u2018\u2019\u201C\u201D\u00A0{}\\");
    // \qmspace is a quarter-em space, between the en space and the blank.
    QTest::newRow("spaces") << QByteArray("{\\rtf1 a\\emspace b\\enspace c\\qmspace d}")
                            << QStringLiteral("a\u2003b\u2002c\u2005d");
    // Hiding is a character property with group scope. The brace ends the first \v, so b shows;
    // the second one hides c until \v0 turns it off.
    QTest::newRow("hidden text") << QByteArray("{\\rtf1 a{\\v hidden}b\\v c\\v0 d}")
                                 << QStringLiteral("abd");
}

void TestRtf::unicodeFallbacks()
{
    QFETCH(QByteArray, rtf);
    QFETCH(QString, text);
    // The leading colons pick the helper, since the fetched column of the same name hides it. The
    // helper keeps no-break spaces, which toPlainText would turn into blanks and so hide an error
    // in the symbols row.
    QCOMPARE(::text(*ReadRtfDocument(rtf)), text);
}

void TestRtf::codePages_data()
{
    QTest::addColumn<QByteArray>("rtf");
    QTest::addColumn<QString>("text");
    // With \ansi and no \ansicpg the bytes are read in code page 1252, where 80 is the euro sign
    // and 9F the Y with diaeresis.
    QTest::newRow("1252 default") << QByteArray("{\\rtf1\\ansi \\'80\\'e9\\'9f}")
                                  << QStringLiteral("\u20AC\u00E9\u0178");
    QTest::newRow("ansicpg1251") << QByteArray("{\\rtf1\\ansi\\ansicpg1251 \\'cf\\'f0\\'e8}")
                                 << QStringLiteral("\u041F\u0440\u0438");
    // The same byte E1 appears twice. Under the Greek font it is alpha, and back in the font
    // without a character set it is read in the document's code page as a with acute.
    QTest::newRow("font charset 161")
        << QByteArray("{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}{\\f1\\fcharset161 Arial Greek;}}\\f1 \\'e1\\f0 \\'e1}")
        << QStringLiteral("\u03B1\u00E1");
    // The character consists of two bytes in two separate escapes. The reader has to hold the
    // first, 82, until the second arrives, instead of decoding them one by one.
    QTest::newRow("shift-jis pair")
        << QByteArray("{\\rtf1\\ansi\\ansicpg932 \\'82\\'a0}") << QStringLiteral("\u3042");
    QTest::newRow("raw 8-bit text") << QByteArray("{\\rtf1\\ansi caf\xe9}") << QStringLiteral("caf\u00E9");
}

void TestRtf::codePages()
{
    QFETCH(QByteArray, rtf);
    QFETCH(QString, text);
    QCOMPARE(::text(*ReadRtfDocument(rtf)), text);
}

void TestRtf::codePagesAsTheirCodecsRead_data()
{
    QTest::addColumn<QByteArray>("header");  // the words that choose the code page
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QByteArray>("codec");   // the QStringDecoder of that code page
    // Ten bytes above 7F that mean different things in different pages: 80 is the euro sign in
    // 1252, a Cyrillic letter in 1251 and A with diaeresis on the Mac. Where a page leaves a byte
    // unassigned, the reader has to give what the codec gives.
    const QByteArray high("\x80\x8a\x9f\xa9\xc0\xc8\xd5\xe9\xf0\xff", 10);
    QTest::newRow("1250") << QByteArray("\\ansi\\ansicpg1250") << high << QByteArray("windows-1250");
    QTest::newRow("1251") << QByteArray("\\ansi\\ansicpg1251") << high << QByteArray("windows-1251");
    QTest::newRow("1252") << QByteArray("\\ansi\\ansicpg1252") << high << QByteArray("windows-1252");
    QTest::newRow("1253") << QByteArray("\\ansi\\ansicpg1253") << high << QByteArray("windows-1253");
    QTest::newRow("10000") << QByteArray("\\ansi\\ansicpg10000") << high << QByteArray("macintosh");
    QTest::newRow("mac") << QByteArray("\\mac") << QByteArray("that\xd5s \xa5\x8e", 8) << QByteArray("macintosh");
    QTest::newRow("pc") << QByteArray("\\pc") << high << QByteArray("IBM437");
    QTest::newRow("pca") << QByteArray("\\pca") << high << QByteArray("IBM850");
    // Mac Japanese is Shift_JIS for these.
    QTest::newRow("10001") << QByteArray("\\mac\\ansicpg10001") << QByteArray("\x82\xa0\x93\xfa\x8c\xea", 6)
                           << QByteArray("Shift_JIS");
    // Text before any \\f is in the default font, and so in its code page.
    QTest::newRow("default font 204") << QByteArray("\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\fcharset204 Arial Cyr;}}\\pard")
                                      << QByteArray("\xcf\xf0\xe8\xe2\xe5\xf2", 6) << QByteArray("windows-1251");
    // Here \deff1 selects the second font of the table, so the bytes are Shift-JIS. A reader that
    // took the first font, or the 1252 of the header, would fail.
    QTest::newRow("default font 128")
        << QByteArray("\\ansi\\ansicpg1252\\deff1{\\fonttbl{\\f0 Arial;}{\\f1\\fcharset128 MS Mincho;}}\\pard")
        << QByteArray("\x82\xa0\x93\xfa\x8c\xea", 6) << QByteArray("Shift_JIS");
    // In UTF-8 a character can take two or three bytes, such as E2 82 AC for the euro sign. These
    // have to be collected across escapes before they are decoded.
    QTest::newRow("65001") << QByteArray("\\ansi\\ansicpg65001")
                           << QByteArray("caf\xc3\xa9 \xe2\x82\xac \xd0\x9f", 12) << QByteArray("UTF-8");
}

void TestRtf::codePagesAsTheirCodecsRead()
{
    QFETCH(QByteArray, header);
    QFETCH(QByteArray, bytes);
    QFETCH(QByteArray, codec);
    QStringDecoder decoder(codec.constData());
    // If Qt has no codec of that name the row stops here, before its output is taken as the
    // expected text.
    QVERIFY(decoder.isValid());
    const QString expected = decoder.decode(bytes);
    // Written as \'hh and as raw bytes, in the document's code page and
    // in a font's.
    const QByteArray hex = [&] {
        // Bytes below 80 stay as they are, the others become \'hh. For example 82 turns into the
        // four characters \'82.
        QByteArray out;
        for (char b : bytes)
            out += uchar(b) < 0x80 ? QByteArray(1, b) : "\\'" + QByteArray(1, b).toHex();
        return out;
    }();
    // The blank ends the last control word of the header. Without it, \mac followed by the letters
    // of the text would be read as one longer, unknown word.
    QCOMPARE(::text(*ReadRtfDocument("{\\rtf1" + header + " " + hex + "}")), expected);
    QCOMPARE(::text(*ReadRtfDocument("{\\rtf1" + header + " " + bytes + "}")), expected);
}

void TestRtf::fontNamesInTheirCharset()
{
    // "Мой шрифт" in Windows-1251, and a Greek name in 1253.
    const QByteArray rtf = "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}"
                           "{\\f1\\fcharset204 \\'cc\\'ee\\'e9 \\'f8\\'f0\\'e8\\'f4\\'f2;}"
                           "{\\f2\\fcharset161 \\'c1\\'f1\\'e9\\'e1\\'eb;}}"
                           "\\f1 \\'cf\\'f0\\'e8 \\f2 \\'e1\\f0  caf\\'e9}";
    const auto doc = ReadRtfDocument(rtf);
    // The first of the two blanks after \f0 ends the control word, the second is text. The blank
    // before \f2 is text in the Cyrillic run.
    QCOMPARE(::text(*doc), QStringLiteral("\u041F\u0440\u0438 \u03B1 caf\u00E9"));
    const QString cyrillic = QStringLiteral("\u041C\u043E\u0439 \u0448\u0440\u0438\u0444\u0442");
    const QString greek = QStringLiteral("\u0391\u03C1\u03B9\u03B1\u03BB");
    // The name is found through text that uses the font, which ties each name to the right entry
    // of the table. Its bytes must be decoded by the \fcharset of the same entry, not by the
    // document's code page.
    QCOMPARE(family(formatOf(*doc, QStringLiteral("\u041F\u0440\u0438"))), cyrillic);
    QCOMPARE(family(formatOf(*doc, QStringLiteral("\u03B1"))), greek);

    // Written back in 7 bits with \ansicpg1252: each name in a character
    // set that holds it, the text under it as \u, and read back the same.
    const QByteArray written = WriteRtf(*doc);
    QVERIFY(written.startsWith("{\\rtf1\\ansi\\ansicpg1252"));
    for (char ch : written)
        QVERIFY(uchar(ch) < 0x80);
    // The same bytes as in the input above. The writer has chosen the Cyrillic character set from
    // the name alone, since the document holds the name as Unicode.
    QVERIFY(written.contains("\\fcharset204 \\'cc\\'ee\\'e9 \\'f8\\'f0\\'e8\\'f4\\'f2;"));
    const auto back = ReadRtfDocument(written);
    QCOMPARE(::text(*back), ::text(*doc));
    QCOMPARE(family(formatOf(*back, QStringLiteral("\u041F\u0440\u0438"))), cyrillic);
    QCOMPARE(family(formatOf(*back, QStringLiteral("\u03B1"))), greek);

    // A name no single code page holds goes as \u and reads back.
    auto mixed = NewRtfDocument();
    QTextCursor c(mixed.get());
    c.insertText(QStringLiteral("x"), run(QStringLiteral("\u041C\u03B1 \u65E5"), 10));
    QCOMPARE(family(formatOf(*ReadRtfDocument(WriteRtf(*mixed)), QStringLiteral("x"))),
             QStringLiteral("\u041C\u03B1 \u65E5"));

    // Shift-JIS bytes of "\u30BD\u30D5\u30C8\u8868" (ソフト表) include a
    // backslash as a second byte (83 5C, 95 5C): written as \'5c it stays a
    // byte of the name, the name reads back whole and a second save gives
    // the same bytes.
    const QString japanese = QStringLiteral("\u30BD\u30D5\u30C8\u8868");
    auto odd = NewRtfDocument();
    QTextCursor oc(odd.get());
    oc.insertText(QStringLiteral("y"), run(japanese, 10));
    const QByteArray once = WriteRtf(*odd);
    // The second bytes of the other two characters are 74 and 67, plain t and g, and are written
    // as such. Only 5C has to be escaped.
    QVERIFY(once.contains("\\fcharset128 \\'83\\'5c\\'83t\\'83g\\'95\\'5c;"));
    const auto read = ReadRtfDocument(once);
    QCOMPARE(family(formatOf(*read, QStringLiteral("y"))), japanese);
    QCOMPARE(WriteRtf(*read), once);

    // An overlong name is cut once, to what a reader keeps: the second
    // save gives the first one's bytes.
    for (const QString &longName : {QString(300, QLatin1Char('N')), QString(200, QChar(0x30BD))}) {
        auto doc = NewRtfDocument();
        QTextCursor lc(doc.get());
        lc.insertText(QStringLiteral("z"), run(longName, 10));
        const QByteArray first = WriteRtf(*doc);
        const auto back = ReadRtfDocument(first);
        // The limit is 127 characters and not bytes: 200 katakana letters are also cut to 127,
        // although each takes two bytes in Shift-JIS.
        QCOMPARE(family(formatOf(*back, QStringLiteral("z"))), longName.left(127));
        QCOMPARE(WriteRtf(*back), first);
    }
}

void TestRtf::unicodeOfUprAndTables_data()
{
    QTest::addColumn<QByteArray>("rtf");
    QTest::addColumn<QString>("text");
    QTest::newRow("upr shows the Unicode text")
        << QByteArray("{\\rtf1\\ansi {\\upr{Pri}{\\*\\ud{\\uc0 \\u1055\\u1088\\u1080}}} after}")
        << QStringLiteral("\u041F\u0440\u0438 after");
    // Both halves hold a complete font table. Neither may leak the font name into the text, and
    // \f0 has to work afterwards.
    QTest::newRow("upr around the font table")
        << QByteArray("{\\rtf1\\ansi{\\upr{\\fonttbl{\\f0 Arial;}}{\\*\\ud{\\fonttbl{\\f0 Arial;}}}}\\f0 x}")
        << QStringLiteral("x");
    // The tab of a row's last cell gives way to the paragraph break, so two cells make one tab.
    // The second row starts with an empty cell, hence the tab before C, and the final \row adds no
    // empty line.
    QTest::newRow("table cells and rows")
        << QByteArray("{\\rtf1 \\trowd\\cellx100\\cellx200 A\\cell B\\cell\\row \\cell C\\cell\\row}")
        << QStringLiteral("A\tB\n\tC");
    // Cells end with a tab, a row with a paragraph: the tab between two
    // cells stays where it belongs whatever the text is written in, and a
    // row's empty cells at its end keep theirs.
    QTest::newRow("hex bytes before a cell")
        << QByteArray("{\\rtf1\\ansi\\ansicpg1251 \\trowd\\cellx100\\cellx200 \\'e0\\'e1\\cell \\'e2\\'e3\\cell\\row}")
        << QStringLiteral("\u0430\u0431\t\u0432\u0433");
    // The second cell is not closed by \cell before \row. Its bytes must be decoded and placed
    // before the break, or they would end up at the start of the next line.
    QTest::newRow("hex bytes before a row")
        << QByteArray("{\\rtf1\\ansi\\ansicpg1251 \\trowd\\cellx100\\cellx200 A\\cell \\'e2\\'e3\\row B}")
        << QStringLiteral("A\t\u0432\u0433\nB");
    // Three cells give two tabs even when the last two are empty.
    QTest::newRow("empty cells at a row's end")
        << QByteArray("{\\rtf1 \\trowd\\cellx100\\cellx200\\cellx300 A\\cell\\cell\\cell\\row "
                      "\\trowd\\cellx100\\cellx200\\cellx300 B\\cell C\\cell D\\cell\\row}")
        << QStringLiteral("A\t\t\nB\tC\tD");
    // Nested cells are flattened with tabs in the same way. The inner row, the fallback \par for
    // readers without nested tables and the outer row together give one line break, not three.
    QTest::newRow("nested table")
        << QByteArray("{\\rtf1 \\trowd\\cellx900 \\intbl\\itap2 Deep A\\nestcell Deep B\\nestcell"
                      "{\\*\\nesttableprops\\trowd\\cellx100\\cellx200\\nestrow}{\\nonesttables\\par}"
                      "\\cell\\row \\pard After}")
        << QStringLiteral("Deep A\tDeep B\nAfter");
    // A blank between the brace and \rtf1 must not make the reader take the input for plain text,
    // as it does with the bytes in plainTextIsRead.
    QTest::newRow("blank after the brace")
        << QByteArray("{ \\rtf1\\ansi {\\b bold}}") << QStringLiteral("bold");
    QTest::newRow("line break after the brace")
        << QByteArray("  {\r\n\\rtf1 x}") << QStringLiteral("x");
}

void TestRtf::unicodeOfUprAndTables()
{
    QFETCH(QByteArray, rtf);
    QFETCH(QString, text);
    const auto doc = ReadRtfDocument(rtf);
    QCOMPARE(::text(*doc), text);
    // Saved, the text reads back the same and saves to the same bytes.
    const QByteArray saved = WriteRtf(*doc);
    const auto back = ReadRtfDocument(saved);
    QCOMPARE(::text(*back), text);
    QCOMPARE(WriteRtf(*back), saved);
}

void TestRtf::regressionSeeds_data()
{
    QTest::addColumn<QString>("seed");
    QTest::addColumn<QString>("text");
    // The first line checks the tabs between cells written in hex, the second that two empty cells
    // at the end keep theirs, and the third the quarter-em space.
    QTest::newRow("cells in hex") << "regress_cells_in_hex.rtf"
                                  << QStringLiteral("\u0430\u0431\t\u0432\u0433\t\u0434\nA\t\t\na\u2005b");
    QTest::newRow("Cyrillic default font") << "regress_default_font_cyrillic.rtf"
                                           << QStringLiteral("\u041F\u0440\u0438\u0432\u0435\u0442 Arial");
    QTest::newRow("Japanese default font") << "regress_default_font_japanese.rtf"
                                           << QStringLiteral("\u65E5\u672C\u8A9E\u306E\u4E88\u5B9A Arial");
}

void TestRtf::regressionSeeds()
{
    QFETCH(QString, seed);
    QFETCH(QString, text);
    // Goes through dwFuzzSeed instead of readFixture, because these files are stored with the
    // fuzzing seeds.
    QCOMPARE(::text(*ReadRtfDocument(dwFuzzSeed(QStringLiteral("rtf"), seed))), text);
}

void TestRtf::oldBitmapAndMetafilePictures()
{
    // A monochrome device-dependent bitmap 10 x 2, rows padded to a word,
    // and a placeable metafile whose size comes from its goal.
    QByteArray wmf = QByteArray::fromHex("d7cdc69a0000000000004000400000000000") + QByteArray(4, '\0');
    // The bytes so far are the placeable header. The standard metafile header that follows has no
    // drawing records after it, so what is painted below must come from the installed renderer.
    wmf += QByteArray::fromHex("0100090000030b0000000000050000000000");
    const QByteArray rtf =
        "{\\rtf1{\\pict\\wbitmap0\\picw10\\pich2\\wbmbitspixel1\\wbmplanes1\\wbmwidthbytes2 "
        "ffc0 0000}x{\\pict\\wmetafile8\\picw2540\\pich1270 " + wmf.toHex() + "}"
        "{\\pict\\bin4 \x01\x02\x03\x04}"
        "{\\pict\\emfblip 0100}}";
    auto doc = ReadRtfDocument(rtf);
    const QList<TRtfPicture> pics = pictures(*doc);
    // Four groups, two pictures. The \bin4 group names no picture format and the enhanced metafile
    // has just two bytes, so neither enters the document.
    QCOMPARE(pics.size(), 2);
    QCOMPARE(pics[0].Image.size(), QSize(10, 2));
    // One bit per pixel, with 1 for white. FFC0 has its first ten bits set, which is the whole
    // first row up to pixel 9; the second row is 0000 and so black.
    QCOMPARE(QColor(pics[0].Image.pixel(0, 0)), QColor(Qt::white));
    QCOMPARE(QColor(pics[0].Image.pixel(9, 0)), QColor(Qt::white));
    QCOMPARE(QColor(pics[0].Image.pixel(0, 1)), QColor(Qt::black));
    QCOMPARE(int(pics[1].Kind), int(TRtfPictureKind::WindowsMetafile));
    // For a metafile \picw and \pich are hundredths of a millimetre. 2540 is 25.4 mm, one inch or
    // 1440 twips, and 1270 is half of that.
    QCOMPARE(pics[1].SizeTwips(), QSize(1440, 720));

    // Without a player a metafile shows as a box; with one, its picture.
    auto paint = [&]() {
        QImage out(200, 80, QImage::Format_RGB32);
        out.fill(Qt::white);
        QPainter p(&out);
        PaintRtfDocument(p, *doc, 200, 1.0);
        return out;
    };
    const QImage box = paint();
    QSize asked;
    SetMetafileRenderer([&](const QByteArray &bytes, bool enhanced, const QSize &size) {
        // The renderer must receive the complete bytes, placeable header included. On a mismatch
        // it returns before setting the size, so the comparison below fails.
        if (enhanced || bytes != wmf)
            return QImage();
        asked = size;
        QImage img(size, QImage::Format_RGB32);
        img.fill(QColor(0, 200, 0));
        return img;
    });
    const QImage played = paint();
    // The renderer has to go before this function returns: it refers to local variables, and
    // metafilePlaysWithoutARenderer needs the built-in drawing.
    SetMetafileRenderer({});
    // One inch by half an inch at 96 pixels per inch.
    QCOMPARE(asked, QSize(96, 48));
    // The point lies to the right of the small bitmap and the letter, inside the 96 pixels of the
    // metafile. The same point in the first image must not be green, which shows that the colour
    // came from the renderer.
    QCOMPARE(QColor(played.pixel(60, 20)), QColor(0, 200, 0));
    QVERIFY(box.pixel(60, 20) != qRgb(0, 200, 0));
}

void TestRtf::metafilePlaysWithoutARenderer()
{
    // A placeable metafile of one green rectangle over its whole frame.
    QByteArray head;
    AppendLE32(head, 0x9AC6CDD7u);
    // After the four-byte key come the handle, the frame from 0,0 to 100,100 and the units per
    // inch. With the reserved field that makes 20 bytes.
    for (int v : {0, 0, 0, 100, 100, 1440})
        AppendLE16(head, v);
    AppendLE32(head, 0);
    quint16 sum = 0;
    // The checksum is the exclusive or of the ten little-endian words before it. It has to be
    // computed after those fields are complete and appended last, which brings the header to 22
    // bytes.
    for (int k = 0; k < 20; k += 2)
        sum ^= quint16(uchar(head[k]) | (uchar(head[k + 1]) << 8));
    AppendLE16(head, sum);
    QByteArray recs;
    // A record starts with its size in 16-bit words, itself included: 4 + 2 + 8 bytes are 14, so
    // 7. This one creates a solid brush; the colour is stored as blue, green, red from the high
    // byte down, so 0000C800 is green 200.
    AppendLE32(recs, 7); AppendLE16(recs, 0x02FC); AppendLE16(recs, 0); AppendLE32(recs, 0x0000C800); AppendLE16(recs, 0);
    // Selects object 0, the brush just created. Without it the rectangle would not be filled
    // green.
    AppendLE32(recs, 4); AppendLE16(recs, 0x012D); AppendLE16(recs, 0);
    // The corners are stored in reverse order, bottom and right before top and left. The rectangle
    // covers the whole frame.
    AppendLE32(recs, 7); AppendLE16(recs, 0x041B); AppendLE16(recs, 100); AppendLE16(recs, 100); AppendLE16(recs, 0); AppendLE16(recs, 0);
    AppendLE32(recs, 3); AppendLE16(recs, 0);
    QByteArray std;
    AppendLE16(std, 1); AppendLE16(std, 9); AppendLE16(std, 0x0300);
    // The total is in words as well. The records take 14 + 8 + 14 + 6 = 42 bytes, so with the 18
    // of this header it is 60 / 2 = 30.
    AppendLE32(std, quint32((18 + recs.size()) / 2));
    // One object is in use, and the longest record has 7 words. Keep both in step with the records
    // above when changing them.
    AppendLE16(std, 1); AppendLE32(std, 7); AppendLE16(std, 0);
    const QByteArray wmf = head + std + recs;
    const QByteArray rtf = "{\\rtf1{\\pict\\wmetafile8\\picwgoal1440\\pichgoal1440 " + wmf.toHex() + "}}";
    auto doc = ReadRtfDocument(rtf);
    QCOMPARE(pictures(*doc).size(), 1);
    QImage out(120, 120, QImage::Format_RGB32);
    out.fill(Qt::white);
    QPainter p(&out);
    PaintRtfDocument(p, *doc, 120, 1.0);
    p.end();
    // The goal of 1440 twips is 96 pixels, so this is the middle of the picture, well away from
    // its outline.
    QCOMPARE(QColor(out.pixel(48, 48)), QColor(0, 200, 0));
}

void TestRtf::malformed_data()
{
    QTest::addColumn<QByteArray>("rtf");
    QTest::addColumn<QString>("text");
    // The end of the input closes the open groups, and the text read so far is kept.
    QTest::newRow("unclosed groups") << QByteArray("{\\rtf1 abc{\\b def") << QStringLiteral("abcdef");
    // The first brace closes the document. What follows it is ignored, text included.
    QTest::newRow("extra closing braces") << QByteArray("{\\rtf1 abc}}}def") << QStringLiteral("abc");
    QTest::newRow("empty") << QByteArray() << QString();
    QTest::newRow("header only") << QByteArray("{\\rtf") << QString();
    QTest::newRow("huge numbers")
        << QByteArray("{\\rtf1\\fs99999999999999999999 a\\li-99999999999\\fi2147483648 b\\u99999999999 c\\uc999999 d\\par}")
        << QStringLiteral("abd");
    // One digit before the end is not a byte, so the escape gives nothing.
    QTest::newRow("truncated hex") << QByteArray("{\\rtf1 a\\'4") << QStringLiteral("a");
    // Without hex digits the escape is dropped but the two letters after it stay as text.
    QTest::newRow("hex not hex") << QByteArray("{\\rtf1 a\\'zzb}") << QStringLiteral("azzb");
    QTest::newRow("trailing backslash") << QByteArray("{\\rtf1 a\\") << QStringLiteral("a");
    // A reader that called itself for each group would risk running out of stack at this depth.
    // The text after the closing braces shows that the nesting is also unwound correctly.
    QTest::newRow("deep nesting")
        << QByteArray("{\\rtf1 ") + QByteArray(100000, '{') + "deep" + QByteArray(100000, '}') + "after}"
        << QStringLiteral("deepafter");
    QTest::newRow("deep nesting unclosed")
        << QByteArray("{\\rtf1 ") + QByteArray(300000, '{') + "x" << QStringLiteral("x");
    // The announced length has to be limited to the bytes that are left, before anything is
    // reserved or skipped.
    QTest::newRow("bin beyond end") << QByteArray("{\\rtf1 a{\\pict\\bin999999999 xyz") << QStringLiteral("a");
    // The three braces are data of \bin and must be skipped by count, even outside a picture. Read
    // as syntax, the first would close the document and lose the b.
    QTest::newRow("bin outside picture") << QByteArray("{\\rtf1 a\\bin3 }}}b}") << QStringLiteral("ab");
    // The header claims 30000 by 30000 pixels at 24 bits, about 2.7 billion bytes, with next to no
    // data behind it. The picture is left out, without a replacement character in the text.
    QTest::newRow("bogus dib size")
        << QByteArray("{\\rtf1 a{\\pict\\dibitmap0 28000000307500003075000001001800000000000000000000000000000000000000000000}b}")
        << QStringLiteral("ab");
    // The header announces 40 bytes for itself but the data ends after 17, so even its fields
    // cannot all be read.
    QTest::newRow("truncated dib")
        << QByteArray("{\\rtf1 a{\\pict\\dibitmap0 2800000020000000200000000100180000}b}")
        << QStringLiteral("ab");
    QTest::newRow("bogus png") << QByteArray("{\\rtf1 a{\\pict\\pngblip 89504e470d0a1a0a0000}b}")
                               << QStringLiteral("ab");
    // Two billion pixels of 24 bits overflow 32-bit arithmetic in the length of a single row,
    // before the height is even considered.
    QTest::newRow("huge ddb") << QByteArray("{\\rtf1 a{\\pict\\wbitmap0\\picw2000000000\\pich2000000000\\wbmbitspixel24 ff}b}")
                              << QStringLiteral("ab");
    // A single digit is half a byte, so there is no complete data to decode.
    QTest::newRow("odd hex digits in picture") << QByteArray("{\\rtf1 a{\\pict\\pngblip 8}b}")
                                               << QStringLiteral("ab");
    QTest::newRow("picture in font table")
        << QByteArray("{\\rtf1{\\fonttbl{\\f0{\\pict\\pngblip 00} Arial;}}x}") << QStringLiteral("x");
    // The unknown word is skipped at its full length. The blank after it ends the word and does
    // not show.
    QTest::newRow("long control word") << QByteArray("{\\rtf1 a\\") + QByteArray(5000, 'x') + " b}"
                                       << QStringLiteral("ab");
    QTest::newRow("font table unterminated")
        << QByteArray("{\\rtf1{\\fonttbl{\\f0 Arial") << QString();
    // The length is given because the constructor would otherwise stop at the zero byte. The
    // reader drops that byte and goes on.
    QTest::newRow("nul bytes") << QByteArray("{\\rtf1 a\0b}", 11) << QStringLiteral("ab");
    // Three semicolons at a time become one entry, which makes 50000 colours. The index 40000 lies
    // beyond the range of a signed 16-bit number.
    QTest::newRow("many colours")
        << QByteArray("{\\rtf1{\\colortbl ") + QByteArray(50000 * 3, ';').replace(";;;", "\\red1;") +
               "}\\cf40000 z}"
        << QStringLiteral("z");
}

void TestRtf::malformed()
{
    QFETCH(QByteArray, rtf);
    QFETCH(QString, text);
    auto doc = ReadRtfDocument(rtf);
    // Compares text only; which formats survive broken input is left open here.
    QCOMPARE(doc->toPlainText(), text);
    // Whatever was read can be written and read again.
    QCOMPARE(ReadRtfDocument(WriteRtf(*doc))->toPlainText(), text);
}

void TestRtf::plainTextIsRead()
{
    // Input that does not start as RTF is taken as text in code page 1252. The carriage return and
    // line feed together make one paragraph break, hence two blocks.
    auto doc = ReadRtfDocument(QByteArray("Line one\r\nCaf\xe9 \x80"));
    QCOMPARE(doc->blockCount(), 2);
    QCOMPARE(doc->toPlainText(), QStringLiteral("Line one\nCaf\u00E9 \u20AC"));
}

void TestRtf::storageKeepsBytesUntilEdited()
{
    // Bytes of another writer, with its own spacing and groups.
    const QByteArray foreign = readFixture(QStringLiteral("wordpad_1252.rtf"));
    TWPRtfStorage cell;
    cell.SetRtfBytes(foreign);
    QVERIFY(!cell.IsEmpty());
    // The document is asked for before the bytes are compared. Parsing for display must not cause
    // the bytes to be written anew.
    QVERIFY(cell.RtfText().SharedDocument()->toPlainText().startsWith(QStringLiteral("Caf\u00E9")));
    QCOMPARE(cell.RtfBytes(), foreign);

    TWPRtfStorage copy;
    copy.Assign(cell);
    QCOMPARE(copy.RtfBytes(), foreign);

    // Edited, the document is written by our writer.
    auto doc = copy.RtfText().CloneDocument();
    // The edit is made on a clone, because the parsed document may be shared with other storages.
    // It reaches the storage through SetDocument below.
    QTextCursor c(doc.get());
    // A new cursor stands at the start of the document, so it is moved before the text is added.
    c.movePosition(QTextCursor::End);
    c.insertText(QStringLiteral(" more"));
    copy.RtfText().SetDocument(*doc);
    QVERIFY(copy.RtfBytes() != foreign);
    QVERIFY(copy.RtfBytes().startsWith("{\\rtf1\\ansi\\ansicpg1252"));
    QVERIFY(copy.RtfText().PlainText().endsWith(QStringLiteral("k\u00FD more")));
    // The original is untouched by the edit of its copy.
    QCOMPARE(cell.RtfBytes(), foreign);
    QVERIFY(!cell.RtfText().PlainText().contains(QStringLiteral("more")));

    // Emptying the document stores nothing at all.
    doc->clear();
    // An empty document is stored as no bytes, not as a header with nothing in it, and so IsEmpty
    // agrees with RtfBytes.
    copy.RtfText().SetDocument(*doc);
    QVERIFY(copy.RtfBytes().isEmpty());
    QVERIFY(copy.IsEmpty());
}

void TestRtf::storageEmptiness_data()
{
    QTest::addColumn<QByteArray>("rtf");
    QTest::addColumn<bool>("empty");
    QTest::newRow("no bytes") << QByteArray() << true;
    // One \par without text is what an empty text looks like when saved as RTF, so the bytes are
    // not empty but the storage is.
    QTest::newRow("empty document") << QByteArray("{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\pard\\par}") << true;
    // A no-break space is content although it shows nothing. The two paragraph marks in the next
    // row count as well, unlike the single one above.
    QTest::newRow("a blank") << QByteArray("{\\rtf1 \\~}") << false;
    QTest::newRow("two empty lines") << QByteArray("{\\rtf1 \\par\\par}") << false;
    QTest::newRow("picture only")
        << pictureOnlyRtf() << false;
}

void TestRtf::storageEmptiness()
{
    QFETCH(QByteArray, rtf);
    QFETCH(bool, empty);
    TWPRtfStorage s;
    s.SetRtfBytes(rtf);
    QCOMPARE(s.IsEmpty(), empty);
}

void TestRtf::storageCopiesShareTheParse()
{
    TWPRtfStorage a;
    a.SetRtfBytes("{\\rtf1 shared}");
    TWPRtfStorage b;
    b.Assign(a);
    // Compares the documents themselves and not their text: after Assign both storages have to
    // hand out the same object, so a copied cell costs no second parse.
    QCOMPARE(b.RtfText().SharedDocument(), a.RtfText().SharedDocument());
    // A text value taken out of the storage shares the same document too.
    TWPRTFTextIo value = a.RtfText();
    QCOMPARE(value.SharedDocument(), a.RtfText().SharedDocument());
    // New bytes separate this storage from the shared document. The other one must keep its own,
    // as the last two checks show.
    b.SetRtfBytes("{\\rtf1 other}");
    QVERIFY(b.RtfText().SharedDocument() != a.RtfText().SharedDocument());
    QCOMPARE(a.RtfText().PlainText(), QStringLiteral("shared"));
    QCOMPARE(b.RtfText().PlainText(), QStringLiteral("other"));
}

// The class with Q_OBJECT is defined in this source and not in a header, so the generated moc code
// has to be included after it. Without that include the slots have no meta-object and the program
// does not link.
DW_TEST_MAIN(TestRtf)
#include "test_rtf.moc"
