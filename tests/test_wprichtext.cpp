/*
 * Checks that TWPRichText breaks and formats text alike when it is painted, printed and edited,
 * and that TWPToolBar follows and changes the editor it is given. The layout tests paint kCell,
 * reduce each picture to bands of ink with inkLines, and divide positions by the zoom, so that
 * pictures of different resolutions can be compared. The editing tests drive a control with keys,
 * mime data or toolbar actions, then read the result back from its document or by parsing the RTF
 * it returns. Tests that send keys first show the window and wait until it is exposed.
 */
#include "testsupport.h"

#include "platform/Report.h"
#include "platform/RtfDocument.h"
#include "platform/RtfReader.h"
#include "platform/RtfWriter.h"
#include "platform/WPRichText.h"
#include "platform/WPToolBar.h"

#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QGraphicsView>
#include <QMimeData>
#include <QPainter>
#include <QSignalSpy>
#include <QTextBlock>
#include <QTextDocument>

namespace {

// A day cell of three formatted paragraphs, each long enough to wrap.
const QByteArray kCell =
    "{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\fswiss Arial;}{\\f1\\froman Times New Roman;}}"
    "{\\colortbl ;\\red200\\green0\\blue0;}"
    "\\pard\\sl360\\slmult1\\plain\\f0\\fs20\\b Dentist\\b0  at nine, bring the blue card and the letter\\par"
    "\\pard\\sl360\\slmult1\\plain\\f1\\fs24\\i\\cf1 Grandma's birthday party in the garden\\par"
    "\\pard\\sl360\\slmult1\\plain\\f0\\fs16\\ul call\\ulnone  the plumber about the kitchen sink again\\par}";

// Positions are in pixels of the scanned image; callers divide by the scale to compare images of
// different sizes.
struct Line {
    int top, bottom; // rows of ink, inclusive
    int right;       // rightmost ink column
};

// Bands of rows holding ink, with how far right each reaches; a gap of a
// few rows (an underline below its letters) does not end a band.
QList<Line> inkLines(const QImage &img, double scale)
{
    // The gap grows with the scale but never falls below 2: scale 0.6 gives 2, scale 6.25 gives
    // 15. It is compared with a difference of row numbers, so a limit of 2 bridges a single blank
    // row: ink at row 10 and again at row 12 is one band.
    const int maxGap = std::max(2, int(2.5 * scale));
    QList<Line> out;
    bool in = false;
    for (int y = 0; y < img.height(); ++y) {
        int right = -1;
        for (int x = 0; x < img.width(); ++x) {
            const QRgb c = img.pixel(x, y);
            // One dark channel is enough, so the red text (200, 0, 0) counts through its green and
            // blue, while pale antialiasing such as (200, 200, 200) does not.
            if (qRed(c) < 160 || qGreen(c) < 160 || qBlue(c) < 160)
                right = x;
        }
        if (right >= 0) {
            // Marking the band as still open skips the append below, so this row extends the
            // previous band instead of starting a new one.
            if (!in && !out.isEmpty() && y - out.last().bottom <= maxGap)
                in = true;
            if (!in)
                out.append({y, y, right});
            // The list cannot be empty here: either a band was just appended or an earlier one is
            // being continued.
            out.last().bottom = y;
            out.last().right = std::max(out.last().right, right);
            in = true;
        } else {
            in = false;
        }
    }
    return out;
}

// Leaves the text and the zoom set on the painter, so a caller that goes on using it must set the
// zoom again if it needs another one. The image is filled white first because a new QImage holds
// undefined pixels, which inkLines could take for ink.
QImage paintCell(TWPRichText &painter, const TWPRTFTextIo &text, int zoomPercent, int w, int h)
{
    painter.SetRtfText(text);
    painter.SetZooming(zoomPercent);
    QImage img(w, h, QImage::Format_RGB32);
    img.fill(Qt::white);
    QPainter p(&img);
    painter.PaintTo(p, QRectF(0, 0, w, h));
    return img;
}

// Writes each band as top-bottom:right in unscaled units, for failure messages; a top at row 6
// with scale 0.6 reads 10.0.
QString describe(const QList<Line> &lines, double scale)
{
    QStringList s;
    for (const Line &l : lines)
        s << QStringLiteral("%1-%2:%3").arg(l.top / scale, 0, 'f', 1).arg(l.bottom / scale, 0, 'f', 1)
                 .arg(l.right / scale, 0, 'f', 1);
    return s.join(QLatin1Char(' '));
}

// Same number of lines, each ending at the same place once unscaled.
void compareLines(const QList<Line> &a, double scaleA, const QList<Line> &b, double scaleB)
{
    const QString msg = describe(a, scaleA) + QStringLiteral(" | ") + describe(b, scaleB);
    // The sizes must match before the loop indexes b by a's count. A failing QVERIFY2 returns from
    // this helper alone: the test is marked failed, but the calling slot carries on.
    QVERIFY2(a.size() == b.size(), qPrintable(msg));
    for (int i = 0; i < a.size(); ++i) {
        // The tolerance is in unscaled units, so 4.0 means 2.4 pixels at scale 0.6 and 25 pixels
        // at scale 6.25. A word that moved to another line would shift the right edge much further
        // than that.
        QVERIFY2(std::abs(a[i].right / scaleA - b[i].right / scaleB) < 4.0, qPrintable(msg));
        QVERIFY2(std::abs(a[i].top / scaleA - b[i].top / scaleB) < 4.0, qPrintable(msg));
    }
}

// Does nothing unless the environment variable names a directory. The directory has to exist
// already, as QImage::save does not create it, and a failed save does not affect the test.
void saveForLooking(const QImage &img, const QString &name)
{
    const QString dir = qEnvironmentVariable("DW_SAVE_PAINTED");
    if (!dir.isEmpty())
        img.save(dir + QLatin1Char('/') + name);
}

} // namespace

// Qt Test runs the private slots in the order declared here. Each one builds its own controls, so
// a slot that changes something global, such as the screen's pixels per inch, has to put it back.
class TestWPRichText : public QObject {
    Q_OBJECT
private slots:
    void cellBreaksLinesAtTheSameWords();
    void pictureOnReportStaysInItsCell();
    void pageWidthWrapsWithoutWordWrap();
    void editorShowsTheCellsLines();
    void editorTypingAndWriteBack();
    void editorTabsAndPictures();
    void clipboardKeepsFormattingAndPictures();
    void toolbarFollowsAndFormats();
    void toolbarShowsTheFontOfUnformattedText();
    void toolbarButtonsShowTheirPictures();
    void appendParagraphKeepsTheLastFormat();
    void lookWaitsForTheEditor();
};

void TestWPRichText::cellBreaksLinesAtTheSameWords()
{
    const TWPRTFTextIo text(kCell);
    TWPRichText painter;
    // A cell 120 x 90 pixels at zoom 60 is 200 x 150 at 100 %.
    const QImage z60 = paintCell(painter, text, 60, 120, 90);
    const QImage z100 = paintCell(painter, text, 100, 200, 150);
    saveForLooking(z60, QStringLiteral("cell-60.png"));
    saveForLooking(z100, QStringLiteral("cell-100.png"));

    // On paper: the zoom-60 picture of the cell stretched into the cell's
    // rectangle on a 600 dpi page.
    painter.SetZooming(60);
    // The metafile takes its size from the control, as the width check below confirms, and
    // paintCell left the zoom at 100, hence both calls before it is made.
    painter.resize(120, 90);
    const auto meta = painter.CreateMetafile();
    QCOMPARE(meta->Width(), 120);
    QImage paper(1400, 1000, QImage::Format_RGB32);
    {
        auto report = TBaseReport::OnImage(paper, 600);
        // 200 x 150 reference pixels at 96 per inch on a 600 dpi page come to 1250 x 937.5, cut to
        // 937. The enclosing block ends the report's scope before the page is saved and measured.
        report->StretchDrawDevice(TRect{0, 0, 1250, 937}, *meta);
    }
    saveForLooking(paper, QStringLiteral("cell-600dpi.png"));

    const QList<Line> a = inkLines(z60, 0.6), b = inkLines(z100, 1.0), c = inkLines(paper, 1250.0 / 200.0);
    // Three paragraphs without wrapping would give three bands, and the comparisons below could
    // then agree without testing a single line break.
    QVERIFY2(a.size() >= 5, qPrintable(describe(a, 0.6))); // the paragraphs wrap
    compareLines(a, 0.6, b, 1.0);
    compareLines(b, 1.0, c, 1250.0 / 200.0);
}

void TestWPRichText::pictureOnReportStaysInItsCell()
{
    TWPRichText painter;
    painter.SetRtfText(TWPRTFTextIo(kCell));
    painter.SetZooming(100);
    // At 200 x 30 the control has the same proportions as the 600 x 90 target rectangle, a plain
    // enlargement by 3.
    painter.resize(200, 30); // only the first lines fit
    QImage paper(800, 400, QImage::Format_RGB32);
    TRecordingReport report(paper, 300);
    painter.PrintTo(report, TRect{100, 100, 700, 190});
    QVERIFY(report.Log.contains(QStringLiteral("StretchDrawDevice 100,100,700,190")));
    bool inside = false;
    for (int y = 0; y < paper.height(); ++y)
        for (int x = 0; x < paper.width(); ++x)
            if (paper.pixel(x, y) != qRgb(255, 255, 255)) {
                // The right and bottom edges are exclusive: the last column that may hold ink is
                // 699 and the last row 189.
                QVERIFY2(x >= 100 && x < 700 && y >= 100 && y < 190,
                         qPrintable(QStringLiteral("ink at %1,%2").arg(x).arg(y)));
                inside = true;
            }
    // Without this, a page left blank would pass, since the bounds are tested on inked pixels
    // alone.
    QVERIFY(inside);
}

void TestWPRichText::pageWidthWrapsWithoutWordWrap()
{
    TWPRichText painter;
    painter.SetRtfText(TWPRTFTextIo(kCell));
    painter.SetWordWrap(false);
    // The page size counts 1440 units to the inch, or 15 to a reference pixel: 3000 / 15 = 200 and
    // 2250 / 15 = 150.
    painter.SetPageSize(3000, 2250); // 200 x 150 reference pixels
    painter.SetZooming(50);
    // The image is four times as wide as the page at zoom 50, so lines that break where the
    // reference breaks them must take their width from the page and not from the paint rectangle.
    QImage wide(400, 200, QImage::Format_RGB32);
    wide.fill(Qt::white);
    {
        QPainter p(&wide);
        painter.PaintTo(p, QRectF(0, 0, 400, 200));
    }
    const TWPRTFTextIo text(kCell);
    // A second control with word wrap and page size left alone supplies the expected breaks.
    TWPRichText ref;
    const QImage z100 = paintCell(ref, text, 100, 200, 150);
    const QList<Line> lines = inkLines(wide, 0.5);
    compareLines(lines, 0.5, inkLines(z100, 1.0), 1.0);
    // At zoom 50 the page covers 100 x 75 pixels; the limits leave one pixel for rounding.
    for (const Line &l : lines)
        QVERIFY(l.right < 101 && l.bottom < 76);
}

void TestWPRichText::editorShowsTheCellsLines()
{
    const TWPRTFTextIo text(kCell);
    TWPRichText painter;
    const QImage painted = paintCell(painter, text, 60, 120, 90);

    QWidget host;
    host.resize(300, 200);
    TWPRichText editor(&host);
    editor.setGeometry(10, 10, 120, 90);
    // At 1440 units to the inch, 120 x 90 pixels at 96 per inch become 1800 x 1350.
    editor.SetPageSize(qRound(120.0 / 96 * 1440), qRound(90.0 / 96 * 1440));
    editor.SetZooming(60);
    editor.SetRtfText(text);
    host.show();
    QVERIFY(QTest::qWaitForWindowExposed(&host));
    const QImage shown = editor.grab().toImage();
    saveForLooking(shown, QStringLiteral("editor-60.png"));
    QCOMPARE(editor.View()->transform().m11(), 0.6);
    // Both pictures are at zoom 60, so 0.6 sets the gap inside inkLines, while the scale of 1.0
    // makes the tolerance 4 real pixels.
    compareLines(inkLines(painted, 0.6), 1.0, inkLines(shown, 0.6), 1.0);

    // The editor follows the screen's pixels per inch, as the page does.
    SetScreenPixelsPerInch(120);
    // The zoom is set again after the change of resolution, and the view's scale becomes 120 / 96
    // = 1.25.
    editor.SetZooming(100);
    QCOMPARE(editor.View()->transform().m11(), 1.25);
    // The value is shared by the whole program, and the other tests count on 96.
    SetScreenPixelsPerInch(96);
}

void TestWPRichText::editorTypingAndWriteBack()
{
    // The first space after \fs20 ends the control word; the two after Lunch are text and must
    // survive the round trip.
    const QByteArray original = "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0\\fs20 Lunch  }";
    TWPRtfStorage cell;
    cell.SetRtfBytes(original);

    TWPRichText editor;
    editor.resize(200, 60);
    editor.SetRtfText(cell.RtfText());
    editor.show();
    QVERIFY(QTest::qWaitForWindowExposed(&editor));
    // The spy is created after the text is loaded, so it counts what happens from here on.
    QSignalSpy changed(&editor, &TWPRichText::Changed);
    QVERIFY(!editor.Modified());
    // Unedited, the cell gets back its own bytes.
    QCOMPARE(editor.GetRtfText().Data(), original);

    editor.setFocus();
    editor.MoveCaretToStart();
    // Keys go to the inner view, which is the widget that handles typing, and not to the control
    // around it.
    QTest::keyClicks(editor.View(), QStringLiteral("Team "));
    QVERIFY(editor.Modified());
    QVERIFY(changed.count() > 0);
    cell.SetRtfText(editor.GetRtfText());
    QVERIFY(cell.RtfBytes() != original);
    QCOMPARE(cell.RtfText().PlainText(), QStringLiteral("Team Lunch  "));
    // The typed text took the format at the caret.
    const QTextCharFormat f = cell.RtfText().SharedDocument()->firstBlock().begin().fragment().charFormat();
    // RTF gives font sizes in half points, so \fs20 is 10 points.
    QCOMPARE(f.fontPointSize(), 10.0);

    // A new cell's text replaces the old one without counting as a change.
    changed.clear();
    editor.SetRtfText(TWPRTFTextIo("{\\rtf1 Other}"));
    QCOMPARE(changed.count(), 0);
    QVERIFY(!editor.Modified());
    QCOMPARE(editor.Document()->toPlainText(), QStringLiteral("Other"));
    // Ctrl+A then typing replaces everything.
    QTest::keyClick(editor.View(), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(editor.View(), QStringLiteral("x"));
    QCOMPARE(editor.GetRtfText().PlainText(), QStringLiteral("x"));
}

void TestWPRichText::editorTabsAndPictures()
{
    TWPRichText editor;
    editor.resize(200, 60);
    // With tabs not wanted, the Tab keys are reported through TabPressed and leave the text alone,
    // as the unchanged "ab" below shows.
    editor.SetWantTabs(false);
    editor.show();
    QVERIFY(QTest::qWaitForWindowExposed(&editor));
    QSignalSpy tabs(&editor, &TWPRichText::TabPressed);
    QTest::keyClicks(editor.View(), QStringLiteral("ab"));
    QTest::keyClick(editor.View(), Qt::Key_Tab);
    QTest::keyClick(editor.View(), Qt::Key_Backtab, Qt::ShiftModifier);
    QCOMPARE(tabs.count(), 2);
    // The signal's argument tells the direction: false for Tab, true for Shift+Tab.
    QCOMPARE(tabs.at(0).at(0).toBool(), false);
    QCOMPARE(tabs.at(1).at(0).toBool(), true);
    QCOMPARE(editor.Document()->toPlainText(), QStringLiteral("ab"));

    // An icon dropped at the caret becomes a picture of the text.
    QImage icon(32, 32, QImage::Format_RGB32);
    icon.fill(QColor(0, 0, 255));
    editor.InsertGraphic(icon);
    QTest::keyClicks(editor.View(), QStringLiteral("c"));
    const TWPRTFTextIo out = editor.GetRtfText();
    // The goal size is in twips, 15 to a pixel at 96 per inch: 32 x 15 = 480.
    QVERIFY(out.Data().contains("{\\pict\\dibitmap0\\picw32\\pich32\\picwgoal480\\pichgoal480"));
    const auto doc = ReadRtfDocument(out.Data());
    QCOMPARE(doc->toPlainText(), QStringLiteral("ab") + QChar::ObjectReplacementCharacter + "c");
    QTextCursor at(doc.get());
    // A cursor reports the format of the character before it. The picture is one character at
    // index 2, after "ab", so position 3 reads its format.
    at.setPosition(3);
    const TRtfPicture pic = TRtfPicture::FromFormat(at.charFormat());
    QCOMPARE(pic.Image.size(), QSize(32, 32));
    QCOMPARE(QColor(pic.Image.pixel(16, 16)), QColor(0, 0, 255));
}

void TestWPRichText::clipboardKeepsFormattingAndPictures()
{
    TWPRichText from;
    from.SetRtfText(TWPRTFTextIo("{\\rtf1{\\fonttbl{\\f0 Arial;}}\\f0\\fs20 plain {\\b bold} end}"));
    from.resize(200, 60);
    from.show();
    QVERIFY(QTest::qWaitForWindowExposed(&from));
    QTextCursor c = from.TextCursor();
    // The text is "plain bold end", where positions 6 to 10 enclose "bold".
    c.setPosition(6);
    c.setPosition(10, QTextCursor::KeepAnchor);
    // TextCursor is changed here as a local copy, so the selection takes effect once it is set
    // back on the editor.
    from.SetTextCursor(c);
    std::unique_ptr<QMimeData> mime(from.CreateMimeDataFromSelection());
    QVERIFY(mime);
    QCOMPARE(mime->text(), QStringLiteral("bold"));
    QVERIFY(mime->data(QStringLiteral("text/rtf")).startsWith("{\\rtf1"));

    TWPRichText to;
    to.resize(200, 60);
    to.show();
    QVERIFY(QTest::qWaitForWindowExposed(&to));
    // The mime data stays owned by the test's unique_ptr; the editor just reads from it.
    to.InsertFromMimeData(mime.get());
    QCOMPARE(to.Document()->toPlainText(), QStringLiteral("bold"));
    QTextCursor check(to.Document());
    check.setPosition(2);
    QCOMPARE(check.charFormat().fontWeight(), int(QFont::Bold));

    // An image on the clipboard comes in as a picture.
    QMimeData image;
    QImage red(8, 8, QImage::Format_RGB32);
    red.fill(Qt::red);
    // The mime data holds an image and neither text nor RTF, so the picture path has to handle it.
    image.setImageData(red);
    to.InsertFromMimeData(&image);
    QVERIFY(to.GetRtfText().Data().contains("\\pict"));
}

void TestWPRichText::toolbarFollowsAndFormats()
{
    QWidget host;
    TWPToolBar bar(&host);
    TWPRichText editor(&host);
    editor.setGeometry(0, 40, 200, 60);
    editor.SetRtfText(TWPRTFTextIo(
        "{\\rtf1{\\fonttbl{\\f0 Arial;}{\\f1 Times New Roman;}}\\f0\\fs20 one \\f1\\fs28\\b two}"));
    bar.SetEditor(&editor);
    host.show();
    QVERIFY(QTest::qWaitForWindowExposed(&host));

    QTextCursor c = editor.TextCursor();
    // The text is "one two", and position 6 lies inside "two", which is Times New Roman, bold and
    // \fs28, that is 14 points.
    c.setPosition(6);
    editor.SetTextCursor(c);
    QCOMPARE(bar.FontNameBox()->currentText(), QStringLiteral("Times New Roman"));
    QCOMPARE(bar.FontSizeBox()->currentText(), QStringLiteral("14"));
    QVERIFY(bar.BoldAction()->isChecked());

    c.setPosition(0);
    c.setPosition(3, QTextCursor::KeepAnchor);
    editor.SetTextCursor(c);
    QVERIFY(!bar.BoldAction()->isChecked());
    bar.ItalicAction()->trigger();
    bar.UnderlineAction()->trigger();
    bar.CenterAction()->trigger();
    bar.SetColor(clRed);
    bar.FontSizeBox()->setCurrentText(QStringLiteral("18"));
    // setCurrentText does not make the line edit emit editingFinished, so the test emits it to
    // stand for the user leaving the box.
    emit bar.FontSizeBox()->lineEdit()->editingFinished();
    const auto doc = ReadRtfDocument(editor.GetRtfText().Data());
    QTextCursor one(doc.get());
    // Position 2 lies inside "one", the word that was selected while the actions ran.
    one.setPosition(2);
    const QTextCharFormat f = one.charFormat();
    QVERIFY(f.fontItalic());
    QVERIFY(f.fontUnderline());
    QCOMPARE(f.foreground().color(), QColor(255, 0, 0));
    QCOMPARE(f.fontPointSize(), 18.0);
    // The mask drops the vertical alignment bits, which would otherwise take part in the
    // comparison.
    QCOMPARE(doc->firstBlock().blockFormat().alignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);

    // Without a focused editor the bar is idle and harmless.
    bar.SetEditor(nullptr);
    bar.BoldAction()->trigger();
}

void TestWPRichText::toolbarShowsTheFontOfUnformattedText()
{
    // Text that names no font or size is typed in the document's own
    // (Arial 10): the boxes say so, and never keep what the last text
    // the bar followed had.
    QWidget host;
    TWPToolBar bar(&host);
    TWPRichText formatted(&host), fresh(&host);
    formatted.SetRtfText(TWPRTFTextIo("{\\rtf1{\\fonttbl{\\f1 Times New Roman;}}\\f1\\fs28 two}"));
    // Following the formatted text first puts values other than the defaults in the boxes, so
    // stale ones would show up below.
    bar.SetEditor(&formatted);
    QCOMPARE(bar.FontNameBox()->currentText(), QStringLiteral("Times New Roman"));
    QCOMPARE(bar.FontSizeBox()->currentText(), QStringLiteral("14"));

    fresh.Clear();
    bar.SetEditor(&fresh);
    QCOMPARE(bar.FontNameBox()->currentText(), QStringLiteral("Arial"));
    QCOMPARE(bar.FontSizeBox()->currentText(), QStringLiteral("10"));
}

void TestWPRichText::toolbarButtonsShowTheirPictures()
{
    // The pictures are the program's own: each one drawn, none like another;
    // the style buttons show their letter in its style.
    TWPToolBar bar;
    QList<QImage> pictures;
    for (QAction *a : {bar.LeftAction(), bar.CenterAction(), bar.RightAction(), bar.JustifyAction(),
                       bar.CopyAction(), bar.CutAction(), bar.PasteAction()}) {
        // Converting to one format lets the pictures be compared by their pixels, whatever format
        // the icon engine delivered.
        const QImage picture = a->icon().pixmap(16).toImage().convertToFormat(QImage::Format_ARGB32);
        QVERIFY2(!picture.isNull(), qPrintable(a->toolTip()));
        bool inked = false;
        for (int y = 0; y < picture.height() && !inked; ++y)
            for (int x = 0; x < picture.width() && !inked; ++x)
                inked = qAlpha(picture.pixel(x, y)) > 128;
        QVERIFY2(inked, qPrintable(a->toolTip()));
        QVERIFY2(!pictures.contains(picture), qPrintable(a->toolTip()));
        pictures << picture;
        // A disabled button shows its picture dimmed.
        QVERIFY2(a->icon().pixmap(16, QIcon::Disabled).toImage().convertToFormat(QImage::Format_ARGB32)
                     != picture,
                 qPrintable(a->toolTip()));
    }
    // Drawn at the size shown, not scaled from a smaller picture: at 32
    // pixels the short second line lies to the left for "Align left" and
    // to the right for "Align right".
    auto inkAt = [](QAction *a, int x, int y) {
        const QImage picture = a->icon().pixmap(32).toImage();
        // The size is tested first, so pixel is not asked for a point outside the picture. A wrong
        // size gives false, which would satisfy a negated check; each check below therefore also
        // has a positive half.
        return picture.size() == QSize(32, 32) && qAlpha(picture.pixel(x, y)) > 128;
    };
    QVERIFY(inkAt(bar.LeftAction(), 4, 11) && !inkAt(bar.LeftAction(), 28, 11));
    QVERIFY(!inkAt(bar.RightAction(), 4, 11) && inkAt(bar.RightAction(), 28, 11));
    QVERIFY(bar.BoldAction()->icon().isNull() && bar.BoldAction()->font().bold());
    QVERIFY(bar.ItalicAction()->icon().isNull() && bar.ItalicAction()->font().italic());
    QVERIFY(bar.UnderlineAction()->icon().isNull() && bar.UnderlineAction()->font().underline());
}

void TestWPRichText::appendParagraphKeepsTheLastFormat()
{
    // The hidden editor as a working document: the recurring-dates fill
    // appends a line in the format of the last character.
    TWPRichText work;
    work.SetRtfText(TWPRTFTextIo("{\\rtf1{\\fonttbl{\\f0 Arial;}}\\pard\\qc\\f0\\fs20 one \\b\\fs28 two}"));
    // "one two" has 7 characters, so the last one is at index 6.
    QCOMPARE(work.TextLength(), 7);
    const QTextCharFormat last = work.CharFormatAt(work.TextLength() - 1);
    QCOMPARE(last.fontPointSize(), 14.0);
    QCOMPARE(last.fontWeight(), int(QFont::Bold));
    QCOMPARE(work.CharFormatAt(0).fontPointSize(), 10.0);
    work.AppendParagraph(QStringLiteral("Easter"), last);
    const auto doc = ReadRtfDocument(work.GetRtfText().Data());
    QCOMPARE(doc->blockCount(), 2);
    QCOMPARE(doc->lastBlock().text(), QStringLiteral("Easter"));
    // The first paragraph is centred by \qc, but the new one is aligned left: the character format
    // carries over and the paragraph format does not.
    QCOMPARE(doc->lastBlock().blockFormat().alignment() & Qt::AlignHorizontal_Mask, Qt::AlignLeft);
    QCOMPARE(doc->lastBlock().begin().fragment().charFormat().fontPointSize(), 14.0);

    TWPRichText empty;
    empty.AppendParagraph(QStringLiteral("Holiday"), last);
    const auto one = ReadRtfDocument(empty.GetRtfText().Data());
    // In an empty document the text goes into the block that is already there, so no blank
    // paragraph precedes it.
    QCOMPARE(one->blockCount(), 1);
    QCOMPARE(one->toPlainText(), QStringLiteral("Holiday"));
}

// A control that only lays out and paints (the page's hidden engine for
// rich-text labels) makes no editor, whatever look it is given; the look
// reaches the editor once one is made, and changes it after that.
void TestWPRichText::lookWaitsForTheEditor()
{
    QWidget host;
    TWPRichText text(&host);
    text.hide();
    text.SetBorder(true);
    text.SetBackgroundColor(clYellow);
    text.SetRtfText(TWPRTFTextIo(QByteArrayLiteral("{\\rtf1\\ansi\\fs20 Lunch}")));
    QImage image(120, 40, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    {
        QPainter painter(&image);
        text.PaintTo(painter, QRectF(0, 0, 120, 40));
    }
    // Loading and painting above must not have created a view anywhere below the host.
    QVERIFY(!host.findChild<QGraphicsView *>());

    // Asking for the view is what creates the editor, and the border and colour set earlier must
    // already be on it.
    QGraphicsView *view = text.View();
    QVERIFY(view);
    QCOMPARE(view->frameShape(), QFrame::Box);
    QCOMPARE(view->backgroundBrush().color(), QColor(Qt::yellow));
    QVERIFY(view->viewport()->autoFillBackground());

    text.SetTransparent(true);
    QCOMPARE(view->backgroundBrush().style(), Qt::NoBrush);
    QVERIFY(!view->viewport()->autoFillBackground());
    text.SetTransparent(false);
    text.SetBorder(false);
    // The colour was not set again, so it must have been remembered while the control was
    // transparent.
    QCOMPARE(view->backgroundBrush().color(), QColor(Qt::yellow));
    QCOMPARE(view->frameShape(), QFrame::NoFrame);
    // The look has to come from the frame, the brush and the viewport's fill, without a style
    // sheet on the view.
    QVERIFY(view->styleSheet().isEmpty());
}

DW_TEST_MAIN(TestWPRichText)
#include "test_wprichtext.moc"
