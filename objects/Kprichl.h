#pragma once

#include "framework/ComponentStream.h"
#include "framework/Derived.h"
#include "framework/Graphp.h"
#include "framework/KGraphc.h"
#include "objects/DrawnLook.h"
#include "platform/WPRtfStorage.h"
#include "platform/WPRichText.h"

#include <QPointer>
#include <memory>

class TMetafile;
class TRichTextLabelEditor;
class TWPRichText;

// A rich-text label whose owning form holds no master rich-text control.
// It is a stream error, so every reader of page objects reports it.
class ENoMasterWPRich : public EStreamError {
public:
    using EStreamError::EStreamError;
};

// The object name of the master control; compared without regard to case.
inline const QString MasterRichTextName = QStringLiteral("MASTERWPRICHTEXT");

// The master of labels owned by `owner`: the first TWPRichText named
// MasterRichTextName on the owner's form (the owner's window, found
// through its parents); nullptr when there is none.
TWPRichText *FindMasterRichText(QObject *owner);

// Makes the form's master: a hidden control that lays out and paints the
// rich-text labels of the form's pages, and edits none.
TWPRichText *MakeMasterRichText(QWidget *form);

// A side of a label at 100 %, from its size in pixels at `zoom` (rounded
// as the panel rescales bounds to zoom 1, so the page, the editor and the
// paper all get the same number).
int LabelSizeAt100(int pixels, float zoom);
// That side in twips: the label's page, whose width its lines break at.
int LabelPageTwips(int pixels, float zoom);

// The rich-text page object: a box of formatted text with an optional
// background colour and frame. It has no layout engine of its own: it lays
// its text out and paints it through the master of its form, with the page
// as wide as the label at 100 % and the master zoomed to the page zoom.
class TKPRichBaseLabel : public TKGraphicControl {
    Q_OBJECT
public:
    explicit TKPRichBaseLabel(QObject *owner = nullptr);
    ~TKPRichBaseLabel() override;

    // Tag ... Unselectable, then RTFText ("RTFText.Data", written when the
    // text is not empty), BorderStyle, Transparent, BGColor.
    static const TTypeInfo &StaticTypeInfo();

    const TWPRTFTextIo &RTFText() const { return m_text.RtfText(); }
    // Takes a copy of the text; repaints and raises a change notice when
    // the bytes differ.
    void SetRTFText(const TWPRTFTextIo &text);
    TColor BGColor() const { return m_bgColor; }
    void SetBGColor(TColor value);
    bool Transparent() const { return m_transparent; }
    void SetTransparent(bool value);
    TBorderStyle BorderStyle() const { return m_borderStyle; }
    void SetBorderStyle(TBorderStyle value);

    // The master found by Loaded; nullptr before it ran or when none.
    TWPRichText *Master() const { return m_master; }

    // Finds the master (ENoMasterWPRich when there is none, after the
    // base's work), then makes a double click open the editor.
    void Loaded() override;
    void Paint() override;
    // Its look is drawn by the window's master rich text, a widget.
    std::function<void()> LookWork() override;
    bool LookWorkOnGuiThread() const override { return true; }
    void UpdatePopupMenu() override;
    void PrintObject(TBaseReport &report, double xInch, double yInch) override;
    void BuildObjectMenu(QMenu *menu) override;

    // The editor on this object; OK takes its text.
    void Edit();
    // Gives the editor this object's text, colour, panel, page and zoom.
    void PrepareEditor(TRichTextLabelEditor &editor) const;
    // Background, text and frame in the object's own coordinates.
    void DrawRichText(TCanvas &canvas);
    // How many times the label was drawn into the picture a pixel surface
    // copies.
    int LookBuilds() const { return m_look.Builds(); }
    // The painted label as a vector picture of the object's size.
    std::unique_ptr<TMetafile> CreateMetafile();
    // The menu's "Background Color": the colour dialog at BGColor; a
    // chosen colour also makes the label opaque.
    void ChooseBackgroundColor();

private:
    TWPRtfStorage m_text;
    QPointer<TWPRichText> m_master;
    TColor m_bgColor = clWhite;
    bool m_transparent = true;
    TBorderStyle m_borderStyle = bsSingle;
    QAction *m_transparentItem = nullptr;
    QAction *m_borderItem = nullptr;

    // Everything an opaque label's drawing is made from (a transparent one
    // is never kept), and that drawing on a pixel surface. The text is its
    // bytes: the master is given them anew at every drawing, so nothing
    // else of it shows.
    struct TLookKey {
        int width = 0, height = 0;
        float zoom = 0;
        QByteArray rtf;
        const TWPRichText *master = nullptr;
        TColor bgColor = 0;
        int borderStyle = 0, renderHints = 0;
        bool operator==(const TLookKey &o) const
        {
            // The same bytes are mostly the same array: no walk through them.
            const bool sameText = rtf.constData() == o.rtf.constData() ? rtf.size() == o.rtf.size() : rtf == o.rtf;
            return sameText && width == o.width && height == o.height && zoom == o.zoom && master == o.master &&
                   bgColor == o.bgColor && borderStyle == o.borderStyle &&
                   renderHints == o.renderHints;
        }
    };
    TKeptLook<TLookKey> m_look;
    // What the look is made from where it is kept.
    std::optional<TLookKey> lookKey(const QPainter *painter) const;
    TDrawnLook makeLook(int renderHints);
};
