#include "framework/Kfiler.h"

#include "framework/ComponentNames.h"
#include "framework/KGraphc.h"
#include "framework/KHandle.h"
#include "framework/Kbasepnl.h"
#include "platform/AtomicFile.h"
#include "platform/SysUtils.h"
#include "platform/WholeFile.h"

#include <QFile>
#include <cmath>

namespace {
// Writes one object with its bounds at 100 % zoom and restores it exactly.
void appendAtPageScale(TWriter &writer, TKGraphicControl *object)
{
    const TTypeInfo *info = TypeInfoOf(*object);
    if (!info)
        throw EStreamError(QStringLiteral("Class %1 not found").arg(QString::fromLatin1(object->metaObject()->className())));
    const float zoom = object->Zoom();
    if (zoom == 1.0f || !(zoom > 0)) {
        writer.AppendRootComponent(dynamic_cast<const void *>(object), *info);
        return;
    }
    const TRect saved = object->BoundsRect();
    const bool wasLoading = object->IsLoading();
    object->BeginLoading(); // no notices while the bounds are borrowed
    const double r = 1.0 / zoom;
    object->SetBounds(RoundHalfEven(saved.Left * r), RoundHalfEven(saved.Top * r),
                      RoundHalfEven(saved.Width() * r), RoundHalfEven(saved.Height() * r));
    try {
        writer.AppendRootComponent(dynamic_cast<const void *>(object), *info);
    } catch (...) {
        object->SetBounds(saved.Left, saved.Top, saved.Width(), saved.Height());
        if (!wasLoading)
            object->EndLoading();
        throw;
    }
    object->SetBounds(saved.Left, saved.Top, saved.Width(), saved.Height());
    if (!wasLoading)
        object->EndLoading();
}

void writeFile(const QString &fileName, const QByteArray &bytes)
{
    // The clipboard file is replaced whole or not at all.
    QString error;
    if (!WriteFileAtomically(fileName, bytes, &error))
        throw EStreamError(error);
}
} // namespace

QByteArray TKLabelObjectFiler::ObjectsToBytes(const QList<TKGraphicControl *> &objects)
{
    QByteArray bytes;
    TWriter writer(bytes);
    writer.AppendListStart();
    for (TKGraphicControl *o : objects)
        writer.AppendRootComponent(*o);
    writer.AppendListEnd();
    return bytes;
}

void TKLabelObjectFiler::SaveSelectionToFile(TKHandle *frame, const QString &fileName)
{
    if (!frame || !frame->HasSelection())
        return;
    QByteArray bytes;
    TWriter writer(bytes);
    writer.AppendListStart();
    for (TKGraphicControl *o : frame->Selection())
        appendAtPageScale(writer, o);
    writer.AppendListEnd();
    writeFile(fileName, bytes);
}

void TKLabelObjectFiler::SaveObjectToFile(TKGraphicControl *object, const QString &fileName)
{
    if (!object)
        return;
    QByteArray bytes;
    TWriter writer(bytes);
    writer.AppendListStart();
    appendAtPageScale(writer, object);
    writer.AppendListEnd();
    writeFile(fileName, bytes);
}

void TKLabelObjectFiler::namePastedComponent(QString &name)
{
    // Without an owner there is nobody to be unique among: the stored name stays.
    if (!NameOwner)
        return;
    const QString free = TComponentNames::Of(NameOwner).FirstFree(QStringLiteral("Component"), 0, 1000);
    if (!free.isEmpty())
        name = free;
}

void TKLabelObjectFiler::offsetPastedObject(TKGraphicControl *object)
{
    m_read.append(object);
    if (!Pasting)
        return;
    // Stored at 100 %: scale to the panel, then 15 pixels right and down.
    if (m_panel)
        object->SetObjectZoom(m_panel->Zoom());
    object->SetTop(object->Top() + 15);
    object->SetLeft(object->Left() + 15);
}

void TKLabelObjectFiler::LoadObjectsFromBytes(QObject *owner, TKBasePanel *parent, const QByteArray &bytes,
                                              bool pasting)
{
    m_read.clear();
    m_panel = parent;
    NameOwner = owner;
    TReader reader(bytes);
    reader.OnNameComponent = [this](TReader &, void *, const TTypeInfo &, QString &name) {
        namePastedComponent(name);
    };
    // Only page objects come out of an object list.
    reader.AcceptClass = [](const TTypeInfo &info) {
        return info.InheritsFrom(TKGraphicControl::StaticTypeInfo());
    };
    reader.TakeListStart();
    Pasting = pasting;
    try {
        reader.TakeComponents(owner, parent, [this](const TReader::TReadItem &item) {
            QObject *q = item.Info->AsQObject ? item.Info->AsQObject(item.Object) : nullptr;
            if (auto *o = qobject_cast<TKGraphicControl *>(q))
                offsetPastedObject(o);
        });
    } catch (...) {
        Pasting = false;
        throw;
    }
    Pasting = false;
    reader.TakeListEnd();
}

void TKLabelObjectFiler::LoadObjectsFromFile(QObject *owner, TKBasePanel *parent, const QString &fileName)
{
    m_read.clear();
    if (!QFile::exists(fileName))
        return;
    QByteArray bytes;
    if (!ReadWholeFile(fileName, &bytes))
        throw EStreamError(QStringLiteral("Cannot open file %1").arg(fileName));
    LoadObjectsFromBytes(owner, parent, bytes, true);
}

TKGraphicControl *TKLabelObjectFiler::DuplicateObject(TKGraphicControl *object, QObject *owner,
                                                      TKBasePanel *parent)
{
    if (!object)
        return nullptr;
    const QByteArray bytes = ObjectsToBytes({object});
    LoadObjectsFromBytes(owner, parent, bytes, false);
    return m_read.isEmpty() ? nullptr : m_read.first();
}
