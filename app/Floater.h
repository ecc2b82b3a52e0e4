#pragma once

// The floating icon palette "Icons": a small window above the main window
// showing the icons of one icon collection in a 3 x 3 grid, from which the
// user drags icons onto the days of the page and into the cell editor.
// Its menu chooses the collection: the five shipped with the program, the
// bonus sets of the folders BonusIcons (the user's own and the shipped
// one), or any other file with icons.

#include <QMainWindow>
#include <QRect>
#include <QString>

#include <memory>

namespace Ui {
class TFloatingPalette;
}

class QAction;
class QMenu;
class TIconListBox;

class TFloatingPalette : public QMainWindow {
    Q_OBJECT
public:
    // Without a stored placement the palette is centred over the main
    // window, or over `mainBounds` when given: the main window's bounds as
    // it was made, for a palette made after it has come up.
    explicit TFloatingPalette(QWidget *mainWindow = nullptr, const QRect &mainBounds = QRect());
    ~TFloatingPalette() override;

    TIconListBox *IconListBox() const;
    // The menu "File" and its submenu "Bonus Icon Sets" (nullptr until a
    // bonus set is found).
    QMenu *FileMenu() const;
    QMenu *BonusMenu() const { return m_bonusMenu; }

    // Marks the menu item of the file and makes sure the list shows icons.
    void SelectIconFile(const QString &fileName);
    // Fills "Bonus Icon Sets" with the icon collections of the BonusIcons
    // folders.
    void LoadBonusIconSets();

    // The menu commands.
    void ChooseCollection(const QString &fileName);  // the five collections
    void DefaultMenuClick(QAction *item);             // a bonus set
    void mnuOtherIconFileClick();
    void mnuBonusIconSetsClick();

    // The shipped collection of that name, as spelled on disk.
    static QString ProgramFile(const QString &name);
    // The open dialog's filter and its first choice ("ICL and ICO Files").
    static QStringList IconFileFilters();

signals:
    // The palette was hidden (the main window refreshes its buttons).
    void Hidden();

protected:
    void hideEvent(QHideEvent *e) override;
    // The user cannot close the palette (whatever the window system's title
    // bar offers): only the main window shows and hides it.
    void closeEvent(QCloseEvent *e) override;

private:
    // The open dialog of "Other...": the chosen file, empty when cancelled.
    QString chooseIconFile();

    std::unique_ptr<Ui::TFloatingPalette> ui;
    QMenu *m_bonusMenu = nullptr;
    bool m_bonusSetsFound = false;
};

// The characters after the last "\", "/" or ":" of a path (all of it when
// it has none), at most 64 of them.
QString FileNamePart(const QString &path);
// FileNamePart cut before its first ".".
QString FileTitle(const QString &path);
// A menu caption as the user reads it: "&" access keys removed, "&&" as "&".
QString PlainCaption(const QString &caption);

// The name of the site offering the bonus icon sets (its address is the
// bonus-art setting), named in the message shown when none is installed.
extern const char *const BonusIconSitesName;
