// The rich-text label and its editor: the master found on the owning
// form, writers and menu commands with their change notices, the page the
// text is laid out on (the same line breaks on the screen at every zoom,
// in the editor and on paper), the editor's zoom steps, streams and the
// drawing tool.
#include "testsupport.h"

#include "pageobject_fixture.h"

#include "calendar/Calpanel32.h"
#include "framework/Kbasepnl.h"
#include "framework/Kfiler.h"
#include "objects/Kprichl.h"
#include "objects/Kprichle.h"
#include "objects/PageObjects.h"
#include "platform/AppDir.h"
#include "platform/ColorButtons.h"
#include "platform/Report.h"
#include "platform/WPRichText.h"
#include "platform/WPToolBar.h"
#include "platform/WhatsThis.h"

#include <QAction>
#include <QBuffer>
#include <QComboBox>
#include <QFile>
#include <QFrame>
#include <QGraphicsView>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>

namespace {

// Bold, a colour and a picture (a PNG written by Qt's own encoder).
QByteArray formattedText()
{
    QImage dot(8, 8, QImage::Format_RGB32);
    dot.fill(qRgb(0, 128, 0));
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    dot.save(&buffer, "PNG");
    return "{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\fswiss Arial;}{\\f1\\froman Times New Roman;}}"
           "{\\colortbl;\\red0\\green0\\blue0;\\red200\\green0\\blue0;}"
           "\\f0\\fs20 Team meeting with the \\b regional sales\\b0  group about the \\cf2 new calendar "
           "designs\\cf1  and the printing of the spring catalogue for every shop in the north\\par "
           "\\f1\\fs24\\i Lunch at noon, then a walk along the river with the whole department\\i0\\par "
           "\\f0\\fs20 A picture {\\pict\\pngblip\\picw8\\pich8\\picwgoal120\\pichgoal120 " +
           png.toHex() + "} and the end of the text\\par }";
}

// Where each line of a laid-out document starts.
QList<int> lineStarts(QTextDocument *doc)
{
    doc->size(); // lays the whole document out
    QList<int> starts;
    for (QTextBlock b = doc->begin(); b.isValid(); b = b.next()) {
        const QTextLayout *layout = b.layout();
        for (int i = 0; i < layout->lineCount(); ++i)
            starts << b.position() + layout->lineAt(i).textStart();
    }
    return starts;
}

QImage painted(TKGraphicControl *o)
{
    return PaintedObject(o, qRgb(1, 2, 3));
}

constexpr int kPad = 5;

// The label painted as the page paints it, at (kPad, kPad) of a patterned
// page.
QImage paintedOnPattern(TKPRichBaseLabel &l, QImage::Format format = QImage::Format_RGB32)
{
    return dwPaintedOnPattern(l, kPad, format);
}

// The same, the label's background, text and frame drawn straight onto
// the page.
QImage drawnOnPattern(TKPRichBaseLabel &l, QImage::Format format = QImage::Format_RGB32)
{
    return dwDrawnOnPattern(l, kPad, format, [&](TCanvas &c) { l.DrawRichText(c); });
}

// A form with its master rich-text control and a page, counting notices.
struct LabelForm {
    QWidget form;
    TWPRichText *master = nullptr;
    TKBasePanel *panel;
    int changes = 0;

    explicit LabelForm(const QString &masterName = QStringLiteral("MasterWPRichText"))
    {
        form.resize(800, 600);
        if (!masterName.isEmpty()) {
            master = new TWPRichText(&form);
            master->setObjectName(masterName);
            master->hide();
        }
        panel = new TKBasePanel(&form);
        panel->setGeometry(0, 0, 780, 580);
        panel->LabelChangedEvent = [this] { ++changes; };
    }

    TKPRichBaseLabel *add(const TRect &r, const QByteArray &rtf = formattedText())
    {
        auto *l = new TKPRichBaseLabel(&form);
        l->Loaded();
        panel->AddObject(l, r);
        l->SetRTFText(TWPRTFTextIo(rtf));
        changes = 0;
        return l;
    }
};

// Answers the editor, optionally editing its text first.
struct EditorAnswer {
    int result = DialogKit::mrOk;
    QString typed;
    int runs = 0;
    int zoom = 0, pageWidth = 0, panelWidth = 0;

    EditorAnswer()
    {
        TDialogRunner<TRichTextLabelEditor>::Set([this](TRichTextLabelEditor &e) {
            ++runs;
            zoom = e.WPRichText1()->Zooming();
            pageWidth = e.WPRichText1()->PageWidth();
            panelWidth = e.WPPanel()->width();
            if (!typed.isEmpty()) {
                QTextCharFormat bold;
                bold.setFontWeight(QFont::Bold);
                e.WPRichText1()->AppendParagraph(typed, bold);
            }
            return result;
        });
    }
    ~EditorAnswer() { TDialogRunner<TRichTextLabelEditor>::Set({}); }
};

} // namespace

class TestRichLabel : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;

private slots:
    void initTestCase();
    void masterFoundOnTheOwningForm_data();
    void masterFoundOnTheOwningForm();
    void noMasterRaisesAndLeavesAPlainObject();
    void noMasterWhileReading();
    void menuCommandsAndNotices_data();
    void menuCommandsAndNotices();
    void backgroundColorMakesOpaque();
    void pageAndZoomOfMasterAndEditor();
    void sameLineBreaksEverywhere_data();
    void sameLineBreaksEverywhere();
    void emptyLabelPaintsBackgroundAndFrame();
    void editorZoomStepsResizeThePanel();
    void editorTakesTextOnOkOnly();
    void editorDialog();
    void clickBelowTheTextThenType();
    void streamRoundTripAndClipboard();
    void printsIntoItsInchRectangle();
    void drawingToolOpensTheEditor();
    void keptLookIsTheDrawing_data();
    void keptLookIsTheDrawing();
    void keptLookShowsEveryChange();
};

void TestRichLabel::initTestCase()
{
    QVERIFY(m_dir.isValid());
    SetAppDir(m_dir.path());
    RegisterPageObjects();
}

void TestRichLabel::masterFoundOnTheOwningForm_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("owner");
    QTest::newRow("upper case, owned by the form") << "MASTERWPRICHTEXT" << "form";
    QTest::newRow("mixed case") << "MasterWpRichText" << "form";
    QTest::newRow("owned by a control of the form") << "masterwprichtext" << "child";
    QTest::newRow("owned by a non-widget of the form") << "MASTERWPRICHTEXT" << "object";
}

void TestRichLabel::masterFoundOnTheOwningForm()
{
    QFETCH(QString, name);
    QFETCH(QString, owner);
    QWidget form;
    auto *box = new QWidget(&form);
    // Neither a control of another kind with the name nor another rich
    // text control is taken.
    (new QLabel(&form))->setObjectName(QStringLiteral("MASTERWPRICHTEXT"));
    (new TWPRichText(box))->setObjectName(QStringLiteral("WPRichText1"));
    auto *master = new TWPRichText(box);
    master->setObjectName(name);
    QObject *labelOwner = &form;
    if (owner == "child")
        labelOwner = new QWidget(box);
    else if (owner == "object")
        labelOwner = new QObject(&form);
    QCOMPARE(FindMasterRichText(labelOwner), master);
    TKPRichBaseLabel label(labelOwner);
    label.Loaded();
    QCOMPARE(label.Master(), master);
    QVERIFY(label.EditHandler);
    QVERIFY(ObjectMenuItem(&label, "Edit"));
}

void TestRichLabel::noMasterRaisesAndLeavesAPlainObject()
{
    LabelForm f{QString()};
    QCOMPARE(FindMasterRichText(&f.form), nullptr);
    QCOMPARE(FindMasterRichText(nullptr), nullptr);
    TKPRichBaseLabel *label = new TKPRichBaseLabel(&f.form);
    try {
        label->Loaded();
        QFAIL("no ENoMasterWPRich");
    } catch (const ENoMasterWPRich &e) {
        QCOMPARE(e.Message(), QStringLiteral("No master rich text object found"));
    }
    QVERIFY(!label->IsLoading()); // the base's part ran
    QVERIFY(!label->EditHandler);
    QVERIFY(ObjectMenuItem(label, "Copy"));
    QVERIFY(!ObjectMenuItem(label, "Transparent"));
    QVERIFY(!ObjectMenuItem(label, "Edit"));
    f.panel->AddObject(label, {10, 10, 200, 40});
    label->SetRTFText(TWPRTFTextIo(formattedText()));
    label->SetTransparent(false);
    QImage untouched(label->Width(), label->Height(), QImage::Format_RGB32);
    untouched.fill(qRgb(1, 2, 3));
    QCOMPARE(painted(label), untouched);
}

// A label pasted or read where its owner has no master: the reader
// reports the error like any other broken object.
void TestRichLabel::noMasterWhileReading()
{
    LabelForm source;
    TKPRichBaseLabel *label = source.add({10, 10, 200, 40});
    const QByteArray bytes = TKLabelObjectFiler::ObjectsToBytes({label});
    LabelForm elsewhere{QString()};
    TKLabelObjectFiler filer;
    try {
        filer.LoadObjectsFromBytes(&elsewhere.form, elsewhere.panel, bytes, true);
        QFAIL("read without a master");
    } catch (const EStreamError &e) {
        QCOMPARE(e.Message(), QStringLiteral("No master rich text object found"));
    }
}

void TestRichLabel::menuCommandsAndNotices_data()
{
    QTest::addColumn<QString>("caption");
    QTest::addColumn<bool>("transparent");
    QTest::addColumn<bool>("border");
    // From a new label: transparent, framed.
    QTest::newRow("Transparent") << "Transparent" << false << true;
    QTest::newRow("Border") << "Border" << true << false;
}

// Both commands mark the document modified, Transparent included.
void TestRichLabel::menuCommandsAndNotices()
{
    QFETCH(QString, caption);
    QFETCH(bool, transparent);
    QFETCH(bool, border);
    LabelForm f;
    TKPRichBaseLabel *l = f.add({10, 10, 200, 43});
    ObjectMenuItem(l, caption)->trigger();
    QVERIFY(f.changes > 0);
    QCOMPARE(l->Transparent(), transparent);
    QCOMPARE(l->BorderStyle() == bsSingle, border);
    l->UpdatePopupMenu();
    QCOMPARE(ObjectMenuItem(l, "Transparent")->isChecked(), transparent);
    QCOMPARE(ObjectMenuItem(l, "Border")->isChecked(), border);
    // Equal values and equal text change nothing.
    f.changes = 0;
    l->SetTransparent(transparent);
    l->SetBorderStyle(l->BorderStyle());
    l->SetBGColor(l->BGColor());
    l->SetRTFText(TWPRTFTextIo(formattedText()));
    QCOMPARE(f.changes, 0);
}

void TestRichLabel::backgroundColorMakesOpaque()
{
    LabelForm f;
    TKPRichBaseLabel *l = f.add({10, 10, 200, 43}, QByteArray());
    std::optional<TColor> answer;
    TColor offered = clBlack;
    DialogKit::SetChooseColorHook([&](TColor initial, QWidget *, bool) {
        offered = initial;
        return answer;
    });
    ObjectMenuItem(l, "Background Color")->trigger(); // cancelled
    QCOMPARE(offered, clWhite);
    QVERIFY(l->Transparent());
    QCOMPARE(f.changes, 0);
    answer = clAqua;
    ObjectMenuItem(l, "Background Color")->trigger();
    DialogKit::SetChooseColorHook({});
    QCOMPARE(l->BGColor(), clAqua);
    QVERIFY(!l->Transparent());
    QVERIFY(f.changes > 0);
    QCOMPARE(painted(l).pixel(50, 20), qRgb(0, 255, 255));
}

// At page zoom 0.5 a label 120 pixels wide (96 pixels per inch) paints
// through a 3600-twip page at 50 %, and the editor opens with the same
// page in a 121-pixel panel; at zoom 1 the page is 1800 twips at 100 %.
void TestRichLabel::pageAndZoomOfMasterAndEditor()
{
    LabelForm f;
    f.panel->SetZoom(0.5f);
    TKPRichBaseLabel *l = f.add({10, 10, 130, 40});
    painted(l);
    QCOMPARE(f.master->PageWidth(), 3600);
    QCOMPARE(f.master->PageHeight(), 900);
    QCOMPARE(f.master->Zooming(), 50);
    {
        TRichTextLabelEditor editor;
        l->PrepareEditor(editor);
        QCOMPARE(editor.WPRichText1()->PageWidth(), 3600);
        QCOMPARE(editor.WPRichText1()->Zooming(), 50);
        QCOMPARE(editor.WPPanel()->size(), QSize(121, 31));
        QCOMPARE(editor.WPRichText1()->RtfBytes(), formattedText());
    }
    f.panel->SetZoom(1.0f);
    QCOMPARE(l->Width(), 240);
    painted(l);
    QCOMPARE(f.master->PageWidth(), 3600);
    QCOMPARE(f.master->Zooming(), 100);
    // A label 120 pixels wide at zoom 1.
    l->SetWidth(120);
    painted(l);
    QCOMPARE(f.master->PageWidth(), 1800);
    QCOMPARE(f.master->Zooming(), 100);
}

void TestRichLabel::sameLineBreaksEverywhere_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<float>("zoom");
    for (int width : {150, 163, 177, 190, 211, 237})
        for (float zoom : {0.501f, 0.601f, 0.701f, 0.801f, 0.901f})
            QTest::addRow("%d px at %d %%", width, int(zoom * 100)) << width << zoom;
}

// At the page zoom the text breaks at the same words on the screen, in the
// editor (also after its zoom steps) and on paper, which prints at zoom 1
// as the main window does; and at the same words as at 100 % whenever the
// label's size survives the zoom (the panel rounds rescaled bounds to
// whole pixels, so at 50 % a label may come back one pixel wider).
void TestRichLabel::sameLineBreaksEverywhere()
{
    QFETCH(int, width);
    QFETCH(float, zoom);
    LabelForm f;
    TKPRichBaseLabel *l = f.add({10, 10, 10 + width, 130});
    painted(l);
    const QList<int> atFull = lineStarts(f.master->DocumentForPainting());
    QVERIFY(atFull.size() >= 5);

    f.panel->SetZoom(zoom);
    painted(l);
    const QList<int> onScreen = lineStarts(f.master->DocumentForPainting());

    {
        TRichTextLabelEditor editor;
        l->PrepareEditor(editor);
        editor.show();
        QVERIFY(editor.WPPanel()->isVisible());
        QTextDocument *doc = editor.WPRichText1()->DocumentForPainting();
        QCOMPARE(lineStarts(doc), onScreen);
        editor.ZoomPlusButtonClick();
        QCOMPARE(lineStarts(doc), onScreen);
        editor.ZoomMinusButtonClick();
        editor.ZoomMinusButtonClick();
        QCOMPARE(lineStarts(doc), onScreen);
    }

    f.panel->SetZoom(1.0f);
    QImage tiny(8, 8, QImage::Format_RGB32);
    TRecordingReport report(tiny, 600);
    l->PrintObject(report, 0.5, 0.5);
    QCOMPARE(lineStarts(f.master->DocumentForPainting()), onScreen);
    if (l->Width() == width)
        QCOMPARE(onScreen, atFull);
}

void TestRichLabel::emptyLabelPaintsBackgroundAndFrame()
{
    LabelForm f;
    TKPRichBaseLabel *l = f.add({10, 10, 110, 40}, QByteArray());
    l->SetTransparent(false);
    l->SetBGColor(clYellow);
    const QImage img = painted(l);
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) {
            const bool edge = x == 0 || y == 0 || x == img.width() - 1 || y == img.height() - 1;
            QCOMPARE(img.pixel(x, y), edge ? qRgb(0, 0, 0) : qRgb(255, 255, 0));
        }
    // Transparent and without a frame: nothing at all is drawn.
    l->SetTransparent(true);
    l->SetBorderStyle(bsNone);
    QImage untouched(l->Width(), l->Height(), QImage::Format_RGB32);
    untouched.fill(qRgb(1, 2, 3));
    QCOMPARE(painted(l), untouched);
}

// From 60 %: Zoom In gives 70, 80, 90, 100 and stops; Zoom Out gives 50
// and stops. The panel keeps its proportion to the remembered size.
void TestRichLabel::editorZoomStepsResizeThePanel()
{
    LabelForm f;
    f.panel->SetZoom(0.601f);
    TKPRichBaseLabel *l = f.add({10, 10, 130, 50});
    TRichTextLabelEditor editor;
    l->PrepareEditor(editor);
    QVERIFY(editor.WPPanel()->isHidden());
    editor.show();
    QVERIFY(editor.WPPanel()->isVisible());
    QCOMPARE(editor.RememberedZoom(), 60);
    QCOMPARE((QSize(editor.RememberedWidth(), editor.RememberedHeight())), QSize(121, 41));
    const struct {
        bool plus;
        int zoom;
        QSize panel;
    } steps[] = {
        {true, 70, {141, 48}},  {true, 80, {161, 55}},  {true, 90, {182, 62}},
        {true, 100, {202, 68}}, {true, 100, {202, 68}}, {false, 90, {182, 62}},
        {false, 80, {161, 55}}, {false, 70, {141, 48}}, {false, 60, {121, 41}},
        {false, 50, {101, 34}}, {false, 50, {101, 34}},
    };
    for (const auto &s : steps) {
        if (s.plus)
            editor.ZoomPlusButtonClick();
        else
            editor.ZoomMinusButtonClick();
        QCOMPARE(editor.WPRichText1()->Zooming(), s.zoom);
        QCOMPARE(editor.WPPanel()->size(), s.panel);
    }
    // The scroll box scrolls when the panel outgrows it.
    QVERIFY(editor.findChild<QWidget *>("ScrollContents")->minimumWidth() >= 101 + 10);
}

void TestRichLabel::editorTakesTextOnOkOnly()
{
    LabelForm f;
    TKPRichBaseLabel *l = f.add({10, 10, 200, 43});
    const TWPRTFTextIo before = l->RTFText();
    EditorAnswer answer;
    answer.typed = QStringLiteral("Typed in the editor");
    answer.result = DialogKit::mrCancel;
    l->Edit();
    QCOMPARE(l->RTFText(), before);
    QCOMPARE(f.changes, 0);
    // A double click runs the editor too; OK takes the text.
    answer.result = DialogKit::mrOk;
    l->EditHandler(f.panel);
    QCOMPARE(answer.runs, 2);
    QVERIFY(l->RTFText().PlainText().endsWith(QStringLiteral("Typed in the editor")));
    QVERIFY(l->RTFText().PlainText().startsWith(QStringLiteral("Team meeting")));
    QVERIFY(f.changes > 0);
}

void TestRichLabel::editorDialog()
{
    TRichTextLabelEditor editor;
    QCOMPARE(editor.windowTitle(), QStringLiteral("Rich Text Editor"));
    QCOMPARE(editor.HelpContext, 40013);
    QVERIFY(editor.windowFlags() & Qt::WindowMaximizeButtonHint);
    // The zoom buttons stand in the toolbar.
    QCOMPARE(editor.findChild<QToolButton *>("ZoomPlusButton")->parentWidget(), editor.WPToolBar1());
    QCOMPARE(editor.findChild<QToolButton *>("ZoomMinusButton")->toolTip(), QStringLiteral("Zoom Out"));
    QCOMPARE(editor.WPToolBar1()->Editor(), editor.WPRichText1());
    QCOMPARE(editor.WPToolBar1()->FontSizeBox()->itemText(0), QStringLiteral("6"));
    const struct {
        const char *control;
        QString text;
    } texts[] = {
        {"OKButton", DialogKit::OkHelpText},
        {"Cancelbutton", DialogKit::CancelHelpText},
        {"Helpbutton", DialogKit::HelpHelpText},
        {"WPRichText1", QStringLiteral("Enter your rich text here")},
        {"WPToolBar1", QStringLiteral("Change fonts and attributes with this toolbar, and also use the plus (+) "
                                      "and minus(-) buttons to zoom in and out.")},
    };
    editor.show();
    for (const auto &t : texts) {
        QWidget *control = editor.findChild<QWidget *>(t.control);
        QVERIFY2(control, t.control);
        QCOMPARE(editor.WhatsThis()->Text(QString::fromLatin1(t.control)), t.text);
        // The context menu's "What's this?" shows the control's popup.
        editor.OpenWhatsThisMenu(control, control->mapToGlobal(QPoint(2, 2)));
        editor.WhatsThisMenu()->actions().first()->trigger();
        QVERIFY(editor.WhatsThis()->CurrentPopup());
        QVERIFY(editor.WhatsThis()->CurrentPopup()->Text().startsWith(t.text));
        editor.WhatsThis()->CurrentPopup()->close();
        editor.WhatsThisMenu()->close();
    }
}

// The text of a new label is one short line at the top of a larger panel:
// a click anywhere in the panel must let the user type.
void TestRichLabel::clickBelowTheTextThenType()
{
    LabelForm f;
    TKPRichBaseLabel *l = f.add({10, 10, 250, 110}, QByteArray("{\\rtf1\\ansi Fair}"));
    TRichTextLabelEditor editor;
    l->PrepareEditor(editor);
    editor.show();
    editor.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&editor));
    QWidget *viewport = editor.WPRichText1()->View()->viewport();
    QTest::mouseClick(viewport, Qt::LeftButton, {}, QPoint(viewport->width() - 10, viewport->height() - 10));
    QWidget *typing = QApplication::focusWidget();
    QVERIFY(typing && editor.WPRichText1()->isAncestorOf(typing));
    QTest::keyClicks(typing, QStringLiteral(" today"));
    QTest::keyClick(typing, Qt::Key_Return);
    QVERIFY(editor.isVisible()); // Return went into the text, not to OK
    QTest::keyClicks(typing, QStringLiteral("and tomorrow"));
    QCOMPARE(editor.WPRichText1()->GetRtfText().PlainText(), QStringLiteral("Fair today\nand tomorrow"));
}

void TestRichLabel::streamRoundTripAndClipboard()
{
    LabelForm f;
    TKPRichBaseLabel *l = f.add({30, 40, 230, 90});
    l->SetBorderStyle(bsNone);
    l->SetTransparent(false);
    l->SetBGColor(RGBColor(10, 20, 30));
    const QByteArray bytes = TKLabelObjectFiler::ObjectsToBytes({l});
    QVERIFY(bytes.contains(formattedText()));
    QVERIFY(bytes.contains("RTFText.Data"));
    TKLabelObjectFiler filer;
    filer.LoadObjectsFromBytes(&f.form, f.panel, bytes, false);
    auto *copy = qobject_cast<TKPRichBaseLabel *>(filer.ReadObjects().value(0));
    QVERIFY(copy);
    QCOMPARE(copy->Master(), f.master);
    QCOMPARE(copy->RTFText(), l->RTFText());
    QCOMPARE(copy->BorderStyle(), bsNone);
    QVERIFY(!copy->Transparent());
    QCOMPARE(copy->BGColor(), RGBColor(10, 20, 30));
    copy->setObjectName(l->objectName());
    QCOMPARE(TKLabelObjectFiler::ObjectsToBytes({copy}), bytes);
    QCOMPARE(painted(copy), painted(l));

    // An empty label stores no text at all.
    TKPRichBaseLabel *empty = f.add({10, 10, 50, 30}, QByteArray());
    QVERIFY(!TKLabelObjectFiler::ObjectsToBytes({empty}).contains("RTFText"));

    // Through the object clipboard.
    ObjectMenuItem(l, "Copy")->trigger();
    const int before = f.panel->ObjectCount();
    f.panel->SelectionCommand(2);
    QCOMPARE(f.panel->ObjectCount(), before + 1);
    auto *pasted = qobject_cast<TKPRichBaseLabel *>(f.panel->Object(before));
    QVERIFY(pasted);
    QCOMPARE(pasted->RTFText(), l->RTFText());
    QVERIFY(pasted->EditHandler);
}

void TestRichLabel::printsIntoItsInchRectangle()
{
    LabelForm f;
    TKPRichBaseLabel *l = f.add({96, 192, 96 + 96, 192 + 48});
    QImage tiny(8, 8, QImage::Format_RGB32);
    TRecordingReport report(tiny, 600);
    l->PrintObject(report, 0.5, 0.25);
    QCOMPARE(report.Log, QStringList{"StretchDraw 1.5000 2.2500 2.5000 2.7500"});
    // The printed picture holds the frame and the text.
    QImage paper(96 * 3, 96 * 3, QImage::Format_RGB32);
    paper.fill(Qt::white);
    {
        auto onPaper = TBaseReport::OnImage(paper, 96);
        l->PrintObject(*onPaper, -0.5, -1.5);
    }
    const QImage box = paper.copy(48, 48, 96, 48);
    QCOMPARE(box.pixel(0, 20), qRgb(0, 0, 0));
    int inked = 0;
    for (int y = 2; y < 46; ++y)
        for (int x = 2; x < 94; ++x)
            inked += qGray(box.pixel(x, y)) < 128;
    QVERIFY(inked > 40);
}

void TestRichLabel::drawingToolOpensTheEditor()
{
    QWidget form;
    TWPRichText *master = MakeMasterRichText(&form);
    auto *holder = new QWidget(&form);
    auto *page = new TCalendarPanel32(holder);
    page->resize(600, 500);
    EditorAnswer answer;
    answer.result = DialogKit::mrCancel;
    page->SetPanelState(psRichLabel);
    page->CreateObjectInRect({100, 100, 300, 140});
    QCOMPARE(answer.runs, 1);
    QCOMPARE(answer.panelWidth, 201);
    QCOMPARE(page->PanelState(), psPointing);
    auto *l = qobject_cast<TKPRichBaseLabel *>(page->Object(0));
    QVERIFY(l);
    QCOMPARE(l->Master(), master);
    QVERIFY(!l->Transparent());
    QCOMPARE(l->BorderStyle(), bsSingle);
    QVERIFY(l->RTFText().IsEmpty());
}

void TestRichLabel::keptLookIsTheDrawing_data()
{
    QTest::addColumn<bool>("transparent");
    QTest::addColumn<int>("border");
    QTest::addColumn<float>("zoom");
    QTest::newRow("transparent") << true << int(bsNone) << 1.0f;
    QTest::newRow("transparent, framed") << true << int(bsSingle) << 1.0f;
    QTest::newRow("opaque") << false << int(bsNone) << 1.0f;
    QTest::newRow("opaque, framed") << false << int(bsSingle) << 1.0f;
    QTest::newRow("opaque at 70 %") << false << int(bsNone) << 0.701f;
}

void TestRichLabel::keptLookIsTheDrawing()
{
    // Painted again and again, the label shows exactly what drawing it
    // straight onto the page shows. Letters blend into the page's own
    // pixels otherwise than into a transparent picture: a transparent
    // label is drawn afresh each time.
    QFETCH(bool, transparent);
    QFETCH(int, border);
    QFETCH(float, zoom);
    LabelForm f;
    f.panel->SetZoom(zoom);
    TKPRichBaseLabel *l = f.add({10, 10, 200, 130});
    l->SetTransparent(transparent);
    l->SetBGColor(TColor(0xB0D0E8));
    l->SetBorderStyle(TBorderStyle(border));
    for (QImage::Format format : {QImage::Format_RGB32, QImage::Format_ARGB32_Premultiplied}) {
        const QImage direct = drawnOnPattern(*l, format);
        QCOMPARE(paintedOnPattern(*l, format), direct);
        QCOMPARE(paintedOnPattern(*l, format), direct);
    }
    QCOMPARE(l->LookBuilds(), transparent ? 0 : 1);
}

void TestRichLabel::keptLookShowsEveryChange()
{
    // Each change, made after a paint, shows at the next paint as drawing
    // a label made with it straight onto the page shows it; a label painted
    // in between through the same master changes nothing. The label is
    // opaque, so that the paint before the change is kept.
    struct Change {
        const char *what;
        std::function<void(TKPRichBaseLabel &)> make;
    };
    const Change changes[] = {
        {"text", [](TKPRichBaseLabel &l) { l.SetRTFText(TWPRTFTextIo(QByteArray("{\\rtf1\\ansi Other words\\par }"))); }},
        {"transparent", [](TKPRichBaseLabel &l) { l.SetTransparent(true); }},
        {"background colour", [](TKPRichBaseLabel &l) { l.SetBGColor(clYellow); }},
        {"border", [](TKPRichBaseLabel &l) { l.SetBorderStyle(bsSingle); }},
        {"width", [](TKPRichBaseLabel &l) { l.SetWidth(120); }},
        {"height", [](TKPRichBaseLabel &l) { l.SetHeight(50); }},
        {"zoom", [](TKPRichBaseLabel &l) { l.SetObjectZoom(0.701f); }},
    };
    LabelForm f;
    for (const Change &c : changes) {
        TKPRichBaseLabel *l = f.add({10, 10, 200, 130});
        l->SetBorderStyle(bsNone);
        l->SetTransparent(false);
        l->SetBGColor(TColor(0xB0D0E8));
        const QImage before = paintedOnPattern(*l);
        TKPRichBaseLabel *other = f.add({10, 140, 200, 260}, QByteArray("{\\rtf1\\ansi In between\\par }"));
        paintedOnPattern(*other);
        c.make(*l);
        const QImage after = paintedOnPattern(*l);
        TKPRichBaseLabel *direct = f.add({10, 10, 200, 130});
        direct->SetBorderStyle(bsNone);
        direct->SetTransparent(false);
        direct->SetBGColor(TColor(0xB0D0E8));
        c.make(*direct);
        direct->SetBounds(l->Left(), l->Top(), l->Width(), l->Height());
        QVERIFY2(after != before, c.what);
        QVERIFY2(after == drawnOnPattern(*direct), c.what);
        QVERIFY2(l->LookBuilds() == (l->Transparent() ? 1 : 2), c.what);
        delete l;
        delete other;
        delete direct;
    }
}

DW_TEST_MAIN(TestRichLabel)
#include "test_rich_label.moc"
