#pragma once

#include "objects/Kpbasel.h"

// The 3D text label placed on pages and stored in documents: the base
// label with the "Text" dialog, the "Rotation" submenu and growing to its
// text after a new text or font.
class TKPLabel : public TKBaseLabel {
    Q_OBJECT
public:
    explicit TKPLabel(QObject *owner = nullptr);

    static const TTypeInfo &StaticTypeInfo();

    // The tag of the "Text" menu item.
    static constexpr int TextItemTag = 1000;

    void BuildObjectMenu(QMenu *menu) override;
    void ChooseFont() override;
    // The text dialog on the caption; OK takes its text and grows to it.
    virtual void EditText();
    // The first edit step after the label tool placed a label.
    virtual void Edit();
};
