#include "framework/ObjectList.h"

#include "framework/KGraphc.h"
#include "framework/Kbasepnl.h"

#include <algorithm>

TPageObjectList::TPageObjectList(QObject *parent) : QObject(parent) {}

TPageObjectList::~TPageObjectList()
{
    m_view = nullptr;
    Clear();
}

int TPageObjectList::IndexOf(const TKGraphicControl *object) const
{
    return int(m_objects.indexOf(const_cast<TKGraphicControl *>(object)));
}

void TPageObjectList::MoveTo(TKGraphicControl *object, int index)
{
    const int from = IndexOf(object);
    if (from < 0)
        return;
    index = std::clamp(index, 0, Count() - 1);
    if (from != index)
        m_objects.move(from, index);
}

void TPageObjectList::Clear()
{
    while (!m_objects.isEmpty())
        delete m_objects.last(); // takes itself out of the list
}

void TPageObjectList::add(TKGraphicControl *object)
{
    // Only an object coming from another list (or none) arrives here, so
    // it is never in the list yet; searching it would make a page of many
    // objects slow to build.
    m_objects.append(object);
}

void TPageObjectList::remove(TKGraphicControl *object)
{
    if (m_view)
        m_view->objectLeaving(object);
    m_objects.removeOne(object);
}
