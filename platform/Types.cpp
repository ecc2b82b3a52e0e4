/*
 * Translates colour values into RGB and Qt colours and back, and colour and cursor numbers into
 * their identifiers and back. ToQColor settles the two special values itself and sends the rest
 * through ColorToRGB, which looks system colours up in the application palette or, failing that,
 * in a fixed table. The identifier functions search constant tables from the top and return
 * nullopt when nothing matches. No function here keeps state between calls, so a changed palette
 * shows at the next conversion.
 */
#include "platform/Types.h"

#include <QColor>
#include <QGuiApplication>
#include <QPalette>
#include <array>
#include <utility>

namespace {
struct ColorName {
    TColor value;
    const char *name;
};

// Serves both directions, so a colour added here can be written and read at once. The first match
// wins, which makes order matter should two entries share a value.
constexpr ColorName kColorNames[] = {
    {clBlack, "clBlack"},
    {clMaroon, "clMaroon"},
    {clGreen, "clGreen"},
    {clOlive, "clOlive"},
    {clNavy, "clNavy"},
    {clPurple, "clPurple"},
    {clTeal, "clTeal"},
    {clGray, "clGray"},
    {clSilver, "clSilver"},
    {clRed, "clRed"},
    {clLime, "clLime"},
    {clYellow, "clYellow"},
    {clBlue, "clBlue"},
    {clFuchsia, "clFuchsia"},
    {clAqua, "clAqua"},
    {clWhite, "clWhite"},
    {clScrollBar, "clScrollBar"},
    {clBackground, "clBackground"},
    {clActiveCaption, "clActiveCaption"},
    {clInactiveCaption, "clInactiveCaption"},
    {clMenu, "clMenu"},
    {clWindow, "clWindow"},
    {clWindowFrame, "clWindowFrame"},
    {clMenuText, "clMenuText"},
    {clWindowText, "clWindowText"},
    {clCaptionText, "clCaptionText"},
    {clActiveBorder, "clActiveBorder"},
    {clInactiveBorder, "clInactiveBorder"},
    {clAppWorkSpace, "clAppWorkSpace"},
    {clHighlight, "clHighlight"},
    {clHighlightText, "clHighlightText"},
    {clBtnFace, "clBtnFace"},
    {clBtnShadow, "clBtnShadow"},
    {clGrayText, "clGrayText"},
    {clBtnText, "clBtnText"},
    {clInactiveCaptionText, "clInactiveCaptionText"},
    {clBtnHighlight, "clBtnHighlight"},
    {cl3DDkShadow, "cl3DDkShadow"},
    {cl3DLight, "cl3DLight"},
    {clInfoText, "clInfoText"},
    {clInfoBk, "clInfoBk"},
    {clNone, "clNone"},
    {clDefault, "clDefault"},
};

struct CursorName {
    int value;
    const char *name;
};

constexpr CursorName kCursorNames[] = {
    {crDefault, "crDefault"},     {crNone, "crNone"},         {crArrow, "crArrow"},
    {crCross, "crCross"},         {crIBeam, "crIBeam"},       {crSizeNESW, "crSizeNESW"},
    {crSizeNS, "crSizeNS"},       {crSizeNWSE, "crSizeNWSE"}, {crSizeWE, "crSizeWE"},
    {crUpArrow, "crUpArrow"},     {crHourGlass, "crHourGlass"}, {crDrag, "crDrag"},
    {crNoDrop, "crNoDrop"},       {crHSplit, "crHSplit"},     {crVSplit, "crVSplit"},
    {crMultiDrag, "crMultiDrag"}, {crSQLWait, "crSQLWait"},   {crNo, "crNo"},
    {crAppStart, "crAppStart"},   {crHelp, "crHelp"},         {crHandPoint, "crHandPoint"},
    {crSizeAll, "crSizeAll"},
};

// Desktop colours of the classic Windows scheme, used when no application
// palette is there to ask (tests, bitmaps rendered without a GUI).
constexpr std::array<TColor, 25> kClassicScheme = {
    0xC8D0D4, 0x984E00, 0x6A240A, 0x808080, 0xC8D0D4, 0xFFFFFF, 0x000000,
    0x000000, 0x000000, 0xFFFFFF, 0xC8D0D4, 0xC8D0D4, 0x808080, 0x6A240A,
    0xFFFFFF, 0xC8D0D4, 0x808080, 0x808080, 0x000000, 0xC8D0D4, 0xFFFFFF,
    0x404040, 0xC8D0D4, 0x000000, 0xE1FFFF};
} // namespace

// A plain colour keeps its low 24 bits. For a system colour the low byte is an index: 13 gives the
// palette's Highlight under a GUI application and 0x6A240A without one, while 2 gives 0x6A240A
// either way, having no case in the switch.
TColor ColorToRGB(TColor color)
{
    if ((color & clSystemColor) == 0)
        return color & 0xFFFFFF;
    const int index = color & 0xFF;
    // The mask lets through 0 to 255 but the table ends at 24; this check also keeps the final
    // lookup in bounds.
    if (index >= int(kClassicScheme.size()))
        return clBlack;
    // The cast yields null both without an application and with a console-only one, which has no
    // palette.
    if (qobject_cast<QGuiApplication *>(QCoreApplication::instance())) {
        const QPalette pal = QGuiApplication::palette();
        auto from = [&](QPalette::ColorRole role) { return FromQColor(pal.color(role)); };
        switch (index) {
        case 5: return from(QPalette::Base);
        case 8: return from(QPalette::Text);
        case 13: return from(QPalette::Highlight);
        case 14: return from(QPalette::HighlightedText);
        case 15: return from(QPalette::Button);
        case 18: return from(QPalette::ButtonText);
        case 23: return from(QPalette::ToolTipText);
        case 24: return from(QPalette::ToolTipBase);
        default: break;
        }
    }
    return kClassicScheme[size_t(index)];
}

QColor ToQColor(TColor color)
{
    if (color == clNone)
        return QColor(Qt::transparent);
    if (color == clDefault)
        color = clWindowText;
    const TColor rgb = ColorToRGB(color);
    return QColor(GetRValue(rgb), GetGValue(rgb), GetBValue(rgb));
}

// Alpha is dropped, so clNone does not survive a round trip: its transparent QColor comes back as
// black.
TColor FromQColor(const QColor &color)
{
    return RGBColor(color.red(), color.green(), color.blue());
}

// Compares the unresolved value, so a system colour gets its own name, not that of the RGB it
// currently shows as.
std::optional<QString> ColorToIdent(TColor color)
{
    for (const auto &c : kColorNames)
        if (c.value == color)
            return QString::fromLatin1(c.name);
    return std::nullopt;
}

std::optional<TColor> IdentToColor(const QString &ident)
{
    for (const auto &c : kColorNames)
        if (ident.compare(QLatin1String(c.name), Qt::CaseInsensitive) == 0)
            return c.value;
    return std::nullopt;
}

std::optional<QString> CursorToIdent(int cursor)
{
    for (const auto &c : kCursorNames)
        if (c.value == cursor)
            return QString::fromLatin1(c.name);
    return std::nullopt;
}

std::optional<int> IdentToCursor(const QString &ident)
{
    // This spelling is missing from the table, so it is accepted here but CursorToIdent never
    // returns it.
    if (ident.compare(QLatin1String("crSize"), Qt::CaseInsensitive) == 0)
        return crSize;
    for (const auto &c : kCursorNames)
        if (ident.compare(QLatin1String(c.name), Qt::CaseInsensitive) == 0)
            return c.value;
    return std::nullopt;
}
