/*
 * Puts text editing and rotation on top of the base label's menu, and lets the box grow to its
 * caption after a new text or font.
 */
#include "objects/Kplabel.h"

#include "objects/Kgettext.h"
#include "platform/DialogKit.h"

#include <QAction>
#include <QLineEdit>
#include <QMenu>

TKPLabel::TKPLabel(QObject *owner) : TKBaseLabel(owner) {}

const TTypeInfo &TKPLabel::StaticTypeInfo()
{
    static const TTypeInfo info = TClassBuilder<TKPLabel>(QStringLiteral("TKPLabel"))
                                      .Inherits<TKBaseLabel>(TKBaseLabel::StaticTypeInfo())
                                      .Build();
    return info;
}

void TKPLabel::BuildObjectMenu(QMenu *menu)
{
    TKBaseLabel::BuildObjectMenu(menu);
    menu->addSeparator();
    QAction *text = menu->addAction(QStringLiteral("Text"), this, [this] { EditText(); });
    text->setData(TextItemTag);
    AddRotationMenu(menu);
}

void TKPLabel::ChooseFont()
{
    // The base reports no result, so the growing step runs however the font choice ended; it never
    // shrinks the label.
    TKBaseLabel::ChooseFont();
    GrowToFit();
}

void TKPLabel::EditText()
{
    TGetLabelText dialog(DialogParent());
    dialog.LabelText()->setText(Caption());
    if (dialog.exec() != DialogKit::mrOk)
        return;
    // The caption goes in before GrowToFit, which sizes the label to it.
    SetCaption(dialog.LabelText()->text());
    GrowToFit();
    Invalidate();
}

void TKPLabel::Edit()
{
    EditText();
}
