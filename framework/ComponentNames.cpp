/*
 * Keeps, for an owner object, a live count of which numbered names its children hold, so that a
 * free number is found without asking the children again. Of hands out one index per owner; its
 * constructor reads the present children, and an event filter with objectNameChanged keeps m_names
 * current. Changes to a name pass through count, which adjusts each series whose prefix and range
 * fit. FirstFree makes a series on first request from m_names and then reads only that series.
 */
#include "framework/ComponentNames.h"

#include <QChildEvent>

namespace {

// Never destroyed: an owner that outlives static destruction (a static
// window) still finds it when it goes.
QHash<QObject *, TComponentNames *> &indexes()
{
    static auto *all = new QHash<QObject *, TComponentNames *>;
    return *all;
}

// The number n when `name` is exactly `prefix` followed by n in decimal
// ("Special07" is not "Special7"), else -1.
int numberAfter(const QString &prefix, const QString &name)
{
    // Nine digits at most keep n within an int: 999999999 still fits.
    const qsizetype digits = name.size() - prefix.size();
    if (digits < 1 || digits > 9 || !name.startsWith(prefix))
        return -1;
    int n = 0;
    for (qsizetype i = prefix.size(); i < name.size(); ++i) {
        const QChar c = name.at(i);
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return -1;
        n = n * 10 + (c.unicode() - '0');
    }
    if (digits > 1 && name.at(prefix.size()) == QLatin1Char('0'))
        return -1;
    return n;
}

} // namespace

TComponentNames &TComponentNames::Of(QObject *owner)
{
    Q_ASSERT(owner);
    // The slot is a reference into the hash, so the constructor called below must not add to the
    // hash, or a rehash would leave the reference dangling.
    TComponentNames *&index = indexes()[owner];
    if (!index) {
        index = new TComponentNames(owner);
        connect(owner, &QObject::destroyed, [owner] { delete indexes().take(owner); });
    }
    return *index;
}

TComponentNames::TComponentNames(QObject *owner) : m_owner(owner)
{
    for (QObject *child : owner->children())
        track(child);
    owner->installEventFilter(this);
}

QString TComponentNames::FirstFree(const QString &prefix, int first, int last)
{
    // With first 1, last 3 and children Special1 and Special3, Holders is 1, 0, 1; LowestFree
    // moves from 0 to 1 and the answer is Special2. The name is not reserved: until a child takes
    // it, the next call gives it again.
    TSeries &s = series(prefix, first, last);
    const int size = int(s.Holders.size());
    while (s.LowestFree < size && s.Holders[size_t(s.LowestFree)] > 0)
        ++s.LowestFree;
    if (s.LowestFree >= size)
        return QString();
    return prefix + QString::number(first + s.LowestFree);
}

bool TComponentNames::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_owner) {
        if (event->type() == QEvent::ChildAdded)
            track(static_cast<QChildEvent *>(event)->child());
        else if (event->type() == QEvent::ChildRemoved)
            forget(static_cast<QChildEvent *>(event)->child());
    }
    // The filter only watches; returning false lets the event go on to the owner.
    return false;
}

void TComponentNames::track(QObject *child)
{
    if (!child || m_names.contains(child))
        return;
    const QString name = child->objectName();
    // A child without a name is entered too, because renamed ignores children that are not in
    // m_names.
    m_names.insert(child, name);
    count(name, +1);
    connect(child, &QObject::objectNameChanged, this,
            [this, child](const QString &now) { renamed(child, now); });
}

void TComponentNames::forget(QObject *child)
{
    const auto it = m_names.find(child);
    if (it == m_names.end())
        return;
    count(it.value(), -1);
    m_names.erase(it);
    // The child may be half destroyed: only its QObject part is touched.
    disconnect(child, &QObject::objectNameChanged, this, nullptr);
}

void TComponentNames::renamed(QObject *child, const QString &name)
{
    const auto it = m_names.find(child);
    if (it == m_names.end())
        return;
    count(it.value(), -1);
    it.value() = name;
    count(name, +1);
}

void TComponentNames::count(const QString &name, int delta)
{
    if (name.isEmpty())
        return;
    for (TSeries &s : m_series)
        count(s, name, delta);
}

void TComponentNames::count(TSeries &s, const QString &name, int delta)
{
    const int n = numberAfter(s.Prefix, name);
    const int index = n - s.First;
    // The test for n < 0 is needed beside the one for index: with First = -5, a name that does not
    // match gives index 4.
    if (n < 0 || index < 0 || index >= int(s.Holders.size()))
        return;
    int &holders = s.Holders[size_t(index)];
    holders += delta;
    if (holders == 0 && index < s.LowestFree)
        s.LowestFree = index;
}

TComponentNames::TSeries &TComponentNames::series(const QString &prefix, int first, int last)
{
    const size_t size = size_t(std::max(0, last - first + 1));
    // The returned reference points into m_series and holds only until another series is added.
    for (TSeries &s : m_series)
        if (s.Prefix == prefix && s.First == first && s.Holders.size() == size)
            return s;
    TSeries s;
    s.Prefix = prefix;
    s.First = first;
    s.Holders.assign(size, 0);
    for (auto it = m_names.cbegin(); it != m_names.cend(); ++it)
        if (!it.value().isEmpty())
            count(s, it.value(), +1);
    m_series.push_back(std::move(s));
    return m_series.back();
}
