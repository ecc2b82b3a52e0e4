#pragma once

#include "platform/DialogKit.h"

#include <QString>
#include <QStringList>
#include <memory>

namespace Ui {
class TSuperTextGetSymbol;
}

// Picks one character of an installed symbol font as the whole caption
// of a super text.
class TSuperTextGetSymbol : public TKDialog {
    Q_OBJECT
public:
    explicit TSuperTextGetSymbol(QWidget *parent = nullptr);
    ~TSuperTextGetSymbol() override;

    // The installed scalable fonts whose writing system is Symbol, sorted.
    static QStringList SymbolFonts();
    // The font the picker opens on: the first whose name holds
    // "WINGDING", else the first of the list; -1 for an empty list.
    static int InitialFontIndex(const QStringList &sortedFonts);
    // The grid's characters: codes 32 to 255 as the code page gives them.
    static QStringList SymbolCharacters();

    Ui::TSuperTextGetSymbol *Form() const { return m_ui.get(); }
    // False when no symbol font is installed (the user was told).
    bool HasFonts() const { return m_hasFonts; }
    QString SymbolListFontName() const;

    QString ChosenFont;
    QString ChosenChar;

    void LoadFontsList();
    void SymbolSetsClick();
    void SymbolListClick();
    void CopyCharButtonClick();

protected:
    void FirstActivate() override;

private:
    void setListFont(const QString &family);

    std::unique_ptr<Ui::TSuperTextGetSymbol> m_ui;
    bool m_hasFonts = false;
};
