#pragma once

// Small page objects and a driven clock shared by the framework tests.

#include "framework/ComponentStream.h"
#include "framework/KGraphc.h"
#include "framework/Kbasepnl.h"
#include "framework/TickCount.h"
#include "platform/TCanvas.h"

#include <QAction>
#include <QImage>
#include <QMenu>
#include <QObject>
#include <QPainter>

// A filled box with a colour and a caption, standing in for a page object.
class TTestBox : public TKGraphicControl {
public:
    explicit TTestBox(QObject *owner = nullptr) : TKGraphicControl(owner) {}

    static const TTypeInfo &StaticTypeInfo()
    {
        static const TTypeInfo info =
            TClassBuilder<TTestBox>(QStringLiteral("TTestBox"))
                .Inherits<TKGraphicControl>(TKGraphicControl::StaticTypeInfo())
                .Color(QStringLiteral("Color"), &TTestBox::Color, &TTestBox::SetColor, clBtnFace)
                .String(QStringLiteral("Caption"), &TTestBox::Caption, &TTestBox::SetCaption)
                .Build();
        return info;
    }

    TColor Color() const { return m_color; }
    void SetColor(TColor c)
    {
        if (c == m_color)
            return;
        m_color = c;
        NotifyChanged();
    }
    QString Caption() const { return m_caption; }
    void SetCaption(const QString &c) { m_caption = c; }
    int PaintCount = 0;

    void Paint() override
    {
        if (IsPaintSuppressed())
            return;
        ++PaintCount;
        TCanvas *c = DrawCanvas();
        c->SetBrushColor(m_color);
        c->FillRect({0, 0, Width(), Height()});
        DrawSelectionMarks();
    }

private:
    TColor m_color = clBtnFace;
    QString m_caption;
};

// A second class, registered or not as a test needs.
class TTestDisc : public TTestBox {
public:
    explicit TTestDisc(QObject *owner = nullptr) : TTestBox(owner) {}
    static const TTypeInfo &StaticTypeInfo()
    {
        static const TTypeInfo info = TClassBuilder<TTestDisc>(QStringLiteral("TTestDisc"))
                                          .Inherits<TTestBox>(TTestBox::StaticTypeInfo())
                                          .Build();
        return info;
    }
};

// Tick source the tests advance by hand.
struct TTestClock {
    int64_t Now = 100000;
    TTestClock()
    {
        SetTickCountSource([this] { return Now; });
    }
    ~TTestClock() { SetTickCountSource({}); }
    void Advance(int64_t ms) { Now += ms; }
};

// Component-stream bytes written out by hand: bytes as hex digits, and a
// short string (its length byte, then its letters).
inline QByteArray hex(const char *digits)
{
    return QByteArray::fromHex(digits);
}
inline QByteArray ss(const char *s)
{
    QByteArray b(s);
    b.prepend(char(b.size()));
    return b;
}

inline void RegisterTestClasses()
{
    RegisterClasses<TTestBox, TTestDisc>();
}

// The entry of an object's menu with that caption; nullptr when none.
inline QAction *ObjectMenuItem(TKGraphicControl *o, const QString &caption)
{
    for (QAction *a : o->ObjectMenu()->actions())
        if (a->text() == caption)
            return a;
    return nullptr;
}

// The object painted on its own, over a background of one colour.
inline QImage PaintedObject(TKGraphicControl *o, QRgb background)
{
    QImage img(o->Width(), o->Height(), QImage::Format_RGB32);
    img.fill(background);
    QPainter p(&img);
    TCanvas c(&p);
    o->PaintToCanvas(c, 0, 0);
    return img;
}

// The object painted at its place on a white Letter page at 100 %, to lay
// beside the page printed.
inline QImage PaintedOnPage(TKGraphicControl *o)
{
    QImage img(816, 1056, QImage::Format_RGB32);
    img.fill(Qt::white);
    QPainter p(&img);
    TCanvas c(&p);
    o->PaintToCanvas(c, o->Left(), o->Top());
    return img;
}

// Readable failures for rectangles.
inline char *toString(const TRect &r)
{
    return qstrdup(QStringLiteral("(%1, %2, %3, %4)").arg(r.Left).arg(r.Top).arg(r.Right).arg(r.Bottom).toUtf8().constData());
}
