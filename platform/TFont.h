#pragma once

#include "platform/Types.h"

#include <QFont>
#include <QString>
#include <functional>

enum TFontStyle : uint8_t { fsBold = 1, fsItalic = 2, fsUnderline = 4, fsStrikeOut = 8 };
using TFontStyles = uint8_t;

enum TFontPitch : uint8_t { fpDefault, fpVariable, fpFixed };

// MulDiv of the platform: a * b / c rounded half away from zero.
int MulDiv(int a, int b, int c);

// A font as the page describes it: Height in pixels of its PixelsPerInch
// (negative = character height without internal leading, positive = cell
// height), Size in points derived from it.
class TFont {
public:
    TFont();
    TFont(const QString &name, int sizePt, TFontStyles style = 0, TColor color = clWindowText);
    TFont(const TFont &other);
    TFont &operator=(const TFont &other);

    // Copies name, height, style, colour, pitch and charset; raises OnChange.
    void Assign(const TFont &other);

    QString Name() const { return m_name; }
    void SetName(const QString &name);
    int Height() const { return m_height; }
    void SetHeight(int height);
    int Size() const;
    void SetSize(int points);
    TFontStyles Style() const { return m_style; }
    void SetStyle(TFontStyles style);
    bool Has(TFontStyle s) const { return (m_style & s) != 0; }
    TColor Color() const { return m_color; }
    void SetColor(TColor color);
    TFontPitch Pitch() const { return m_pitch; }
    void SetPitch(TFontPitch pitch);
    uint8_t CharSet() const { return m_charset; }
    void SetCharSet(uint8_t charset);
    int PixelsPerInch() const { return m_ppi; }
    void SetPixelsPerInch(int ppi) { m_ppi = ppi > 0 ? ppi : m_ppi; }

    // Called after every change, like the platform font's OnChange.
    std::function<void()> OnChange;

    // The Qt font for drawing on a device whose pixels are this font's
    // pixels scaled by `scale` (1 for the screen or a 96-PPI bitmap).
    QFont ToQFont(double scale = 1.0) const;

    friend bool operator==(const TFont &a, const TFont &b);

private:
    void changed();
    // Stores a different value and raises OnChange; an equal one does nothing.
    template <class T> void store(T &field, const T &value);

    QString m_name = QStringLiteral("MS Sans Serif");
    int m_height = -11;
    TFontStyles m_style = 0;
    TColor m_color = clWindowText;
    TFontPitch m_pitch = fpDefault;
    uint8_t m_charset = 1; // DEFAULT_CHARSET
    int m_ppi;
};

// The Qt font for a name, a character height in device pixels (rounded)
// and a style: the one place where the page's fonts meet Qt.
QFont MakeQFont(const QString &name, double charHeightPx, TFontStyles style,
                TFontPitch pitch = fpDefault);

// Whether the installed family draws symbols (its writing system is
// Symbol). In such fonts a character's code page byte picks the glyph.
bool IsSymbolFont(const QString &family);
// The text as a symbol font is addressed: each character by its
// Windows-1252 byte, so the glyphs match the ones the same bytes give in
// the original's symbol fonts.
QString SymbolFontCodes(const QString &text);
