#pragma once

#include "platform/Types.h"

#include <QPushButton>
#include <QToolButton>
#include <array>
#include <functional>
#include <optional>

class QMenu;

namespace DialogKit {
// Runs the colour dialog starting at `initial`; nothing when cancelled.
// `customColors` false keeps the dialog to its basic colours where the
// platform allows it. Replaceable so that tests can answer it.
using TChooseColorHook =
    std::function<std::optional<TColor>(TColor initial, QWidget *parent, bool customColors)>;
void SetChooseColorHook(TChooseColorHook hook);
std::optional<TColor> ChooseColor(TColor initial, QWidget *parent, bool customColors = true);
} // namespace DialogKit

// A button showing a colour swatch that opens the colour dialog on a click.
class TColorButton : public QPushButton {
    Q_OBJECT
    Q_PROPERTY(int ColorValue READ ColorValue WRITE SetColorValue)
    Q_PROPERTY(bool CustomColors MEMBER CustomColors)
public:
    explicit TColorButton(QWidget *parent = nullptr);

    TColor ColorValue() const { return m_color; }
    // Stores and repaints; raises no change event.
    void SetColorValue(TColor color);

    bool CustomColors = true;
    // Raised after the user picked a colour in the dialog.
    std::function<void(TColor)> OnColorChange;

signals:
    void ColorChanged(int color);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void choose();
    TColor m_color = clBlack;
};

// A colour button with a drop-down palette of 4 x 5 colours and an
// "&Other" button that opens the colour dialog.
class TDFSColorButton : public QToolButton {
    Q_OBJECT
    Q_PROPERTY(int ColorValue READ ColorValue WRITE SetColorValue)
public:
    static const std::array<TColor, 20> Palette;

    explicit TDFSColorButton(QWidget *parent = nullptr);

    TColor ColorValue() const { return m_color; }
    void SetColorValue(TColor color);

    // Raised when the user picks a colour, from the palette or the dialog.
    std::function<void(TColor)> OnColorChange;

    // What a pick does, reachable without opening the drop-down.
    void PickPaletteColor(int index);
    void PickOther();
    QMenu *DropDown() const { return m_menu; }

signals:
    void ColorChanged(int color);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void pick(TColor color);
    TColor m_color = clBlack;
    QMenu *m_menu;
};
