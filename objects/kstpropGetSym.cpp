/*
 * Shows the characters 32 to 255 in a grid drawn in a chosen symbol font and hands one back. The
 * constructor builds the grid and connects the signals before LoadFontsList sets the opening font
 * and row, so that row's character already reaches ChosenChar. The caller must check HasFonts
 * before running the dialog, and reads ChosenChar and SymbolListFontName after mrOk.
 */
#include "objects/kstpropGetSym.h"

#include "platform/Cp1252.h"
#include "platform/Hourglass.h"
#include "platform/MessageBox.h"
#include "platform/TFont.h"
#include "ui_kstpropGetSym.h"

#include <QFontDatabase>
#include <QListWidget>

namespace {
constexpr int kCharRole = Qt::UserRole;
} // namespace

QStringList TSuperTextGetSymbol::SymbolFonts()
{
    QStringList fonts;
    const QStringList families = QFontDatabase::families(QFontDatabase::Symbol);
    for (qsizetype i = families.size() - 1; i >= 0; --i) {
        // Asked with the full family name; the foundry is cut off afterwards, so "Wingdings [X]"
        // is listed as "Wingdings".
        if (!QFontDatabase::isScalable(families[i]))
            continue;
        // A family installed by two foundries is listed once, by its name.
        const QString name = families[i].section(QStringLiteral(" ["), 0, 0);
        if (!fonts.contains(name))
            fonts << name;
    }
    fonts.sort(Qt::CaseInsensitive);
    return fonts;
}

// For Symbol, Webdings, Wingdings, Wingdings 2 the result is 2: Webdings does not contain the
// searched word, and sorting puts plain Wingdings before the numbered one.
int TSuperTextGetSymbol::InitialFontIndex(const QStringList &sortedFonts)
{
    for (int i = 0; i < sortedFonts.size(); ++i)
        if (sortedFonts[i].toUpper().contains(QStringLiteral("WINGDING")))
            return i;
    return sortedFonts.isEmpty() ? -1 : 0;
}

// Gives 224 strings, with code c at index c - 32, so code 65, the letter A, is at index 33.
QStringList TSuperTextGetSymbol::SymbolCharacters()
{
    QStringList chars;
    for (int code = 32; code <= 255; ++code) {
        const char byte = char(code);
        chars << DecodeCp1252(QByteArrayView(&byte, 1));
    }
    return chars;
}

TSuperTextGetSymbol::TSuperTextGetSymbol(QWidget *parent)
    : TKDialog(parent), m_ui(std::make_unique<Ui::TSuperTextGetSymbol>())
{
    m_ui->setupUi(this);
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setFixedSize(530, 371);
    BeginHourglass();

    QListWidget *list = m_ui->SymbolList;
    list->setFlow(QListView::LeftToRight);
    list->setWrapping(true);
    list->setResizeMode(QListView::Adjust);
    list->setUniformItemSizes(true);
    list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    const int column = 510 / 15; // the panel's inner width in 15 columns
    // Cells are 510 / 15 = 34 wide. At 15 columns the 224 characters take 15 rows of 26, which is
    // 390 pixels and more than the dialog's height, so the grid scrolls vertically.
    list->setGridSize(QSize(column, 26));
    for (const QString &c : SymbolCharacters()) {
        // Shown as the symbol font addresses it, stored as the code page gives it.
        auto *item = new QListWidgetItem(SymbolFontCodes(c), list);
        item->setData(kCharRole, c);
        item->setTextAlignment(Qt::AlignCenter);
        item->setSizeHint(QSize(column, 26));
    }
    setListFont(QStringLiteral("Wingdings"));

    // The activated signal comes from a user's choice, so the index set in LoadFontsList leaves
    // ChosenFont empty; SymbolListFontName gives the font in either case.
    connect(m_ui->SymbolSets, &QComboBox::activated, this, [this] { SymbolSetsClick(); });
    connect(list, &QListWidget::currentRowChanged, this, [this] { SymbolListClick(); });
    connect(list, &QListWidget::itemDoubleClicked, this, [this] { CopyCharButtonClick(); });
    connect(m_ui->CopyCharButton, &QPushButton::clicked, this, [this] { CopyCharButtonClick(); });
    // This button ends with mrCancel; a character is accepted through CopyCharButton or a double
    // click.
    connect(m_ui->OKButton, &QPushButton::clicked, this, [this] { done(DialogKit::mrCancel); });
    m_ui->SymbolSets->setToolTip(QStringLiteral("Select a symbol font set"));

    LoadFontsList();
    DialogKit::CenterOver(this, parent ? parent->window() : nullptr);
}

TSuperTextGetSymbol::~TSuperTextGetSymbol() = default;

void TSuperTextGetSymbol::setListFont(const QString &family)
{
    QFont f(family);
    f.setPointSize(18);
    m_ui->SymbolList->setFont(f);
}

QString TSuperTextGetSymbol::SymbolListFontName() const { return m_ui->SymbolList->font().family(); }

void TSuperTextGetSymbol::LoadFontsList()
{
    QComboBox *sets = m_ui->SymbolSets;
    sets->clear();
    const QStringList fonts = SymbolFonts();
    sets->addItems(fonts);
    m_hasFonts = !fonts.isEmpty();
    if (!m_hasFonts) {
        // Ended first, so the message box does not come up under the wait cursor.
        EndHourglass();
        MessageService().MessageBox(QStringLiteral("No Symbol fonts installed"), QStringLiteral("Information"),
                                    MB_OK | MB_ICONINFORMATION);
        return;
    }
    sets->setCurrentIndex(InitialFontIndex(fonts));
    setListFont(sets->currentText());
    m_ui->SymbolList->setCurrentRow(0);
}

void TSuperTextGetSymbol::FirstActivate()
{
    SymbolListClick();
    EndHourglass();
}

void TSuperTextGetSymbol::SymbolSetsClick()
{
    setListFont(m_ui->SymbolSets->currentText());
    ChosenFont = m_ui->SymbolSets->currentText();
}

void TSuperTextGetSymbol::SymbolListClick()
{
    // Takes the stored code page character and not the item's text, which SymbolFontCodes has
    // mapped for display.
    const QListWidgetItem *item = m_ui->SymbolList->currentItem();
    ChosenChar = item ? item->data(kCharRole).toString() : QString();
}

void TSuperTextGetSymbol::CopyCharButtonClick()
{
    // With neither set, the click does nothing and the dialog stays open.
    if (!ChosenFont.isEmpty() || !ChosenChar.isEmpty())
        done(DialogKit::mrOk);
}
