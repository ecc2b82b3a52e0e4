/*
 * Turns page objects into component-stream bytes and back, for pasting through a file and for
 * duplicating in memory. Both save calls go through ObjectsToBytes and writeFile, while both ways
 * of reading end in LoadObjectsFromBytes, which collects the objects it creates in m_read.
 * NameOwner and Pasting hand the owner and the mode of the running load to the reader's callbacks,
 * so one filer can run only one load at a time. DuplicateObject reads back its own bytes with
 * pasting off.
 */
#include "framework/Kfiler.h"

#include "framework/ComponentNames.h"
#include "framework/KGraphc.h"
#include "framework/KHandle.h"
#include "framework/Kbasepnl.h"
#include "platform/AtomicFile.h"
#include "platform/WholeFile.h"

#include <QFile>
#include <QScopeGuard>

namespace {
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
    writeFile(fileName, ObjectsToBytes(frame->Selection()));
}

void TKLabelObjectFiler::SaveObjectToFile(TKGraphicControl *object, const QString &fileName)
{
    if (!object)
        return;
    writeFile(fileName, ObjectsToBytes({object}));
}

void TKLabelObjectFiler::namePastedComponent(QString &name)
{
    // Without an owner there is nobody to be unique among: the stored name stays.
    if (!NameOwner)
        return;
    // When FirstFree gives an empty string the stored name stays as well.
    const QString free = TComponentNames::Of(NameOwner).FirstFree(QStringLiteral("Component"), 0, 1000);
    if (!free.isEmpty())
        name = free;
}

void TKLabelObjectFiler::offsetPastedObject(TKGraphicControl *object)
{
    // Recorded before the Pasting test, because DuplicateObject takes its result from m_read with
    // pasting off.
    m_read.append(object);
    if (!Pasting)
        return;
    // Stored as they stood on the screen, which they keep whatever the
    // zoom now: only 15 pixels right and down.
    object->SetTop(SaturatingAdd(object->Top(), 15));
    object->SetLeft(SaturatingAdd(object->Left(), 15));
}

void TKLabelObjectFiler::LoadObjectsFromBytes(QObject *owner, TKBasePanel *parent, const QByteArray &bytes,
                                              bool pasting)
{
    m_read.clear();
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
    // Clears the flag also when TakeComponents or TakeListEnd throws, so a failed paste leaves no
    // offset mode behind.
    const auto donePasting = qScopeGuard([this] { Pasting = false; });
    reader.TakeComponents(owner, parent, [this](const TReader::TReadItem &item) {
        // A class without AsQObject gives null, which qobject_cast passes on as null, so such an
        // item is neither recorded nor moved.
        QObject *q = item.Info->AsQObject ? item.Info->AsQObject(item.Object) : nullptr;
        if (auto *o = qobject_cast<TKGraphicControl *>(q))
            offsetPastedObject(o);
    });
    reader.TakeListEnd();
}

void TKLabelObjectFiler::LoadObjectsFromFile(QObject *owner, TKBasePanel *parent, const QString &fileName)
{
    // Cleared here too: a missing or unreadable file never reaches LoadObjectsFromBytes and would
    // otherwise leave the previous load's objects in ReadObjects().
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
    // One object was written, so the first entry is the copy.
    return m_read.isEmpty() ? nullptr : m_read.first();
}
