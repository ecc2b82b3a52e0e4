#pragma once

#include <QList>
#include <QObject>

class TKBasePanel;
class TKGraphicControl;

// The page objects of one page in z-order (index 0 at the bottom), apart
// from any widget: a document read from a file holds its objects here, and
// the host panel that shows the page views this same list. The objects'
// owner (their QObject parent) stays whoever created them; the list frees
// the objects still in it when it goes.
class TPageObjectList : public QObject {
    Q_OBJECT
public:
    explicit TPageObjectList(QObject *parent = nullptr);
    ~TPageObjectList() override;

    const QList<TKGraphicControl *> &Objects() const { return m_objects; }
    int Count() const { return int(m_objects.size()); }
    TKGraphicControl *Object(int i) const { return m_objects.value(i); }
    int IndexOf(const TKGraphicControl *object) const;
    // Moves an object of the list to `index` (clamped into the list).
    void MoveTo(TKGraphicControl *object, int index);
    // Frees every object, topmost first.
    void Clear();

    // The panel showing the list, nullptr while none does.
    TKBasePanel *View() const { return m_view; }

private:
    friend class TKGraphicControl;
    friend class TKBasePanel;
    // Objects join and leave through TKGraphicControl::SetObjectList.
    void add(TKGraphicControl *object);
    void remove(TKGraphicControl *object);
    void setView(TKBasePanel *view) { m_view = view; }

    QList<TKGraphicControl *> m_objects;
    TKBasePanel *m_view = nullptr;
};
