#pragma once

#include "platform/TFont.h"

#include <QDialog>
#include <functional>

class QComboBox;
class QFontDialog;
class QLabel;

enum TFontDialogOption : unsigned {
    fdEffects = 1,      // underline, strike-out and the colour list
    fdTrueTypeOnly = 2, // scalable fonts only
};
using TFontDialogOptions = unsigned;

// The font dialog of the program: Qt's font chooser with the colour list
// the platform's font dialog has (its 16 basic colours).
class TFontColorDialog : public QDialog {
    Q_OBJECT
public:
    explicit TFontColorDialog(QWidget *parent = nullptr, TFontDialogOptions options = fdEffects);

    // Name, size, style and colour in; the same out. Whatever the user
    // leaves as shown comes back as it went in: a family name that is not
    // installed (shown as the font it is drawn with), a size, a style, a
    // colour outside the list. The style shown is the font's own in the
    // family shown ("Book" in DejaVu Sans, "Regular" in Liberation Sans).
    void SetFont(const TFont &font);
    TFont Font() const;

    static int ColorCount();
    static TColor ColorAt(int index);
    static QString ColorName(int index);

    QFontDialog *Chooser() const { return m_chooser; }
    QComboBox *ColorList() const { return m_colors; }

private:
    void updateSample();
    // Another family keeps the style shown so far.
    void keepStyle(const QFont &now);

    TFontDialogOptions m_options;
    QFontDialog *m_chooser;
    QFont m_shown;  // what the chooser showed after SetFont
    QString m_family, m_style;  // what the chooser shows
    bool m_bold = false, m_italic = false;
    bool m_restyling = false;
    QComboBox *m_colors;
    TFont m_font;
};

namespace DialogKit {
// Runs the font dialog on `font`; true and `font` changed on OK, false and
// `font` untouched on Cancel. Replaceable so that tests can answer it.
using TChooseFontHook = std::function<bool(TFont &font, QWidget *parent, TFontDialogOptions)>;
void SetChooseFontHook(TChooseFontHook hook);
bool ChooseFont(TFont &font, QWidget *parent, TFontDialogOptions options = fdEffects);

// A page font as a Qt font: family, point size, bold, italic, underline,
// strike-out.
QFont TFontToQFont(const TFont &font);
} // namespace DialogKit
