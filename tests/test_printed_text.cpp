// Page objects print their text as text: in a PDF of the page each
// object's words are found by pdftotext, inside the object's place on the
// paper, and its letters are inked where the page's bitmap has them; a
// rich-text label's words break into the same lines as on the screen.
#include "testsupport.h"

#include "calendar/Calpanel32.h"
#include "objects/Kplabel.h"
#include "objects/Kprichl.h"
#include "objects/PageObjects.h"
#include "objects/kcalflat.h"
#include "objects/ksstext.h"
#include "platform/AppDir.h"
#include "platform/Report.h"
#include "platform/WPRichText.h"

#include <QDir>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>
#include <functional>

namespace {

// A word pdftotext found, with its box in points from the paper's corner.
struct TFoundWord {
    QString text;
    QRectF box;
};

// The words of a PDF's text with their boxes.
QList<TFoundWord> wordsOf(const QString &pdf)
{
    static const QRegularExpression word(QStringLiteral(
        R"re(<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">([^<]*)</word>)re"));
    QList<TFoundWord> words;
    const QString out = dwPdfText(pdf, {QStringLiteral("-bbox")});
    for (auto it = word.globalMatch(out); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        const QPointF from(m.captured(1).toDouble(), m.captured(2).toDouble());
        const QPointF to(m.captured(3).toDouble(), m.captured(4).toDouble());
        words.append({m.captured(5), QRectF(from, to)});
    }
    return words;
}

// A Letter page at zoom 1 on a window holding the master rich-text
// control, printed as the main window prints it.
struct TPrintedPage {
    QTemporaryDir folder;
    QWidget window;
    TWPRichText *master;
    TCalendarPanel32 *page;

    TPrintedPage()
    {
        RegisterPageObjects();
        SetAppDir(folder.path());
        master = MakeMasterRichText(&window);
        page = new TCalendarPanel32(&window);
        page->DeleteClipboardOnDestroy = false;
        page->SetCalendarLayout(loFullCalendar);
        page->SetMainCalYear(2027);
        page->SetMainCalMonth(3);
        page->SetZoom(1.0f);
    }

    template <class T> T *add(const TRect &r)
    {
        auto *o = new T(&window);
        o->Loaded();
        page->AddObject(o, r);
        return o;
    }

    // The page as a PDF of Letter paper at 600 dpi.
    QString print(const QString &name)
    {
        const QString kept = qEnvironmentVariable("DW_RENDER_DIR");
        const QString pdf = QDir(kept.isEmpty() ? folder.path() : kept).filePath(name + QStringLiteral(".pdf"));
        page->Printing = true;
        dwWritePdf(pdf, [this](TBaseReport &report) { page->PrintTo(report, 0, 0); });
        page->Printing = false;
        return pdf;
    }
};

using TObjectMaker = std::function<TKGraphicControl *(TPrintedPage &)>;

TKGraphicControl *label(TPrintedPage &p, int angle)
{
    const bool upright = angle % 180 != 0;
    auto *l = p.add<TKPLabel>(upright ? TRect{200, 300, 250, 500} : TRect{200, 300, 400, 350});
    l->SetCaption(QStringLiteral("Raised"));
    l->Font().SetSize(20);
    l->SetDepthShadow(2);
    l->SetDepthHighlight(2);
    l->SetColorShadow(clRed);
    l->SetColorHighlight(clBlue);
    l->SetTransparent(false);
    l->SetAngle(angle);
    return l;
}

QRectF inPoints(const TRect &r)
{
    return QRectF(r.Left * 0.75, r.Top * 0.75, r.Width() * 0.75, r.Height() * 0.75);
}

// The lines of a laid-out document; `ends` gets the indexes of the lines
// that end a paragraph.
QStringList linesOf(QTextDocument *doc, QList<int> *ends)
{
    doc->size();
    QStringList lines;
    for (QTextBlock b = doc->begin(); b.isValid(); b = b.next()) {
        const QTextLayout *layout = b.layout();
        for (int i = 0; i < layout->lineCount(); ++i) {
            const QTextLine line = layout->lineAt(i);
            lines << b.text().mid(line.textStart(), line.textLength()).simplified();
        }
        if (layout->lineCount() > 0)
            *ends << lines.size() - 1;
    }
    return lines;
}

} // namespace

class TestPrintedText : public QObject {
    Q_OBJECT
private slots:
    void wordsPrintedWhereTheObjectShowsThem_data();
    void wordsPrintedWhereTheObjectShowsThem();
    void richTextKeepsTheScreensLines_data();
    void richTextKeepsTheScreensLines();
};

void TestPrintedText::wordsPrintedWhereTheObjectShowsThem_data()
{
    QTest::addColumn<TObjectMaker>("make");
    QTest::addColumn<QStringList>("words");
    for (int angle : {0, 90, 180, 270})
        QTest::addRow("3D label at %d degrees", angle)
            << TObjectMaker([angle](TPrintedPage &p) { return label(p, angle); }) << QStringList{"Raised"};
    QTest::newRow("floating calendar") << TObjectMaker([](TPrintedPage &p) {
        auto *c = p.add<TKFlatCalendar>({150, 300, 450, 560});
        c->SetMonth(11);
        c->SetYear(2031);
        c->SetShowYear(true);
        c->SetDayNameStyle(fdsWhole);
        c->SetShadowDepth(4);
        return c;
    }) << QStringList{"November", "2031", "Wednesday", "30"};
    QTest::newRow("rich-text label") << TObjectMaker([](TPrintedPage &p) {
        auto *l = p.add<TKPRichBaseLabel>({150, 300, 450, 400});
        l->SetTransparent(false);
        l->SetRTFText(TWPRTFTextIo(QByteArray("{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}\\f0\\fs28 Plain "
                                              "{\\b bold} and {\\i slanted} lettering\\par}")));
        return l;
    }) << QStringList{"Plain", "bold", "slanted", "lettering"};
    // Its letters are a clip for the fill; its shadow is printed text.
    QTest::newRow("super text with a shadow") << TObjectMaker([](TPrintedPage &p) {
        auto *t = TKSuperText::CreateBoxed(&p.window);
        t->Loaded();
        p.page->AddObject(t, {150, 300, 450, 380});
        t->ApplyFont(TFont(QStringLiteral("Arial"), 28, fsBold, clBlack));
        t->SetCaption(QStringLiteral("Shadowed"));
        t->SetShadowDepth(3);
        return t;
    }) << QStringList{"Shadowed"};
}

void TestPrintedText::wordsPrintedWhereTheObjectShowsThem()
{
    QFETCH(TObjectMaker, make);
    QFETCH(QStringList, words);
    if (!dwPopplerInstalled())
        QSKIP("pdftotext or pdftoppm is not installed");
    TPrintedPage p;
    TKGraphicControl *o = make(p);
    const QImage bitmap = p.page->RenderToBitmap();
    const QString pdf = p.print(QStringLiteral("printed-text-%1").arg(QTest::currentDataTag()).replace(' ', '-'));
    const QImage paper = dwPdfPicture(pdf);
    const QList<TFoundWord> found = wordsOf(pdf);
    QVERIFY(!paper.isNull());

    const QRectF place = inPoints(o->BoundsRect()).adjusted(-1, -1, 1, 1);
    for (const QString &w : words) {
        bool inside = false;
        for (const TFoundWord &f : found)
            inside = inside || (f.text == w && place.contains(f.box));
        QVERIFY2(inside, qPrintable(QStringLiteral("\"%1\" not printed as text inside the object").arg(w)));
    }

    const QRect box = o->BoundsRect().ToQRect().adjusted(1, 1, -1, -1);
    const QRect shown = dwInkBounds(bitmap, box, 110);
    const QRect printed = dwInkBounds(paper, box, 110);
    QVERIFY(!shown.isEmpty());
    const int d = std::max({std::abs(shown.left() - printed.left()), std::abs(shown.top() - printed.top()),
                            std::abs(shown.right() - printed.right()), std::abs(shown.bottom() - printed.bottom())});
    QVERIFY2(d <= 2, qPrintable(QStringLiteral("bitmap %1,%2 %3x%4, paper %5,%6 %7x%8")
                                    .arg(shown.x()).arg(shown.y()).arg(shown.width()).arg(shown.height())
                                    .arg(printed.x()).arg(printed.y()).arg(printed.width()).arg(printed.height())));
}

void TestPrintedText::richTextKeepsTheScreensLines_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<QByteArray>("alignment");
    for (int width : {140, 173, 231})
        for (const char *align : {"\\ql", "\\qj"})
            QTest::addRow("%d px %s", width, align + 1) << width << QByteArray(align);
}

// Lines break where the screen breaks them, justified lines too (their
// spaces widened as on the screen): the paper's words, taken line by line
// from top to bottom, are the lines the screen's layout holds.
void TestPrintedText::richTextKeepsTheScreensLines()
{
    QFETCH(int, width);
    QFETCH(QByteArray, alignment);
    if (!dwPopplerInstalled())
        QSKIP("pdftotext or pdftoppm is not installed");
    TPrintedPage p;
    auto *l = p.add<TKPRichBaseLabel>({100, 200, 100 + width, 420});
    l->SetRTFText(TWPRTFTextIo("{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}{\\f1 Times New Roman;}}" + alignment +
                               "\\f0\\fs20 Team meeting with the \\b regional sales\\b0  group about the new "
                               "calendar designs and the printing of the spring catalogue\\par " +
                               alignment + "\\f1\\fs24 Lunch at noon, then a walk along the river\\par}"));
    p.page->RenderToBitmap();
    QList<int> paragraphEnds;
    const QStringList screen = linesOf(p.master->DocumentForPainting(), &paragraphEnds);
    QVERIFY(screen.size() >= 4);

    const QList<TFoundWord> found = wordsOf(p.print(QStringLiteral("printed-lines-%1").arg(width)));
    // The label's words (not the page's day numbers under it) on one
    // baseline form a line, read from left to right; pdftotext's boxes are
    // the font's whole height and the glyphs' width.
    const QStringList vocabulary = screen.join(QLatin1Char(' ')).split(QLatin1Char(' '));
    const QRectF place = inPoints(l->BoundsRect()).adjusted(-4, -4, 4, 4);
    QList<TFoundWord> mine;
    for (const TFoundWord &f : found) {
        if (place.contains(f.box) && vocabulary.contains(f.text))
            mine << f;
    }
    std::sort(mine.begin(), mine.end(), [](const TFoundWord &a, const TFoundWord &b) {
        if (std::abs(a.box.bottom() - b.box.bottom()) > 2)
            return a.box.bottom() < b.box.bottom();
        return a.box.left() < b.box.left();
    });
    QStringList paper;
    QList<double> lineEnds;
    double lineBottom = -100;
    for (const TFoundWord &f : mine) {
        if (std::abs(f.box.bottom() - lineBottom) > 2) {
            paper << f.text;
            lineEnds << f.box.right();
        } else {
            paper.last() += QLatin1Char(' ') + f.text;
            lineEnds.last() = f.box.right();
        }
        lineBottom = f.box.bottom();
    }
    QCOMPARE(paper, screen);
    // Justified lines reach the right edge, but for a paragraph's last.
    if (alignment == "\\qj") {
        const double right = inPoints(l->BoundsRect()).right();
        for (int i = 0; i < lineEnds.size(); ++i) {
            if (!paragraphEnds.contains(i))
                QVERIFY2(lineEnds[i] > right - 3, qPrintable(QStringLiteral("line %1 ends at %2 pt of %3")
                                                                 .arg(i).arg(lineEnds[i]).arg(right)));
        }
    }
}

DW_TEST_MAIN(TestPrintedText)
#include "test_printed_text.moc"
