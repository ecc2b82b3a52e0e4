// The picture page object and its dialog: writers and menu commands with
// their change notices, mirroring on screen and paper, auto-size against
// stretch, the dialog's options and previews, stream round trips and the
// drawing tool.
#include "testsupport.h"
#include "calendar_testsupport.h"

#include "pageobject_fixture.h"

#include "calendar/Calpanel32.h"
#include "framework/KHandle.h"
#include "framework/Kbasepnl.h"
#include "framework/Kfiler.h"
#include "objects/Imager.h"
#include "objects/Kimage.h"
#include "objects/Kimageb.h"
#include "objects/PageObjects.h"
#include "platform/AppDir.h"
#include "platform/MessageBox.h"
#include "platform/Report.h"
#include "ui_Kimageb.h"

#include <QAction>
#include <QFile>
#include <QMenu>
#include <QPainter>
#include <QScrollArea>
#include <QTemporaryDir>
#include <QtEndian>

namespace {

// A 40 x 20 picture of four blocks: red, green on top; blue, yellow below.
QImage quadrants()
{
    QImage img(40, 20, QImage::Format_RGB32);
    QPainter p(&img);
    p.fillRect(0, 0, 20, 10, QColor(255, 0, 0));
    p.fillRect(20, 0, 20, 10, QColor(0, 255, 0));
    p.fillRect(0, 10, 20, 10, QColor(0, 0, 255));
    p.fillRect(20, 10, 20, 10, QColor(255, 255, 0));
    return img;
}

TPicture bitmapPicture(const QImage &image)
{
    TPicture p;
    p.SetBitmap(image);
    return p;
}

TPicture filePicture(const QString &file)
{
    TPicture p;
    p.LoadFromFile(file);
    return p;
}

void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// A bitmap header that claims 30000 x 30000 pixels of 24 bits.
QByteArray hugeBmpHeader()
{
    QByteArray b(54, '\0');
    b[0] = 'B';
    b[1] = 'M';
    qToLittleEndian<quint32>(54, b.data() + 10);
    qToLittleEndian<quint32>(40, b.data() + 14);
    qToLittleEndian<qint32>(30000, b.data() + 18);
    qToLittleEndian<qint32>(30000, b.data() + 22);
    qToLittleEndian<quint16>(1, b.data() + 26);
    qToLittleEndian<quint16>(24, b.data() + 28);
    return b;
}

// Property names of the first component of an object list.
QStringList storedNames(const QByteArray &bytes)
{
    TReader r(bytes);
    r.TakeListStart();
    for (int i = 0; i < 4; ++i)
        r.TakeByte(); // "TPF0"
    r.TakeShortString();
    r.TakeShortString();
    QStringList names;
    while (!r.AtListEnd()) {
        names << r.TakeShortString();
        r.SkipValue();
    }
    return names;
}

// A page panel in a window, counting change notices.
struct PageFixture {
    QWidget window;
    TKBasePanel *panel;
    int changes = 0;

    PageFixture()
    {
        window.resize(700, 500);
        panel = new TKBasePanel(&window);
        panel->setGeometry(0, 0, 680, 480);
        panel->LabelChangedEvent = [this] { ++changes; };
    }

    TKImage *add(const TRect &r, const TPicture &picture = TPicture())
    {
        auto *o = new TKImage(&window);
        o->Loaded();
        panel->AddObject(o, r);
        if (!picture.Empty())
            o->SetPicture(picture);
        changes = 0;
        return o;
    }
};

QImage painted(TKGraphicControl *o)
{
    return PaintedObject(o, qRgb(0, 0, 0));
}

// The colours at the centres of the four quarters of an image.
QList<QRgb> quarterColours(const QImage &img)
{
    const int w = img.width(), h = img.height();
    return {img.pixel(w / 4, h / 4), img.pixel(3 * w / 4, h / 4), img.pixel(w / 4, 3 * h / 4),
            img.pixel(3 * w / 4, 3 * h / 4)};
}

// Answers the picture dialog: picks a file (when given) and ends with the
// result; records the boxes' states it was opened with.
struct BrowserAnswer {
    QString folder, file;
    int result = DialogKit::mrOk;
    int runs = 0;
    bool openedStretch = false, openedAutoSize = false;

    BrowserAnswer()
    {
        TDialogRunner<TKImageBrowser>::Set([this](TKImageBrowser &b) {
            ++runs;
            openedStretch = b.StretchChecked();
            openedAutoSize = b.AutoSizeChecked();
            if (!folder.isEmpty())
                b.SetDirectory(folder);
            if (!file.isEmpty())
                b.SelectFile(file);
            return result;
        });
    }
    ~BrowserAnswer() { TDialogRunner<TKImageBrowser>::Set({}); }
};

} // namespace

class TestPictureObject : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;
    QString m_pictures;

    QString path(const QString &name) const { return m_pictures + QLatin1Char('/') + name; }

private slots:
    void initTestCase();
    void menuCommandsAndNotices_data();
    void menuCommandsAndNotices();
    void flipAndReverseOnlyForBitmaps_data();
    void flipAndReverseOnlyForBitmaps();
    void mirroredOnScreenAndPaper_data();
    void mirroredOnScreenAndPaper();
    void autoSizeSnapsStretchKeeps();
    void printsIntoItsInchRectangle();
    void onThePageAsOnPaper_data();
    void onThePageAsOnPaper();
    void selectionMarksOnlyAroundTheObject();
    void browserListsOnlyPictureFiles();
    void browserOptionRules();
    void browserPreview_data();
    void browserPreview();
    void loadImageFromDisk();
    void streamRoundTrip_data();
    void streamRoundTrip();
    void bothOptionsOffSurviveReopening();
    void damagedPictureDataIsAStreamError();
    void copyAndPasteKeepThePicture();
    void drawingToolOpensTheDialog();
};

void TestPictureObject::initTestCase()
{
    QVERIFY(m_dir.isValid());
    SetAppDir(m_dir.path());
    RegisterPageObjects();
    m_pictures = m_dir.filePath(QStringLiteral("pictures"));
    QDir().mkpath(m_pictures);
    // Written by Qt's own encoders, read by the program's readers.
    QImage photo(40, 30, QImage::Format_RGB32);
    photo.fill(qRgb(30, 120, 200));
    QVERIFY(quadrants().save(path("quad.bmp")));
    QVERIFY(photo.save(path("photo.JPG"), "JPG", 90));
    QImage tall(8, 20480, QImage::Format_RGB32);
    tall.fill(qRgb(200, 60, 30));
    QVERIFY(tall.save(path("tall.JPG"), "JPG", 90));
    QFile::copy(dwTestData("metafiles/drawing.wmf"), path("drawing.wmf"));
    QFile::copy(dwTestData("pictures/icon16.ico"), path("icon16.ico"));
    QFile::copy(dwTestData("pictures/pcx24.pcx"), path("pcx24.pcx"));
    writeFile(path("broken.bmp"), QByteArrayLiteral("BM\x10\0\0\0garbage, not a bitmap"));
    writeFile(path("broken.wmf"), QByteArray("this is no metafile at all"));
    writeFile(path("broken.jpg"), QByteArray("\xFF\xD8\xFF\xE0 truncated", 14));
    {
        // A real metafile cut off after its headers: no record survives.
        QFile wmf(dwTestData("metafiles/drawing.wmf"));
        QVERIFY(wmf.open(QIODevice::ReadOnly));
        writeFile(path("cut.wmf"), wmf.read(22 + 18));
    }
    writeFile(path("huge.bmp"), hugeBmpHeader());
    writeFile(path("notes.txt"), "text");
    writeFile(path("anim.gif"), "GIF89a");
}

void TestPictureObject::menuCommandsAndNotices_data()
{
    QTest::addColumn<QString>("caption");
    QTest::addColumn<bool>("border");
    QTest::addColumn<bool>("stretch");
    QTest::addColumn<bool>("autoSize");
    QTest::addColumn<bool>("flip");
    QTest::addColumn<bool>("reverse");
    // From a new object: no border, stretched, not mirrored.
    QTest::newRow("Border") << "Border" << true << true << false << false << false;
    QTest::newRow("Stretch to Fit") << "Stretch to Fit" << false << false << true << false << false;
    QTest::newRow("AutoSize") << "AutoSize" << false << false << true << false << false;
    QTest::newRow("Flip") << "Flip" << false << true << false << true << false;
    QTest::newRow("Reverse") << "Reverse" << false << true << false << false << true;
}

// Every command marks the document modified (Stretch to Fit included)
// and the menu shows the new state the next time it opens.
void TestPictureObject::menuCommandsAndNotices()
{
    QFETCH(QString, caption);
    QFETCH(bool, border);
    QFETCH(bool, stretch);
    QFETCH(bool, autoSize);
    QFETCH(bool, flip);
    QFETCH(bool, reverse);
    PageFixture f;
    TKImage *o = f.add({10, 10, 110, 60}, bitmapPicture(quadrants()));
    QAction *item = ObjectMenuItem(o, caption);
    QVERIFY(item);
    item->trigger();
    QVERIFY(f.changes > 0);
    QCOMPARE(o->BorderStyle() == bsSingle, border);
    QCOMPARE(o->Stretch(), stretch);
    QCOMPARE(o->AutoSize(), autoSize);
    QCOMPARE(o->Flip(), flip);
    QCOMPARE(o->Reverse(), reverse);
    o->UpdatePopupMenu();
    QCOMPARE(ObjectMenuItem(o, "Border")->isChecked(), border);
    QCOMPARE(ObjectMenuItem(o, "Stretch to Fit")->isChecked(), stretch);
    QCOMPARE(ObjectMenuItem(o, "AutoSize")->isChecked(), autoSize);
    QCOMPARE(ObjectMenuItem(o, "Flip")->isChecked(), flip);
    QCOMPARE(ObjectMenuItem(o, "Reverse")->isChecked(), reverse);
    // The same value again changes nothing.
    f.changes = 0;
    o->SetBorderStyle(o->BorderStyle());
    o->SetStretch(o->Stretch());
    o->SetFlip(o->Flip());
    QCOMPARE(f.changes, 0);
}

void TestPictureObject::flipAndReverseOnlyForBitmaps_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<bool>("enabled");
    QTest::newRow("bitmap") << "bmp" << true;
    QTest::newRow("metafile") << "wmf" << false;
    QTest::newRow("icon") << "ico" << false;
    QTest::newRow("no picture") << "" << false;
}

void TestPictureObject::flipAndReverseOnlyForBitmaps()
{
    QFETCH(QString, kind);
    QFETCH(bool, enabled);
    PageFixture f;
    TPicture picture;
    if (kind == "bmp")
        picture = filePicture(path("quad.bmp"));
    else if (kind == "wmf")
        picture = filePicture(path("drawing.wmf"));
    else if (kind == "ico")
        picture = filePicture(path("icon16.ico"));
    TKImage *o = f.add({10, 10, 60, 60}, picture);
    o->ObjectMenu();
    o->UpdatePopupMenu();
    QCOMPARE(ObjectMenuItem(o, "Flip")->isEnabled(), enabled);
    QCOMPARE(ObjectMenuItem(o, "Reverse")->isEnabled(), enabled);
    QVERIFY(ObjectMenuItem(o, "Border")->isEnabled());
    if (!enabled && !picture.Empty()) {
        // A mirrored metafile or icon is drawn as it is.
        const QImage plain = painted(o);
        o->SetFlip(true);
        o->SetReverse(true);
        QCOMPARE(painted(o), plain);
    }
}

void TestPictureObject::mirroredOnScreenAndPaper_data()
{
    QTest::addColumn<bool>("flip");
    QTest::addColumn<bool>("reverse");
    QTest::addColumn<QList<QRgb>>("expected");
    const QRgb r = qRgb(255, 0, 0), g = qRgb(0, 255, 0), b = qRgb(0, 0, 255), y = qRgb(255, 255, 0);
    QTest::newRow("plain") << false << false << QList<QRgb>{r, g, b, y};
    QTest::newRow("flip: rows reversed") << true << false << QList<QRgb>{b, y, r, g};
    QTest::newRow("reverse: columns reversed") << false << true << QList<QRgb>{g, r, y, b};
    QTest::newRow("both: turned by 180 degrees") << true << true << QList<QRgb>{y, b, g, r};
}

void TestPictureObject::mirroredOnScreenAndPaper()
{
    QFETCH(bool, flip);
    QFETCH(bool, reverse);
    QFETCH(QList<QRgb>, expected);
    PageFixture f;
    TKImage *o = f.add({96, 48, 96 + 40, 48 + 20}, bitmapPicture(quadrants()));
    o->SetFlip(flip);
    o->SetReverse(reverse);
    QCOMPARE(quarterColours(painted(o)), expected);
    // On paper at 192 dpi the object covers (2, 1)-(2.833, 1.417) inches.
    QImage paper(400, 300, QImage::Format_RGB32);
    paper.fill(Qt::white);
    {
        auto report = TBaseReport::OnImage(paper, 192);
        o->PrintObject(*report, 0, 0);
    }
    QCOMPARE(quarterColours(paper.copy(192, 96, 80, 40)), expected);
}

void TestPictureObject::autoSizeSnapsStretchKeeps()
{
    PageFixture f;
    f.panel->SetZoom(0.601f);
    TKImage *o = f.add({20, 20, 120, 120});
    QImage img(100, 50, QImage::Format_RGB32);
    img.fill(qRgb(128, 128, 128));
    o->SetPicture(bitmapPicture(img));
    QCOMPARE(o->Width(), 100); // stretched: the bounds stay
    ObjectMenuItem(o, "AutoSize")->trigger();
    QCOMPARE((QSize(o->Width(), o->Height())), QSize(60, 30));
    QVERIFY(!o->Stretch());
    QCOMPARE((QPoint(o->Left(), o->Top())), QPoint(20, 20));
    // Dragging a sizing handle snaps back to the picture's size.
    o->SetBounds(25, 20, 90, 70);
    QCOMPARE((TRect{o->Left(), o->Top(), o->Width(), o->Height()}), (TRect{25, 20, 60, 30}));
    // Stretch to Fit keeps the current size and then follows the hand.
    f.changes = 0;
    ObjectMenuItem(o, "Stretch to Fit")->trigger();
    QVERIFY(o->Stretch());
    QVERIFY(!o->AutoSize());
    QCOMPARE(f.changes, 1);
    QCOMPARE((QSize(o->Width(), o->Height())), QSize(60, 30));
    o->SetBounds(25, 20, 90, 70);
    QCOMPARE((QSize(o->Width(), o->Height())), QSize(90, 70));
    // The picture still fills the bounds.
    QCOMPARE(painted(o).pixel(85, 65), qRgb(128, 128, 128));
}

void TestPictureObject::printsIntoItsInchRectangle()
{
    PageFixture f;
    TKImage *o = f.add({96, 192, 96 + 96, 192 + 48}, bitmapPicture(quadrants()));
    QImage tiny(8, 8, QImage::Format_RGB32);
    {
        TRecordingReport report(tiny, 600);
        o->PrintObject(report, 0.5, 0.25);
        QCOMPARE(report.Log, QStringList{"StretchDraw 1.5000 2.2500 2.5000 2.7500"});
    }
    o->SetBorderStyle(bsSingle);
    o->SetPicture(filePicture(path("drawing.wmf")));
    {
        TRecordingReport report(tiny, 600);
        o->PrintObject(report, 0.5, 0.25);
        QCOMPARE(report.Log.size(), 4);
        QCOMPARE(report.Log[0], QStringLiteral("StretchDrawDevice 900,1350,1500,1650"));
        QVERIFY(report.Log[1].startsWith("SetPen "));
        QVERIFY(report.Log[2].startsWith("SetBrush "));
        QCOMPARE(report.Log[3], QStringLiteral("Rectangle 1.5000 2.2500 2.5000 2.7500"));
    }
    // An empty picture object prints nothing, not even its frame.
    o->SetPicture(TPicture());
    TRecordingReport report(tiny, 600);
    o->PrintObject(report, 0.5, 0.25);
    QVERIFY(report.Log.isEmpty());
    // On the screen it is a white box with a black frame.
    const QImage shown = painted(o);
    QCOMPARE(shown.pixel(0, 0), qRgb(0, 0, 0));
    QCOMPARE(shown.pixel(40, 20), qRgb(255, 255, 255));
}

void TestPictureObject::onThePageAsOnPaper_data()
{
    QTest::addColumn<QString>("file");
    QTest::newRow("bitmap, covering the page") << QString();
    QTest::newRow("clip art, the page showing through") << "Gift.wmf";
}

void TestPictureObject::onThePageAsOnPaper()
{
    QFETCH(QString, file);
    // A picture over day numbers and grid lines of a month page: on paper
    // its ink lies on the rows the screen has it, and as much of the page
    // shows through it.
    TCalendarPanel32 page;
    page.DeleteClipboardOnDestroy = false;
    dwSetUpTablePage(page, loFullCalendar);
    page.RenderToBitmap();
    const TRect first = page.ScreenGeometry().Main.Cells[9].rTotal, last = page.ScreenGeometry().Main.Cells[18].rTotal;
    const QImage bare = page.RenderToBitmap();
    auto *o = new TKImage(&page);
    o->Loaded();
    page.AddObject(o, {first.Left + 20, first.Top + 20, last.Right - 20, last.Bottom - 10});
    // The clip art the program comes with.
    o->SetPicture(file.isEmpty() ? bitmapPicture(quadrants())
                                 : filePicture(dwTestData(QStringLiteral("../../data/ClipArt/") + file)));
    const QImage screen = page.RenderToBitmap();
    const QImage paper = dwPrintedThroughPdf(QStringLiteral("picture-on-page"),
                                             [&](TBaseReport &report) { page.PrintTo(report, 0, 0); });
    if (!dwCanRasterisePdf())
        QSKIP("pdftoppm is not installed");
    QVERIFY(!paper.isNull());
    const QRect box = o->BoundsRect().ToQRect();
    const QRect shown = dwInkBounds(screen, box.adjusted(-1, -1, 1, 1));
    const QRect printed = dwInkBounds(paper, box.adjusted(-1, -1, 1, 1));
    QVERIFY2(std::abs(printed.top() - shown.top()) <= 1 && std::abs(printed.bottom() - shown.bottom()) <= 1,
             qPrintable(QStringLiteral("ink rows %1-%2 on screen, %3-%4 on paper")
                            .arg(shown.top()).arg(shown.bottom()).arg(printed.top()).arg(printed.bottom())));
    // What the paper shows in the box the screen shows too, the page's
    // lines and numbers through the clip art above all: no dark pixel of
    // the paper without a dark pixel around its place on the screen.
    // (Metafile lines of one pixel print thinner, one dot, so the other
    // way round is not asked.)
    int onPaperOnly = 0;
    for (int y = box.top(); y <= box.bottom(); ++y)
        for (int x = box.left(); x <= box.right(); ++x) {
            if (qGray(paper.pixel(x, y)) >= 128)
                continue;
            bool near = false;
            for (int d = 0; d < 9 && !near; ++d)
                near = qGray(screen.pixel(x + d % 3 - 1, y + d / 3 - 1)) < 128;
            onPaperOnly += !near;
        }
    QVERIFY2(onPaperOnly < box.width() * box.height() / 1000,
             qPrintable(QStringLiteral("%1 dark pixels on paper only").arg(onPaperOnly)));
    // And the picture's own ink (what the screen has over the bare page) is
    // on paper too, within a pixel: clip art left off the paper, or printed
    // elsewhere, leaves it missing.
    auto ink = [](QRgb a, QRgb b) {
        return std::abs(qRed(a) - qRed(b)) + std::abs(qGreen(a) - qGreen(b)) + std::abs(qBlue(a) - qBlue(b)) > 96;
    };
    int own = 0, missing = 0;
    for (int y = box.top(); y <= box.bottom(); ++y)
        for (int x = box.left(); x <= box.right(); ++x) {
            if (!ink(screen.pixel(x, y), bare.pixel(x, y)))
                continue;
            ++own;
            bool near = false;
            for (int d = 0; d < 9 && !near; ++d)
                near = ink(paper.pixel(x + d % 3 - 1, y + d / 3 - 1), qRgb(255, 255, 255))
                       || qGray(paper.pixel(x + d % 3 - 1, y + d / 3 - 1)) < 224;
            missing += !near;
        }
    QVERIFY2(own > box.width() * box.height() / 50, qPrintable(QStringLiteral("%1 pixels of its own").arg(own)));
    QVERIFY2(missing < own / 50,
             qPrintable(QStringLiteral("%1 of the picture's %2 pixels missing on paper").arg(missing).arg(own)));
}

// The panel paints each object in the object's own coordinates; its
// selection marks still belong around it, not at twice its position.
void TestPictureObject::selectionMarksOnlyAroundTheObject()
{
    PageFixture f;
    TKImage *o = f.add({100, 80, 160, 120}, bitmapPicture(quadrants()));
    f.window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&f.window));
    const QImage unselected = f.panel->grab().toImage();
    f.panel->SelectionFrame()->AddToSelection(o);
    const QImage selected = f.panel->grab().toImage();
    // Marks 2 pixels outside the corners...
    QCOMPARE(QColor(selected.pixel(98, 78)), QColor(Qt::black));
    QCOMPARE(QColor(selected.pixel(161, 121)), QColor(Qt::black));
    // ...and nothing else changed away from the object.
    for (int y = 0; y < selected.height(); ++y)
        for (int x = 0; x < selected.width(); ++x)
            if (x < 90 || x > 170 || y < 70 || y > 130)
                QCOMPARE(selected.pixel(x, y), unselected.pixel(x, y));
}

void TestPictureObject::browserListsOnlyPictureFiles()
{
    TKImageBrowser b;
    QCOMPARE(b.windowTitle(), QStringLiteral("Load Image File "));
    QCOMPARE(b.HelpContext, 40003);
    b.SetDirectory(m_pictures);
    QStringList listed;
    for (int i = 0; i < b.Form()->FileListBox1->count(); ++i)
        listed << b.Form()->FileListBox1->item(i)->text();
    // The mask holds whatever the case of the name; GIF and text are out.
    QCOMPARE(listed, (QStringList{"broken.bmp", "broken.jpg", "broken.wmf", "cut.wmf", "drawing.wmf", "huge.bmp",
                                  "icon16.ico", "pcx24.pcx", "photo.JPG", "quad.bmp", "tall.JPG"}));
    QVERIFY(b.FileName().isEmpty());
    // The folder list leads back up to the root and down into subfolders.
    QDir(m_pictures).mkdir("more");
    b.SetDirectory(m_pictures);
    QListWidget *folders = b.Form()->DirectoryListBox1;
    QCOMPARE(folders->currentItem()->data(Qt::UserRole).toString(), QDir::cleanPath(m_pictures));
    QCOMPARE(folders->item(folders->count() - 1)->text().trimmed(), QStringLiteral("more"));
    emit folders->itemActivated(folders->item(folders->count() - 1));
    QCOMPARE(b.Directory(), QDir::cleanPath(m_pictures + "/more"));
    QCOMPARE(b.Form()->FileListBox1->count(), 0);
}

void TestPictureObject::browserOptionRules()
{
    TKImageBrowser b;
    b.SetDirectory(m_pictures);
    auto *scroll = b.Form()->ScrollBox1;
    b.SetOptions(true, false);
    QVERIFY(b.Image1()->Stretch());
    QVERIFY(scroll->widgetResizable());
    // A click on a file previews it.
    b.show();
    QListWidget *files = b.Form()->FileListBox1;
    const QListWidgetItem *photo = files->findItems("photo.JPG", Qt::MatchExactly).value(0);
    QVERIFY(photo);
    QTest::mouseClick(files->viewport(), Qt::LeftButton, {}, files->visualItemRect(photo).center());
    QCOMPARE(b.FileName(), path("photo.JPG"));
    QCOMPARE(b.PreviewPicture().Width(), 40);
    // Checking AutoSize unchecks Stretch; the preview keeps the picture's
    // size instead of filling the scroll box.
    b.Form()->CBAutoSize->setChecked(true);
    QVERIFY(!b.StretchChecked());
    QVERIFY(b.Image1()->AutoSize());
    QVERIFY(!scroll->widgetResizable());
    QCOMPARE(b.Image1()->size(), QSize(40, 30));
    // And back: Stretch unchecks AutoSize and the preview fills again.
    b.Form()->CBStretch->setChecked(true);
    QVERIFY(!b.AutoSizeChecked());
    QVERIFY(!b.Image1()->AutoSize());
    QVERIFY(scroll->widgetResizable());
    // Both may be off.
    b.Form()->CBStretch->setChecked(false);
    QVERIFY(!b.StretchChecked() && !b.AutoSizeChecked());
    QVERIFY(!b.Image1()->Stretch());
}

void TestPictureObject::browserPreview_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<bool>("message");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<bool>("bitmap");
    QTest::newRow("bitmap") << "quad.bmp" << false << QSize(40, 20) << true;
    QTest::newRow("metafile") << "drawing.wmf" << false << QSize(-1, -1) << false;
    QTest::newRow("icon becomes a bitmap") << "icon16.ico" << false << QSize(16, 16) << true;
    QTest::newRow("jpeg through the library") << "photo.JPG" << false << QSize(40, 30) << true;
    QTest::newRow("pcx through the library") << "pcx24.pcx" << false << QSize(13, 7) << true;
    QTest::newRow("damaged bitmap") << "broken.bmp" << true << QSize(0, 0) << false;
    QTest::newRow("damaged metafile") << "broken.wmf" << true << QSize(0, 0) << false;
    QTest::newRow("metafile cut short") << "cut.wmf" << true << QSize(0, 0) << false;
    QTest::newRow("damaged jpeg: silent") << "broken.jpg" << false << QSize(0, 0) << false;
    // Taller than the largest side of 20000 pixels: read at half its size.
    QTest::newRow("jpeg over the size limit: reduced") << "tall.JPG" << false << QSize(4, 10240) << true;
    QTest::newRow("huge bitmap refused") << "huge.bmp" << true << QSize(0, 0) << false;
}

void TestPictureObject::browserPreview()
{
    QFETCH(QString, file);
    QFETCH(bool, message);
    QFETCH(QSize, size);
    QFETCH(bool, bitmap);
    TRecordingMessageService messages;
    TScopedMessageService scoped(&messages);
    TKImageBrowser b;
    b.SetDirectory(m_pictures);
    QVERIFY(b.SelectFile("quad.bmp"));
    QVERIFY(b.SelectFile(file));
    const TPicture &shown = b.PreviewPicture();
    QCOMPARE(messages.calls.size(), message ? 1 : 0);
    if (message) {
        QCOMPARE(messages.calls[0].text, QStringLiteral("Error loading file!"));
        QCOMPARE(messages.calls[0].flags, MB_OK | MB_ICONERROR);
    }
    if (size.width() == 0) {
        QVERIFY(shown.Empty()); // the earlier preview is gone too
        return;
    }
    QVERIFY(!shown.Empty());
    QCOMPARE(shown.Bitmap() != nullptr, bitmap);
    if (size.width() > 0)
        QCOMPARE(QSize(shown.Width(), shown.Height()), size);
    if (file.endsWith(".ico")) {
        // Transparent parts of the icon are white, the drawn parts not.
        const QImage icon = filePicture(path("icon16.ico")).Icon()->Image();
        const QImage &img = shown.Bitmap()->Image();
        int transparent = 0;
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x)
                if (qAlpha(icon.pixel(x, y)) == 0) {
                    ++transparent;
                    QCOMPARE(img.pixel(x, y), qRgb(255, 255, 255));
                } else if (qAlpha(icon.pixel(x, y)) == 255) {
                    QCOMPARE(img.pixel(x, y) & 0xFFFFFF, icon.pixel(x, y) & 0xFFFFFF);
                }
        QVERIFY(transparent > 0);
    }
}

void TestPictureObject::loadImageFromDisk()
{
    TRecordingMessageService messages;
    TScopedMessageService scoped(&messages);
    PageFixture f;
    TKImage *o = f.add({10, 10, 110, 110}, bitmapPicture(quadrants()));
    BrowserAnswer answer;
    answer.folder = m_pictures;

    // Cancel, and OK without a file, change nothing.
    answer.file = "photo.JPG";
    answer.result = DialogKit::mrCancel;
    o->LoadImageFromDisk();
    answer.file.clear();
    answer.result = DialogKit::mrOk;
    o->LoadImageFromDisk();
    QCOMPARE(answer.runs, 2);
    QVERIFY(answer.openedStretch && !answer.openedAutoSize);
    QCOMPARE(o->Picture().Width(), 40);
    QCOMPARE(o->Picture().Height(), 20);
    QCOMPARE(f.changes, 0);

    // OK with a file: picture and the dialog's options.
    answer.file = "photo.JPG";
    TDialogRunner<TKImageBrowser>::Set([&](TKImageBrowser &b) {
        b.SetDirectory(m_pictures);
        b.SelectFile("photo.JPG");
        b.SetOptions(false, true);
        return int(DialogKit::mrOk);
    });
    o->LoadImageFromDisk();
    QCOMPARE(o->Picture().Height(), 30);
    QVERIFY(o->AutoSize() && !o->Stretch());
    QCOMPARE((QSize(o->Width(), o->Height())), QSize(40, 30));
    QVERIFY(f.changes > 0);

    // A file that could not be read leaves the object as it was until OK,
    // then gives it an empty picture.
    int heightWhileOpen = 0;
    TDialogRunner<TKImageBrowser>::Set([&](TKImageBrowser &b) {
        b.SetDirectory(m_pictures);
        b.SelectFile("broken.bmp");
        heightWhileOpen = o->Picture().Height();
        return int(DialogKit::mrOk);
    });
    o->LoadImageFromDisk();
    QCOMPARE(heightWhileOpen, 30);
    QVERIFY(o->Picture().Empty());
    QCOMPARE(messages.calls.size(), 1);
    QCOMPARE(painted(o).pixel(10, 10), qRgb(255, 255, 255));
    TDialogRunner<TKImageBrowser>::Set({});
}

void TestPictureObject::streamRoundTrip_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<bool>("autoSize");
    QTest::addColumn<QStringList>("names");
    const QStringList stretched{"BorderStyle", "Picture.Data", "Reverse", "Flip"};
    const QStringList autoSized{"AutoSize", "BorderStyle", "Picture.Data", "Stretch", "Reverse", "Flip"};
    QTest::newRow("bitmap") << "quad.bmp" << false << stretched;
    QTest::newRow("icon") << "icon16.ico" << true << autoSized;
    QTest::newRow("metafile") << "drawing.wmf" << false << stretched;
    QTest::newRow("jpeg, as its bitmap") << "photo.JPG" << true << autoSized;
    QTest::newRow("no picture") << "" << false << QStringList{"BorderStyle", "Reverse", "Flip"};
}

void TestPictureObject::streamRoundTrip()
{
    QFETCH(QString, file);
    QFETCH(bool, autoSize);
    QFETCH(QStringList, names);
    PageFixture f;
    TPicture picture;
    if (file.endsWith(".JPG")) {
        TSmartImage decoder;
        decoder.LoadFromFile(path(file));
        picture = decoder.Picture();
    } else if (!file.isEmpty()) {
        picture = filePicture(path(file));
    }
    TKImage *o = f.add({30, 40, 130, 90}, picture);
    o->SetAutoSize(autoSize);
    o->SetBorderStyle(bsSingle);
    o->SetReverse(true);
    const QByteArray bytes = TKLabelObjectFiler::ObjectsToBytes({o});
    const QStringList stored = storedNames(bytes);
    QCOMPARE(stored.mid(stored.indexOf("Unselectable") + 1), names);

    TKLabelObjectFiler filer;
    filer.LoadObjectsFromBytes(&f.window, f.panel, bytes, false);
    QCOMPARE(filer.ReadObjects().size(), 1);
    auto *copy = qobject_cast<TKImage *>(filer.ReadObjects().first());
    QVERIFY(copy);
    QCOMPARE(copy->Picture().ClassName(), picture.ClassName());
    QCOMPARE(copy->AutoSize(), autoSize);
    QCOMPARE(copy->Stretch(), !autoSize);
    QCOMPARE(copy->BorderStyle(), bsSingle);
    QVERIFY(copy->Reverse() && !copy->Flip());
    copy->setObjectName(o->objectName());
    QCOMPARE(TKLabelObjectFiler::ObjectsToBytes({copy}), bytes);
    QCOMPARE(painted(copy), painted(o));
}

// The dialog can turn both options off; reading that back must not turn
// AutoSize on (which would snap the object to its picture on reopening).
void TestPictureObject::bothOptionsOffSurviveReopening()
{
    PageFixture f;
    TKImage *o = f.add({30, 40, 130, 90}, bitmapPicture(quadrants()));
    TDialogRunner<TKImageBrowser>::Set([&](TKImageBrowser &b) {
        b.SetDirectory(m_pictures);
        b.SelectFile("quad.bmp");
        b.SetOptions(false, false);
        return int(DialogKit::mrOk);
    });
    o->LoadImageFromDisk();
    TDialogRunner<TKImageBrowser>::Set({});
    QVERIFY(!o->Stretch() && !o->AutoSize());
    const QByteArray bytes = TKLabelObjectFiler::ObjectsToBytes({o});
    TKLabelObjectFiler filer;
    filer.LoadObjectsFromBytes(&f.window, f.panel, bytes, false);
    auto *copy = qobject_cast<TKImage *>(filer.ReadObjects().value(0));
    QVERIFY(copy);
    QVERIFY(!copy->Stretch());
    QVERIFY(!copy->AutoSize());
    copy->setObjectName(o->objectName());
    QCOMPARE(TKLabelObjectFiler::ObjectsToBytes({copy}), bytes);
    copy->SetWidth(77);
    QCOMPARE(copy->Width(), 77);
}

void TestPictureObject::damagedPictureDataIsAStreamError()
{
    PageFixture f;
    TKImage *o = f.add({30, 40, 130, 90}, bitmapPicture(quadrants()));
    QByteArray bytes = TKLabelObjectFiler::ObjectsToBytes({o});
    // Spoil the BMP signature inside Picture.Data.
    const qsizetype at = bytes.indexOf("TBitmap") + 7 + 4;
    QCOMPARE(bytes.mid(at, 2), QByteArray("BM"));
    bytes[at] = 'X';
    TKLabelObjectFiler filer;
    try {
        filer.LoadObjectsFromBytes(&f.window, f.panel, bytes, false);
        QFAIL("damaged picture data was accepted");
    } catch (const EStreamError &e) {
        QVERIFY2(e.Message().contains("Picture.Data"), qPrintable(e.Message()));
    }
    QCOMPARE(f.panel->ObjectCount(), 1);
}

void TestPictureObject::copyAndPasteKeepThePicture()
{
    PageFixture f;
    TKImage *o = f.add({30, 40, 130, 90}, filePicture(path("drawing.wmf")));
    o->SetFlip(true);
    ObjectMenuItem(o, "Copy")->trigger();
    QVERIFY(QFile::exists(f.panel->ClipboardFileName()));
    f.panel->SelectionCommand(2);
    QCOMPARE(f.panel->ObjectCount(), 2);
    auto *pasted = qobject_cast<TKImage *>(f.panel->Object(1));
    QVERIFY(pasted);
    QCOMPARE(pasted->Picture().WriteData(), o->Picture().WriteData());
    QVERIFY(pasted->Flip());
    QCOMPARE((QPoint(pasted->Left(), pasted->Top())), QPoint(45, 55));
}

void TestPictureObject::drawingToolOpensTheDialog()
{
    QWidget window;
    auto *page = new TCalendarPanel32(&window);
    page->resize(600, 500);
    BrowserAnswer answer;
    answer.result = DialogKit::mrCancel;
    page->SetPanelState(psImage);
    page->CreateObjectInRect({100, 100, 110, 105});
    QCOMPARE(answer.runs, 1);
    QCOMPARE(page->PanelState(), psPointing);
    QCOMPARE(page->ObjectCount(), 1);
    auto *o = qobject_cast<TKImage *>(page->Object(0));
    QVERIFY(o);
    // A cancelled dialog leaves an empty picture object of the drawn size.
    QVERIFY(o->Picture().Empty());
    QCOMPARE((TRect{o->Left(), o->Top(), o->Width(), o->Height()}), (TRect{100, 100, 50, 15}));
    QVERIFY(ObjectMenuItem(o, "Load Image From Disk"));
}

DW_TEST_MAIN(TestPictureObject)
#include "test_picture_object.moc"
