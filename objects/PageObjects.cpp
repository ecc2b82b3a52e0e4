#include "objects/PageObjects.h"

#include "calendar/Calpanel32.h"
#include "objects/kcalflat.h"
#include "objects/ksstext.h"

void RegisterPageObjects()
{
    static const bool done = [] {
        // Each page-object kind adds its registration here.
        RegisterClasses<TKFlatCalendar>();
        // A new floating calendar shows this month as a new object does;
        // it has no first edit step.
        RegisterPageObjectKind(psFlatCalendar,
                               {[](QObject *owner, TCalendarPanel32 &) -> TKGraphicControl * {
                                    return new TKFlatCalendar(owner);
                                }, {}, {}});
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
