// What of the 3D text label marks the document modified, its bounds, and
// the label in component streams, documents and the object clipboard.

#include "label_fixture.h"

#include "calendar/Calpanel32.h"
#include "framework/Kfiler.h"

namespace {

// One length byte followed by the characters: "Left" becomes 04 and then the four letters. A
// single byte can hold a length of at most 255.
QByteArray shortString(const QByteArray &s)
{
    return char(s.size()) + s;
}

// A file that cannot be opened gives an empty array and no error of its own.
QByteArray readFile(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

// Most tests turn a label into bytes with streamOf and compare those, so a property that gets lost
// or altered shows without a check of its own. The bytes are read back directly, through a
// document file or by way of the object clipboard.
class TestLabelStream : public QObject {
    Q_OBJECT
    TLabelTestFolder m_folder;

private slots:
    void initTestCase() { m_folder.Start(); }
    void init() { m_folder.Reset(); }

    void everyUserChangeMarksTheDocument_data();
    void everyUserChangeMarksTheDocument();
    void boundsNeverBelowOnePixel_data();
    void boundsNeverBelowOnePixel();
    void defaultLabelWritesWhatItMust();
    void labelRoundTripsToTheSameBytes();
    void emptyCaptionSurvivesTheStream();
    void readLabelKeepsItsSavedSize();
    void documentWithLabelsReopens();
    void clipboardCopyPasteAndClone();
};

// ---------------------------------------------------------------------------
// Change notices and bounds

namespace {
using Change = std::function<void(TKPLabel &)>;

// Records the smallest size any bounds change of the label showed.
class TWatchedLabel : public TKPLabel {
public:
    using TKPLabel::TKPLabel;
    // Starts far above any size used here, so that the first bounds change always lowers it.
    int MinWidth = 1 << 30;
    int MinHeight = 1 << 30;
    void BoundsChanged() override
    {
        // Records the size at each notice and not just at the end. A size below one pixel that is
        // corrected a moment later is therefore still caught.
        MinWidth = std::min(MinWidth, Width());
        MinHeight = std::min(MinHeight, Height());
        TKPLabel::BoundsChanged();
    }
};
} // namespace

// Qt Test keeps column values in a QVariant, which can carry the std::function only once its type
// is declared. The macro has to stand at global scope.
Q_DECLARE_METATYPE(Change)

void TestLabelStream::everyUserChangeMarksTheDocument_data()
{
    QTest::addColumn<Change>("prepare");
    QTest::addColumn<Change>("change");
    // For rows whose change already differs from the state the test sets up.
    const Change nothing = [](TKPLabel &) {};
    QTest::newRow("shadow depth") << nothing << Change([](TKPLabel &l) { l.SetDepthShadow(2); });
    QTest::newRow("shadow direction") << nothing << Change([](TKPLabel &l) { l.SetDirectionShadow(sdLeft); });
    QTest::newRow("shadow colour") << nothing << Change([](TKPLabel &l) { l.SetColorShadow(clRed); });
    QTest::newRow("highlight depth") << nothing << Change([](TKPLabel &l) { l.SetDepthHighlight(2); });
    QTest::newRow("highlight direction") << nothing << Change([](TKPLabel &l) { l.SetDirectionHighlight(hdUp); });
    QTest::newRow("highlight colour") << nothing << Change([](TKPLabel &l) { l.SetColorHighlight(clRed); });
    // This turn leaves the size alone, so no change of bounds can stand in for the notice: the
    // angle itself has to give it. The same goes for 90 to 270 and for the menu row.
    QTest::newRow("0 to 180, no swap") << nothing << Change([](TKPLabel &l) { l.SetAngle(180); });
    QTest::newRow("90 to 270, no swap") << Change([](TKPLabel &l) { l.SetAngle(90); })
                                        << Change([](TKPLabel &l) { l.SetAngle(270); });
    QTest::newRow("0 to 90, swap") << nothing << Change([](TKPLabel &l) { l.SetAngle(90); });
    QTest::newRow("alignment") << nothing << Change([](TKPLabel &l) { l.SetAlignment(taRightJustify); });
    QTest::newRow("caption") << nothing << Change([](TKPLabel &l) { l.SetCaption(QStringLiteral("New")); });
    QTest::newRow("font colour") << nothing << Change([](TKPLabel &l) { l.Font().SetColor(clRed); });
    QTest::newRow("transparent") << nothing << Change([](TKPLabel &l) { l.SetTransparent(true); });
    QTest::newRow("back colour") << nothing << Change([](TKPLabel &l) { l.SetBackColor(clRed); });
    // Setting bsNone is a change only because the test gives the label a single border first. The
    // transparent row depends on the opaque start in the same way.
    QTest::newRow("border") << nothing << Change([](TKPLabel &l) { l.SetBorderStyle(bsNone); });
    QTest::newRow("rotation menu, no swap") << nothing << Change([](TKPLabel &l) { l.MenuItem(QStringLiteral("180 Degrees"))->trigger(); });
}

void TestLabelStream::everyUserChangeMarksTheDocument()
{
    QFETCH(Change, prepare);
    QFETCH(Change, change);
    Host h;
    TKPLabel *l = h.add({10, 10, 152, 43});
    l->SetTransparent(false);
    l->SetBorderStyle(bsSingle);
    prepare(*l);
    // Bytes and counter are taken after the preparation, so that its own notices and changes do
    // not count for the change under test.
    const QByteArray before = streamOf(*l);
    h.notices = 0;
    change(*l);
    // At least one, since a change that also alters the size may give notice more than once.
    QVERIFY(h.notices >= 1);
    QVERIFY(streamOf(*l) != before);
    // The same value again is no change.
    h.notices = 0;
    change(*l);
    QCOMPARE(h.notices, 0);
}

void TestLabelStream::boundsNeverBelowOnePixel_data()
{
    QTest::addColumn<Change>("change");
    // A negative depth turns the offset round, so the shadow would lie 5000 pixels above the face
    // and drag the computed height far below zero.
    QTest::newRow("shadow far up") << Change([](TKPLabel &l) {
        l.SetDirectionShadow(sdDown);
        l.SetDepthShadow(-5000);
    });
    QTest::newRow("highlight far down") << Change([](TKPLabel &l) {
        l.SetDirectionHighlight(hdUp);
        // The smallest int, written as a difference because 2147483648 alone does not fit an int.
        // Negating it does not fit either.
        l.SetDepthHighlight(-2147483647 - 1);
    });
    // Each depth alone is the largest int, so any plain int sum with the other depth or the text
    // size would overflow.
    QTest::newRow("huge depths") << Change([](TKPLabel &l) {
        l.SetDepthShadow(2147483647);
        l.SetDepthHighlight(2147483647);
    });
    QTest::newRow("turned, highlight far down") << Change([](TKPLabel &l) {
        l.SetAngle(90);
        l.SetDirectionHighlight(hdUp);
        l.SetDepthHighlight(-900);
    });
    QTest::newRow("font height 0") << Change([](TKPLabel &l) { l.Font().SetHeight(0); });
    // 1 point times 0.05 is far below one point, so the scaled font size comes close to zero.
    QTest::newRow("tiny font, tiny zoom") << Change([](TKPLabel &l) {
        l.Font().SetSize(1);
        l.SetObjectZoom(0.05f);
    });
}

void TestLabelStream::boundsNeverBelowOnePixel()
{
    QFETCH(Change, change);
    Host h;
    // Built by hand and not through the host's add, because the bounds must be watched from the
    // start by the subclass.
    auto *l = new TWatchedLabel(&h.window);
    l->Loaded();
    h.panel->AddObject(l, {10, 10, 152, 43});
    // Selected, so that the selection frame has to cope with each size the label passes through.
    h.panel->SelectionFrame()->AddToSelection(l);
    change(*l);
    render(*l);
    // Zero and negative sizes asked for directly, after the sizes that came from the layout.
    l->SetHeight(0);
    l->SetWidth(-7);
    render(*l);
    // Lets events posted by the changes above run before the sizes are judged.
    QCoreApplication::processEvents();
    QVERIFY(l->MinWidth >= 1);
    QVERIFY(l->MinHeight >= 1);
    QVERIFY(l->Width() >= 1 && l->Height() >= 1);
    const TRect frame = h.panel->SelectionFrame()->BoundsRect();
    QVERIFY(frame.Right > frame.Left && frame.Bottom > frame.Top);
}

// ---------------------------------------------------------------------------
// Streams

void TestLabelStream::defaultLabelWritesWhatItMust()
{
    TKPLabel l;
    l.setObjectName(QStringLiteral("Label1"));
    l.SetBounds(100, 50, 142, 33);
    // The whole stream is spelled out by hand: signature, class name, object name, then each
    // property as name, type byte and value. Alignment, angle, depths, directions and copy colours
    // do not appear, as they still have their defaults.
    QByteArray expected = "TPF0" + shortString("TKPLabel") + shortString("Label1");
    expected += shortString("Left") + QByteArray("\x02\x64", 2);
    expected += shortString("Top") + QByteArray("\x02\x32", 2);
    // 142 is above 127 and no longer fits a signed byte, so it takes type 3 and two bytes, low
    // byte first: 8E 00. The length is given to QByteArray because the zero byte would otherwise
    // end the text.
    expected += shortString("Width") + QByteArray("\x03\x8E\x00", 3);
    expected += shortString("Height") + QByteArray("\x02\x21", 2);
    expected += shortString("Locked") + '\x08' + shortString("Unselectable") + '\x08';
    expected += shortString("Caption") + '\x06' + shortString("Text");
    expected += shortString("Font.Color") + '\x07' + shortString("clBlack");
    // F3 is -13 as a signed byte. A negative height means the em: 10 points at 96 pixels to the
    // inch are 13.3, rounded to 13.
    expected += shortString("Font.Height") + QByteArray("\x02\xF3", 2);
    expected += shortString("Font.Name") + '\x06' + shortString("Arial");
    expected += shortString("Font.Style") + QByteArray("\x0B\x00", 2);
    expected += shortString("Transparent") + '\x09';
    expected += shortString("BackColor") + '\x07' + shortString("clWhite");
    expected += shortString("BorderStyle") + '\x07' + shortString("bsNone");
    // The first zero ends the property list, the second the empty list of child components.
    expected += QByteArray("\x00\x00", 2);
    QCOMPARE(streamOf(l), expected);
}

void TestLabelStream::labelRoundTripsToTheSameBytes()
{
    for (int angle : {0, 90, 180, 270}) {
        TKPLabel l;
        l.setObjectName(QStringLiteral("Component3"));
        l.SetBounds(17, 230, 60, 180);
        // Set before the turn, which resets it to left for 90, 180 and 270. The centred alignment
        // is thus streamed only by the round at angle 0.
        l.SetAlignment(taCenter);
        l.SetDepthHighlight(3);
        l.SetDepthShadow(5);
        l.SetDirectionHighlight(hdright);
        l.SetDirectionShadow(sdDownLeft);
        l.SetColorHighlight(0x123456);
        l.SetColorShadow(clRed);
        l.SetAngle(angle);
        // Accented letters and the euro sign check that text beyond plain ASCII comes back
        // unchanged.
        l.SetCaption(QStringLiteral("Fête 20 €"));
        l.Font().SetName(QStringLiteral("Times New Roman"));
        l.Font().SetSize(14);
        l.Font().SetStyle(fsBold | fsItalic);
        l.Font().SetColor(0x336699);
        l.SetTransparent(false);
        l.SetBackColor(0xABCDEF);
        l.SetBorderStyle(bsSingle);
        l.SetLocked(true);
        const QByteArray bytes = streamOf(l);
        // The spelling with the small r is part of the stored format. Renaming the enumerator
        // would change the files that are written.
        QVERIFY(bytes.contains(shortString("DirectionHighlight") + '\x07' + shortString("hdright")));
        TKPLabel back;
        TReader r(bytes);
        r.TakeRootComponent(back);
        QCOMPARE(back.Caption(), QStringLiteral("Fête 20 €"));
        QCOMPARE(back.Angle(), angle);
        QCOMPARE(back.DirectionHighlight(), hdright);
        QCOMPARE(back.Font().Name(), QStringLiteral("Times New Roman"));
        // Covers the properties not compared one by one above, as well as their order and
        // encoding.
        QCOMPARE(streamOf(back), bytes);
    }
}

void TestLabelStream::emptyCaptionSurvivesTheStream()
{
    TKPLabel l;
    l.SetCaption(QString());
    const QByteArray bytes = streamOf(l);
    // An empty caption has to be written as a string of length 0. If it were left out, reading
    // would keep the constructor's text, as the second half of this test shows.
    QVERIFY(bytes.contains(shortString("Caption") + QByteArray("\x06\x00", 2)));
    TKPLabel back;
    TReader r(bytes);
    r.TakeRootComponent(back);
    QCOMPARE(back.Caption(), QString());
    // A stream of the original kind, without the caption, gives the
    // constructor's text, as it always did.
    QByteArray without = bytes;
    without.replace(shortString("Caption") + QByteArray("\x06\x00", 2), QByteArray());
    TKPLabel old;
    TReader r2(without);
    r2.TakeRootComponent(old);
    QCOMPARE(old.Caption(), QStringLiteral("Text"));
}

void TestLabelStream::readLabelKeepsItsSavedSize()
{
    TKPLabel l;
    l.SetAngle(90);
    // Such a shape reveals whether reading the angle swaps the sides as a user's turn does: the
    // label would then come back as 40 x 60.
    l.SetBounds(5, 5, 60, 40); // resized wider than high after turning
    const QByteArray bytes = streamOf(l);
    Host h;
    TKLabelObjectFiler filer;
    QByteArray list;
    list += '\x01';
    list += bytes;
    list += '\x00';
    filer.LoadObjectsFromBytes(&h.window, h.panel, list, false);
    QCOMPARE(filer.ReadObjects().size(), 1);
    auto *read = qobject_cast<TKPLabel *>(filer.ReadObjects().first());
    QVERIFY(read);
    QCOMPARE(read->Angle(), 90);
    // The box must not be fitted to the text while loading either, so the size stays exactly as
    // saved.
    QCOMPARE(QSize(read->Width(), read->Height()), QSize(60, 40));
}

void TestLabelStream::documentWithLabelsReopens()
{
    QWidget window;
    auto *p = new TCalendarPanel32(&window);
    p->DeleteClipboardOnDestroy = false;
    for (int k = 0; k < 4; ++k) {
        auto *l = new TKPLabel(&window);
        l->Loaded();
        p->AddObject(l, {40 + 150 * k, 300, 180 + 150 * k, 333});
        l->setObjectName(QStringLiteral("Component%1").arg(k));
        // Depths 1 to 4 differ from label to label, so properties mixed up between objects would
        // be noticed below.
        give3D(*l, k + 1);
        l->SetCaption(QStringLiteral("Label %1").arg(k));
        l->SetAngle(90 * k);
    }
    const QString first = m_folder.dir.filePath(QStringLiteral("labels.dwf"));
    p->SaveToFile(first);
    const QByteArray bytes = readFile(first);

    QWidget window2;
    auto *q = new TCalendarPanel32(&window2);
    q->DeleteClipboardOnDestroy = false;
    // Loaded into a second panel with a window of its own, so nothing can be left over from the
    // first. The labels must belong to the window passed here.
    QVERIFY(q->LoadFromFile(first, &window2));
    QCOMPARE(q->ObjectCount(), 4);
    for (int k = 0; k < 4; ++k) {
        auto *l = qobject_cast<TKPLabel *>(q->Object(k));
        QVERIFY(l);
        QCOMPARE(l->Caption(), QStringLiteral("Label %1").arg(k));
        QCOMPARE(l->Angle(), 90 * k);
        QCOMPARE(l->DepthShadow(), k + 1);
        QCOMPARE(l->ColorShadow(), clRed);
        QCOMPARE(l->parent(), &window2);
    }
    const QString second = m_folder.dir.filePath(QStringLiteral("labels2.dwf"));
    q->SaveToFile(second);
    // Saving what was just loaded must give the same file byte for byte, including the parts that
    // the loop above does not look at.
    QCOMPARE(readFile(second), bytes);
}

void TestLabelStream::clipboardCopyPasteAndClone()
{
    Host h;
    TKPLabel *l = h.add({100, 80, 250, 113});
    l->setObjectName(QStringLiteral("Special1"));
    give3D(*l);
    l->SetCaption(QStringLiteral("Copy me"));
    l->SetAngle(180);
    // Everything but the name and the place.
    auto sameLabel = [l](TKGraphicControl *o) {
        // The cast gives null for an object of another kind, and the source itself must not pass
        // as its own copy.
        auto *c = qobject_cast<TKPLabel *>(o);
        if (!c || c == l)
            return false;
        const QString name = c->objectName();
        const TRect b = c->BoundsRect();
        c->setObjectName(l->objectName());
        // Name and position are borrowed from the source for the comparison, but the width and
        // height stay the copy's own, so a wrong size still makes the streams differ. Both are put
        // back afterwards, because later checks read them.
        c->SetBounds(l->Left(), l->Top(), c->Width(), c->Height());
        const bool same = streamOf(*c) == streamOf(*l);
        c->setObjectName(name);
        c->SetBounds(b.Left, b.Top, b.Right - b.Left, b.Bottom - b.Top);
        return same;
    };

    h.panel->SelectionFrame()->AddToSelection(l);
    h.panel->SelectionCommand(1);
    // Command 1 has to leave the clipboard file behind, and command 2 then adds a second object to
    // the panel.
    QVERIFY(QFile::exists(h.panel->ClipboardFileName()));
    h.panel->SelectionCommand(2);
    QCOMPARE(h.panel->ObjectCount(), 2);
    TKGraphicControl *pasted = h.panel->Object(1);
    // A pasted object lies 15 pixels right of and below the source: 100 + 15 = 115 and 80 + 15 =
    // 95. Its size is the source's current one, not the one it was added with.
    QCOMPARE(pasted->BoundsRect(), (TRect{115, 95, 115 + l->Width(), 95 + l->Height()}));
    QVERIFY(sameLabel(pasted));

    l->CloneObject();
    QCOMPARE(h.panel->ObjectCount(), 3);
    TKGraphicControl *clone = h.panel->Object(2);
    QCOMPARE(clone->Top(), l->Top() + 25);
    QVERIFY(sameLabel(clone));
    // The clone gets a name of its own and does not repeat "Special1", which would leave two
    // objects with one name in the panel.
    QVERIFY(clone->objectName().startsWith(QStringLiteral("Component")));
}

DW_TEST_MAIN(TestLabelStream)
#include "test_label_stream.moc"
