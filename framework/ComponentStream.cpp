/*
 * Writes objects to a tagged binary property stream and reads them back, guided by TTypeInfo
 * tables that hold accessors for untyped object pointers. The writer goes from AppendRootComponent
 * through AppendProperties to a tag and bytes for each value that is not left out. The reader goes
 * the other way: it finds classes in the registry, creates components, fills their properties by
 * dotted path and then reads their children. Reader methods share one position, m_pos, so each
 * must consume exactly its own bytes, and malformed input ends in an EStreamError. Loaded hooks
 * run only after the reading, when components and their children are in place.
 */
#include "framework/ComponentStream.h"

#include "platform/Cp1252.h"
#include "platform/TFont.h"
#include "platform/Types.h"

#include <QHash>
#include <QScopeGuard>
#include <cmath>
#include <cstring>
#include <limits>
#include <unordered_map>

namespace {
QString readError()
{
    return QStringLiteral("Stream read error");
}
QString valueError()
{
    return QStringLiteral("Invalid property value");
}
} // namespace

// Members are initialised in the order the class declares them, so m_message must be declared
// before m_utf8, which is made from it.
EStreamError::EStreamError(QString message) : m_message(std::move(message)), m_utf8(m_message.toUtf8()) {}

// ---------------------------------------------------------------------------
// 80-bit extended floats

void DoubleToExtended(double value, uint8_t out[10])
{
    // A double has 52 fraction bits and an implied leading 1; the extended format has 64 mantissa
    // bits with the leading 1 stored. The fraction therefore moves up by 63 - 52 = 11 bits and
    // nothing is lost. For 1.0 the exponent 1023 becomes 16383 and the bytes are seven times 00,
    // then 80 FF 3F.
    uint64_t bits;
    std::memcpy(&bits, &value, 8);
    const bool negative = (bits >> 63) != 0;
    const int exp = int((bits >> 52) & 0x7FF);
    uint64_t frac = bits & ((uint64_t(1) << 52) - 1);
    uint16_t e80 = 0;
    uint64_t m80 = 0;
    if (exp == 0x7FF) {
        // Infinity or NaN: all exponent bits set, integer bit set.
        e80 = 0x7FFF;
        m80 = (uint64_t(1) << 63) | (frac << 11);
    } else if (exp == 0) {
        // For zero, exponent and mantissa stay 0 and only the sign is carried over.
        if (frac != 0) {
            // A subnormal double is a normal extended number.
            int shift = 0;
            // Shifts until the leading 1 stands at bit 52, where a normal double has its implied
            // one. The smallest subnormal has frac 1 and needs 52 shifts, which gives the exponent
            // 1 - 1023 - 52 = -1074.
            while ((frac & (uint64_t(1) << 52)) == 0) {
                frac <<= 1;
                ++shift;
            }
            e80 = uint16_t(1 - 1023 - shift + 16383);
            m80 = frac << 11;
        }
    } else {
        e80 = uint16_t(exp - 1023 + 16383);
        m80 = (uint64_t(1) << 63) | (frac << 11);
    }
    if (negative)
        e80 |= 0x8000;
    // Lowest byte first, whatever the byte order of the machine; the sign and exponent follow in
    // the last two bytes.
    for (int i = 0; i < 8; ++i)
        out[i] = uint8_t(m80 >> (8 * i));
    out[8] = uint8_t(e80);
    out[9] = uint8_t(e80 >> 8);
}

namespace {

// The extended value rounded once, to nearest with ties to even, to a
// binary format of `precision` significant bits whose leading bit has an
// exponent from minExp to maxExp (below minExp the format is subnormal).
// The result is exact in a double.
double roundExtended(const uint8_t in[10], int precision, int minExp, int maxExp)
{
    uint64_t m = 0;
    for (int i = 0; i < 8; ++i)
        m |= uint64_t(in[i]) << (8 * i);
    const uint16_t se = uint16_t(in[8] | (in[9] << 8));
    const bool negative = (se & 0x8000) != 0;
    const int e = se & 0x7FFF;
    const double sign = negative ? -1.0 : 1.0;
    if (e == 0x7FFF) {
        // The integer bit is masked out, so infinity is recognised whether or not that bit is set.
        if ((m & ~(uint64_t(1) << 63)) == 0)
            return sign * std::numeric_limits<double>::infinity();
        return std::numeric_limits<double>::quiet_NaN();
    }
    if (m == 0)
        return negative ? -0.0 : 0.0;
    // value = m * 2^(exp - 16383 - 63); a zero exponent means exponent 1.
    int exp2 = (e == 0 ? 1 : e) - 16383 - 63;
    // Normalise so that bit 63 is set.
    while ((m & (uint64_t(1) << 63)) == 0) {
        // Ends because m is not zero here; the exponent falls with each shift, so the value stays
        // the same.
        m <<= 1;
        --exp2;
    }
    // Now value = m * 2^exp2 with m in [2^63, 2^64).
    const int topExp = exp2 + 63; // exponent of the leading bit
    if (topExp > maxExp)
        return sign * std::numeric_limits<double>::infinity();
    int keep = precision;
    // Below minExp one bit of precision is lost per step: a single with its leading bit at -127
    // keeps 24 - 1 = 23 bits.
    if (topExp < minExp)
        keep = precision - (minExp - topExp);
    // With keep at 0 the value lies between half the smallest subnormal and the whole of it.
    // Exactly half is a tie and goes to the even neighbour, zero; anything more goes up. These
    // cases must leave here, since a shift by 64 below would be undefined.
    if (keep <= 0) {
        // Rounds to zero or to the smallest subnormal.
        if (keep == 0 && m > (uint64_t(1) << 63))
            return sign * std::ldexp(1.0, minExp - precision + 1);
        return negative ? -0.0 : 0.0;
    }
    // keep is at least 1 here, so drop is at most 63; the formats used below have at most 53 bits,
    // so it is at least 11 and half is a valid bit.
    const int drop = 64 - keep;
    uint64_t kept = m >> drop;
    const uint64_t rest = m & ((uint64_t(1) << drop) - 1);
    const uint64_t half = uint64_t(1) << (drop - 1);
    // On an exact tie the last kept bit decides: an odd kept value goes up to the even one, an
    // even value stays.
    if (rest > half || (rest == half && (kept & 1)))
        ++kept; // may carry into a further bit, which ldexp absorbs exactly
    return sign * std::ldexp(double(kept), exp2 + drop);
}

} // namespace

double ExtendedToDouble(const uint8_t in[10])
{
    return roundExtended(in, 53, -1022, 1023);
}

float ExtendedToSingle(const uint8_t in[10])
{
    // A carry past the largest single gives 2^128, which becomes infinity.
    return float(roundExtended(in, 24, -126, 127));
}

// ---------------------------------------------------------------------------
// Property tables

bool TPropInfo::HasWriter() const
{
    // An Object property needs no setter: its object is fetched through GetObject and filled in
    // place. The kinds without a case of their own are ordinals and share SetOrd.
    switch (Kind) {
    case TPropKind::Float: return bool(SetFloat);
    case TPropKind::String: return bool(SetString);
    case TPropKind::Object: return bool(GetObject);
    default: return bool(SetOrd);
    }
}

const TPropInfo *TTypeInfo::FindProp(QStringView name) const
{
    // Exact spelling first (what the program writes), then any case.
    for (const TPropInfo &p : Props)
        if (p.Name == name)
            return &p;
    for (const TPropInfo &p : Props)
        if (QStringView(p.Name).compare(name, Qt::CaseInsensitive) == 0)
            return &p;
    return nullptr;
}

const TDefinedProp *TTypeInfo::FindDefined(QStringView name) const
{
    // As published names: exact spelling first, then any case.
    for (const TDefinedProp &d : Defined)
        if (d.Name == name)
            return &d;
    for (const TDefinedProp &d : Defined)
        if (QStringView(d.Name).compare(name, Qt::CaseInsensitive) == 0)
            return &d;
    return nullptr;
}

bool TTypeInfo::InheritsFrom(const TTypeInfo &other) const
{
    // A type counts as inheriting from itself. Types are compared by address, so a copy of a
    // TTypeInfo is a different type here.
    for (const TTypeInfo *t = this; t; t = t->Parent)
        if (t == &other)
            return true;
    return false;
}

std::vector<TPropInfo> RebaseProps(const std::vector<TPropInfo> &props, const std::function<void *(void *)> &up)
{
    std::vector<TPropInfo> out;
    out.reserve(props.size());
    // The accessors of a base class expect a pointer to the base part, which may lie at another
    // address than the whole object. `up` makes that step; cup does it for const objects.
    auto cup = [up](const void *p) -> const void * { return up(const_cast<void *>(p)); };
    for (const TPropInfo &src : props) {
        TPropInfo p = src;
        // Only accessors that exist are wrapped. A wrapper around an empty function would itself
        // count as set, and HasWriter would then call a read-only property writable.
        if (src.GetOrd)
            p.GetOrd = [g = src.GetOrd, cup](const void *o) { return g(cup(o)); };
        if (src.SetOrd)
            p.SetOrd = [s = src.SetOrd, up](void *o, int64_t v) { s(up(o), v); };
        if (src.GetFloat)
            p.GetFloat = [g = src.GetFloat, cup](const void *o) { return g(cup(o)); };
        if (src.SetFloat)
            p.SetFloat = [s = src.SetFloat, up](void *o, double v) { s(up(o), v); };
        if (src.GetString)
            p.GetString = [g = src.GetString, cup](const void *o) { return g(cup(o)); };
        if (src.SetString)
            p.SetString = [s = src.SetString, up](void *o, const QString &v) { s(up(o), v); };
        if (src.GetObject)
            p.GetObject = [g = src.GetObject, up](void *o) { return g(up(o)); };
        if (src.Stored)
            p.Stored = [s = src.Stored, cup](const void *o) { return s(cup(o)); };
        out.push_back(std::move(p));
    }
    return out;
}

std::vector<TDefinedProp> RebaseDefined(const std::vector<TDefinedProp> &props,
                                        const std::function<void *(void *)> &up)
{
    std::vector<TDefinedProp> out;
    auto cup = [up](const void *p) -> const void * { return up(const_cast<void *>(p)); };
    for (const TDefinedProp &src : props) {
        TDefinedProp d;
        d.Name = src.Name;
        d.HasData = [h = src.HasData, cup](const void *o) { return h(cup(o)); };
        d.Write = [w = src.Write, cup](TWriter &wr, const void *o) { w(wr, cup(o)); };
        d.Read = [r = src.Read, up](TReader &rd, void *o) { r(rd, up(o)); };
        out.push_back(std::move(d));
    }
    return out;
}

void RebaseHooks(TTypeInfo &info, const TTypeInfo &base, const std::function<void *(void *)> &up)
{
    auto cup = [up](const void *p) -> const void * { return up(const_cast<void *>(p)); };
    // GetName, SetName and AsQObject are taken over only where info has none. The other hooks
    // replace what info holds, so a class that wants its own version of those must set it after
    // this call.
    if (base.GetName && !info.GetName)
        info.GetName = [g = base.GetName, cup](const void *o) { return g(cup(o)); };
    if (base.SetName && !info.SetName)
        info.SetName = [s = base.SetName, up](void *o, const QString &n) { s(up(o), n); };
    if (base.SetParent)
        info.SetParent = [s = base.SetParent, up](void *o, QObject *parent) { s(up(o), parent); };
    if (base.SetChildPosition)
        info.SetChildPosition = [s = base.SetChildPosition, up](void *o, int pos) { s(up(o), pos); };
    if (base.BeginLoading)
        info.BeginLoading = [s = base.BeginLoading, up](void *o) { s(up(o)); };
    if (base.Loaded)
        info.Loaded = [s = base.Loaded, up](void *o) { s(up(o)); };
    if (base.AsQObject && !info.AsQObject)
        info.AsQObject = [s = base.AsQObject, up](void *o) { return s(up(o)); };
}

// ---------------------------------------------------------------------------
// Registry

namespace {
// Both maps hold plain pointers to the registered TTypeInfo, which must therefore live as long as
// it is registered.
struct Registry {
    QHash<QString, const TTypeInfo *> byName; // lower-case names
    std::unordered_map<std::type_index, const TTypeInfo *> byType;
};
Registry &registry()
{
    // Made on first use, so classes can also be registered while other static objects are being
    // built.
    static Registry r;
    return r;
}
} // namespace

void RegisterClass(const TTypeInfo &info, std::type_index type)
{
    // A later registration under the same name, in any case, replaces the earlier one.
    registry().byName.insert(info.ClassName.toLower(), &info);
    registry().byType[type] = &info;
}

void UnregisterClass(const TTypeInfo &info)
{
    registry().byName.remove(info.ClassName.toLower());
    // The same info may stand under several types, so the whole map is walked; erase returns the
    // next valid iterator.
    for (auto it = registry().byType.begin(); it != registry().byType.end();) {
        if (it->second == &info)
            it = registry().byType.erase(it);
        else
            ++it;
    }
}

const TTypeInfo *FindClass(const QString &className)
{
    return registry().byName.value(className.toLower(), nullptr);
}

const TTypeInfo *FindClassOfType(std::type_index type)
{
    auto it = registry().byType.find(type);
    return it == registry().byType.end() ? nullptr : it->second;
}

const TTypeInfo &TFontTypeInfo()
{
    // Reader and writer take the position of a name in its list as the value, or as the bit number
    // for a set. The lists must therefore keep the order of the TFont values: fsUnderline at
    // position 2 is bit 4.
    static const TTypeInfo info =
        TClassBuilder<TFont>(QStringLiteral("TFont"))
            .Color(QStringLiteral("Color"), &TFont::Color, &TFont::SetColor)
            .Integer(QStringLiteral("Height"), &TFont::Height, &TFont::SetHeight)
            .String(QStringLiteral("Name"), &TFont::Name, &TFont::SetName)
            .Enum(QStringLiteral("Pitch"), {QStringLiteral("fpDefault"), QStringLiteral("fpVariable"), QStringLiteral("fpFixed")},
                  &TFont::Pitch, &TFont::SetPitch, int64_t(fpDefault))
            .Set(QStringLiteral("Style"),
                 {QStringLiteral("fsBold"), QStringLiteral("fsItalic"), QStringLiteral("fsUnderline"), QStringLiteral("fsStrikeOut")},
                 &TFont::Style, &TFont::SetStyle)
            .Build();
    return info;
}

// ---------------------------------------------------------------------------
// Writer

TWriter::TWriter(QByteArray &out) : m_out(out) {}

void TWriter::AppendInteger(int64_t v)
{
    // Takes the shortest form that holds the value, lowest byte first. -1 becomes vaInt8 FF, and
    // 200 no longer fits a signed byte, so it becomes vaInt16 C8 00.
    if (v >= -128 && v <= 127) {
        AppendByte(vaInt8);
        AppendByte(uint8_t(int8_t(v)));
    } else if (v >= -32768 && v <= 32767) {
        AppendByte(vaInt16);
        const uint16_t u = uint16_t(int16_t(v));
        AppendByte(uint8_t(u));
        AppendByte(uint8_t(u >> 8));
    } else {
        AppendByte(vaInt32);
        const uint32_t u = uint32_t(int32_t(v));
        for (int i = 0; i < 4; ++i)
            AppendByte(uint8_t(u >> (8 * i)));
    }
}

void TWriter::AppendStringBytes(const QByteArray &bytes)
{
    // One length byte reaches to 255; from 256 bytes on the long form with a four-byte length is
    // needed. TakeStringBytes accepts both.
    if (bytes.size() <= 255) {
        AppendByte(vaString);
        AppendByte(uint8_t(bytes.size()));
    } else {
        AppendByte(vaLString);
        const uint32_t n = uint32_t(bytes.size());
        for (int i = 0; i < 4; ++i)
            AppendByte(uint8_t(n >> (8 * i)));
    }
    m_out.append(bytes);
}

void TWriter::AppendString(const QString &s)
{
    AppendStringBytes(EncodeCp1252(s));
}

void TWriter::AppendShortString(const QString &s)
{
    // One byte a UTF-16 unit: the first 255 units are the 255 bytes kept.
    const QStringView kept = QStringView(s).left(255);
    // A short string has no value tag, just its length byte. It serves for names, where the reader
    // knows from the position what comes.
    AppendByte(uint8_t(kept.size()));
    const qsizetype at = m_out.size();
    // The buffer grows first and the text is encoded straight into the new room, without a
    // temporary array.
    m_out.resize(at + kept.size());
    EncodeCp1252(kept, m_out.data() + at);
}

void TWriter::AppendIdent(const QString &ident)
{
    // These three words have tags of their own and no text. TakeIdent turns the tags back into the
    // words, so their spelling is normalised on the way.
    if (ident.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0)
        AppendByte(vaFalse);
    else if (ident.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0)
        AppendByte(vaTrue);
    else if (ident.compare(QLatin1String("nil"), Qt::CaseInsensitive) == 0)
        AppendByte(vaNil);
    else {
        AppendByte(vaIdent);
        AppendShortString(ident);
    }
}

void TWriter::AppendFloat(double v)
{
    AppendByte(vaExtended);
    uint8_t buf[10];
    DoubleToExtended(v, buf);
    m_out.append(reinterpret_cast<const char *>(buf), 10);
}

void TWriter::AppendBinary(const QByteArray &bytes)
{
    AppendByte(vaBinary);
    const uint32_t n = uint32_t(bytes.size());
    for (int i = 0; i < 4; ++i)
        AppendByte(uint8_t(n >> (8 * i)));
    m_out.append(bytes);
}

void TWriter::AppendSet(const QStringList &members)
{
    // An empty short string ends the set, so no member may have an empty name. An empty set is
    // just the tag and a zero.
    AppendByte(vaSet);
    for (const QString &m : members)
        AppendShortString(m);
    AppendByte(0);
}

void TWriter::appendProperty(const void *object, const TPropInfo &p, const QString &prefix)
{
    // Each reason to leave a property out is checked before its name is written. A name without a
    // value after it would make the reader take the next name for the value.
    if (!p.HasWriter())
        return;
    if (p.Stored && !p.Stored(object))
        return;
    if (p.Kind == TPropKind::Object) {
        // An object property has no record of its own. Its properties are written one by one under
        // a dotted name such as Font.Color, which TakeProperties follows back to the object.
        void *sub = p.GetObject(const_cast<void *>(object));
        if (sub && p.ObjectType)
            AppendProperties(sub, *p.ObjectType, prefix + p.Name + QLatin1Char('.'));
        return;
    }
    switch (p.Kind) {
    case TPropKind::Float: {
        const double v = p.GetFloat(object);
        // Zero, including negative zero, is not written, so reading leaves such a property at the
        // value the new object already has.
        if (v == 0)
            return;
        AppendShortString(prefix + p.Name);
        AppendFloat(v);
        return;
    }
    case TPropKind::String: {
        const QString v = p.GetString(object);
        // An empty string is left out unless WriteEmpty is set, which a property needs when its
        // initial text is not empty.
        if (v.isEmpty() && !p.WriteEmpty)
            return;
        AppendShortString(prefix + p.Name);
        AppendString(v);
        return;
    }
    default: break;
    }
    const int64_t v = p.GetOrd(object);
    // A property without a Default is written whatever its value.
    if (p.Default && *p.Default == v)
        return;
    AppendShortString(prefix + p.Name);
    switch (p.Kind) {
    case TPropKind::Color:
        // A colour with a known name is stored by that name, any other as a number; the reader
        // tells the two apart by the vaIdent tag.
        if (auto id = ColorToIdent(TColor(v)))
            AppendIdent(*id);
        else
            AppendInteger(int32_t(v));
        break;
    case TPropKind::Cursor:
        if (auto id = CursorToIdent(int(v)))
            AppendIdent(*id);
        else
            AppendInteger(v);
        break;
    case TPropKind::Boolean: AppendBoolean(v != 0); break;
    case TPropKind::Enum:
        if (v >= 0 && v < p.Names.size())
            AppendIdent(p.Names[int(v)]);
        else
            AppendInteger(v);
        break;
    case TPropKind::Set: {
        QStringList members;
        // Bits without a name are left out, and the limit of 64 keeps the shift within the value.
        // With the font styles, 5 has bits 0 and 2 set and gives fsBold and fsUnderline.
        for (int i = 0; i < p.Names.size() && i < 64; ++i)
            if (v & (int64_t(1) << i))
                members << p.Names[i];
        AppendSet(members);
        break;
    }
    case TPropKind::Char: AppendString(QString(QChar(char16_t(v)))); break;
    default: AppendInteger(v); break;
    }
}

void TWriter::AppendProperties(const void *object, const TTypeInfo &info, const QString &prefix)
{
    for (const TPropInfo &p : info.Props)
        appendProperty(object, p, prefix);
    // Defined properties write their own value. Write must append exactly one complete value,
    // because the next name or the closing zero follows directly. Without HasData the property is
    // written each time.
    for (const TDefinedProp &d : info.Defined) {
        if (d.HasData && !d.HasData(object))
            continue;
        AppendShortString(prefix + d.Name);
        d.Write(*this, object);
    }
}

void TWriter::AppendRootComponent(const void *object, const TTypeInfo &info)
{
    // The layout is the signature, class name, component name and properties, then a zero for each
    // of the two lists. takeSignature and TakeRootComponent read it in the same order.
    m_out.append("TPF0", 4);
    AppendShortString(info.ClassName);
    AppendShortString(info.GetName ? info.GetName(object) : QString());
    AppendProperties(object, info);
    AppendByte(0); // end of properties
    AppendByte(0); // no children
}

// ---------------------------------------------------------------------------
// Reader

TReader::TReader(const char *data, qsizetype size) : m_data(data), m_size(size) {}

void TReader::need(qsizetype n) const
{
    // Compares with the bytes left instead of adding n to m_pos, so a huge n cannot overflow. A
    // negative n is refused, as it would pass the comparison.
    if (n < 0 || m_size - m_pos < n)
        throw EStreamError(readError());
}

uint8_t TReader::TakeByte()
{
    need(1);
    return uint8_t(m_data[m_pos++]);
}

TValueType TReader::PeekValue()
{
    // Looks at the next byte without moving m_pos; at the end of the data it throws rather than
    // reporting an end.
    need(1);
    return TValueType(uint8_t(m_data[m_pos]));
}

uint32_t TReader::takeLength()
{
    need(4);
    uint32_t n = 0;
    for (int i = 0; i < 4; ++i)
        n |= uint32_t(uint8_t(m_data[m_pos + i])) << (8 * i);
    m_pos += 4;
    // A length is trusted only as far as the bytes go.
    if (qsizetype(n) > m_size - m_pos)
        throw EStreamError(readError());
    return n;
}

void TReader::TakeListStart()
{
    if (TakeByte() != vaList)
        throw EStreamError(valueError());
}

void TReader::TakeListEnd()
{
    if (TakeByte() != vaNull)
        throw EStreamError(valueError());
}

int32_t TReader::TakeInteger()
{
    const uint8_t tag = TakeByte();
    // The casts through the signed type of the stored width restore the sign: the byte FF is read
    // as -1, not 255.
    switch (tag) {
    case vaInt8:
        need(1);
        return int8_t(uint8_t(m_data[m_pos++]));
    case vaInt16: {
        need(2);
        const uint16_t u = uint16_t(uint8_t(m_data[m_pos]) | (uint8_t(m_data[m_pos + 1]) << 8));
        m_pos += 2;
        return int16_t(u);
    }
    case vaInt32: {
        need(4);
        uint32_t u = 0;
        for (int i = 0; i < 4; ++i)
            u |= uint32_t(uint8_t(m_data[m_pos + i])) << (8 * i);
        m_pos += 4;
        return int32_t(u);
    }
    default: throw EStreamError(valueError());
    }
}

QByteArray TReader::TakeStringBytes()
{
    const uint8_t tag = TakeByte();
    qsizetype n;
    // The tag decides the width of the length: one byte for vaString, four for vaLString.
    if (tag == vaString)
        n = TakeByte();
    else if (tag == vaLString)
        n = takeLength();
    else
        throw EStreamError(valueError());
    need(n);
    QByteArray b(m_data + m_pos, n);
    m_pos += n;
    return b;
}

QString TReader::TakeString()
{
    return DecodeCp1252(TakeStringBytes());
}

bool TReader::TakeBoolean()
{
    return TakeByte() == vaTrue;
}

QByteArray TReader::TakeShortStringBytes()
{
    const qsizetype n = TakeByte();
    need(n);
    QByteArray b(m_data + m_pos, n);
    m_pos += n;
    return b;
}

QString TReader::TakeShortString()
{
    return DecodeCp1252(TakeShortStringBytes());
}

QString TReader::TakeIdent()
{
    switch (TakeByte()) {
    case vaIdent: return TakeShortString();
    case vaFalse: return QStringLiteral("False");
    case vaTrue: return QStringLiteral("True");
    case vaNil: return QStringLiteral("nil");
    default: throw EStreamError(valueError());
    }
}

std::array<uint8_t, 10> TReader::takeExtendedBytes()
{
    // The caller has already seen the vaExtended tag with PeekValue, so it is stepped over
    // unchecked.
    ++m_pos;
    need(10);
    std::array<uint8_t, 10> buf;
    std::memcpy(buf.data(), m_data + m_pos, 10);
    m_pos += 10;
    return buf;
}

double TReader::TakeFloat()
{
    // A whole number may also be stored with an integer tag, so anything that is not vaExtended
    // goes to TakeInteger, which refuses other tags.
    if (PeekValue() == vaExtended)
        return ExtendedToDouble(takeExtendedBytes().data());
    return TakeInteger();
}

float TReader::TakeSingle()
{
    // Straight from extended to single: through double it is rounded twice.
    if (PeekValue() == vaExtended)
        return ExtendedToSingle(takeExtendedBytes().data());
    return float(TakeInteger());
}

QByteArrayView TReader::TakeBinary()
{
    if (TakeByte() != vaBinary)
        throw EStreamError(valueError());
    const qsizetype n = takeLength();
    // The view points into the reader's data and copies nothing, so it is valid only while that
    // data exists.
    const QByteArrayView b(m_data + m_pos, n);
    m_pos += n;
    return b;
}

QStringList TReader::TakeSet()
{
    if (TakeByte() != vaSet)
        throw EStreamError(valueError());
    QStringList out;
    for (;;) {
        const QString s = TakeShortString();
        if (s.isEmpty())
            return out;
        out << s;
    }
}

void TReader::SkipValue()
{
    skipValue(0);
}

void TReader::skipValue(int depth)
{
    // Lists and collections can nest, and each level is a recursive call. The limit keeps deeply
    // nested input from using up the stack.
    if (depth > 64)
        throw EStreamError(valueError());
    const uint8_t tag = TakeByte();
    switch (tag) {
    case vaNull: case vaFalse: case vaTrue: case vaNil: return;
    case vaList:
        // Each pass consumes at least the tag of one value, so the loop ends at the closing vaNull
        // or throws when the data runs out.
        while (PeekValue() != vaNull)
            skipValue(depth + 1);
        ++m_pos;
        return;
    case vaInt8: need(1); m_pos += 1; return;
    case vaInt16: need(2); m_pos += 2; return;
    case vaInt32: need(4); m_pos += 4; return;
    case vaExtended: need(10); m_pos += 10; return;
    case vaString: case vaIdent: {
        const qsizetype n = TakeByte();
        need(n);
        m_pos += n;
        return;
    }
    // takeLength moves m_pos past the four length bytes and checks that the content is there. The
    // right side is evaluated before m_pos is read for the addition, so both steps count.
    case vaBinary: case vaLString: m_pos += takeLength(); return;
    case vaSet:
        while (!TakeShortStringBytes().isEmpty()) {
        }
        return;
    case vaCollection:
        for (;;) {
            TValueType t = PeekValue();
            if (t == vaNull) {
                ++m_pos;
                return;
            }
            // An item may have an integer in front of its list; it is read and dropped. The list
            // then holds pairs of a property name and a value up to its own vaNull.
            if (t == vaInt8 || t == vaInt16 || t == vaInt32)
                TakeInteger();
            TakeListStart();
            while (PeekValue() != vaNull) {
                TakeShortStringBytes();
                skipValue(depth + 1);
            }
            ++m_pos;
        }
    default: throw EStreamError(valueError());
    }
}

void TReader::takeSignature()
{
    need(4);
    if (std::memcmp(m_data + m_pos, "TPF0", 4) != 0)
        throw EStreamError(QStringLiteral("Invalid stream format"));
    m_pos += 4;
}

namespace {
void setOrdinal(void *object, const TPropInfo &p, int64_t v)
{
    // Ordinal values from the stream pass through here, so a value outside Min to Max is refused
    // before the setter sees it.
    if (v < p.Min || v > p.Max)
        throw EStreamError(valueError());
    p.SetOrd(object, v);
}
} // namespace

void TReader::takeObjectValue()
{
    // The program's object properties are fonts, pictures and documents:
    // no component fills them and they hold no items. nil, a reference to
    // a component (resolved after the read, here to nothing) and an empty
    // collection each leave the object as it is.
    switch (TakeByte()) {
    case vaNil: return;
    case vaIdent: TakeShortStringBytes(); return;
    case vaCollection:
        if (TakeByte() != vaNull)
            throw EStreamError(valueError());
        return;
    default: throw EStreamError(valueError());
    }
}

void TReader::takePropertyValue(void *object, const TPropInfo &p)
{
    switch (p.Kind) {
    case TPropKind::Integer: setOrdinal(object, p, TakeInteger()); return;
    case TPropKind::Color:
    case TPropKind::Cursor:
        // The value is either a name or a plain number. An unknown name is an error, while a
        // number need only lie within the range.
        if (PeekValue() == vaIdent) {
            ++m_pos;
            const QString id = TakeShortString();
            if (p.Kind == TPropKind::Color) {
                const auto c = IdentToColor(id);
                if (!c)
                    throw EStreamError(valueError());
                setOrdinal(object, p, *c);
            } else {
                const auto c = IdentToCursor(id);
                if (!c)
                    throw EStreamError(valueError());
                setOrdinal(object, p, *c);
            }
        } else {
            setOrdinal(object, p, TakeInteger());
        }
        return;
    case TPropKind::Boolean:
    case TPropKind::Enum: {
        const QString id = TakeIdent();
        // The position of the matching name is the value, for Boolean as well, so such a property
        // needs False at 0 and True at 1 in Names.
        for (int i = 0; i < p.Names.size(); ++i) {
            if (p.Names[i].compare(id, Qt::CaseInsensitive) == 0) {
                setOrdinal(object, p, i);
                return;
            }
        }
        throw EStreamError(valueError());
    }
    case TPropKind::Set: {
        const QStringList members = TakeSet();
        // Members may come in any order, and a repeated one sets the same bit again. Reading
        // fsBold and fsUnderline gives 1 | 4 = 5.
        int64_t v = 0;
        for (const QString &m : members) {
            int found = -1;
            for (int i = 0; i < p.Names.size(); ++i)
                if (p.Names[i].compare(m, Qt::CaseInsensitive) == 0)
                    found = i;
            if (found < 0)
                throw EStreamError(valueError());
            v |= int64_t(1) << found;
        }
        setOrdinal(object, p, v);
        return;
    }
    case TPropKind::Char: {
        const QString s = TakeString();
        // A Char is stored as a string, and just one character is accepted; an empty string is an
        // error too.
        if (s.size() != 1)
            throw EStreamError(valueError());
        setOrdinal(object, p, s.at(0).unicode());
        return;
    }
    case TPropKind::Float:
        // A single is rounded once from the stored value, not by way of a double.
        p.SetFloat(object, p.Single ? double(TakeSingle()) : TakeFloat());
        return;
    case TPropKind::String: p.SetString(object, TakeString()); return;
    case TPropKind::Object:
        takeObjectValue();
        return;
    }
}

void TReader::TakeProperties(void *object, const TTypeInfo &info, const QString &componentName)
{
    // Names have no tag, so the byte looked at is the length of the next name, and a length of
    // zero ends the list.
    while (PeekValue() != vaNull) {
        const QString path = TakeShortString();
        try {
            // The parts are views into path, which must stay unchanged while they are used. For
            // Font.Color the loop finds Font, moves on to the object and type table behind it, and
            // leaves Color to be looked up there.
            const QList<QStringView> parts = QStringView(path).split(QLatin1Char('.'));
            void *current = object;
            const TTypeInfo *type = &info;
            for (int i = 0; i + 1 < parts.size(); ++i) {
                const TPropInfo *p = type->FindProp(parts[i]);
                if (!p || p->Kind != TPropKind::Object || !p->ObjectType)
                    throw EStreamError(QStringLiteral("Invalid property path"));
                void *sub = p->GetObject(current);
                if (!sub)
                    throw EStreamError(QStringLiteral("Invalid property path"));
                current = sub;
                type = p->ObjectType;
            }
            const QStringView last = parts.last();
            // A published property hides a defined one of the same name.
            if (const TPropInfo *p = type->FindProp(last)) {
                if (!p->HasWriter() || (p->Kind == TPropKind::Object && !p->ObjectType))
                    throw EStreamError(QStringLiteral("Property is read-only"));
                takePropertyValue(current, *p);
            } else if (const TDefinedProp *d = type->FindDefined(last)) {
                // Read must consume the whole value and no more, since the next property name is
                // expected right after it.
                d->Read(*this, current);
            } else {
                throw EStreamError(QStringLiteral("Property does not exist"));
            }
        } catch (const EStreamError &e) {
            // Adds the place to the message, as in Error reading Edit1.Font.Height: Invalid
            // property value. The three texts go into one arg call, so a percent sign in a name is
            // not taken for a placeholder. Properties read before the failure stay set.
            throw EStreamError(QStringLiteral("Error reading %1.%2: %3")
                                   .arg(componentName.isEmpty() ? info.ClassName : componentName, path,
                                        e.Message()));
        }
    }
    ++m_pos; // the 0x00 that ends the properties
}

namespace {
// Children inside children: deeper than any real file nests them.
constexpr int kMaxChildDepth = 32;
}

void TReader::takeChildren(void *object, const TTypeInfo &info, std::vector<TReadItem> &done, int depth)
{
    // Children are owned by, and parented to, the component they stand in.
    QObject *owner = info.AsQObject ? info.AsQObject(object) : nullptr;
    // Names need to be unique only among the children of one component, so each call has a set of
    // its own.
    QSet<QString> names;
    while (PeekValue() != vaNull) {
        // Each level of children is a recursive call through takeComponent, so the depth is
        // bounded before another component is created.
        if (depth >= kMaxChildDepth)
            throw EStreamError(QStringLiteral("Invalid stream format"));
        int childPos = -1;
        const QString className = takeRecordHead(childPos);
        const QString name = TakeShortString();
        if (!name.isEmpty()) {
            if (names.contains(name))
                throw EStreamError(QStringLiteral("A component named %1 already exists").arg(name));
            names.insert(name);
        }
        // With topLevel false, AcceptClass, OnNameComponent and the owner's names are not
        // consulted for children.
        takeComponent(className, name, childPos, owner, owner, done, depth + 1, false);
    }
    ++m_pos; // the 0x00 that ends the children
}

QString TReader::takeRecordHead(int &childPos)
{
    childPos = -1;
    // A byte from 0xF0 up is a flag byte, anything lower the length of the class name, so class
    // names must stay below 240 bytes. F2 followed by the integer 3 gives childPos 3; without the
    // 0x02 bit it stays -1, meaning no position.
    if (PeekValue() >= 0xF0) {
        const uint8_t flags = TakeByte() & 0x0F;
        if (flags & 0x02)
            childPos = TakeInteger();
    }
    return TakeShortString();
}

void TReader::takeComponent(const QString &className, QString name, int childPos, QObject *owner,
                            QObject *parent, std::vector<TReadItem> &done, int depth, bool topLevel)
{
    const TTypeInfo *info = FindClass(className);
    // An unknown class, one that cannot be created and one that AcceptClass refuses all end in the
    // same message.
    if (!info || !info->Create || (topLevel && AcceptClass && !AcceptClass(*info)))
        throw EStreamError(QStringLiteral("Class %1 not found").arg(className));
    void *object = info->Create(owner);
    // Entries of done from this index on belong to this component; earlier ones are finished
    // components that a failure here must not touch.
    const size_t firstChild = done.size();
    // A component that fails to read is destroyed with the children read
    // so far; the failure goes on to the caller.
    auto undo = qScopeGuard([&] {
        // The children go first, while the component that owns them still exists. Destroying the
        // owner first would take its QObject children with it and leave dangling pointers in done.
        discard(done, firstChild);
        if (info->Destroy)
            info->Destroy(object);
    });
    if (info->BeginLoading)
        info->BeginLoading(object);
    if (info->SetParent)
        info->SetParent(object, parent);
    if (topLevel) {
        // Runs before the duplicate check and SetName, so both use the name as it stands after the
        // call.
        if (OnNameComponent)
            OnNameComponent(*this, object, *info, name);
        // Components without a name are never compared, and without an owner there is no clash to
        // report.
        if (!name.isEmpty() && owner && m_ownerNames.contains(name))
            throw EStreamError(QStringLiteral("A component named %1 already exists").arg(name));
        if (!name.isEmpty())
            m_ownerNames.insert(name);
    }
    if (info->SetName)
        info->SetName(object, name);
    TakeProperties(object, *info, name);
    takeChildren(object, *info, done, depth);
    // The position is set after the component's own properties and children have been read.
    if (childPos >= 0 && info->SetChildPosition)
        info->SetChildPosition(object, childPos);
    // From here on the component is no longer undone. Its entry goes in at firstChild, in front of
    // its children: for A with children B and C, done changes from B, C to A, B, C.
    undo.dismiss();
    // A component comes before its children in the reading order.
    done.insert(done.begin() + qsizetype(firstChild), TReadItem{object, info});
}

void TReader::discard(std::vector<TReadItem> &done, size_t from)
{
    // Goes from the back. As a component stands before its children, the children are destroyed
    // first. The entry is taken off the list before Destroy runs.
    while (done.size() > from) {
        const TReadItem item = done.back();
        done.pop_back();
        if (item.Info->Destroy)
            item.Info->Destroy(item.Object);
    }
}

void TReader::TakeRootComponent(void *object, const TTypeInfo &info)
{
    takeSignature();
    int childPos = -1;
    takeRecordHead(childPos); // the stored class name is not compared
    const QString name = TakeShortString();
    // The root object belongs to the caller. If reading fails, the children made here are
    // destroyed, but the root stays, with whatever properties were already set.
    if (info.BeginLoading)
        info.BeginLoading(object);
    if (info.SetName)
        info.SetName(object, name);
    TakeProperties(object, info, name);
    std::vector<TReadItem> children;
    auto undo = qScopeGuard([&] { discard(children, 0); });
    takeChildren(object, info, children, 0);
    // Dismissed before the Loaded hooks run, so a hook that throws does not cause the finished
    // children to be destroyed.
    undo.dismiss();
    if (info.Loaded)
        info.Loaded(object);
    for (const TReadItem &item : children)
        if (item.Info->Loaded)
            item.Info->Loaded(item.Object);
}

void TReader::TakeComponents(QObject *owner, QObject *parent, const std::function<void(const TReadItem &)> &proc)
{
    // Collects the names the owner's children hold now; takeComponent adds each named component it
    // reads. A clash is thus found both with existing children and within the stream.
    m_ownerNames.clear();
    if (owner)
        for (QObject *c : owner->children())
            if (!c->objectName().isEmpty())
                m_ownerNames.insert(c->objectName());
    std::vector<TReadItem> done;
    auto finish = [&done] {
        for (const TReadItem &item : done)
            if (item.Info->Loaded)
                item.Info->Loaded(item.Object);
    };
    try {
        // Each component has its own signature, and a single zero ends the sequence. Data that
        // stops without that zero is a read error.
        while (PeekValue() != vaNull) {
            takeSignature();
            int childPos = -1;
            const QString className = takeRecordHead(childPos);
            const QString name = TakeShortString();
            const size_t first = done.size();
            takeComponent(className, name, childPos, owner, parent, done, 0, true);
            // takeComponent puts the component in front of its children, so it is the entry at
            // first. The callback runs before the Loaded hooks, which wait until the whole
            // sequence has been read.
            if (proc)
                proc(done[first]);
        }
    } catch (const std::exception &) {
        // What was read stays and is made ready (the caller's Loaded
        // handlers may fail in turn, so not from a guard).
        finish();
        // Passes on the original exception; the component that failed has already been removed by
        // the guard in takeComponent.
        throw;
    }
    finish();
}
