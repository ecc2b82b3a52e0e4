#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QHash>
#include <QMutex>
#include <algorithm>
#include <type_traits>

// The 64-bit hash the bytes are looked up by.
inline size_t ContentHash(QByteArrayView bytes, size_t seed)
{
    return qHash(bytes, 0x9e3779b97f4a7c15u ^ seed);
}

// What was made of some bytes (a decoded picture, a metafile's bytes),
// shared by every picture read again from the same bytes: a document or
// a page repeating a picture holds it once. An entry keeps the bytes it was
// made of, and a hit needs the very same bytes: the hash only finds the
// candidates, so bytes made to collide with another picture's still get
// their own picture. Comparing costs a pass over the bytes, far less than
// decoding them. What is kept of bytes alone (a metafile's) is the entry's
// own copy of them, held once. An entry goes once no picture holds its
// value any more. Threads may share one (objects draw their looks on
// several at once).
template <class T, size_t (*Hash)(QByteArrayView, size_t) = ContentHash> class TSharedByContent {
    // The value is the bytes themselves.
    static constexpr bool kBytes = std::is_same_v<T, QByteArray>;

public:
    // `variant` tells apart what different makers make of the same bytes.
    // When T is QByteArray, `make` gives the bytes themselves.
    template <class Make> T Get(QByteArrayView bytes, Make &&make, size_t variant = 0)
    {
        const QMutexLocker lock(&m_lock);
        // Looked up without copying the bytes.
        const Key probe{QByteArray::fromRawData(bytes.data(), bytes.size()), variant, Hash(bytes, variant)};
        if (const auto it = m_values.constFind(probe); it != m_values.cend())
            return valueOf(it);
        T value = make();
        if (value.isNull())
            return value;
        if (m_values.size() >= m_pruneAt) {
            // Only the values nobody else holds are dropped.
            for (auto it = m_values.begin(); it != m_values.end();)
                it = isHeldElsewhere(it) ? std::next(it) : m_values.erase(it);
            m_pruneAt = std::max<qsizetype>(64, 2 * m_values.size());
        }
        if constexpr (kBytes) {
            Q_ASSERT(value == bytes);
            m_values.insert(Key{value, variant, probe.hash}, {});
        } else {
            m_values.insert(Key{QByteArray(bytes.data(), bytes.size()), variant, probe.hash}, value);
        }
        return value;
    }

private:
    struct Key {
        QByteArray bytes;
        size_t variant;
        size_t hash;
        bool operator==(const Key &o) const { return hash == o.hash && variant == o.variant && bytes == o.bytes; }
        friend size_t qHash(const Key &k, size_t seed = 0) { return k.hash ^ seed; }
    };
    struct TNothing {};
    using TStored = std::conditional_t<kBytes, TNothing, T>;
    using TMap = QHash<Key, TStored>;

    static T valueOf(typename TMap::const_iterator it)
    {
        if constexpr (kBytes)
            return it.key().bytes;
        else
            return it.value();
    }
    static bool isHeldElsewhere(typename TMap::iterator it)
    {
        if constexpr (kBytes)
            return !it.key().bytes.isDetached();
        else
            return !it.value().isDetached();
    }

    QMutex m_lock;
    TMap m_values;
    qsizetype m_pruneAt = 64;
};
