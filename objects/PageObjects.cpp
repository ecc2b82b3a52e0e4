#include "objects/PageObjects.h"

#include "calendar/Calpanel32.h"
#include "objects/kcalflat.h"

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
        return true;
    }();
    (void)done;
}
