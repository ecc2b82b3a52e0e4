// A page makes the kept looks of the objects it paints many at once, on
// several threads: every object must come out as it does when its look
// is made alone, whatever its kind and however its look is made.
#include "testsupport.h"

#include "framework/Kbasepnl.h"
#include "objects/PageObjects.h"
#include "objects/Kplabel.h"
#include "objects/Kprichl.h"
#include "objects/kcalflat.h"
#include "objects/ksstext.h"
#include "platform/TPicture.h"
#include "platform/WPRichText.h"
#include "platform/WPRtfStorage.h"

#include <QImage>
#include <QPainter>
#include <QWidget>
#include <functional>
#include <memory>

namespace {

constexpr int kColumns = 5, kRows = 8;
constexpr int kCellWidth = 230, kCellHeight = 140;

QImage checkers()
{
    QImage image(16, 16, QImage::Format_RGB32);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x)
            image.setPixel(x, y, (x / 4 + y / 4) % 2 ? qRgb(200, 30, 30) : qRgb(30, 30, 200));
    return image;
}

// Objects of every kind with a look of its own, each in a cell of its own
// with room around it, so that a paint of one cell meets one object.
struct TLookPage {
    QWidget window;
    TKBasePanel panel{&window};
    QList<TKGraphicControl *> objects;
    const TBitmap texture{checkers()};

    TLookPage()
    {
        panel.DeleteClipboardOnDestroy = false;
        // Rich-text labels draw through the window's master rich text.
        MakeMasterRichText(&window);
        panel.resize(kColumns * kCellWidth, kRows * kCellHeight);
        for (int row = 0; row < kRows; ++row)
            for (int column = 0; column < kColumns; ++column)
                add(column, row);
    }

    void add(int column, int row)
    {
        const int n = row * kColumns + column;
        const QString caption = QStringLiteral("Look %1 of the page").arg(n);
        const TRect bounds{column * kCellWidth + 25, row * kCellHeight + 25, column * kCellWidth + 205,
                           row * kCellHeight + 105};
        TKGraphicControl *o = nullptr;
        switch (column) {
        case 0: {
            auto *l = new TKPLabel(&window);
            l->SetCaption(caption);
            l->SetTransparent(false);
            l->SetBackColor(TColor(0x00E0F0FF - n));
            l->SetDepthShadow(1 + n % 3);
            l->SetDepthHighlight(n % 2);
            o = l;
            break;
        }
        case 1: {
            auto *c = new TKFlatCalendar(&window);
            c->SetMonth(1 + n % 12);
            c->SetYear(2020 + n);
            c->SetShadowDepth(n % 4);
            o = c;
            break;
        }
        case 4: {
            // Made on the GUI thread, beside the others on their threads.
            auto *r = new TKPRichBaseLabel(&window);
            r->SetRTFText(TWPRTFTextIo(QStringLiteral("{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0\\fs%1 %2 "
                                                      "\\b bold\\b0\\par}")
                                           .arg(16 + 2 * row)
                                           .arg(caption)
                                           .toLatin1()));
            r->SetTransparent(false);
            r->SetBGColor(TColor(0x00F0FFF0 - n));
            o = r;
            break;
        }
        default: {
            auto *t = new TKSuperText(&window);
            t->SetCaption(caption);
            t->SetControlTransparent(row % 2 == 0);
            t->SetShadowDepth(row % 3);
            t->SetOutlineWidth(1 + row % 2);
            if (column == 2) {
                t->SetSurfaceType(stGradientFill);
            } else if (row % 2) {
                // Every textured one shares the one texture.
                t->SetSurfaceType(stBrushImage);
                t->SetImage(&texture);
            } else {
                t->SetSurfaceType(stNormal);
            }
            o = t;
            break;
        }
        }
        o->Loaded();
        panel.AddObject(o, bounds);
        objects << o;
    }

    QImage blank() const
    {
        QImage image(panel.size(), QImage::Format_RGB32);
        image.fill(Qt::white);
        return image;
    }
};

} // namespace

class TestPageLooks : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { RegisterPageObjects(); }
    void looksMadeTogetherAreLooksMadeAlone();
};

void TestPageLooks::looksMadeTogetherAreLooksMadeAlone()
{
    // One paint of the whole page makes every look at once.
    TLookPage together;
    QImage all = together.blank();
    {
        QPainter p(&all);
        together.panel.PaintObjects(p);
    }
    // The same objects made again, each painted by a paint of its own cell.
    TLookPage alone;
    QImage one = alone.blank();
    {
        QPainter p(&one);
        for (TKGraphicControl *o : alone.objects)
            alone.panel.PaintObjects(p, QRegion(o->PaintArea()));
    }
    for (int i = 0; i < together.objects.size(); ++i) {
        const QRect cell((i % kColumns) * kCellWidth, (i / kColumns) * kCellHeight, kCellWidth, kCellHeight);
        if (all.copy(cell) != one.copy(cell))
            QFAIL(qPrintable(QStringLiteral("object %1 (%2) differs").arg(i).arg(together.objects[i]->metaObject()->className())));
    }
    // Something was drawn: a page of blanks would pass the comparison too.
    QVERIFY(all != together.blank());
    // A second paint copies the looks made: it makes none again.
    const auto builds = [](const TLookPage &page) {
        int n = 0;
        for (TKGraphicControl *o : page.objects) {
            if (auto *l = qobject_cast<TKBaseLabel *>(o))
                n += l->LookBuilds();
            if (auto *r = qobject_cast<TKPRichBaseLabel *>(o))
                n += r->LookBuilds();
        }
        return n;
    };
    QCOMPARE(builds(together), 2 * kRows);
    QImage again = together.blank();
    {
        QPainter p(&again);
        together.panel.PaintObjects(p);
    }
    QCOMPARE(again, all);
    QCOMPARE(builds(together), 2 * kRows);
}

QTEST_MAIN(TestPageLooks)
#include "test_page_looks.moc"
