#pragma once

// TWPToolBar: the formatting toolbar of a TWPRichText editor: font name,
// size and colour lists; Normal, bold, italic and underline; left,
// centre, right and justified; copy, cut and paste. It shows the format
// at the editor's caret and applies a choice to the selection, or to what
// is typed next.

#include "platform/Types.h"

#include <QPointer>
#include <QTextCharFormat>
#include <QToolBar>

class QAction;
class QComboBox;
class TWPRichText;

class TWPToolBar : public QToolBar {
    Q_OBJECT
public:
    enum Button : unsigned {
        btnNormal = 1, btnBold = 2, btnItalic = 4, btnUnderline = 8,
        btnLeft = 16, btnCenter = 32, btnRight = 64, btnJustify = 128,
        btnCopy = 256, btnCut = 512, btnPaste = 1024,
        btnStyles = btnBold | btnItalic | btnUnderline,
        btnAlign = btnLeft | btnCenter | btnRight,
        btnAll = 2047,
    };

    explicit TWPToolBar(QWidget *parent = nullptr, unsigned buttons = btnAll);

    // The editor the bar works on (none: the bar does nothing).
    void SetEditor(TWPRichText *editor);
    TWPRichText *Editor() const { return m_editor; }
    // Smallest size offered in the size list.
    void SetMinimumFontSize(int points);

    QComboBox *FontNameBox() const { return m_name; }
    QComboBox *FontSizeBox() const { return m_size; }
    QComboBox *ColorBox() const { return m_color; }
    QAction *NormalAction() const { return m_normal; }
    QAction *BoldAction() const { return m_bold; }
    QAction *ItalicAction() const { return m_italic; }
    QAction *UnderlineAction() const { return m_underline; }
    QAction *LeftAction() const { return m_left; }
    QAction *CenterAction() const { return m_center; }
    QAction *RightAction() const { return m_right; }
    QAction *JustifyAction() const { return m_justify; }
    QAction *CopyAction() const { return m_copy; }
    QAction *CutAction() const { return m_cut; }
    QAction *PasteAction() const { return m_paste; }

    // Applies a font colour as the colour list does.
    void SetColor(TColor color);

public slots:
    // Shows the format at the editor's caret.
    void UpdateFromEditor();

private:
    // A drop-down box at the end of the bar.
    QComboBox *addBox();
    void apply(const QTextCharFormat &f);
    void applyName();
    void applySize();
    void fillSizes(int minimum);

    QPointer<TWPRichText> m_editor;
    QMetaObject::Connection m_formatConn, m_destroyConn;
    QComboBox *m_name = nullptr;
    QComboBox *m_size = nullptr;
    QComboBox *m_color = nullptr;
    QAction *m_normal = nullptr, *m_bold = nullptr, *m_italic = nullptr, *m_underline = nullptr;
    QAction *m_left = nullptr, *m_center = nullptr, *m_right = nullptr, *m_justify = nullptr;
    QAction *m_copy = nullptr, *m_cut = nullptr, *m_paste = nullptr;
    bool m_updating = false;
};
