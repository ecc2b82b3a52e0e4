/*
 * A drop-down list of fixed colours in which the closed field and the list rows are painted by the
 * same DrawItem. The delegate passes each list row to it, and paintEvent does so for the current
 * entry. The chosen colour is kept in m_selectedColor, changed by a user's pick or by
 * SetSelectedColor.
 */
#include "framework/ColDrop.h"

#include "platform/ScreenInfo.h"
#include "platform/TCanvas.h"

#include <QAbstractItemView>
#include <QEvent>
#include <QPainter>
#include <QStyledItemDelegate>
#include <QStylePainter>

namespace {
struct Entry {
    const char *text;
    TColor color;
};
// Red is in the lowest byte and blue in the highest, so 0x0000FF is red. Silver and Light Gray
// share a value, as do Gray and Dark Gray; a search by colour finds the earlier one.
constexpr Entry kEntries[TColorDrop::EntryCount] = {
    {"Black", 0x000000},      {"Maroon", 0x000080},    {"Green", 0x008000},
    {"Olive", 0x008080},      {"Navy", 0x800000},      {"Purple", 0x800080},
    {"Teal", 0x808000},       {"Gray", 0x808080},      {"Silver", 0xC0C0C0},
    {"Red", 0x0000FF},        {"Lime", 0x00FF00},      {"Yellow", 0x00FFFF},
    {"Blue", 0xFF0000},       {"Fuchsia", 0xFF00FF},   {"Aqua", 0xFFFF00},
    {"Light Gray", 0xC0C0C0}, {"Dark Gray", 0x808080}, {"White", 0xFFFFFF},
};

class ColorDropDelegate : public QStyledItemDelegate {
public:
    // The drop-down is also the delegate's parent and deletes it, so m_drop stays valid for the
    // delegate's life.
    explicit ColorDropDelegate(TColorDrop *drop) : QStyledItemDelegate(drop), m_drop(drop) {}
    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override
    {
        m_drop->DrawItem(*painter, TRect::FromQRect(option.rect), index.row(),
                         option.state & QStyle::State_Selected);
    }
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        // The extra width of one item height makes room for the square colour sample beside the
        // text.
        return QSize(QStyledItemDelegate::sizeHint(option, index).width() + m_drop->ItemHeight(),
                     m_drop->ItemHeight());
    }

private:
    TColorDrop *m_drop;
};
} // namespace

QString TColorDrop::EntryText(int index)
{
    if (index < 0 || index >= EntryCount)
        return {};
    return QString::fromLatin1(kEntries[index].text);
}

// An index out of range gives 0, which is also Black, so callers that must tell them apart check
// the index first.
TColor TColorDrop::EntryColor(int index)
{
    if (index < 0 || index >= EntryCount)
        return 0;
    return kEntries[index].color;
}

TColorDrop::TColorDrop(QWidget *parent) : QComboBox(parent)
{
    setEditable(false);
    setMaxVisibleItems(8);
    setItemDelegate(new ColorDropDelegate(this));
    for (int i = 0; i < EntryCount; ++i)
        addItem(EntryText(i), int(EntryColor(i)));
    // Adding to an empty QComboBox selects the first entry, so the selection is cleared before the
    // stored colour picks its own.
    setCurrentIndex(-1);
    applyItemHeight();
    // Writing the colour again selects its entry.
    SetSelectedColor(m_selectedColor);
    connect(this, &QComboBox::activated, this, &TColorDrop::picked);
}

// A negative height means character height, as in Windows fonts. With no pixel size set, 9 points
// at 96 dots per inch give -12.
int TColorDrop::FontHeight() const
{
    const QFont f = font();
    if (f.pixelSize() > 0)
        return -f.pixelSize();
    return -MulDiv(int(std::lround(f.pointSizeF())), ScreenPixelsPerInch(), 72);
}

// A colour not in the list changes neither the selection nor the stored colour.
void TColorDrop::SetSelectedColor(TColor color)
{
    for (int i = 0; i < count() && i < EntryCount; ++i) {
        if (EntryColor(i) == color) {
            setCurrentIndex(i);
            m_selectedColor = color;
            return;
        }
    }
}

// The colour is stored before OnChange and Changed run, so both can read the new value.
void TColorDrop::picked(int index)
{
    if (index >= 0 && index < EntryCount)
        m_selectedColor = EntryColor(index);
    if (OnChange)
        OnChange();
    emit Changed();
}

// The horizontal values ignore r.Left, which DrawItem adds later. For Top 20 and Bottom 36 the
// result is 4, 22, 16, 34.
TRect TColorDrop::SwatchRect(const TRect &r)
{
    return Rect(4, r.Top + 2, r.Bottom - r.Top, r.Bottom - 2);
}

void TColorDrop::DrawItem(QPainter &painter, const TRect &r, int index, bool selected) const
{
    painter.save();
    TCanvas canvas(&painter);
    canvas.SetBrushColor(selected ? clHighlight : FromQColor(palette().color(QPalette::Base)));
    canvas.FillRect(r);
    const TColor fontColor = FromQColor(palette().color(selected ? QPalette::HighlightedText
                                                                 : QPalette::Text));
    canvas.Pen.Color = fontColor;
    canvas.Font.SetName(font().family());
    canvas.Font.SetHeight(FontHeight());
    canvas.Font.SetColor(fontColor);
    canvas.SetBkMode(bkTransparent);
    // With a row 16 high the sample ends at 16 and the text starts at 20, counted from the row's
    // left edge.
    canvas.TextOut(r.Left + (r.Bottom - r.Top) + 4, r.Top, EntryText(index));
    canvas.SetBrushColor(EntryColor(index));
    // The swatch is framed in the font colour (the highlighted text's on
    // the selected row), from x 4 to the item height past the rectangle's
    // own left edge.
    TRect sw = SwatchRect(r);
    sw.Left += r.Left;
    sw.Right += r.Left;
    canvas.Rectangle(sw);
    painter.restore();
}

void TColorDrop::paintEvent(QPaintEvent *)
{
    QStylePainter p(this);
    QStyleOptionComboBox opt;
    initStyleOption(&opt);
    // Text and icon are emptied so the style draws only the frame and arrow; DrawItem then paints
    // the entry.
    opt.currentText.clear();
    opt.currentIcon = QIcon();
    p.drawComplexControl(QStyle::CC_ComboBox, opt);
    if (currentIndex() < 0)
        return;
    const QRect field = style()->subControlRect(QStyle::CC_ComboBox, &opt,
                                                QStyle::SC_ComboBoxEditField, this);
    // The item is limited to the field's height and centred: 16 in a field of 20 starts 2 pixels
    // down.
    const int h = std::min(ItemHeight(), field.height());
    const QRect item(field.left(), field.top() + (field.height() - h) / 2, field.width(), h);
    DrawItem(p, TRect::FromQRect(item), currentIndex(), hasFocus());
}

void TColorDrop::changeEvent(QEvent *event)
{
    QComboBox::changeEvent(event);
    if (event->type() == QEvent::FontChange)
        applyItemHeight();
}

// Laying the list out again makes it ask the delegate for sizes in the new font.
void TColorDrop::applyItemHeight()
{
    if (view())
        view()->doItemsLayout();
    updateGeometry();
}
