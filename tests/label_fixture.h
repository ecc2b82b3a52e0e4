#pragma once

// What the tests of the 3D text label share: a program folder of their
// own, a host panel that counts change notices, and ways to look at what a
// label drew.

#include "testsupport.h"

#include "framework/ComponentStream.h"
#include "framework/Kbasepnl.h"
#include "objects/Kplabel.h"
#include "objects/PageObjects.h"
#include "platform/AppDir.h"
#include "platform/ColorButtons.h"
#include "platform/DialogKit.h"
#include "platform/FontDialog.h"
#include "platform/TCanvas.h"

#include <QFile>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <QTimer>
#include <QWidget>
#include <functional>

// The program folder (the object clipboard goes there), with the page
// objects registered; before each test no clipboard file and no dialog
// replaced.
struct TLabelTestFolder {
    QTemporaryDir dir;
    void Start()
    {
        QVERIFY(dir.isValid());
        SetAppDir(dir.path());
        RegisterPageObjects();
    }
    void Reset()
    {
        QFile::remove(WritableFilePath(QStringLiteral("Clipbrd.tmp")));
        DialogKit::SetChooseFontHook({});
        DialogKit::SetChooseColorHook({});
        DialogKit::SetHelpHook({});
    }
};

// A host panel counting its change notices.
struct Host {
    QWidget window;
    TKBasePanel *panel;
    int notices = 0;
    Host()
    {
        panel = new TKBasePanel(&window);
        panel->resize(800, 600);
        panel->DeleteClipboardOnDestroy = false;
        panel->LabelChangedEvent = [this] { ++notices; };
    }
    TKPLabel *add(const TRect &r)
    {
        auto *l = new TKPLabel(&window);
        l->Loaded();
        panel->AddObject(l, r);
        notices = 0;
        return l;
    }
};

inline int textWidth(const TFont &font, const QString &s)
{
    return QFontMetrics(font.ToQFont()).horizontalAdvance(s);
}

// The label painted at (pad, pad) of a white picture.
inline QImage render(TKBaseLabel &label, int pad = 20)
{
    label.CalculateLayout();
    QImage img(label.Width() + 2 * pad, label.Height() + 2 * pad, QImage::Format_RGB32);
    img.fill(Qt::white);
    QPainter p(&img);
    TCanvas c(&p);
    label.PaintToCanvas(c, pad, pad);
    return img;
}

// Pixels matching a test, as their bounding box.
inline QRect inkWhere(const QImage &img, const std::function<bool(QRgb)> &match)
{
    QRect r;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            if (match(img.pixel(x, y)))
                r |= QRect(x, y, 1, 1);
    return r;
}

inline bool isDark(QRgb c) { return qGray(c) < 110; }
inline bool isRed(QRgb c) { return qRed(c) > 170 && qGreen(c) < 110 && qBlue(c) < 110; }
inline bool isBlue(QRgb c) { return qBlue(c) > 170 && qRed(c) < 110 && qGreen(c) < 110; }

inline QByteArray streamOf(const TKGraphicControl &object)
{
    QByteArray bytes;
    TWriter w(bytes);
    w.AppendRootComponent(object);
    return bytes;
}

// Runs `answer` on the next modal dialog of type D once it is up (events
// may be processed before it opens).
template <class D>
void whenShown(const std::function<void(D &)> &answer)
{
    auto *poll = new QTimer;
    poll->setInterval(5);
    QObject::connect(poll, &QTimer::timeout, [poll, answer] {
        auto *d = qobject_cast<D *>(QApplication::activeModalWidget());
        if (!d || !d->isVisible())
            return;
        poll->stop();
        poll->deleteLater();
        answer(*d);
    });
    poll->start();
}

// A label with both copies in two strong colours.
inline void give3D(TKBaseLabel &l, int depth = 3)
{
    l.SetDepthShadow(depth);
    l.SetDepthHighlight(depth);
    l.SetColorShadow(clRed);
    l.SetColorHighlight(clBlue);
}
