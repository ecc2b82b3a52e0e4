#pragma once

#include <QFrame>
#include <QHash>
#include <QPointer>
#include <QString>
#include <functional>

class QLabel;
class QMenu;

// The pale popup of "What's this?" help: the control's text, then the
// line that leads on to the help file. At most MaxWidth pixels wide.
class TWhatsThisPopup : public QFrame {
    Q_OBJECT
public:
    static constexpr int MaxWidth = 300;

    TWhatsThisPopup(const QString &text, QWidget *parent = nullptr);

    QString Text() const { return m_text; }
    // Raised when the user clicks the popup or presses F1 in it.
    std::function<void()> OnMore;

    void ShowAt(const QPoint &globalPos);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void closeAndLeadOn(bool more);

    QString m_text;
    QLabel *m_label;
};

// "What's this?" help of one dialog: one popup text per control name.
// Works with Qt's what's-this machinery (what's-this mode, the title bar
// button, Shift+F1) and with F1 on the focused control; shows its own
// popup instead of Qt's and opens the help layer from the popup.
class TWhatsThisHelp : public QObject {
    Q_OBJECT
public:
    explicit TWhatsThisHelp(QWidget *dialog);

    // Text for the control of that object name, found among the dialog's
    // children now or later (ApplyTexts); "\r" breaks lines.
    void SetText(const QString &controlName, const QString &text);
    void SetText(QWidget *control, const QString &text);
    QString Text(const QString &controlName) const { return m_texts.value(controlName); }
    const QHash<QString, QString> &Texts() const { return m_texts; }
    // Hands the texts to controls created after SetText.
    void ApplyTexts();

    // The popup's whole text: the control's text and the "more" line.
    static QString PopupText(const QString &text);

    // Shows the popup of a control (or its nearest named ancestor) and
    // returns it; null when no text is there.
    TWhatsThisPopup *ShowFor(QWidget *control, const QPoint &globalPos);
    TWhatsThisPopup *CurrentPopup() const { return m_popup.data(); }

    // Context that the popup's "more" line opens.
    std::function<int()> HelpContext;

    // When set, a right click on a control with a text opens a menu with
    // the one item "What's this?", which shows the control's popup.
    bool ContextMenu = false;
    // Builds that menu for `control` (the caller shows and frees it).
    QMenu *CreateContextMenu(QWidget *control, const QPoint &globalPos);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QString textFor(QWidget *w, QWidget **owner) const;
    void attach(QWidget *w, const QString &text);

    QWidget *m_dialog;
    QHash<QString, QString> m_texts;
    QPointer<TWhatsThisPopup> m_popup;
};
