/*
 * Builds a formatting bar and keeps it in step with one rich-text editor. A user's choice becomes
 * a QTextCharFormat holding only the properties to change, and apply() merges it into the editor.
 * In the other direction the editor's format signal runs UpdateFromEditor(), which sets the boxes
 * and buttons. While m_updating is set, apply() does nothing, so showing a format cannot write it
 * back.
 */
#include "platform/WPToolBar.h"

#include "platform/ToolIcons.h"
#include "platform/WPRichText.h"

#include <QAction>
#include <QActionGroup>
#include <QComboBox>
#include <QFontDatabase>
#include <QLineEdit>
#include <QPainter>
#include <QPixmap>
#include <QTextBlock>
#include <QToolButton>
#include <QWidgetAction>

namespace {

struct NamedColor {
    const char *name;
    TColor color;
};
// The order here is the order in the drop-down list. The names are source strings, translated by
// tr() when the constructor fills the box.
const NamedColor kColors[] = {
    {"Black", clBlack},   {"Maroon", clMaroon}, {"Green", clGreen},     {"Olive", clOlive},
    {"Navy", clNavy},     {"Purple", clPurple}, {"Teal", clTeal},       {"Gray", clGray},
    {"Silver", clSilver}, {"Red", clRed},       {"Lime", clLime},       {"Yellow", clYellow},
    {"Blue", clBlue},     {"Fuchsia", clFuchsia}, {"Aqua", clAqua},     {"White", clWhite}};

QIcon swatch(const QColor &c)
{
    QPixmap pm(14, 14);
    pm.fill(c);
    QPainter p(&pm);
    p.setPen(Qt::gray);
    // With a one-pixel pen a 13 by 13 rectangle covers pixels 0 to 13, the outermost ones of the
    // 14-pixel square. The grey frame keeps a white swatch visible on a white list.
    p.drawRect(0, 0, 13, 13);
    return QIcon(pm);
}

// Looks at the family list first, then at the older single-family property. The result is empty
// when the format names neither, and UpdateFromEditor() then falls back to the document's font.
QString familyOf(const QTextCharFormat &f)
{
    const QStringList fams = f.fontFamilies().toStringList();
    if (!fams.isEmpty())
        return fams.first();
    return f.property(QTextFormat::FontFamily).toString();
}

// A box the toolbar makes inside itself. One made elsewhere and handed
// over is first a window of its own in the application's font, then a
// part of the toolbar in the toolbar's: each change of font lays its text
// out again and makes it build its drop-down list, long before anyone
// opens it.
class TToolBarBox : public QWidgetAction
{
public:
    using QWidgetAction::QWidgetAction;

protected:
    QWidget *createWidget(QWidget *parent) override { return new QComboBox(parent); }
};

} // namespace

QComboBox *TWPToolBar::addBox()
{
    auto *action = new TToolBarBox(this);
    addAction(action);
    // The box exists only once addAction() has made the bar call createWidget(), so it is fetched
    // from the bar afterwards.
    return qobject_cast<QComboBox *>(widgetForAction(action));
}

TWPToolBar::TWPToolBar(QWidget *parent, unsigned buttons) : QToolBar(parent)
{
    setMovable(false);
    setFloatable(false);
    setIconSize(QSize(16, 16));
    setToolTip(QString());

    m_name = addBox();
    m_name->setEditable(true);
    // Typed text is applied but not added to the list.
    m_name->setInsertPolicy(QComboBox::NoInsert);
    m_name->setMinimumContentsLength(16);
    QStringList families = QFontDatabase::families();
    // These names are offered even where the system lacks them; they go in before the sort so that
    // they land in alphabetical place.
    for (const char *common : {"Arial", "Times New Roman", "Courier New"})
        if (!families.contains(QLatin1String(common)))
            families << QLatin1String(common);
    families.sort(Qt::CaseInsensitive);
    m_name->addItems(families);
    m_name->setToolTip(tr("Font"));
    connect(m_name, &QComboBox::activated, this, [this] { applyName(); });
    // activated covers a pick from the list; editingFinished covers typed text, on Enter or when
    // the field loses focus.
    connect(m_name->lineEdit(), &QLineEdit::editingFinished, this, [this] { applyName(); });

    m_size = addBox();
    m_size->setEditable(true);
    m_size->setInsertPolicy(QComboBox::NoInsert);
    m_size->setMinimumContentsLength(3);
    m_size->setToolTip(tr("Font size"));
    fillSizes(6);
    connect(m_size, &QComboBox::activated, this, [this] { applySize(); });
    connect(m_size->lineEdit(), &QLineEdit::editingFinished, this, [this] { applySize(); });

    m_color = addBox();
    m_color->setToolTip(tr("Font color"));
    // Each item carries its TColor as an int. SetColor() and UpdateFromEditor() find a colour by
    // this data, not by the translated name.
    for (const NamedColor &c : kColors)
        m_color->addItem(swatch(ToQColor(c.color)), tr(c.name), int(c.color));
    connect(m_color, &QComboBox::activated, this, [this](int index) {
        if (!m_updating)
            SetColor(TColor(m_color->itemData(index).toInt()));
    });

    // The style buttons show their letter in its style; the others a picture.
    auto action = [this](const QString &text, const QString &tip, bool checkable) {
        QAction *a = addAction(text);
        a->setToolTip(tip);
        a->setCheckable(checkable);
        return a;
    };
    auto pictured = [&](const QString &text, const QString &tip, TToolIcon icon, bool checkable) {
        QAction *a = action(text, tip, checkable);
        a->setIcon(ToolIcon(icon));
        return a;
    };
    addSeparator();
    m_normal = action(tr("N"), tr("Normal"), false);
    m_bold = action(tr("B"), tr("Bold"), true);
    m_italic = action(tr("I"), tr("Italic"), true);
    m_underline = action(tr("U"), tr("Underline"), true);
    addSeparator();
    m_left = pictured(tr("Left"), tr("Align left"), TToolIcon::AlignLeft, true);
    m_center = pictured(tr("Center"), tr("Center"), TToolIcon::AlignCenter, true);
    m_right = pictured(tr("Right"), tr("Align right"), TToolIcon::AlignRight, true);
    m_justify = pictured(tr("Justify"), tr("Justify"), TToolIcon::Justify, true);
    // The group is exclusive by default, so checking one alignment unchecks the other three.
    // UpdateFromEditor() relies on this.
    auto *aligns = new QActionGroup(this);
    for (QAction *a : {m_left, m_center, m_right, m_justify})
        aligns->addAction(a);
    addSeparator();
    m_copy = pictured(tr("Copy"), tr("Copy"), TToolIcon::Copy, false);
    m_cut = pictured(tr("Cut"), tr("Cut"), TToolIcon::Cut, false);
    m_paste = pictured(tr("Paste"), tr("Paste"), TToolIcon::Paste, false);

    const std::pair<QAction *, unsigned> visible[] = {
        {m_normal, btnNormal}, {m_bold, btnBold},       {m_italic, btnItalic},
        {m_underline, btnUnderline}, {m_left, btnLeft}, {m_center, btnCenter},
        {m_right, btnRight},   {m_justify, btnJustify}, {m_copy, btnCopy},
        {m_cut, btnCut},       {m_paste, btnPaste}};
    // A button shows when its bit is set. For example, btnStyles is 2 + 4 + 8 = 14, which shows
    // bold, italic and underline, while 14 & 1 is 0 and hides Normal.
    for (const auto &[a, flag] : visible)
        a->setVisible(buttons & flag);
    if (!(buttons & (btnCopy | btnCut | btnPaste)))
        for (QAction *a : actions())
            if (a->isSeparator() && a == actions().last())
                a->setVisible(false);

    auto styled = [](QAction *a, bool b, bool i, bool u) {
        QFont f = a->font();
        f.setBold(b);
        f.setItalic(i);
        f.setUnderline(u);
        a->setFont(f);
    };
    styled(m_bold, true, false, false);
    styled(m_italic, false, true, false);
    styled(m_underline, false, false, true);

    // The four properties are set explicitly because a merge leaves absent ones alone. Family,
    // size and colour therefore survive.
    connect(m_normal, &QAction::triggered, this, [this] {
        QTextCharFormat f;
        f.setFontWeight(QFont::Normal);
        f.setFontItalic(false);
        f.setFontUnderline(false);
        f.setFontStrikeOut(false);
        apply(f);
    });
    // triggered comes from user actions, not from setChecked(), so UpdateFromEditor() does not set
    // off these handlers. The argument is the button's new state.
    connect(m_bold, &QAction::triggered, this, [this](bool on) {
        QTextCharFormat f;
        f.setFontWeight(on ? QFont::Bold : QFont::Normal);
        apply(f);
    });
    connect(m_italic, &QAction::triggered, this, [this](bool on) {
        QTextCharFormat f;
        f.setFontItalic(on);
        apply(f);
    });
    connect(m_underline, &QAction::triggered, this, [this](bool on) {
        QTextCharFormat f;
        f.setFontUnderline(on);
        apply(f);
    });
    const std::pair<QAction *, Qt::Alignment> alignments[] = {
        {m_left, Qt::AlignLeft}, {m_center, Qt::AlignHCenter},
        {m_right, Qt::AlignRight}, {m_justify, Qt::AlignJustify}};
    for (const auto &[a, al] : alignments) {
        // A plain copy is captured because lambdas could not capture structured bindings before
        // C++20.
        const Qt::Alignment alignment = al;
        connect(a, &QAction::triggered, this, [this, alignment] {
            // Alignment does not go through apply(), so it needs its own check for an editor and
            // its own return of the focus.
            if (!m_editor)
                return;
            m_editor->SetAlignment(alignment);
            m_editor->setFocus();
        });
    }
    connect(m_copy, &QAction::triggered, this, [this] {
        if (m_editor)
            m_editor->CopyToClipboard();
    });
    connect(m_cut, &QAction::triggered, this, [this] {
        if (m_editor)
            m_editor->CutToClipboard();
    });
    connect(m_paste, &QAction::triggered, this, [this] {
        if (m_editor)
            m_editor->PasteFromClipboard();
    });
}

void TWPToolBar::fillSizes(int minimum)
{
    // Clearing the list and adding the first item both change the edit text, so it is saved here
    // and put back at the end.
    const QString current = m_size->currentText();
    m_size->clear();
    // With a minimum of 8 the list starts at 8, without 6 and 7. Only the list is limited;
    // applySize() still takes smaller typed sizes.
    for (int s : {6, 7, 8, 9, 10, 11, 12, 14, 16, 18, 20, 22, 24, 26, 28, 36, 48, 72})
        if (s >= minimum)
            m_size->addItem(QString::number(s));
    m_size->setEditText(current);
}

void TWPToolBar::SetMinimumFontSize(int points) { fillSizes(points); }

void TWPToolBar::SetEditor(TWPRichText *editor)
{
    // Without this the previous editor would go on triggering updates after the bar has moved to
    // another one.
    if (m_formatConn)
        disconnect(m_formatConn);
    m_editor = editor;
    if (editor)
        m_formatConn = connect(editor, &TWPRichText::CurrentCharFormatChanged, this,
                               &TWPToolBar::UpdateFromEditor);
    // With no editor this returns at once, and the boxes keep what they last showed.
    UpdateFromEditor();
}

void TWPToolBar::UpdateFromEditor()
{
    if (!m_editor)
        return;
    m_updating = true;
    const QTextCharFormat f = m_editor->CurrentCharFormat();
    // What the text leaves unnamed it is shown in the document's font.
    const QFont unnamed = m_editor->DocumentFont();
    QString family = familyOf(f);
    if (family.isEmpty())
        family = unnamed.family();
    // MatchFixedString compares whole names without regard to case. A family missing from the list
    // leaves the index alone and appears as edit text only.
    const int i = m_name->findText(family, Qt::MatchFixedString);
    if (i >= 0)
        m_name->setCurrentIndex(i);
    m_name->setEditText(family);
    m_size->setEditText(QString::number(f.hasProperty(QTextFormat::FontPointSize) ? f.fontPointSize()
                                                                                  : unnamed.pointSizeF()));
    // Weights from DemiBold up count as bold, although the button itself applies Bold.
    m_bold->setChecked(f.fontWeight() >= QFont::DemiBold);
    m_italic->setChecked(f.fontItalic());
    m_underline->setChecked(f.fontUnderline());
    // Text without a colour of its own counts as black. The comparison is made in QRgb because the
    // items store TColor values.
    const QRgb fg = f.hasProperty(QTextFormat::ForegroundBrush) ? f.foreground().color().rgb()
                                                                : qRgb(0, 0, 0);
    for (int i = 0; i < m_color->count(); ++i)
        if (ToQColor(TColor(m_color->itemData(i).toInt())).rgb() == fg)
            m_color->setCurrentIndex(i);
    // The flags are tested one by one because an alignment may also carry vertical bits. Whatever
    // is not centred, justified or right counts as left.
    const Qt::Alignment a = m_editor->Alignment();
    (a & Qt::AlignHCenter ? m_center
     : a & Qt::AlignJustify ? m_justify
     : a & Qt::AlignRight ? m_right
                          : m_left)
        ->setChecked(true);
    m_updating = false;
}

void TWPToolBar::apply(const QTextCharFormat &f)
{
    if (m_updating || !m_editor)
        return;
    m_editor->MergeCurrentCharFormat(f);
    // Focus goes back to the text, so the user can type on in the new format after using a box or
    // button.
    m_editor->setFocus();
}

void TWPToolBar::applyName()
{
    // Surrounding blanks are dropped and an empty name is ignored. Names outside the list are
    // passed on as typed.
    const QString name = m_name->currentText().trimmed();
    if (name.isEmpty())
        return;
    QTextCharFormat f;
    f.setFontFamilies({name});
    apply(f);
}

void TWPToolBar::applySize()
{
    bool ok = false;
    const double pt = m_size->currentText().trimmed().toDouble(&ok);
    if (!ok || pt < 1 || pt > 1638)
        return;
    QTextCharFormat f;
    f.setFontPointSize(pt);
    apply(f);
}

void TWPToolBar::SetColor(TColor color)
{
    for (int i = 0; i < m_color->count(); ++i)
        if (TColor(m_color->itemData(i).toInt()) == color) {
            // The old flag value is restored rather than cleared, so a call made during an update
            // does not end that update's protection.
            const bool was = m_updating;
            m_updating = true;
            m_color->setCurrentIndex(i);
            m_updating = was;
        }
    // A colour that is not in the list is still applied; the box then keeps its selection.
    QTextCharFormat f;
    f.setForeground(ToQColor(color));
    apply(f);
}
