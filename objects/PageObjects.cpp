/*
 * Registers the kinds of object that can be put on a calendar page, along with their classes. A
 * kind is made of three functions: Create makes the object, AfterAdd sets its look and FirstEdit
 * starts its first editing step. An empty function means that the kind has no such step. All of it
 * runs inside the initialiser of a static local, so repeated calls register nothing twice.
 */
#include "objects/PageObjects.h"

#include "calendar/Calpanel32.h"
#include "objects/Kimage.h"
#include "objects/Kplabel.h"
#include "objects/Kprichl.h"
#include "objects/kcalflat.h"
#include "objects/ksstext.h"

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
        // The cast is unchecked and relies on Create of the same kind having made a TKPLabel;
        // change the two together. The same holds for the other kinds below.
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
    // C++ runs this initialiser on the first call only, and later calls pass over it.
    static const bool done = [] {
        // Each page-object kind adds its registration here, the base
        // classes with the classes placed on pages.
        RegisterClasses<TKGraphicControl, TKBaseLabel, TKPLabel>();
        // The constant ties the kind to its tool, so each one is registered with its own.
        RegisterPageObjectKind(psLabel, labelKind());
        // The functions are given by position, as Create, AfterAdd, FirstEdit. The image has an
        // empty second one, and its first edit step is choosing a file from disk.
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
        RegisterClasses<TKFlatCalendar>();
        // A new floating calendar shows this month as a new object does;
        // it has no first edit step.
        RegisterPageObjectKind(psFlatCalendar,
                               {[](QObject *owner, TCalendarPanel32 &) -> TKGraphicControl * {
                                    return new TKFlatCalendar(owner);
                                }, {}, {}});
        RegisterClass<TKSuperText>(TKSuperText::StaticTypeInfo());
        TPageObjectKind superText;
        // This kind is filled in by member name, unlike the ones above that go by position.
        superText.Create = [](QObject *owner, TCalendarPanel32 &) -> TKGraphicControl * {
            return TKSuperText::CreateBoxed(owner);
        };
        // Gives a new object a frame and an opaque white ground.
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
