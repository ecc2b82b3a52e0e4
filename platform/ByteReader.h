/*
 * Decodes and builds little-endian numbers in byte buffers. ByteReader moves a position through a
 * view and remembers a failure for good, the Peek functions read at a given offset without any
 * state, and the Append functions write. The reader does not own its bytes, so they must outlive
 * it and the views it hands out.
 */
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <cstdint>

// Little-endian reads from untrusted bytes. Reads past the end give 0 and
// set `failed`, so a parser can read a whole record and check once.
class ByteReader {
public:
    explicit ByteReader(QByteArrayView data, qsizetype pos = 0) : m_data(data), m_pos(pos) {}

    qsizetype Pos() const { return m_pos; }
    qsizetype Size() const { return m_data.size(); }
    qsizetype Remaining() const { return m_pos < m_data.size() ? m_data.size() - m_pos : 0; }
    bool Failed() const { return m_failed; }
    // Compares n with what is left instead of adding it to the position, so a huge length cannot
    // overflow. With 10 bytes and position 8, 2 fits and 3 does not.
    bool Has(qsizetype n) const { return n >= 0 && m_pos >= 0 && m_pos <= m_data.size() && n <= m_data.size() - m_pos; }
    void Seek(qsizetype pos)
    {
        // The end itself is a valid position; anything beyond it parks the reader at the end.
        if (pos < 0 || pos > m_data.size()) {
            m_failed = true;
            m_pos = m_data.size();
        } else {
            m_pos = pos;
        }
    }
    void Skip(qsizetype n) { Seek(m_pos + n); }

    uint8_t U8()
    {
        if (!Has(1)) { m_failed = true; return 0; }
        return uint8_t(m_data[m_pos++]);
    }
    uint16_t U16()
    {
        if (!Has(2)) { m_failed = true; m_pos = m_data.size(); return 0; }
        // Unsigned bytes keep values from 0x80 up from being sign-extended: 34 12 reads as 0x1234.
        const auto *p = reinterpret_cast<const uint8_t *>(m_data.data()) + m_pos;
        m_pos += 2;
        return uint16_t(p[0] | (p[1] << 8));
    }
    uint32_t U32()
    {
        if (!Has(4)) { m_failed = true; m_pos = m_data.size(); return 0; }
        const auto *p = reinterpret_cast<const uint8_t *>(m_data.data()) + m_pos;
        m_pos += 4;
        return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
    }
    int16_t I16() { return int16_t(U16()); }
    int32_t I32() { return int32_t(U32()); }
    float F32()
    {
        const uint32_t v = U32();
        float f;
        static_assert(sizeof f == 4);
        // Copies the bits unchanged: 00 00 80 3F gives 1.0.
        __builtin_memcpy(&f, &v, 4);
        return f;
    }
    // A view of the next n bytes (empty and failed when they are missing).
    QByteArrayView Bytes(qsizetype n)
    {
        if (!Has(n)) { m_failed = true; m_pos = m_data.size(); return {}; }
        QByteArrayView v = m_data.sliced(m_pos, n);
        m_pos += n;
        return v;
    }

private:
    QByteArrayView m_data;
    qsizetype m_pos;
    // Nothing clears it, not even a later valid Seek().
    bool m_failed = false;
};

inline uint16_t PeekU16(QByteArrayView d, qsizetype pos)
{
    // A missing value looks the same as a stored 0; callers that must tell them apart check the
    // size.
    if (pos < 0 || pos + 2 > d.size()) return 0;
    return uint16_t(uint8_t(d[pos]) | (uint8_t(d[pos + 1]) << 8));
}
inline uint32_t PeekU32(QByteArrayView d, qsizetype pos)
{
    if (pos < 0 || pos + 4 > d.size()) return 0;
    return uint32_t(uint8_t(d[pos])) | (uint32_t(uint8_t(d[pos + 1])) << 8) |
           (uint32_t(uint8_t(d[pos + 2])) << 16) | (uint32_t(uint8_t(d[pos + 3])) << 24);
}

// Little-endian writes, the counterpart of ByteReader for the files we
// build (BMP, ICO and metafile headers).
inline void AppendLE16(QByteArray &b, uint32_t v)
{
    // Only the low 16 bits are kept: 0x12345 is written as 45 23.
    b.append(char(v & 0xFF));
    b.append(char((v >> 8) & 0xFF));
}

inline void AppendLE32(QByteArray &b, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        b.append(char((v >> (8 * i)) & 0xFF));
}
