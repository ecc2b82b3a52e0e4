#include "objects/PageObjects.h"

#include "calendar/Calpanel32.h"
#include "objects/Kplabel.h"

namespace {

// The label tool: "Enter text..." in the page control's own font at 20
// points, opaque and framed, then the text dialog.
TPageObjectKind labelKind()
{
    TPageObjectKind kind;
    kind.Create = [](QObject *owner, TCalendarPanel32 &page) -> TKGraphicControl * {
        auto *label = new TKPLabel(owner);
        label->SetCaption(QStringLiteral("Enter text..."));
        TFont font(page.PanelFont);
        font.SetSize(20);
        label->Font().Assign(font);
        return label;
    };
    kind.AfterAdd = [](TKGraphicControl *object) {
        auto *label = static_cast<TKPLabel *>(object);
        label->SetTransparent(false);
        label->SetBorderStyle(bsSingle);
    };
    kind.FirstEdit = [](TKGraphicControl *object) { static_cast<TKPLabel *>(object)->Edit(); };
    return kind;
}

} // namespace

void RegisterPageObjects()
{
    static const bool done = [] {
        // Each page-object kind adds its registration here.
        RegisterClasses<TKBaseLabel, TKPLabel>();
        RegisterPageObjectKind(psLabel, labelKind());
        return true;
    }();
    (void)done;
}
