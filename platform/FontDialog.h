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

    // Name, size, style and colour in; the same out. A colour outside the
    // list stays as it was unless the user picks one.
    void SetFont(const TFont &font);
    TFont Font() const;

    static int ColorCount();
    static TColor ColorAt(int index);
    static QString ColorName(int index);

    QFontDialog *Chooser() const { return m_chooser; }
    QComboBox *ColorList() const { return m_colors; }

private:
    void updateSample();

    TFontDialogOptions m_options;
    QFontDialog *m_chooser;
    QComboBox *m_colors;
    TFont m_font;
};

namespace DialogKit {
// Runs the font dialog on `font`; true and `font` changed on OK, false and
// `font` untouched on Cancel. Replaceable so that tests can answer it.
using TChooseFontHook = std::function<bool(TFont &font, QWidget *parent, TFontDialogOptions)>;
void SetChooseFontHook(TChooseFontHook hook);
bool ChooseFont(TFont &font, QWidget *parent, TFontDialogOptions options = fdEffects);

// A Qt font (family, point size, bold, italic, underline, strike-out) put
// into a page font, keeping its colour, and the other way round.
void QFontToTFont(const QFont &qfont, TFont &font);
QFont TFontToQFont(const TFont &font);
} // namespace DialogKit
