#pragma once

#include <QByteArrayView>
#include <QHash>
#include <algorithm>

// What was made of some bytes (a decoded picture, a metafile's bytes),
// shared by every picture read again from the same bytes: a document or
// a page repeating a picture holds it once. The bytes are known by their size
// and a 64-bit hash; an entry goes once no picture holds its value any
// more.
template <class T> class TSharedByContent {
public:
    // `variant` tells apart what different makers make of the same bytes.
    template <class Make> T Get(QByteArrayView bytes, Make &&make, size_t variant = 0)
    {
        const Key key{qHash(bytes, 0x9e3779b97f4a7c15u ^ variant), bytes.size()};
        if (const auto it = m_values.constFind(key); it != m_values.cend())
            return *it;
        T value = make();
        if (value.isNull())
            return value;
        if (m_values.size() >= m_pruneAt) {
            // Only the values nobody else holds are dropped.
            for (auto it = m_values.begin(); it != m_values.end();)
                it = it->isDetached() ? m_values.erase(it) : std::next(it);
            m_pruneAt = std::max<qsizetype>(64, 2 * m_values.size());
        }
        m_values.insert(key, value);
        return value;
    }

private:
    struct Key {
        size_t hash;
        qsizetype size;
        bool operator==(const Key &) const = default;
        friend size_t qHash(const Key &k, size_t seed = 0) { return k.hash ^ seed; }
    };
    QHash<Key, T> m_values;
    qsizetype m_pruneAt = 64;
};
