#pragma once

#include "framework/ComponentStream.h"

#include <QByteArray>
#include <QList>
#include <QString>

class QObject;
class TKBasePanel;
class TKGraphicControl;
class TKHandle;

// Stores page objects as a list of root components (0x01, components,
// 0x00): the object clipboard file and the memory copy of a duplication.
// Objects read back are created with the given owner, put on the given
// panel and named "Component" and the first free number.
class TKLabelObjectFiler {
public:
    // Nothing when nothing is selected. The file is replaced whole or
    // not at all. Objects are stored as they are, their bounds those on
    // the screen.
    void SaveSelectionToFile(TKHandle *frame, const QString &fileName);
    void SaveObjectToFile(TKGraphicControl *object, const QString &fileName);
    // Nothing when the file does not exist. Read objects are moved 15
    // pixels right and down; the panel gives them its zoom when it
    // attaches them. Errors are thrown as EStreamError; ReadObjects() then
    // holds what was read before.
    void LoadObjectsFromFile(QObject *owner, TKBasePanel *parent, const QString &fileName);
    // A copy at the same place (same bounds at the same zoom).
    TKGraphicControl *DuplicateObject(TKGraphicControl *object, QObject *owner, TKBasePanel *parent);
    TKGraphicControl *Duplicate(TKGraphicControl *object, QObject *owner, TKBasePanel *parent)
    {
        return DuplicateObject(object, owner, parent);
    }

    // The byte form of a list of objects, bounds as they stand.
    static QByteArray ObjectsToBytes(const QList<TKGraphicControl *> &objects);
    // Reads a byte list; `pasting` moves the objects 15 pixels right and down.
    void LoadObjectsFromBytes(QObject *owner, TKBasePanel *parent, const QByteArray &bytes,
                              bool pasting);

    // The objects the last load created, in reading order.
    const QList<TKGraphicControl *> &ReadObjects() const { return m_read; }

    bool Pasting = false;
    QObject *NameOwner = nullptr;

private:
    void namePastedComponent(QString &name);
    void offsetPastedObject(TKGraphicControl *object);

    QList<TKGraphicControl *> m_read;
};
