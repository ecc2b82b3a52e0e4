/*
 * Gives the application's windows their icons, message boxes, help, printer checks, placement and
 * preferences. Placements and preferences are read by loading the ini file into a document and
 * taking keys from it; saving loads the document again, changes keys and writes it back. Restoring
 * a placement picks the screen that holds most of the stored rectangle, centres the form when that
 * rectangle cannot be used, and then keeps the result on the screen. The main window pointer is
 * shared state: until it is set, centring goes by the primary screen.
 */
#include "app/Apputil.h"

#include "platform/Help.h"
#include "platform/Printers.h"
#include "platform/ScreenInfo.h"

#include <QGuiApplication>
#include <QIcon>
#include <QImage>
#include <QPixmap>
#include <QPointer>
#include <QScreen>
#include <QWidget>

#include <algorithm>
#include <climits>

// ---------------------------------------------------------------------------
// Program folder, messages, help, printers

QString GetIniFileName()
{
    return WritableFilePath(QStringLiteral("DW.ini"));
}

QIcon ProgramIcon()
{
    // The picture lives in this library, whose resources a static link
    // does not register by itself.
    static bool registered = false;
    if (!registered) {
        registered = true;
        Q_INIT_RESOURCE(datewright);
    }
    return QIcon(QStringLiteral(":/datewright.svg"));
}

// WindowIconPixels.cpp, made when building from the program icon.
extern const int kWindowIconSizes[4];
extern const quint32 kWindowIconPixels[];

QIcon WindowIcon()
{
    // A scaled screen asks for larger pictures than those drawn.
    if (qApp && qApp->devicePixelRatio() != 1.0)
        return ProgramIcon();
    QIcon icon;
    // The pictures lie end to end in one array, in the order of kWindowIconSizes: a 16 pixel
    // picture takes 256 values, and the next begins right after them. The QImage only wraps this
    // memory; QPixmap::fromImage makes the copy that the icon keeps.
    const quint32 *pixels = kWindowIconPixels;
    for (const int size : kWindowIconSizes) {
        const QImage image(reinterpret_cast<const uchar *>(pixels), size, size, size * 4,
                           QImage::Format_ARGB32_Premultiplied);
        icon.addPixmap(QPixmap::fromImage(image));
        pixels += size * size;
    }
    return icon;
}

int ShowMessageBox(const QString &text, const QString &caption, int flags)
{
    return MessageService().MessageBox(text, caption, flags);
}

bool ConfirmYesNo(const QString &text, const QString &caption)
{
    return ShowMessageBox(text, caption, MB_YESNO | MB_ICONQUESTION) == IDYES;
}

void ShowInfo(const QString &text)
{
    ShowMessageBox(text, QStringLiteral("Information"), MB_OK | MB_ICONINFORMATION);
}

void ShowHelpContext(int context)
{
    CallHelp(context);
}

void ShowHelpContents()
{
    CallHelpContents();
}

bool HasDefaultPrinter()
{
    try {
        return !QueryPrinters().defaultName.isEmpty();
    } catch (const std::exception &) {
        return false;  // no printer to be found is no default printer
    }
}

bool CheckPrinters()
{
    // Having no printers at all is tested first, since it would otherwise be reported as a missing
    // default. The user is told of the failure here, so a caller only has to stop on false.
    if (QueryPrinters().names.isEmpty()) {
        ShowInfo(QStringLiteral(
            "There are no installed printers.\r\nUnable to perform printer related operations"));
        return false;
    }
    if (!HasDefaultPrinter()) {
        ShowInfo(QStringLiteral("There is no default printer selected.\r\nUnable to perform "
                                "printer related operations"));
        return false;
    }
    return true;
}

// ---------------------------------------------------------------------------
// Windows

namespace {
// A QPointer goes null by itself when the main window is destroyed, so MainForm() then returns
// null rather than a dangling pointer and CenterForm falls back on the screen.
QPointer<QWidget> g_mainForm;
}

void SetMainForm(QWidget *form)
{
    g_mainForm = form;
}

QWidget *MainForm()
{
    return g_mainForm.data();
}

QString FormClassName(const QWidget *form)
{
    return form ? QString::fromLatin1(form->metaObject()->className()) : QString();
}

QString PlacementSection(const QString &className, int ppi)
{
    // Above 96 pixels per inch each resolution has its own section, so that pixel sizes saved at
    // one are not applied at another: class TForm1 gives TForm1_Placement at 96 and
    // TForm1_Placement120 at 120.
    QString section = className + QStringLiteral("_Placement");
    if (ppi > 96)
        section += QString::number(ppi);
    return section;
}

TRect KeepOnScreen(TRect r, const QRect &screen)
{
    // Worked in 64 bits: a stored edge may be any integer.
    auto keep = [](int &low, int &high, qint64 start, qint64 extent) {
        // start + extent is the first pixel past the screen. On a screen from 0 to 1024, edges 900
        // and 1200 overshoot by 176 and become 724 and 1024; edges -50 and 250 become 1 and 301.
        // The low edge is settled last, so a window larger than the screen keeps its left or top
        // in view and runs over the far side.
        qint64 lo = low, hi = high;
        if (hi > start + extent) {
            lo -= hi - (start + extent);
            hi = start + extent;
        }
        if (lo < start) {
            hi += start - lo + 1;
            lo = start + 1;
        }
        // lo is by now the int it came as, one moved towards start, or start + 1, so it fits; hi
        // may have been pushed far out by a very low edge and has to be clamped.
        low = int(lo);
        high = int(std::clamp<qint64>(hi, INT_MIN, INT_MAX));
    };
    keep(r.Left, r.Right, screen.left(), screen.width());
    keep(r.Top, r.Bottom, screen.top(), screen.height());
    return r;
}

bool FitsOnScreen(const TRect &r, QSize screen)
{
    // Subtracted in 64 bits because edges such as INT_MIN and INT_MAX would overflow an int.
    // Swapped or equal edges give an extent of 0 or less and fail too.
    const qint64 width = qint64(r.Right) - r.Left, height = qint64(r.Bottom) - r.Top;
    return width > 0 && height > 0 && width <= screen.width() && height <= screen.height();
}

QList<QRect> PlacementScreens()
{
    QList<QRect> screens;
    // The primary screen goes first because PlacementScreen falls back on the first entry and
    // CenterForm centres on it. The list is never returned empty, so first() may be called on it.
    if (const QScreen *primary = QGuiApplication::primaryScreen())
        screens << primary->geometry();
    for (const QScreen *s : QGuiApplication::screens())
        if (s != QGuiApplication::primaryScreen())
            screens << s->geometry();
    if (screens.isEmpty())
        screens << QRect(0, 0, 1024, 768);
    return screens;
}

QRect PlacementScreen(const TRect &r, const QList<QRect> &screens)
{
    QRect best = screens.value(0);
    qint64 most = 0;
    for (const QRect &s : screens) {
        // In 64 bits: the stored edges may be any integers.
        const qint64 w = std::min<qint64>(r.Right, qint64(s.left()) + s.width()) -
                         std::max<qint64>(r.Left, s.left());
        const qint64 h = std::min<qint64>(r.Bottom, qint64(s.top()) + s.height()) -
                         std::max<qint64>(r.Top, s.top());
        // Both extents are tested because two negative ones would multiply to a positive area. A
        // tie keeps the earlier screen. With screens at 0 and 1024, each 1024 wide, a window from
        // 900 to 1300 overlaps them by 124 and 276 and goes to the second.
        if (w > 0 && h > 0 && w * h > most) {
            most = w * h;
            best = s;
        }
    }
    return best;
}

void RestoreWindowPlacement(QWidget *form, const QRect &over)
{
    if (!form)
        return;
    const TIniFile ini(GetIniFileName());
    const TIniDocument doc = ini.Load();
    const QString section = PlacementSection(FormClassName(form), ScreenPixelsPerInch());
    auto readInt = [&](const char *key, int def) {
        int v = def;
        return IniTextToInt(doc.ReadString(section, QLatin1String(key), QString()), v) ? v : def;
    };
    TRect r{readInt("Left", 0), readInt("Top", 0), readInt("Right", 0), readInt("Bottom", 0)};
    const bool maximized = readInt("Maximized", form->isMaximized() ? 1 : 0) != 0;
    if (maximized) {
        form->setWindowState(form->windowState() | Qt::WindowMaximized);
        return;
    }
    // The screen the window was on, wherever it lies among the screens; a
    // screen since taken away leaves the window to the primary one.
    const QList<QRect> screens = PlacementScreens();
    QRect screen = PlacementScreen(r, screens);
    // A bottom of 0 is what a missing section gives, so it stands for nothing stored. After
    // centring, the rectangle and the screen are both taken anew, because the form may now lie on
    // another screen than the one picked for the unusable rectangle.
    if (r.Bottom == 0 || !FitsOnScreen(r, screen.size())) {
        CenterForm(form, over);
        r = TRect::FromQRect(form->geometry());
        screen = PlacementScreen(r, screens);
    }
    r = KeepOnScreen(r, screen);
    form->setGeometry(r.Left, r.Top, r.Right - r.Left, r.Bottom - r.Top);
}

void SaveWindowPlacement(QWidget *form)
{
    if (!form)
        return;
    const bool maximized = form->isMaximized();
    // For a maximised or full-screen window the rectangle it would return to is saved, not the one
    // filling the screen. geometry() and normalGeometry() both leave out the frame, as
    // setGeometry() does, so a window does not creep by the frame's width from one session to the
    // next.
    QRect normal = form->geometry();
    if ((maximized || form->isFullScreen()) && !form->normalGeometry().isEmpty())
        normal = form->normalGeometry();
    const QString section = PlacementSection(FormClassName(form), ScreenPixelsPerInch());
    TIniFile ini(GetIniFileName());
    TIniDocument doc = ini.Load();
    doc.WriteString(section, QStringLiteral("Left"), QString::number(normal.left()));
    doc.WriteString(section, QStringLiteral("Top"), QString::number(normal.top()));
    // Right and Bottom are one past the last pixel, unlike QRect::right(): left 100 and width 300
    // store 400, and RestoreWindowPlacement gets 300 back by subtracting.
    doc.WriteString(section, QStringLiteral("Right"), QString::number(normal.left() + normal.width()));
    doc.WriteString(section, QStringLiteral("Bottom"), QString::number(normal.top() + normal.height()));
    doc.WriteString(section, QStringLiteral("Maximized"), maximized ? QStringLiteral("1") : QStringLiteral("0"));
    ini.Save(doc);
}

void CenterForm(QWidget *form, const QRect &over)
{
    if (!form)
        return;
    const QWidget *main = MainForm();
    const QSize size = form->geometry().size();
    int left, top;
    if (!main || main == form || FormClassName(form).toUpper() == QLatin1String("TCALENDARMAIN") ||
        main->isMaximized()) {
        const QRect screen = PlacementScreens().first();
        left = screen.left() + (screen.width() - size.width()) / 2;
        top = screen.top() + (screen.height() - size.height()) / 2;
    } else {
        const QRect m = over.isValid() ? over : main->geometry();
        left = m.left() + (m.width() - size.width()) / 2;
        top = m.top() + (m.height() - size.height()) / 2;
    }
    form->setGeometry(left, top, size.width(), size.height());
    // Qt hides a window whose flags change, so a form already showing when it gets here has to be
    // shown again by the caller.
    if (form->windowFlags() & Qt::WindowMaximizeButtonHint)
        form->setWindowFlags(form->windowFlags() | Qt::WindowSystemMenuHint);
}

// ---------------------------------------------------------------------------
// Preferences

TFont TPreferences::DefaultFont() const
{
    TFontStyles style = 0;
    if (DefaultFontBold)
        style |= fsBold;
    if (DefaultFontItalic)
        style |= fsItalic;
    if (DefaultFontUnderline)
        style |= fsUnderline;
    if (DefaultFontStrikeout)
        style |= fsStrikeOut;
    return TFont(DefaultFontName, DefaultFontSize, style, DefaultFontColor);
}

void TPreferences::SetDefaultFont(const TFont &font)
{
    DefaultFontName = font.Name();
    DefaultFontSize = font.Size();
    DefaultFontBold = font.Has(fsBold);
    DefaultFontItalic = font.Has(fsItalic);
    DefaultFontUnderline = font.Has(fsUnderline);
    DefaultFontStrikeout = font.Has(fsStrikeOut);
    DefaultFontColor = font.Color();
}

QString DefaultIconFile()
{
    const QString found = FindResource(QStringLiteral("MISC1.ICL"));
    return found.isEmpty() ? GetDataDir() + QStringLiteral("MISC1.ICL") : found;
}

TPreferences LoadPreferences(const TIniFile &ini)
{
    const TIniDocument doc = ini.Load();
    auto str = [&](const char *section, const char *key, const QString &def) {
        return doc.ReadString(QLatin1String(section), QLatin1String(key), def);
    };
    auto integer = [&](const char *section, const char *key, int def) {
        int v = def;
        return IniTextToInt(str(section, key, QString()), v) ? v : def;
    };
    auto boolean = [&](const char *section, const char *key, bool def) {
        return integer(section, key, def ? 1 : 0) != 0;
    };
    // A damaged file must not give the window unusable settings: values
    // out of their range read as the defaults (and are saved as those).
    auto name = [&](const char *section, const char *key, const QString &def) {
        const QString v = str(section, key, def);
        return IsPlainName(v) ? v : def;
    };
    // Both ends are allowed: with limits 1 and 1638, size 1638 stays and 1639 reads as the default
    // 10.
    auto bounded = [&](const char *section, const char *key, int def, int lowest, int highest) {
        const int v = integer(section, key, def);
        return v >= lowest && v <= highest ? v : def;
    };
    // The member initialisers of p are the defaults: a field's own value is passed in before the
    // result overwrites it. IconFile starts empty, so its default is given separately.
    TPreferences p;
    p.MainZoomPercent = integer("Zooming", "Main", p.MainZoomPercent);
    p.PropZoomPercent = integer("Zooming", "Prop", p.PropZoomPercent);
    p.DefaultFontName = name("Default Font", "Name", p.DefaultFontName);
    p.DefaultFontSize = bounded("Default Font", "Size", p.DefaultFontSize, MinFontSize, MaxFontSize);
    p.DefaultFontBold = boolean("Default Font", "Bold", p.DefaultFontBold);
    p.DefaultFontItalic = boolean("Default Font", "Italic", p.DefaultFontItalic);
    p.DefaultFontUnderline = boolean("Default Font", "Underline", p.DefaultFontUnderline);
    p.DefaultFontStrikeout = boolean("Default Font", "Strikeout", p.DefaultFontStrikeout);
    p.DefaultFontColor = TColor(bounded("Default Font", "Color", int(p.DefaultFontColor), 0, 0xFFFFFF));
    p.IconFile = name("Icons", "File", DefaultIconFile());
    p.ShowIconPalette = boolean("Icons", "Visible", p.ShowIconPalette);
    p.HintsOn = boolean("Hints", "On", p.HintsOn);
    return p;
}

TPreferences LoadPreferences()
{
    return LoadPreferences(TIniFile(GetIniFileName()));
}

void SavePreferences(const TPreferences &p, TIniFile &ini)
{
    TIniDocument doc = ini.Load();
    // A refused value throws before ini.Save is reached, so the file keeps its old contents rather
    // than getting part of the preferences. Starting from the loaded document carries along what
    // is not set here, such as the window placements.
    auto str = [&](const char *section, const char *key, const QString &value) {
        if (!doc.WriteString(QLatin1String(section), QLatin1String(key), value))
            throw EIniFileError(ini.FileName(),
                                QStringLiteral("Cannot store the value of %1").arg(QLatin1String(key)));
    };
    auto integer = [&](const char *section, const char *key, int value) {
        str(section, key, QString::number(value));
    };
    auto boolean = [&](const char *section, const char *key, bool value) {
        integer(section, key, value ? 1 : 0);
    };
    integer("Zooming", "Main", p.MainZoomPercent);
    integer("Zooming", "Prop", p.PropZoomPercent);
    str("Default Font", "Name", p.DefaultFontName);
    integer("Default Font", "Size", p.DefaultFontSize);
    boolean("Default Font", "Bold", p.DefaultFontBold);
    boolean("Default Font", "Italic", p.DefaultFontItalic);
    boolean("Default Font", "Underline", p.DefaultFontUnderline);
    boolean("Default Font", "Strikeout", p.DefaultFontStrikeout);
    integer("Default Font", "Color", int(p.DefaultFontColor));
    boolean("Icons", "Visible", p.ShowIconPalette);
    boolean("Hints", "On", p.HintsOn);
    str("Icons", "File", p.IconFile);
    ini.Save(doc);
}

void SavePreferences(const TPreferences &prefs)
{
    TIniFile ini(GetIniFileName());
    SavePreferences(prefs, ini);
}
