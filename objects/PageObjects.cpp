#include "objects/PageObjects.h"

#include "calendar/Calpanel32.h"
#include "objects/Kimage.h"
#include "objects/Kprichl.h"

void RegisterPageObjects()
{
    static const bool done = [] {
        // Each page-object kind adds its registration here.
        RegisterPageObjectKind(
            psImage, {[](QObject *owner, TCalendarPanel32 &) -> TKGraphicControl * { return new TKImage(owner); },
                      {},
                      [](TKGraphicControl *o) { static_cast<TKImage *>(o)->LoadImageFromDisk(); }});
        RegisterPageObjectKind(psRichLabel,
                               {[](QObject *owner, TCalendarPanel32 &) -> TKGraphicControl * {
                                    return new TKPRichBaseLabel(owner);
                                },
                                [](TKGraphicControl *o) {
                                    auto *label = static_cast<TKPRichBaseLabel *>(o);
                                    label->SetTransparent(false);
                                    label->SetBorderStyle(bsSingle);
                                },
                                [](TKGraphicControl *o) { static_cast<TKPRichBaseLabel *>(o)->Edit(); }});
        RegisterClasses<TKImage, TKPRichBaseLabel>();
        return true;
    }();
    (void)done;
}
