// The numbered names new page objects take ("Special1", "Component0"):
// the first number no component of the owner holds, however the owner's
// children came, went or were renamed since the last object was named.

#include "testsupport.h"

#include "calendar/Calfiles.h"
#include "calendar/Calpanel32.h"
#include "framework/ComponentNames.h"
#include "framework/KGraphc.h"

#include <QWidget>

namespace {

class TNamedBox : public TKGraphicControl {
public:
    explicit TNamedBox(QObject *owner = nullptr) : TKGraphicControl(owner) {}
    static const TTypeInfo &StaticTypeInfo()
    {
        static const TTypeInfo info =
            TClassBuilder<TNamedBox>(QStringLiteral("TNamedBox"))
                .Inherits<TKGraphicControl>(TKGraphicControl::StaticTypeInfo())
                .Build();
        return info;
    }
};

// One owner and a script of what happens to its children between two
// questions. Steps: "+Name" a new child object, "+w:Name" a new child
// widget, "-Name" deletes that child, "Old>New" renames it, "^Name" moves
// it to another owner, "?" asks (so the index exists from then on).
struct Owner {
    QWidget window;
    QObject elsewhere;
    QString ask(const QString &prefix, int first)
    {
        return TComponentNames::Of(&window).FirstFree(prefix, first, 1000);
    }
    QObject *child(const QString &name)
    {
        return window.findChild<QObject *>(name, Qt::FindDirectChildrenOnly);
    }
    void run(const QStringList &steps, const QString &prefix, int first)
    {
        for (const QString &s : steps) {
            if (s == QLatin1String("?")) {
                ask(prefix, first);
            } else if (s.startsWith(QLatin1String("+w:"))) {
                (new QWidget(&window))->setObjectName(s.mid(3));
            } else if (s.startsWith(QLatin1Char('+'))) {
                (new QObject(&window))->setObjectName(s.mid(1));
            } else if (s.startsWith(QLatin1Char('-'))) {
                delete child(s.mid(1));
            } else if (s.startsWith(QLatin1Char('^'))) {
                child(s.mid(1))->setParent(&elsewhere);
            } else {
                const QStringList names = s.split(QLatin1Char('>'));
                child(names[0])->setObjectName(names[1]);
            }
        }
    }
};

} // namespace

class TestObjectNames : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { RegisterClass<TNamedBox>(TNamedBox::StaticTypeInfo()); }
    void firstFreeNumber_data();
    void firstFreeNumber();
    void allNumbersTaken();
    void documentObjectsAfterThoseOfTheOwner();
    void addedObjectsNumberedInTurn();
};

void TestObjectNames::firstFreeNumber_data()
{
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QString>("prefix");
    QTest::addColumn<int>("first");
    QTest::addColumn<QString>("expected");
    QTest::newRow("nothing yet") << QStringList{} << "Special" << 1 << "Special1";
    QTest::newRow("component counts from 0") << QStringList{} << "Component" << 0 << "Component0";
    QTest::newRow("gap is filled")
        << QStringList{"+Special1", "+Special3"} << "Special" << 1 << "Special2";
    QTest::newRow("other names do not count")
        << QStringList{"+Special07", "+special1", "+Special1x", "+XSpecial1", "+Component1"}
        << "Special" << 1 << "Special1";
    QTest::newRow("child made after the first question")
        << QStringList{"?", "+Special1", "+w:Special2"} << "Special" << 1 << "Special3";
    QTest::newRow("deleted child frees its number")
        << QStringList{"+Special1", "+Special2", "+Special3", "?", "-Special2"} << "Special" << 1
        << "Special2";
    QTest::newRow("deleted widget frees its number")
        << QStringList{"+w:Special1", "?", "-Special1"} << "Special" << 1 << "Special1";
    QTest::newRow("renamed away frees, renamed to takes")
        << QStringList{"+Special1", "+Other", "?", "Special1>Free", "Other>Special2"}
        << "Special" << 1 << "Special1";
    QTest::newRow("rename onto a taken name, then one leaves")
        << QStringList{"+Special1", "+Special2", "?", "Special2>Special1", "-Special1"}
        << "Special" << 1 << "Special2";
    QTest::newRow("moved to another owner")
        << QStringList{"+Special1", "+Special2", "?", "^Special1"} << "Special" << 1 << "Special1";
    QTest::newRow("named after it came") << QStringList{"?", "+", ">Component0"}
                                         << "Component" << 0 << "Component1";
}

void TestObjectNames::firstFreeNumber()
{
    QFETCH(QStringList, steps);
    QFETCH(QString, prefix);
    QFETCH(int, first);
    QFETCH(QString, expected);
    Owner o;
    o.run(steps, prefix, first);
    QCOMPARE(o.ask(prefix, first), expected);
    // The same answer as asking every child about every number.
    QString slow;
    for (int n = first; n <= 1000 && slow.isEmpty(); ++n)
        if (!o.child(prefix + QString::number(n)))
            slow = prefix + QString::number(n);
    QCOMPARE(o.ask(prefix, first), slow);
}

void TestObjectNames::allNumbersTaken()
{
    Owner o;
    for (int n = 0; n <= 1000; ++n)
        (new QObject(&o.window))->setObjectName(QStringLiteral("Component%1").arg(n));
    QCOMPARE(o.ask(QStringLiteral("Component"), 0), QString());
    // A page object read now keeps the name it was stored with.
    QByteArray objects;
    {
        TWriter w(objects);
        TNamedBox box;
        box.setObjectName(QStringLiteral("Special1"));
        w.AppendRootComponent(box);
    }
    QByteArray doc;
    {
        TCalendarPanel32 source;
        doc = CalendarDocumentBytes(source.Document());
        // Swap the empty object list of the document for ours.
        doc.chop(2);
        doc += char(0x01) + objects + char(0x00);
    }
    auto *page = new TCalendarPanel32(&o.window);
    ReadCalendarDocument(page->Document(), doc, &o.window);
    QCOMPARE(page->ObjectCount(), 1);
    QCOMPARE(page->Object(0)->objectName(), QStringLiteral("Special1"));
    // One leaves: the next object takes its number.
    delete o.child(QStringLiteral("Component500"));
    QCOMPARE(o.ask(QStringLiteral("Component"), 0), QStringLiteral("Component500"));
}

void TestObjectNames::documentObjectsAfterThoseOfTheOwner()
{
    // A page already holding Component0..2 (its own objects) reads a
    // document of three more: they take 3, 4 and 5, whatever they were
    // called when stored; reading it again onto the same owner goes on.
    QWidget window;
    auto *page = new TCalendarPanel32(&window);
    for (int k = 0; k < 3; ++k) {
        auto *box = new TNamedBox(&window);
        page->AddObject(box, {10, 10, 40, 40});
        box->setObjectName(QStringLiteral("Component%1").arg(k));
    }
    const QByteArray doc = CalendarDocumentBytes(page->Document());
    ReadCalendarDocument(page->Document(), doc, &window);
    QStringList names;
    for (int i = 0; i < page->ObjectCount(); ++i)
        names << page->Object(i)->objectName();
    QCOMPARE(names, (QStringList{"Component0", "Component1", "Component2", "Component3",
                                 "Component4", "Component5"}));
    delete window.findChild<QObject *>(QStringLiteral("Component1"));
    ReadCalendarDocument(page->Document(), doc, &window);
    QCOMPARE(page->Object(page->ObjectCount() - 3)->objectName(), QStringLiteral("Component1"));
    QCOMPARE(page->Object(page->ObjectCount() - 1)->objectName(), QStringLiteral("Component7"));
}

void TestObjectNames::addedObjectsNumberedInTurn()
{
    QWidget window;
    auto *page = new TCalendarPanel32(&window);
    (new QObject(&window))->setObjectName(QStringLiteral("Special2"));
    QStringList names;
    for (int k = 0; k < 3; ++k) {
        auto *box = new TNamedBox(&window);
        page->AddObject(box, {10, 10, 40, 40});
        names << box->objectName();
    }
    QCOMPARE(names, (QStringList{"Special1", "Special3", "Special4"}));
}

DW_TEST_MAIN(TestObjectNames)
#include "test_object_names.moc"
