// The quick-tips window as a user pages through it: five topics a page,
// "Previous" and "More", a topic's text on the short or the long page,
// "Back  " and "Close", its place beside the main window, and the stored
// topics.

#include "testsupport.h"

#include "app/AsstOrb.h"
#include "app/AsstOrbForm.h"
#include "app/Camain.h"
#include "framework/ComponentStream.h"
#include "framework/Graphp.h"
#include "framework/Wispbtn.h"
#include "platform/AppDir.h"
#include "platform/Help.h"
#include "ui_AsstOrbForm.h"

#include <QDir>
#include <QLabel>
#include <QPlainTextEdit>
#include <QScreen>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QToolButton>

class TestQuickTips : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;
private slots:
    void initTestCase();
    void cleanupTestCase() { SetAppDir(QString()); }
    void twelveTopicsOnThreePages();
    void pageCounts_data();
    void pageCounts();
    void topicTextPages();
    void placedBesideOwner_data();
    void placedBesideOwner();
    void topicsStream();
    void tipsButtonOfMainWindow();
};

namespace {

// The main window's topic titles, in order (the last two end in blanks).
const char *const kTitles[] = {
    "How do I create a new calendar?",
    "How to I change the look (layout) of an existing calendar ?",
    "How do I type entries into the calendar?",
    "How do I change the text attributes for the date cell text (i.e. font, color, etc)?",
    "Can I put graphics into the calendar date cells along with text?",
    "How do I use the icons in the floating Icons window?",
    "How do I add freeform graphic items to the calendar?",
    "How do I change a freeform drawing object's properties?",
    "How do I change the font for a freeform drawing object?",
    "How do I change the color of a freeform drawing object?",
    "How do I move a freeform drawing object?                    ",
    "How do I resize a freeform drawing object?                  ",
};

QString title(int topic) { return QString::fromLatin1(kTitles[topic - 1]); }

struct Tips {
    QWidget owner;
    TAssistantOrb orb{&owner};
    explicit Tips(int topics = -1)
    {
        owner.setGeometry(100, 50, 300, 200);
        if (topics < 0) {
            TAssistantOrb::AddStandardTopics(orb);
        } else {
            for (int i = 1; i <= topics; ++i) {
                orb.TopicTitles << QStringLiteral("Topic %1").arg(i);
                orb.TopicTexts << QStringLiteral("Text %1").arg(i);
            }
        }
        orb.Execute();
    }
    TAssistantOrbForm &w() const { return *orb.Window(); }
    Ui::TAssistantOrbForm &ui() const { return *w().Form(); }
    TWispButton *wb(int k) const { return w().TopicButton(k); }
    void click(TWispButton *b) const { QTest::mouseClick(b, Qt::LeftButton, {}, QPoint(5, 5)); }
    // Captions of the buttons that are shown and enabled (a button shown
    // but disabled, or the reverse, is listed as such).
    QStringList liveTopics() const
    {
        QStringList live;
        for (int k = 1; k <= 5; ++k) {
            if (wb(k)->Showing() != wb(k)->Enabled())
                live << QStringLiteral("half-shown WB%1").arg(k);
            else if (wb(k)->Showing())
                live << wb(k)->Caption();
        }
        return live;
    }
};

} // namespace

void TestQuickTips::initTestCase()
{
    // The help pages beside the program, for the "See also" buttons.
    QVERIFY(QFile::link(QDir(dwTestData(QStringLiteral("../../help"))).absolutePath(),
                        m_dir.filePath(QStringLiteral("help"))));
    SetAppDir(m_dir.path());
}

void TestQuickTips::twelveTopicsOnThreePages()
{
    Tips t;
    QVERIFY(t.w().isVisible());
    QCOMPARE(t.ui().TitleBar->Caption(), QStringLiteral("Quick Tips"));
    QCOMPARE(t.w().Page(), 0);
    QCOMPARE(t.w().PageCount, 3);

    // Page 1: topics 1-5, "More", no "Previous".
    QCOMPARE(t.liveTopics(), (QStringList{title(1), title(2), title(3), title(4), title(5)}));
    QVERIFY(t.ui().WBNext->isVisible());
    QVERIFY(!t.ui().WBPrev->isVisible());
    QCOMPARE(t.ui().WBNext->Caption(), QStringLiteral("More"));
    QCOMPARE(t.ui().WBPrev->Caption(), QStringLiteral("Previous"));

    t.click(t.ui().WBNext);
    QCOMPARE(t.liveTopics(), (QStringList{title(6), title(7), title(8), title(9), title(10)}));
    QVERIFY(t.ui().WBNext->isVisible());
    QVERIFY(t.ui().WBPrev->isVisible());

    // Page 3: topics 11 and 12; the other three buttons are hidden,
    // disabled, and keep the captions they had.
    t.click(t.ui().WBNext);
    QCOMPARE(t.liveTopics(), (QStringList{title(11), title(12)}));
    QCOMPARE(t.wb(3)->Caption(), title(8));
    QVERIFY(!t.ui().WBNext->isVisible());
    QVERIFY(t.ui().WBPrev->isVisible());
    QCOMPARE(t.wb(1)->Tag, 10);
    QCOMPARE(t.wb(2)->Tag, 11);
    // A hidden button takes no click.
    t.click(t.wb(3));
    QCOMPARE(t.w().Page(), 0);

    t.click(t.ui().WBPrev);
    QCOMPARE(t.liveTopics(), (QStringList{title(6), title(7), title(8), title(9), title(10)}));

    // Close only hides the window; the next Tips starts again at page 1.
    t.click(t.ui().WispButton1);
    QVERIFY(!t.w().isVisible());
    TAssistantOrbForm *window = &t.w();
    t.orb.Execute();
    QCOMPARE(&t.w(), window);
    QVERIFY(t.w().isVisible());
    QCOMPARE(t.w().CurrentPage, 1);
    QCOMPARE(t.liveTopics().first(), title(1));
}

void TestQuickTips::pageCounts_data()
{
    QTest::addColumn<int>("topics");
    QTest::addColumn<int>("pages");
    QTest::addColumn<int>("onLastPage");
    QTest::newRow("none") << 0 << 0 << 0;
    QTest::newRow("one") << 1 << 1 << 1;
    QTest::newRow("five") << 5 << 1 << 5;
    QTest::newRow("six") << 6 << 2 << 1;
    QTest::newRow("ten") << 10 << 2 << 5;
}

void TestQuickTips::pageCounts()
{
    QFETCH(int, topics);
    QFETCH(int, pages);
    QFETCH(int, onLastPage);
    Tips t(topics);
    QCOMPARE(t.w().PageCount, pages);
    for (int p = 1; p < pages; ++p) {
        QCOMPARE(t.liveTopics().size(), 5);
        QVERIFY(t.ui().WBNext->isVisible());
        t.click(t.ui().WBNext);
    }
    // The last page: its topics and no "More".
    QCOMPARE(t.liveTopics().size(), onLastPage);
    QVERIFY(!t.ui().WBNext->isVisible());
    QCOMPARE(t.ui().WBPrev->isVisible(), pages > 1);
    if (onLastPage > 0)
        QCOMPARE(t.liveTopics().last(), QStringLiteral("Topic %1").arg(topics));
}

void TestQuickTips::topicTextPages()
{
    Tips t;
    QVERIFY(!t.ui().Backbutton->isVisible());
    QCOMPARE(t.ui().Backbutton->Caption(), QStringLiteral("Back  "));

    // Topic 8 is short: the label page, its title above it.
    t.click(t.ui().WBNext);
    t.click(t.wb(3));
    QCOMPARE(t.w().Page(), 1);
    QCOMPARE(t.ui().LabelPageCaption->text(), title(8));
    QCOMPARE(t.ui().LabelPageLabel->text(),
             QStringLiteral("To change an object's properties, click on it using the RIGHT MOUSE "
                            "BUTTON. \n\nA properties menu will appear. \n\nSelect the property you "
                            "wish to change from the properties menu."));
    QVERIFY(t.ui().Backbutton->isVisible());
    t.click(t.ui().Backbutton);
    QCOMPARE(t.w().Page(), 0);
    QVERIFY(!t.ui().Backbutton->isVisible());

    // Topic 7 is long: the memo page, which scrolls.
    t.click(t.wb(2));
    QCOMPARE(t.w().Page(), 2);
    QCOMPARE(t.ui().MemoPageCaption->text(), title(7));
    QVERIFY(t.ui().MemoPageMemo->toPlainText().startsWith(
        QStringLiteral("From the Toolbar just below the main menu, select the desired drawing tool")));
    QVERIFY(t.ui().MemoPageMemo->isReadOnly());
    QTRY_VERIFY(t.ui().MemoPageMemo->verticalScrollBar()->maximum() > 0);
    QVERIFY(t.ui().Backbutton->isVisible());

    // "See also" opens the help page of the tips.
    QList<QUrl> opened;
    SetHelpOpener([&](const QUrl &url) {
        opened << url;
        return true;
    });
    t.click(t.ui().WispButton4);
    t.click(t.ui().Backbutton);
    t.click(t.ui().WispButton2);
    SetHelpOpener({});
    QCOMPARE(opened.size(), 2);
    QCOMPARE(opened.first().fileName(), QStringLiteral("911.html"));
    QCOMPARE(opened.last().fileName(), QStringLiteral("911.html"));
}

void TestQuickTips::placedBesideOwner_data()
{
    QTest::addColumn<bool>("nearRight");
    QTest::addColumn<bool>("nearBottom");
    QTest::newRow("room") << false << false;
    QTest::newRow("right edge") << true << false;
    QTest::newRow("bottom edge") << false << true;
    QTest::newRow("both") << true << true;
}

void TestQuickTips::placedBesideOwner()
{
    QFETCH(bool, nearRight);
    QFETCH(bool, nearBottom);
    const QSize screen = QGuiApplication::primaryScreen()->geometry().size();
    // A 300 x 200 owner at (100, 50); near an edge, its right edge lies 40 px
    // inside the screen or its top 50 px above the screen's bottom.
    QRect owner(100, 50, 300, 200);
    if (nearRight)
        owner.moveLeft(screen.width() - 340);
    if (nearBottom)
        owner.moveTop(screen.height() - 50);
    Tips t;
    t.owner.setGeometry(owner);
    t.orb.Execute();
    const QRect w = t.w().geometry();
    QCOMPARE(w.size(), QSize(228, 372));
    // Left: over the owner's outer right edge (its frame included) by half
    // the window's width.
    const QRect frame = t.owner.frameGeometry();
    QCOMPARE(w.left(), nearRight ? screen.width() - 228 : frame.left() + frame.width() - 114);
    QCOMPARE(w.top(), nearBottom ? screen.height() - 372 : owner.top());
    QVERIFY(QRect(QPoint(0, 0), screen).contains(w));
}

void TestQuickTips::topicsStream()
{
    const TTypeInfo &info = TAssistantOrb::StaticTypeInfo();
    auto write = [&](const TAssistantOrb &orb) {
        QByteArray bytes;
        TWriter w(bytes);
        w.AppendProperties(&orb, info);
        w.AppendListEnd();
        return bytes;
    };
    auto str = [](const char *s) { return QByteArray(1, '\x06') + char(strlen(s)) + s; };

    // No topics: nothing of them is written.
    TAssistantOrb empty;
    QVERIFY(!write(empty).contains("Topics"));

    // Three topics: list begin, the Integer 2, the titles, the texts, list end.
    TAssistantOrb three;
    three.TopicTitles = {QStringLiteral("A"), QStringLiteral("Bb"), QStringLiteral("C")};
    three.TopicTexts = {QStringLiteral("one"), QStringLiteral("two\r\n"), QStringLiteral("")};
    const QByteArray bytes = write(three);
    const QByteArray topics = QByteArray("\x06Topics\x01\x02\x02", 10) + str("A") + str("Bb") + str("C")
                              + str("one") + str("two\r\n") + QByteArray("\x06\x00", 2)
                              + QByteArray(1, '\0');
    QVERIFY2(bytes.endsWith(topics + QByteArray(1, '\0')), bytes.toHex(' ').constData());

    // Read back into a component that had topics of its own: they go.
    TAssistantOrb back;
    back.TopicTitles = {QStringLiteral("old")};
    back.TopicTexts = {QStringLiteral("old text")};
    TReader r(bytes);
    r.TakeProperties(&back, info, QStringLiteral("AssistantOrb1"));
    QCOMPARE(back.TopicTitles, three.TopicTitles);
    QCOMPARE(back.TopicTexts, three.TopicTexts);
    QCOMPARE(back.Caption, QStringLiteral("Quick Tips"));

    // A count below 0 reads no strings; a count beyond the bytes is the
    // stream's read error, not a hang or a huge list.
    for (const QByteArray &count : {QByteArray("\x02\xFB", 2), QByteArray("\x04\xFF\xFF\xFF\x7F", 5)}) {
        const QByteArray stored = QByteArray("\x06Topics\x01", 8) + count + QByteArray("\x00\x00", 2);
        TAssistantOrb orb;
        orb.TopicTitles = {QStringLiteral("old")};
        TReader in(stored);
        if (count.size() == 2) {
            in.TakeProperties(&orb, info, QStringLiteral("AssistantOrb1"));
            QVERIFY(orb.TopicTitles.isEmpty());
        } else {
            QVERIFY_THROWS_EXCEPTION(EStreamError,
                                     in.TakeProperties(&orb, info, QStringLiteral("AssistantOrb1")));
        }
    }
}

void TestQuickTips::tipsButtonOfMainWindow()
{
    TCalendarMain w;
    w.show();
    w.FormActivate();
    auto *tips = w.findChild<QToolButton *>(QStringLiteral("Assistantbutton"));
    QVERIFY(tips->isEnabled());
    QCOMPARE(w.AssistantOrb1()->objectName(), QStringLiteral("AssistantOrb1"));
    QCOMPARE(w.AssistantOrb1()->Toggle, 13623572);
    tips->click();
    TAssistantOrbForm *window = w.AssistantOrb1()->Window();
    QVERIFY(window && window->isVisible());
    QCOMPARE(window->TopicCount, 12);
    QCOMPARE(window->Form()->TitleBar->Caption(), QStringLiteral("Quick Tips"));
    // It straddles the main window's right edge.
    QCOMPARE(window->x(), std::min(w.frameGeometry().right() + 1 - 114,
                                   QGuiApplication::primaryScreen()->geometry().width() - 228));
}

DW_TEST_MAIN(TestQuickTips)
#include "test_quick_tips.moc"
