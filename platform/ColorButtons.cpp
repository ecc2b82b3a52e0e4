/*
 * Lets the user pick a colour and shows it on a button. Both button classes get theirs from
 * DialogKit::ChooseColor(), which asks the hook when one is set and runs Qt's dialog otherwise. A
 * pick is stored first, then reported through OnColorChange and last through the ColorChanged
 * signal, while SetColorValue() only stores and repaints. Painting lets the style draw the empty
 * button and puts the swatch on top.
 */
#include "platform/ColorButtons.h"

#include <QColorDialog>
#include <QGridLayout>
#include <QMenu>
#include <QPainter>
#include <QStyleOptionButton>
#include <QStylePainter>
#include <QWidgetAction>

namespace DialogKit {
namespace {
// Shared by the whole program; setting an empty function brings the dialog back.
TChooseColorHook g_chooseColor;
}

void SetChooseColorHook(TChooseColorHook hook) { g_chooseColor = std::move(hook); }

std::optional<TColor> ChooseColor(TColor initial, QWidget *parent, bool customColors)
{
    if (g_chooseColor)
        return g_chooseColor(initial, parent, customColors);
    QColorDialog dialog(ToQColor(initial), parent);
    dialog.setOption(QColorDialog::DontUseNativeDialog, true);
    // Qt keeps one set of custom colours for all its colour dialogs, so the white wells stay for
    // those opened later.
    if (!customColors) {
        // Qt's dialog always offers its custom wells; start them white so
        // nothing but the basic colours stands out.
        for (int i = 0; i < QColorDialog::customCount(); ++i)
            QColorDialog::setCustomColor(i, Qt::white);
    }
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return FromQColor(dialog.selectedColor());
}
} // namespace DialogKit

namespace {
void paintSwatch(QPainter &p, const QRect &r, TColor color, bool enabled)
{
    p.setPen(enabled ? QColor(Qt::black) : QColor(Qt::gray));
    p.setBrush(enabled ? ToQColor(color) : QColor(Qt::lightGray));
    // The outline adds a pixel to the right and bottom, so the rectangle is drawn one smaller to
    // stay inside r.
    p.drawRect(r.adjusted(0, 0, -1, -1));
}
} // namespace

TColorButton::TColorButton(QWidget *parent) : QPushButton(parent)
{
    connect(this, &QPushButton::clicked, this, &TColorButton::choose);
}

void TColorButton::SetColorValue(TColor color)
{
    m_color = color;
    update();
}

void TColorButton::choose()
{
    const auto picked = DialogKit::ChooseColor(m_color, this, CustomColors);
    // Cancelling keeps the colour and reports nothing; choosing the same colour again is still
    // reported.
    if (!picked)
        return;
    SetColorValue(*picked);
    if (OnColorChange)
        OnColorChange(m_color);
    // Reads the member again, so if OnColorChange has set another colour, the signal carries that
    // one.
    emit ColorChanged(m_color);
}

void TColorButton::paintEvent(QPaintEvent *)
{
    QStylePainter p(this);
    QStyleOptionButton opt;
    initStyleOption(&opt);
    const QString caption = opt.text;
    // Cleared so that the style does not centre the caption over the swatch; it is drawn
    // separately below.
    opt.text.clear();
    p.drawControl(QStyle::CE_PushButton, opt);
    QRect swatch = style()->subElementRect(QStyle::SE_PushButtonContents, &opt, this)
                       .adjusted(2, 2, -2, -2);
    if (!caption.isEmpty()) {
        // The caption takes the right end and the swatch the rest: of 100 pixels, a 30 pixel
        // caption gets 38 and the swatch 62.
        const int textWidth = fontMetrics().horizontalAdvance(caption) + 8;
        p.drawItemText(swatch.adjusted(swatch.width() - textWidth, 0, 0, 0), Qt::AlignCenter,
                       palette(), isEnabled(), caption, QPalette::ButtonText);
        swatch.setRight(swatch.right() - textWidth);
    }
    paintSwatch(p, swatch, m_color, isEnabled());
}

// PickPaletteColor() and the cells' object names go by position, so reordering changes what an
// index means.
const std::array<TColor, 20> TDFSColorButton::Palette = {
    0xFFFFFF, 0x0000FF, 0x00FF00, 0xFF0000, 0xBFD7BF, 0x000000, 0x00007F,
    0x007F00, 0x7F0000, 0xEFBF9F, 0xBFBFBF, 0x00FFFF, 0xFFFF00, 0xFF00FF,
    0xEFF7FF, 0x7F7F7F, 0x007F7F, 0x7F7F00, 0x7F007F, 0x9F9F9F,
};

TDFSColorButton::TDFSColorButton(QWidget *parent) : QToolButton(parent), m_menu(new QMenu(this))
{
    // A click anywhere on the button opens the palette; there is no separate click action.
    setPopupMode(QToolButton::InstantPopup);
    setMenu(m_menu);
    setMinimumSize(40, 22);

    auto *grid = new QWidget(m_menu);
    grid->setObjectName(QStringLiteral("PaletteGrid"));
    auto *layout = new QGridLayout(grid);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->setSpacing(3);
    for (int i = 0; i < int(Palette.size()); ++i) {
        auto *cell = new QToolButton(grid);
        cell->setObjectName(QStringLiteral("PaletteColor%1").arg(i));
        cell->setFixedSize(18, 18);
        cell->setAutoRaise(true);
        QPixmap pm(14, 14);
        pm.fill(ToQColor(Palette[size_t(i)]));
        {
            // The inner block ends the painter before the pixmap is copied into the icon.
            QPainter pp(&pm);
            pp.setPen(Qt::black);
            pp.drawRect(0, 0, 13, 13);
        }
        cell->setIcon(QIcon(pm));
        // A button inside a widget action does not close the menu by itself.
        connect(cell, &QToolButton::clicked, this, [this, i] {
            m_menu->close();
            PickPaletteColor(i);
        });
        // Five rows of four colours, in palette order across each row.
        layout->addWidget(cell, i / 4, i % 4);
    }
    auto *other = new QPushButton(QStringLiteral("&Other"), grid);
    other->setObjectName(QStringLiteral("OtherButton"));
    connect(other, &QPushButton::clicked, this, [this] {
        // The menu goes first, so that it is not still open while the colour dialog runs.
        m_menu->close();
        PickOther();
    });
    // The 20 cells fill rows 0 to 4, the last at row 4, column 3, so this takes row 5 across all
    // four columns.
    layout->addWidget(other, 5, 0, 1, 4);
    auto *action = new QWidgetAction(m_menu);
    // The action takes ownership of the grid.
    action->setDefaultWidget(grid);
    m_menu->addAction(action);
}

void TDFSColorButton::SetColorValue(TColor color)
{
    m_color = color;
    update();
}

// The common end of palette and dialog picks; the colour is stored first, so a handler reading
// ColorValue() sees the new one.
void TDFSColorButton::pick(TColor color)
{
    SetColorValue(color);
    if (OnColorChange)
        OnColorChange(color);
    emit ColorChanged(color);
}

void TDFSColorButton::PickPaletteColor(int index)
{
    // An index outside the palette is ignored without any report.
    if (index < 0 || index >= int(Palette.size()))
        return;
    pick(Palette[size_t(index)]);
}

void TDFSColorButton::PickOther()
{
    // The dialog starts with 16 white custom colours.
    if (const auto picked = DialogKit::ChooseColor(m_color, this, true))
        pick(*picked);
}

void TDFSColorButton::paintEvent(QPaintEvent *)
{
    QStylePainter p(this);
    QStyleOptionToolButton opt;
    initStyleOption(&opt);
    opt.text.clear();
    opt.icon = QIcon();
    p.drawComplexControl(QStyle::CC_ToolButton, opt);
    // The wider margin on the right leaves room for the drop-down arrow; at the minimum size of 40
    // by 22 the swatch is 19 by 12.
    QRect swatch = rect().adjusted(5, 5, -16, -5);
    paintSwatch(p, swatch, m_color, isEnabled());
}
