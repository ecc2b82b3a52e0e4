#include "platform/FontDialog.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFontDatabase>
#include <QFontDialog>
#include <QFontInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QVBoxLayout>
#include <cmath>

namespace {
struct NamedColor {
    TColor color;
    const char *name;
};
// The colour list of the platform's font dialog.
constexpr NamedColor kFontColors[] = {
    {clBlack, "Black"},   {clMaroon, "Maroon"}, {clGreen, "Green"},     {clOlive, "Olive"},
    {clNavy, "Navy"},     {clPurple, "Purple"}, {clTeal, "Teal"},       {clGray, "Gray"},
    {clSilver, "Silver"}, {clRed, "Red"},       {clLime, "Lime"},       {clYellow, "Yellow"},
    {clBlue, "Blue"},     {clFuchsia, "Fuchsia"}, {clAqua, "Aqua"},     {clWhite, "White"},
};

// The style an installed family draws a font of this weight and slant
// with; the families name their plain style differently.
QString styleOf(const QString &family, bool bold, bool italic)
{
    QFont f(family);
    f.setBold(bold);
    f.setItalic(italic);
    return QFontInfo(f).styleName();
}

QIcon swatch(TColor c)
{
    QPixmap pm(16, 12);
    pm.fill(ToQColor(c));
    QPainter p(&pm);
    p.setPen(Qt::black);
    p.drawRect(0, 0, 15, 11);
    return QIcon(pm);
}
} // namespace

int TFontColorDialog::ColorCount() { return int(std::size(kFontColors)); }
TColor TFontColorDialog::ColorAt(int index) { return kFontColors[index].color; }
QString TFontColorDialog::ColorName(int index) { return QString::fromLatin1(kFontColors[index].name); }

TFontColorDialog::TFontColorDialog(QWidget *parent, TFontDialogOptions options)
    : QDialog(parent), m_options(options), m_chooser(new QFontDialog(this)),
      m_colors(new QComboBox(this))
{
    setWindowTitle(QStringLiteral("Font"));
    setModal(true);
    m_chooser->setOptions(QFontDialog::NoButtons | QFontDialog::DontUseNativeDialog
                          | ((options & fdTrueTypeOnly) ? QFontDialog::ScalableFonts
                                                        : QFontDialog::FontDialogOptions()));
    // Embedded as a plain widget inside this dialog.
    m_chooser->setWindowFlags(Qt::Widget);
    m_chooser->setObjectName(QStringLiteral("FontChooser"));

    m_colors->setObjectName(QStringLiteral("FontColor"));
    for (int i = 0; i < ColorCount(); ++i)
        m_colors->addItem(swatch(ColorAt(i)), ColorName(i));
    m_colors->setCurrentIndex(-1);
    auto *colorLabel = new QLabel(QStringLiteral("&Color:"), this);
    colorLabel->setBuddy(m_colors);

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto *row = new QHBoxLayout;
    row->addWidget(colorLabel);
    row->addWidget(m_colors, 1);
    row->addStretch(1);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_chooser);
    layout->addLayout(row);
    layout->addWidget(buttons);
    if (!(options & fdEffects)) {
        colorLabel->hide();
        m_colors->hide();
    }
    connect(m_colors, &QComboBox::currentIndexChanged, this, [this] { updateSample(); });
    connect(m_chooser, &QFontDialog::currentFontChanged, this, &TFontColorDialog::keepStyle);
}

void TFontColorDialog::SetFont(const TFont &font)
{
    m_font = font;
    // The chooser lists installed families only: it shows the family the
    // stored name is drawn with ("Times New Roman" as "Liberation Serif").
    QFont shown = DialogKit::TFontToQFont(font);
    shown.setFamily(QFontInfo(font.ToQFont()).family());
    shown.setStyleName(styleOf(shown.family(), shown.bold(), shown.italic()));
    m_restyling = true;
    m_chooser->setCurrentFont(shown);
    m_restyling = false;
    m_shown = m_chooser->currentFont();
    m_family = m_shown.family();
    m_style = m_shown.styleName();
    m_bold = m_shown.bold();
    m_italic = m_shown.italic();
    int index = -1;
    for (int i = 0; i < ColorCount(); ++i)
        if (ColorAt(i) == (font.Color() & 0xFFFFFF) && !(font.Color() & clSystemColor)) {
            index = i;
            break;
        }
    m_colors->setCurrentIndex(index);
    updateSample();
}

TFont TFontColorDialog::Font() const
{
    // What the user left as shown keeps its stored value, the family name
    // above all; only what was changed is taken from the chooser.
    TFont f = m_font;
    const QFont now = m_chooser->currentFont();
    if (now.family() != m_shown.family())
        f.SetName(now.family());
    if (now.pointSize() != m_shown.pointSize() && now.pointSize() > 0)
        f.SetSize(now.pointSize());
    auto follow = [&](bool shownOn, bool nowOn, TFontStyle bit) {
        if (shownOn != nowOn)
            f.SetStyle(nowOn ? (f.Style() | bit) : (f.Style() & ~bit));
    };
    follow(m_shown.bold(), now.bold(), fsBold);
    follow(m_shown.italic(), now.italic(), fsItalic);
    follow(m_shown.underline(), now.underline(), fsUnderline);
    follow(m_shown.strikeOut(), now.strikeOut(), fsStrikeOut);
    if (!(m_options & fdEffects)) {
        f.SetStyle(f.Style() & ~(fsUnderline | fsStrikeOut));
    } else if (m_colors->currentIndex() >= 0) {
        f.SetColor(ColorAt(m_colors->currentIndex()));
    }
    return f;
}

void TFontColorDialog::keepStyle(const QFont &now)
{
    if (m_restyling)
        return;
    // The chooser keeps a style across families by its name; where the new
    // family has no style of that name ("Book" in Liberation Sans) it takes
    // its first one ("Bold Italic"). There the weight and slant are kept.
    if (now.family() != m_family && !QFontDatabase::styles(now.family()).contains(m_style)) {
        const QString style = styleOf(now.family(), m_bold, m_italic);
        if (style != now.styleName()) {
            QFont kept = now;
            kept.setStyleName(style);
            m_restyling = true;
            m_chooser->setCurrentFont(kept);
            m_restyling = false;
        }
    }
    const QFont shown = m_chooser->currentFont();
    m_family = shown.family();
    m_style = shown.styleName();
    m_bold = shown.bold();
    m_italic = shown.italic();
}

void TFontColorDialog::updateSample()
{
    // Qt's chooser draws its sample in the line edit of its "Sample" box.
    if (m_colors->currentIndex() < 0)
        return;
    for (QLineEdit *edit : m_chooser->findChildren<QLineEdit *>()) {
        if (!edit->parentWidget() || !edit->parentWidget()->inherits("QGroupBox"))
            continue;
        QPalette pal = edit->palette();
        pal.setColor(QPalette::Text, ToQColor(ColorAt(m_colors->currentIndex())));
        edit->setPalette(pal);
    }
}

namespace DialogKit {
namespace {
TChooseFontHook g_chooseFont;
}

void SetChooseFontHook(TChooseFontHook hook) { g_chooseFont = std::move(hook); }

bool ChooseFont(TFont &font, QWidget *parent, TFontDialogOptions options)
{
    if (g_chooseFont)
        return g_chooseFont(font, parent, options);
    TFontColorDialog dialog(parent, options);
    dialog.SetFont(font);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    font.Assign(dialog.Font());
    return true;
}

QFont TFontToQFont(const TFont &font)
{
    QFont q(font.Name());
    q.setPointSize(std::max(1, font.Size()));
    q.setBold(font.Has(fsBold));
    q.setItalic(font.Has(fsItalic));
    q.setUnderline(font.Has(fsUnderline));
    q.setStrikeOut(font.Has(fsStrikeOut));
    return q;
}
} // namespace DialogKit
