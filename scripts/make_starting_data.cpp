// Makes the starting data Datewright ships (see scripts/make-starting-data.py,
// which runs it): icon collections written by the program's own collection
// writer, page borders and clip art drawn through its metafile recording.
//
//   make_starting_data icl OUT.icl MODULE LIST     LIST: name<TAB>png<TAB>png... per line
//   make_starting_data border FOLDER NAME SVG RGB LAYOUT   LAYOUT: corners | band
//   make_starting_data clipart OUT.wmf SVG SIDE
//   make_starting_data check PROGRAMDIR   every border and collection read back
//   make_starting_data render FILE OUT.png WIDTH HEIGHT   a metafile played, to look at
//   make_starting_data sheet FILE.icl OUT.png   a collection's icons in a grid
#include "calendar/Calpanel32.h"
#include "platform/AppDir.h"
#include "platform/IconResources.h"
#include "platform/ScreenInfo.h"
#include "platform/TPicture.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QPainter>
#include <QSvgRenderer>
#include <QTextStream>
#include <cstdio>

namespace {

int fail(const QString &text)
{
    std::fprintf(stderr, "%s\n", qPrintable(text));
    return 1;
}

// An icon image: the picture centred on a transparent square.
QImage squareImage(const QString &png)
{
    const QImage img(png);
    if (img.isNull())
        return {};
    const int side = std::max(img.width(), img.height());
    QImage square(side, side, QImage::Format_ARGB32);
    square.fill(Qt::transparent);
    QPainter p(&square);
    p.drawImage((side - img.width()) / 2, (side - img.height()) / 2, img);
    return square;
}

int writeCollection(const QString &out, const QString &module, const QString &list)
{
    QFile f(list);
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text))
        return fail(QStringLiteral("cannot read ") + list);
    QList<TIconCollectionEntry> icons;
    QTextStream in(&f);
    while (!in.atEnd()) {
        const QStringList parts = in.readLine().split(QLatin1Char('\t'), Qt::SkipEmptyParts);
        if (parts.size() < 2)
            continue;
        TIconCollectionEntry e;
        e.name = parts[0];
        for (const QString &png : parts.mid(1)) {
            const QImage img = squareImage(png);
            if (img.isNull())
                return fail(QStringLiteral("cannot read ") + png);
            e.images << img;
        }
        icons << e;
    }
    QString error;
    if (!WriteFileAtomically(out, EncodeIconCollection(icons, module), &error))
        return fail(error);
    return 0;
}

// Draws an SVG into a box, keeping its proportions.
void drawSvg(QPainter &p, QSvgRenderer &svg, const QRectF &box)
{
    const QSizeF s = svg.defaultSize();
    const qreal k = std::min(box.width() / s.width(), box.height() / s.height());
    const QSizeF fit(s.width() * k, s.height() * k);
    svg.render(&p, QRectF(box.center() - QPointF(fit.width() / 2, fit.height() / 2), fit));
}

// A page border of the size of the margins of a Letter page (7.5 x 10
// inches portrait, 10 x 7.5 landscape): a double frame in the border's
// colour and the drawing at the corners, or all along a band; everything
// stays within the 0.47 inch the calendar keeps free inside a border.
bool drawBorder(TMetafile &m, bool landscape, QSvgRenderer &svg, QColor colour, bool band)
{
    const int ppi = ScreenPixelsPerInch();
    const int w = int(ppi * (landscape ? 10.0 : 7.5)), h = int(ppi * (landscape ? 7.5 : 10.0));
    const qreal free = ppi * 0.47;
    {
        TMetafileCanvas c(m, w, h);
        QPainter &p = *c.Painter();
        p.setRenderHint(QPainter::Antialiasing);
        const qreal o = free * 0.8;  // the ornaments' size
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(colour, 3));
        p.drawRect(QRectF(o / 2, o / 2, w - o, h - o));
        p.setPen(QPen(colour, 1));
        p.drawRect(QRectF(o / 2 + 5, o / 2 + 5, w - o - 10, h - o - 10));
        if (band) {
            const int across = std::max(2, int(std::round((w - o) / (2.2 * o))));
            const int down = std::max(2, int(std::round((h - o) / (2.2 * o))));
            for (int i = 0; i <= across; ++i) {
                const qreal x = i * (w - o) / across;
                drawSvg(p, svg, QRectF(x, 0, o, o));
                drawSvg(p, svg, QRectF(x, h - o, o, o));
            }
            for (int j = 1; j < down; ++j) {
                const qreal y = j * (h - o) / down;
                drawSvg(p, svg, QRectF(0, y, o, o));
                drawSvg(p, svg, QRectF(w - o, y, o, o));
            }
        } else {
            const qreal big = free * 0.95;
            for (const QPointF &at : {QPointF(0, 0), QPointF(w - big, 0), QPointF(0, h - big), QPointF(w - big, h - big)})
                drawSvg(p, svg, QRectF(at, QSizeF(big, big)));
        }
    }
    return !m.Empty();
}

int writeBorder(const QString &folder, const QString &name, const QString &svgFile, const QString &rgb, const QString &layout)
{
    QSvgRenderer svg(svgFile);
    if (!svg.isValid())
        return fail(QStringLiteral("cannot read ") + svgFile);
    const QColor colour(QLatin1Char('#') + rgb);
    for (bool landscape : {false, true}) {
        TMetafile m;
        if (!drawBorder(m, landscape, svg, colour, layout == QLatin1String("band")))
            return fail(QStringLiteral("nothing drawn for ") + name);
        QString error;
        const QString file = folder + QLatin1Char('/') + name + (landscape ? QStringLiteral(".wls") : QStringLiteral(".wpo"));
        if (!m.SaveToFile(file, &error))
            return fail(error);
    }
    return 0;
}

int writeClipArt(const QString &out, const QString &svgFile, int side)
{
    QSvgRenderer svg(svgFile);
    if (!svg.isValid())
        return fail(QStringLiteral("cannot read ") + svgFile);
    const QSizeF s = svg.defaultSize();
    const qreal k = side / std::max(s.width(), s.height());
    const int w = std::max(1, int(std::round(s.width() * k))), h = std::max(1, int(std::round(s.height() * k)));
    TMetafile m;
    {
        TMetafileCanvas c(m, w, h);
        c.Painter()->setRenderHint(QPainter::Antialiasing);
        svg.render(c.Painter(), QRectF(0, 0, w, h));
    }
    QString error;
    if (!m.SaveToFile(out, &error))
        return fail(error);
    return 0;
}

// Reads everything back as the program does: each border through the
// page's border writer in both orientations, each collection through the
// icon reader.
int check(const QString &programDir)
{
    SetAppDir(programDir);
    int problems = 0;
    const QDir borders(programDir + QStringLiteral("/Borders"));
    for (const QString &file : borders.entryList({QStringLiteral("*.wls")}, QDir::Files)) {
        const QString name = file.left(file.indexOf(QLatin1Char('.')));
        for (TCalendarLayout layout : {loFullCalendar, LOFullCalendarLS}) {
            TCalendarPanel32 page;
            page.SetCalendarLayout(layout);
            page.SetWMFBorderFile(name);
            const TGraphic *g = page.BorderMetafile();
            if (page.WMFBorderFile() != name || !g || g->Empty()) {
                std::fprintf(stderr, "border %s does not load\n", qPrintable(name));
                ++problems;
            }
        }
    }
    for (const QString &file : QDir(programDir).entryList({QStringLiteral("*.icl")}, QDir::Files)) {
        TIconResources icons;
        icons.LoadFromFile(programDir + QLatin1Char('/') + file);
        int good = 0;
        for (int i = 0; i < icons.Count(); ++i)
            good += icons.Icon(i).Empty() ? 0 : 1;
        std::printf("%s: %d icons\n", qPrintable(file), good);
        if (good == 0 || good != icons.Count())
            ++problems;
    }
    return problems ? 1 : 0;
}

int render(const QString &file, const QString &out, int w, int h)
{
    TMetafile m;
    try {
        m.LoadFromFile(file);
    } catch (const EInvalidGraphic &e) {
        return fail(e.Text());
    }
    QImage img(w, h, QImage::Format_RGB32);
    img.fill(Qt::white);
    QPainter p(&img);
    m.Draw(p, QRectF(0, 0, w, h));
    p.end();
    return img.save(out) ? 0 : fail(QStringLiteral("cannot write ") + out);
}

int sheet(const QString &file, const QString &out)
{
    TIconResources icons;
    icons.LoadFromFile(file);
    const int columns = 8, cell = 40;
    QImage img(columns * cell, std::max(1, (icons.Count() + columns - 1) / columns) * cell, QImage::Format_RGB32);
    img.fill(Qt::white);
    QPainter p(&img);
    for (int i = 0; i < icons.Count(); ++i)
        p.drawImage(i % columns * cell + 4, i / columns * cell + 4, icons.Icon(i).Image());
    p.end();
    return img.save(out) ? 0 : fail(QStringLiteral("cannot write ") + out);
}

}  // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    SetScreenPixelsPerInch(96);
    const QStringList a = app.arguments().mid(1);
    if (a.size() == 4 && a[0] == QLatin1String("icl"))
        return writeCollection(a[1], a[2], a[3]);
    if (a.size() == 6 && a[0] == QLatin1String("border"))
        return writeBorder(a[1], a[2], a[3], a[4], a[5]);
    if (a.size() == 4 && a[0] == QLatin1String("clipart"))
        return writeClipArt(a[1], a[2], a[3].toInt());
    if (a.size() == 5 && a[0] == QLatin1String("render"))
        return render(a[1], a[2], a[3].toInt(), a[4].toInt());
    if (a.size() == 3 && a[0] == QLatin1String("sheet"))
        return sheet(a[1], a[2]);
    if (a.size() == 2 && a[0] == QLatin1String("check"))
        return check(a[1]);
    return fail(QStringLiteral("usage: see the head of scripts/make_starting_data.cpp"));
}
