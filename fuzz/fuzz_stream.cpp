// Feeds arbitrary bytes to the component stream reader: as an object
// clipboard file pasted onto a panel, and as one root component read into
// an existing object.
#include "fuzz_common.h"

#include "framework/ComponentStream.h"
#include "framework/KGraphc.h"
#include "framework/Kbasepnl.h"
#include "framework/Kfiler.h"

#include <QByteArray>
#include <cstdint>

namespace {

// A page object with a property of every kind.
class TFuzzObject : public TKGraphicControl {
public:
    explicit TFuzzObject(QObject *owner = nullptr) : TKGraphicControl(owner) {}
    static const TTypeInfo &StaticTypeInfo()
    {
        static const TTypeInfo info =
            TClassBuilder<TFuzzObject>(QStringLiteral("TFuzzObject"))
                .Inherits<TKGraphicControl>(TKGraphicControl::StaticTypeInfo())
                .Color(QStringLiteral("Color"), [](const TFuzzObject &o) { return o.Color; },
                       [](TFuzzObject &o, TColor v) { o.Color = v; })
                .Enum(QStringLiteral("Kind"), {QStringLiteral("fkOne"), QStringLiteral("fkTwo")},
                      [](const TFuzzObject &o) { return o.Kind; }, [](TFuzzObject &o, int v) { o.Kind = v; }, 0)
                .Set(QStringLiteral("Sides"), {QStringLiteral("sdLeft"), QStringLiteral("sdTop")},
                     [](const TFuzzObject &o) { return o.Sides; }, [](TFuzzObject &o, int v) { o.Sides = v; })
                .Char(QStringLiteral("Mark"), [](const TFuzzObject &o) { return o.Mark; },
                      [](TFuzzObject &o, char16_t v) { o.Mark = v; }, 0)
                .Float(QStringLiteral("Ratio"), [](const TFuzzObject &o) { return o.Ratio; },
                       [](TFuzzObject &o, double v) { o.Ratio = v; })
                .String(QStringLiteral("Text"), [](const TFuzzObject &o) { return o.Text; },
                        [](TFuzzObject &o, const QString &v) { o.Text = v; })
                .Object(QStringLiteral("Font"), [](TFuzzObject &o) { return &o.Font(); }, TFontTypeInfo())
                .Binary(QStringLiteral("Data"), [](const TFuzzObject &o) { return !o.Data.isEmpty(); },
                        [](const TFuzzObject &o) { return o.Data; },
                        [](TFuzzObject &o, QByteArrayView b) { o.Data = b.toByteArray(); })
                .Build();
        return info;
    }
    TColor Color = 0;
    int Kind = 0;
    int Sides = 0;
    char16_t Mark = 0;
    double Ratio = 0;
    QString Text;
    QByteArray Data;
};

struct Setup {
    TKBasePanel *panel = nullptr;
    Setup()
    {
        EnsureWidgetApplication();
        RegisterClass<TFuzzObject>(TFuzzObject::StaticTypeInfo());
        // A stored base class reads as the page reads it.
        RegisterClass<TKGraphicControl>(TKGraphicControl::StaticTypeInfo());
        panel = new TKBasePanel;
        panel->DeleteClipboardOnDestroy = false;
        panel->resize(400, 300);
    }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static Setup setup;
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));

    TKLabelObjectFiler filer;
    try {
        filer.LoadObjectsFromBytes(setup.panel, setup.panel, bytes, true);
    } catch (const EStreamError &) {
    }
    // Whatever was read must write again.
    if (!filer.ReadObjects().isEmpty())
        (void)TKLabelObjectFiler::ObjectsToBytes(filer.ReadObjects());
    setup.panel->ClearObjects();

    TFuzzObject target;
    try {
        TReader reader(bytes);
        reader.TakeRootComponent(target);
    } catch (const EStreamError &) {
    }
    try {
        TReader reader(bytes);
        while (!reader.AtEnd())
            reader.SkipValue();
    } catch (const EStreamError &) {
    }
    return 0;
}
