/*
 * Converts font sizes between points and pixels, holds a font's description and turns it into a Qt
 * font. What is stored is the pixel height at the font's own resolution; the point size is worked
 * out from it through MulDiv. The setters here change fields through store, which raises OnChange
 * only for a different value. ToQFont hands the description to MakeQFont, which sets up the QFont.
 */
#include "platform/TFont.h"

#include "platform/Cp1252.h"

#include <QFontDatabase>
#include <QHash>

#include "platform/ScreenInfo.h"

#include <QFontMetricsF>
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>

// The product is taken in 64 bits, and a remainder of at least half the divisor moves the quotient
// one away from zero. At 96 pixels per inch, 10 points give 960 / 72 = 13 remainder 24, so 13;
// back, 936 / 96 = 9 remainder 72, so 10 points.
int MulDiv(int a, int b, int c)
{
    if (c == 0)
        return -1;
    const long long num = static_cast<long long>(a) * b;
    long long q = num / c;
    const long long r = num % c;
    if (std::llabs(r) * 2 >= std::llabs(static_cast<long long>(c)))
        q += ((num < 0) != (c < 0)) ? -1 : 1;
    return int(q);
}

TFont::TFont() : m_ppi(ScreenPixelsPerInch()) {}

TFont::TFont(const QString &name, int sizePt, TFontStyles style, TColor color)
    : m_name(name), m_style(style), m_color(color), m_ppi(ScreenPixelsPerInch())
{
    m_height = -MulDiv(sizePt, m_ppi, 72);
}

// OnChange is not copied: a copy starts without a listener. The height goes over unconverted
// because the resolution comes with it.
TFont::TFont(const TFont &other)
    : m_name(other.m_name), m_height(other.m_height), m_style(other.m_style),
      m_color(other.m_color), m_pitch(other.m_pitch), m_charset(other.m_charset),
      m_ppi(other.m_ppi)
{
}

TFont &TFont::operator=(const TFont &other)
{
    Assign(other);
    return *this;
}

// Keeps this font's own resolution and OnChange. Between resolutions the height passes through
// whole points: -11 at 96 is 8 points, which becomes -13 at 120.
void TFont::Assign(const TFont &other)
{
    if (this == &other)
        return;
    m_name = other.m_name;
    // A height is only meaningful at its own resolution: carry the size.
    m_height = other.m_ppi == m_ppi ? other.m_height
                                    : -MulDiv(other.Size(), m_ppi, 72);
    m_style = other.m_style;
    m_color = other.m_color;
    m_pitch = other.m_pitch;
    m_charset = other.m_charset;
    changed();
}

void TFont::changed()
{
    if (OnChange)
        OnChange();
}

template <class T> void TFont::store(T &field, const T &value)
{
    if (field == value)
        return;
    field = value;
    changed();
}

void TFont::SetName(const QString &name)
{
    if (!name.isEmpty())
        store(m_name, name);
}

void TFont::SetHeight(int height) { store(m_height, height); }

int TFont::Size() const { return -MulDiv(m_height, 72, m_ppi); }

void TFont::SetSize(int points) { SetHeight(-MulDiv(points, m_ppi, 72)); }

void TFont::SetStyle(TFontStyles style) { store(m_style, style); }
void TFont::SetColor(TColor color) { store(m_color, color); }
void TFont::SetPitch(TFontPitch pitch) { store(m_pitch, pitch); }
void TFont::SetCharSet(uint8_t charset) { store(m_charset, charset); }

QFont TFont::ToQFont(double scale) const
{
    double px = std::abs(double(m_height)) * scale;
    QFont f = MakeQFont(m_name, px, m_style, m_pitch);
    if (m_height > 0 && px > 0) {
        // A positive height is the whole cell (ascent + descent); Qt sizes
        // fonts by the em, so shrink by the font's own cell-to-em ratio.
        const QFontMetricsF fm(f);
        // Height 20 in a font whose cell is 24 at that size asks for 20 * 20 / 24 = 16.7, which
        // MakeQFont rounds to 17.
        const double cell = fm.ascent() + fm.descent();
        if (cell > 0)
            f = MakeQFont(m_name, px * px / cell, m_style, m_pitch);
    }
    return f;
}

// Compares points, not pixel heights, so the same font at two resolutions is equal; the charset
// does not count.
bool operator==(const TFont &a, const TFont &b)
{
    return a.m_name == b.m_name && a.Size() == b.Size() && a.m_style == b.m_style &&
           a.m_color == b.m_color && a.m_pitch == b.m_pitch;
}

QFont MakeQFont(const QString &name, double charHeightPx, TFontStyles style, TFontPitch pitch)
{
    QFont f(name);
    // The platform never draws a font below one pixel; neither does Qt.
    // Heights from files reach any int.
    const double px = charHeightPx >= 1 ? std::min(charHeightPx, double(std::numeric_limits<int>::max())) : 1.0;
    f.setPixelSize(int(std::lround(px)));
    f.setBold(style & fsBold);
    f.setItalic(style & fsItalic);
    f.setUnderline(style & fsUnderline);
    f.setStrikeOut(style & fsStrikeOut);
    if (pitch == fpFixed)
        f.setFixedPitch(true);
    f.setKerning(false);
    f.setHintingPreference(QFont::PreferFullHinting);
    f.setStyleStrategy(QFont::PreferMatch);
    return f;
}

bool IsSymbolFont(const QString &family)
{
    // Each thread asks for itself: objects draw their looks on several.
    thread_local QHash<QString, bool> known;
    // Asked once per family and thread; the answer then stands until the thread ends.
    auto it = known.constFind(family);
    if (it != known.constEnd())
        return *it;
    const bool symbol = QFontDatabase::writingSystems(family).contains(QFontDatabase::Symbol);
    known.insert(family, symbol);
    return symbol;
}

QString SymbolFontCodes(const QString &text)
{
    QString codes = text;
    for (QChar &c : codes) {
        const int b = Cp1252Byte(c.unicode());
        if (b >= 0)
            c = QChar(char16_t(b));
    }
    return codes;
}
