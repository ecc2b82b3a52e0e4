#include "objects/PageObjects.h"

#include "calendar/Calpanel32.h"
#include "objects/ksstext.h"

void RegisterPageObjects()
{
    static const bool done = [] {
        // Each page-object kind adds its registration here.
        RegisterClass<TKSuperText>(TKSuperText::StaticTypeInfo());
        TPageObjectKind superText;
        superText.Create = [](QObject *owner, TCalendarPanel32 &) -> TKGraphicControl * {
            return TKSuperText::CreateBoxed(owner);
        };
        superText.AfterAdd = [](TKGraphicControl *object) {
            auto *t = static_cast<TKSuperText *>(object);
            t->SetBorderStyle(bsSingle);
            t->SetControlTransparent(false);
            t->SetBGColor(clWhite);
        };
        superText.FirstEdit = [](TKGraphicControl *object) { static_cast<TKSuperText *>(object)->EditProperties(); };
        RegisterPageObjectKind(psSuperText, superText);
        return true;
    }();
    (void)done;
}
