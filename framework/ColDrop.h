#pragma once

#include "platform/TFont.h"
#include "platform/Types.h"

#include <QComboBox>
#include <functional>

class QPainter;

// Drop-down list of 18 named colours, each entry with a swatch. Picking an
// entry sets SelectedColor; writing SelectedColor selects the first entry
// of that colour and ignores colours that are not listed.
class TColorDrop : public QComboBox {
    Q_OBJECT
    Q_PROPERTY(int SelectedColor READ SelectedColor WRITE SetSelectedColor)
public:
    static constexpr int EntryCount = 18;
    static QString EntryText(int index);
    static TColor EntryColor(int index);

    explicit TColorDrop(QWidget *parent = nullptr);

    TColor SelectedColor() const { return m_selectedColor; }
    void SetSelectedColor(TColor color);

    // The font height in pixels as the platform gives it (negative for a
    // size in points) and the item height it gives: 4 - FontHeight.
    int FontHeight() const;
    int ItemHeight() const { return 4 - FontHeight(); }

    // Draws entry `index` into the item rectangle `r`.
    void DrawItem(QPainter &painter, const TRect &r, int index, bool selected) const;
    // The swatch of an item rectangle: (4, Top + 2) - (Height, Bottom - 2).
    static TRect SwatchRect(const TRect &r);

    // Raised after the user picked an entry (SelectedColor already set).
    std::function<void()> OnChange;

signals:
    void Changed();

protected:
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void picked(int index);
    void applyItemHeight();
    TColor m_selectedColor = 0;
};
