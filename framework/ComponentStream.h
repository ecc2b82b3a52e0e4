#pragma once

// Component streams: the tagged byte encoding in which page objects, day
// cell documents and whole documents are stored, with the per-class tables
// of published properties that drive writing and reading, and the registry
// that maps stored class names back to classes.

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>

#include <array>
#include <cstdint>
#include <exception>
#include <functional>
#include <limits>
#include <optional>
#include <type_traits>
#include <typeindex>
#include <vector>

class TReader;
class TWriter;

// Every failure of writing or reading a stream. The message is the text
// the user is shown (without the closing full stop).
class EStreamError : public std::exception {
public:
    explicit EStreamError(QString message);
    const QString &Message() const { return m_message; }
    const char *what() const noexcept override { return m_utf8.constData(); }

private:
    QString m_message;
    QByteArray m_utf8;
};

enum TValueType : uint8_t {
    vaNull = 0x00,
    vaList = 0x01,
    vaInt8 = 0x02,
    vaInt16 = 0x03,
    vaInt32 = 0x04,
    vaExtended = 0x05,
    vaString = 0x06,
    vaIdent = 0x07,
    vaFalse = 0x08,
    vaTrue = 0x09,
    vaBinary = 0x0A,
    vaSet = 0x0B,
    vaLString = 0x0C,
    vaNil = 0x0D,
    vaCollection = 0x0E,
};

// 80-bit extended precision, little-endian, converted without long double.
// Reading rounds once, to nearest with ties to even.
void DoubleToExtended(double value, uint8_t out[10]);
double ExtendedToDouble(const uint8_t in[10]);
float ExtendedToSingle(const uint8_t in[10]);

// ---------------------------------------------------------------------------
// Property tables

enum class TPropKind : uint8_t {
    Integer,  // whole number
    Color,    // whole number written as "clRed" etc. when it has a name
    Cursor,   // whole number written as "crDrag" etc. when it has a name
    Enum,     // identifier from Names
    Set,      // bit i set = Names[i] present
    Boolean,  // False / True
    Char,     // one-character string
    Float,    // 10-byte extended
    String,   // short or long string (Windows-1252 bytes)
    Object,   // not a value: its own properties are written with "Name." before
};

struct TTypeInfo;

// One published property. Accessors take the object as an untyped pointer
// of the class whose table holds the property (inherited entries are
// wrapped to up-cast first).
struct TPropInfo {
    QString Name;
    TPropKind Kind = TPropKind::Integer;
    std::function<int64_t(const void *)> GetOrd;
    std::function<void(void *, int64_t)> SetOrd;
    std::function<double(const void *)> GetFloat;
    std::function<void(void *, double)> SetFloat;
    std::function<QString(const void *)> GetString;
    std::function<void(void *, const QString &)> SetString;
    std::function<void *(void *)> GetObject;
    const TTypeInfo *ObjectType = nullptr;
    // Ordinal default; a property without one is always written.
    std::optional<int64_t> Default;
    // The values an ordinal property holds (by default those of its type);
    // a stored value outside is "Invalid property value".
    int64_t Min = std::numeric_limits<int64_t>::min();
    int64_t Max = std::numeric_limits<int64_t>::max();
    // A float property held in single precision.
    bool Single = false;
    // Stored condition; unset means always stored.
    std::function<bool(const void *)> Stored;
    // A string written even when empty (one without a default that must
    // not fall back to the constructor's value when read).
    bool WriteEmpty = false;
    QStringList Names;

    bool HasWriter() const;
};

// A property a class writes and reads on its own (for instance the bytes
// of a picture or of a rich-text document under "Data").
struct TDefinedProp {
    QString Name;
    std::function<bool(const void *)> HasData;
    std::function<void(TWriter &, const void *)> Write;
    std::function<void(TReader &, void *)> Read;
};

// The streaming description of one class (a component or a sub-object).
struct TTypeInfo {
    QString ClassName;
    const TTypeInfo *Parent = nullptr;
    // Flattened: the base classes' entries first, in declaration order.
    std::vector<TPropInfo> Props;
    std::vector<TDefinedProp> Defined;

    // Component hooks (all optional).
    std::function<QString(const void *)> GetName;
    std::function<void(void *, const QString &)> SetName;
    std::function<void *(QObject *owner)> Create;
    std::function<void(void *)> Destroy;
    std::function<void(void *, QObject *parent)> SetParent;
    std::function<void(void *, int)> SetChildPosition;
    std::function<void(void *)> BeginLoading;
    std::function<void(void *)> Loaded;
    std::function<QObject *(void *)> AsQObject;

    const TPropInfo *FindProp(QStringView name) const;
    const TDefinedProp *FindDefined(QStringView name) const;
    bool InheritsFrom(const TTypeInfo &other) const;
};

// Up-cast wrapping used by TClassBuilder::Inherits.
std::vector<TPropInfo> RebaseProps(const std::vector<TPropInfo> &props,
                                   const std::function<void *(void *)> &up);
std::vector<TDefinedProp> RebaseDefined(const std::vector<TDefinedProp> &props,
                                        const std::function<void *(void *)> &up);
void RebaseHooks(TTypeInfo &info, const TTypeInfo &base,
                 const std::function<void *(void *)> &up);

// Declarative table of one class, for example:
//
//   static const TTypeInfo info = TClassBuilder<TKPLabel>("TKPLabel")
//       .Inherits<TKGraphicControl>(TKGraphicControl::StaticTypeInfo())
//       .Color("Color", &TKPLabel::Color, &TKPLabel::SetColor, clBtnFace)
//       .Object("Font", &TKPLabel::FontObject, TFontTypeInfo())
//       .StoredIf([](const TKPLabel &l) { return !l.ParentFont(); })
//       .Build();
//
// Getters are callables taking const T& (member functions work), setters
// take T& and the value.
template <class T>
class TClassBuilder {
public:
    explicit TClassBuilder(const QString &className)
    {
        m_info.ClassName = className;
        if constexpr (std::is_base_of_v<QObject, T>) {
            m_info.GetName = [](const void *p) {
                return static_cast<const T *>(p)->objectName();
            };
            m_info.SetName = [](void *p, const QString &n) { static_cast<T *>(p)->setObjectName(n); };
            m_info.AsQObject = [](void *p) -> QObject * { return static_cast<T *>(p); };
            m_info.Destroy = [](void *p) { delete static_cast<T *>(p); };
            if constexpr (std::is_constructible_v<T, QObject *>)
                m_info.Create = [](QObject *owner) -> void * { return new T(owner); };
        }
    }

    template <class B>
    TClassBuilder &Inherits(const TTypeInfo &base)
    {
        static_assert(std::is_base_of_v<B, T>);
        auto up = [](void *p) -> void * { return static_cast<B *>(static_cast<T *>(p)); };
        m_info.Parent = &base;
        m_info.Props = RebaseProps(base.Props, up);
        m_info.Defined = RebaseDefined(base.Defined, up);
        RebaseHooks(m_info, base, up);
        return *this;
    }

    template <class G, class S>
    TClassBuilder &Integer(const QString &name, G get, S set, std::optional<int64_t> def = std::nullopt)
    {
        return ordinal(name, TPropKind::Integer, get, set, def);
    }
    template <class G, class S>
    TClassBuilder &Color(const QString &name, G get, S set, std::optional<int64_t> def = std::nullopt)
    {
        return ordinal(name, TPropKind::Color, get, set, def);
    }
    template <class G, class S>
    TClassBuilder &Cursor(const QString &name, G get, S set, std::optional<int64_t> def = std::nullopt)
    {
        return ordinal(name, TPropKind::Cursor, get, set, def);
    }
    template <class G, class S>
    TClassBuilder &Boolean(const QString &name, G get, S set, std::optional<bool> def = std::nullopt)
    {
        std::optional<int64_t> d;
        if (def)
            d = *def ? 1 : 0;
        ordinal(name, TPropKind::Boolean, get, set, d);
        m_info.Props.back().Names = {QStringLiteral("False"), QStringLiteral("True")};
        return *this;
    }
    template <class G, class S>
    TClassBuilder &Enum(const QString &name, const QStringList &names, G get, S set,
                        std::optional<int64_t> def = std::nullopt)
    {
        ordinal(name, TPropKind::Enum, get, set, def);
        m_info.Props.back().Names = names;
        return *this;
    }
    // Bit i of the value stands for names[i].
    template <class G, class S>
    TClassBuilder &Set(const QString &name, const QStringList &names, G get, S set,
                       std::optional<int64_t> def = std::nullopt)
    {
        ordinal(name, TPropKind::Set, get, set, def);
        m_info.Props.back().Names = names;
        return *this;
    }
    template <class G, class S>
    TClassBuilder &Char(const QString &name, G get, S set, std::optional<int64_t> def = std::nullopt)
    {
        return ordinal(name, TPropKind::Char, get, set, def);
    }
    template <class G, class S>
    TClassBuilder &Float(const QString &name, G get, S set)
    {
        TPropInfo &p = add(name, TPropKind::Float);
        using Value = std::decay_t<decltype(std::invoke(get, std::declval<const T &>()))>;
        p.Single = std::is_same_v<Value, float>;
        p.GetFloat = [get](const void *o) { return double(std::invoke(get, *static_cast<const T *>(o))); };
        if constexpr (!std::is_same_v<S, std::nullptr_t>)
            p.SetFloat = [set](void *o, double v) { std::invoke(set, *static_cast<T *>(o), v); };
        return *this;
    }
    template <class G, class S>
    TClassBuilder &String(const QString &name, G get, S set)
    {
        TPropInfo &p = add(name, TPropKind::String);
        p.GetString = [get](const void *o) { return QString(std::invoke(get, *static_cast<const T *>(o))); };
        if constexpr (!std::is_same_v<S, std::nullptr_t>)
            p.SetString = [set](void *o, const QString &v) { std::invoke(set, *static_cast<T *>(o), v); };
        return *this;
    }
    // A sub-object (font, picture, document); get returns a pointer to it
    // (nullptr = not written) for a T&.
    template <class G>
    TClassBuilder &Object(const QString &name, G get, const TTypeInfo &type)
    {
        TPropInfo &p = add(name, TPropKind::Object);
        p.GetObject = [get](void *o) -> void * {
            return const_cast<void *>(static_cast<const void *>(std::invoke(get, *static_cast<T *>(o))));
        };
        p.ObjectType = &type;
        return *this;
    }
    // The values the ordinal property declared last may hold, narrower
    // than those of its type.
    TClassBuilder &Range(int64_t min, int64_t max)
    {
        m_info.Props.back().Min = min;
        m_info.Props.back().Max = max;
        return *this;
    }
    // Stored condition of the property declared last.
    TClassBuilder &StoredIf(std::function<bool(const T &)> stored)
    {
        m_info.Props.back().Stored = [stored](const void *o) { return stored(*static_cast<const T *>(o)); };
        return *this;
    }
    // The string declared last is written even when it is empty.
    TClassBuilder &WrittenWhenEmpty()
    {
        m_info.Props.back().WriteEmpty = true;
        return *this;
    }
    // A defined binary property: written as one binary value when hasData.
    // `read` gets the stored bytes where they lie in the stream, valid
    // while it runs: what it keeps, it copies.
    TClassBuilder &Binary(const QString &name, std::function<bool(const T &)> hasData,
                          std::function<QByteArray(const T &)> write,
                          std::function<void(T &, QByteArrayView)> read);
    // A defined property with free-form value(s).
    TClassBuilder &Defined(const QString &name, std::function<bool(const T &)> hasData,
                           std::function<void(TWriter &, const T &)> write,
                           std::function<void(TReader &, T &)> read)
    {
        TDefinedProp d;
        d.Name = name;
        d.HasData = [hasData](const void *o) { return hasData(*static_cast<const T *>(o)); };
        d.Write = [write](TWriter &w, const void *o) { write(w, *static_cast<const T *>(o)); };
        d.Read = [read](TReader &r, void *o) { read(r, *static_cast<T *>(o)); };
        m_info.Defined.push_back(std::move(d));
        return *this;
    }
    // Component hooks for classes that need their own.
    TClassBuilder &CreateWith(std::function<T *(QObject *owner)> create)
    {
        m_info.Create = [create](QObject *owner) -> void * { return create(owner); };
        return *this;
    }
    TClassBuilder &NotCreatable()
    {
        m_info.Create = nullptr;
        return *this;
    }
    TTypeInfo &Info() { return m_info; }
    TTypeInfo Build() { return std::move(m_info); }

private:
    TPropInfo &add(const QString &name, TPropKind kind)
    {
        for (TPropInfo &p : m_info.Props) {
            if (p.Name.compare(name, Qt::CaseInsensitive) == 0) {
                // Published again: keeps its first position.
                p = TPropInfo();
                p.Name = name;
                p.Kind = kind;
                return p;
            }
        }
        TPropInfo p;
        p.Name = name;
        p.Kind = kind;
        m_info.Props.push_back(std::move(p));
        return m_info.Props.back();
    }
    template <class G, class S>
    TClassBuilder &ordinal(const QString &name, TPropKind kind, G get, S set, std::optional<int64_t> def)
    {
        TPropInfo &p = add(name, kind);
        using Arg = std::decay_t<decltype(std::invoke(get, std::declval<const T &>()))>;
        p.GetOrd = [get](const void *o) { return int64_t(std::invoke(get, *static_cast<const T *>(o))); };
        if constexpr (!std::is_same_v<S, std::nullptr_t>) {
            p.SetOrd = [set](void *o, int64_t v) { std::invoke(set, *static_cast<T *>(o), static_cast<Arg>(v)); };
        }
        // The reader hands the setter only what its type holds.
        using Held = typename std::conditional_t<std::is_enum_v<Arg>, std::underlying_type<Arg>,
                                                 std::type_identity<Arg>>::type;
        if constexpr (std::is_integral_v<Held> && !std::is_same_v<Held, bool>) {
            p.Min = int64_t(std::numeric_limits<Held>::min());
            p.Max = std::is_same_v<Held, uint64_t> ? std::numeric_limits<int64_t>::max()
                                                   : int64_t(std::numeric_limits<Held>::max());
        }
        p.Default = def;
        return *this;
    }

    TTypeInfo m_info;
};

// ---------------------------------------------------------------------------
// Class registry

// Makes a class findable by its stored name (compared without case) and
// by its C++ type, for writing.
void RegisterClass(const TTypeInfo &info, std::type_index type);
template <class T>
void RegisterClass(const TTypeInfo &info)
{
    RegisterClass(info, std::type_index(typeid(T)));
}
// RegisterClasses<TKImage, TKPLabel>(): each class by its StaticTypeInfo().
template <class... T>
void RegisterClasses()
{
    (RegisterClass<T>(T::StaticTypeInfo()), ...);
}
void UnregisterClass(const TTypeInfo &info);
const TTypeInfo *FindClass(const QString &className);
const TTypeInfo *FindClassOfType(std::type_index type);

// The table of an object by its dynamic type; nullptr when unregistered.
template <class T>
const TTypeInfo *TypeInfoOf(const T &object)
{
    return FindClassOfType(std::type_index(typeid(object)));
}

// ---------------------------------------------------------------------------
// Writer and reader

class TWriter {
public:
    explicit TWriter(QByteArray &out);

    void AppendListStart() { AppendByte(vaList); }
    void AppendListEnd() { AppendByte(vaNull); }
    void AppendInteger(int64_t v);
    void AppendString(const QString &s);
    void AppendStringBytes(const QByteArray &bytes);
    void AppendBoolean(bool b) { AppendByte(b ? vaTrue : vaFalse); }
    void AppendIdent(const QString &ident);
    void AppendFloat(double v);
    void AppendBinary(const QByteArray &bytes);
    void AppendSet(const QStringList &members);
    void AppendNil() { AppendByte(vaNil); }
    void AppendShortString(const QString &s);
    void AppendByte(uint8_t b) { m_out.append(char(b)); }
    void AppendRaw(const char *data, qsizetype n) { m_out.append(data, n); }

    // "TPF0" and the component record of `object` described by `info`.
    void AppendRootComponent(const void *object, const TTypeInfo &info);
    template <class T>
    void AppendRootComponent(const T &object)
    {
        const TTypeInfo *info = TypeInfoOf(object);
        if (!info)
            throw EStreamError(QStringLiteral("Class %1 not found").arg(QString::fromLatin1(typeid(object).name())));
        AppendRootComponent(mostDerived(object), *info);
    }
    // The published and defined properties, names prefixed with `prefix`.
    void AppendProperties(const void *object, const TTypeInfo &info, const QString &prefix = QString());

private:
    template <class T>
    static const void *mostDerived(const T &o)
    {
        if constexpr (std::is_polymorphic_v<T>)
            return dynamic_cast<const void *>(&o);
        else
            return &o;
    }
    void appendProperty(const void *object, const TPropInfo &p, const QString &prefix);

    QByteArray &m_out;
};

class TReader {
public:
    // Reads bytes the caller keeps alive.
    TReader(const char *data, qsizetype size);
    // Reads a (shared, cheap) copy of the bytes.
    explicit TReader(QByteArray bytes) : m_bytes(std::move(bytes)), m_data(m_bytes.constData()), m_size(m_bytes.size()) {}
    TReader(const TReader &) = delete;
    TReader &operator=(const TReader &) = delete;

    qsizetype Position() const { return m_pos; }
    bool AtEnd() const { return m_pos >= m_size; }

    void TakeListStart();
    void TakeListEnd();
    int32_t TakeInteger();
    QString TakeString();
    QByteArray TakeStringBytes();
    bool TakeBoolean();
    QString TakeIdent();
    double TakeFloat();
    float TakeSingle();
    // The bytes of a binary value, in the reader's own data (not copied).
    QByteArrayView TakeBinary();
    QStringList TakeSet();
    QString TakeShortString();
    QByteArray TakeShortStringBytes();
    uint8_t TakeByte();
    // The next value's tag without taking it.
    TValueType PeekValue();
    // True when the next byte ends a list (0x00), without taking it.
    bool AtListEnd() { return PeekValue() == vaNull; }
    // Takes one whole value of any kind.
    void SkipValue();

    // "TPF0", then the component record read into an existing instance
    // (children stored in it are created as in TakeComponents).
    void TakeRootComponent(void *object, const TTypeInfo &info);
    template <class T>
    void TakeRootComponent(T &object)
    {
        const TTypeInfo *info = TypeInfoOf(object);
        if (!info)
            throw EStreamError(QStringLiteral("Class %1 not found").arg(QString::fromLatin1(typeid(object).name())));
        TakeRootComponent(mostDerived(object), *info);
    }

    struct TReadItem {
        void *Object;
        const TTypeInfo *Info;
    };
    // Root components until a 0x00 byte (not taken); each is created with
    // `owner` and `parent` and handed to `proc`. Children stored after a
    // component's properties are created too, owned by and parented to
    // that component (they are not handed to `proc`). Every component read
    // completely gets Loaded at the end, also when a later one fails.
    void TakeComponents(QObject *owner, QObject *parent,
                        const std::function<void(const TReadItem &)> &proc);

    // Properties until 0x00 (taken), for a component record's body.
    void TakeProperties(void *object, const TTypeInfo &info, const QString &componentName);

    // May replace the name a newly created component is given.
    std::function<void(TReader &, void *object, const TTypeInfo &info, QString &name)> OnNameComponent;
    // When set, TakeComponents creates only registered classes it accepts;
    // any other stored class is "Class %s not found".
    std::function<bool(const TTypeInfo &info)> AcceptClass;

private:
    template <class T>
    static void *mostDerived(T &o)
    {
        if constexpr (std::is_polymorphic_v<T>)
            return dynamic_cast<void *>(&o);
        else
            return &o;
    }
    void need(qsizetype n) const;
    uint32_t takeLength();
    // The ten bytes of an extended value after its type byte.
    std::array<uint8_t, 10> takeExtendedBytes();
    void takeSignature();
    void takePropertyValue(void *object, const TPropInfo &p);
    // The value of an object property: nil, a component name or an empty
    // collection.
    void takeObjectValue();
    // The component records after a component's properties, until 0x00.
    void takeChildren(void *object, const TTypeInfo &info, std::vector<TReadItem> &done, int depth);
    // The optional prefix and the class name of a component record.
    QString takeRecordHead(int &childPos);
    // Creates, names and reads one component and its children; it and
    // they are added to `done` (it first). On failure nothing read of it
    // is left.
    void takeComponent(const QString &className, QString name, int childPos, QObject *owner,
                       QObject *parent, std::vector<TReadItem> &done, int depth, bool topLevel);
    static void discard(std::vector<TReadItem> &done, size_t from);
    void skipValue(int depth);

    QByteArray m_bytes;
    const char *m_data;
    qsizetype m_size;
    qsizetype m_pos = 0;
    // Names of the owner's components while TakeComponents runs.
    QSet<QString> m_ownerNames;
};

template <class T>
TClassBuilder<T> &TClassBuilder<T>::Binary(const QString &name, std::function<bool(const T &)> hasData,
                                           std::function<QByteArray(const T &)> write,
                                           std::function<void(T &, QByteArrayView)> read)
{
    return Defined(
        name, std::move(hasData),
        [write](TWriter &w, const T &o) { w.AppendBinary(write(o)); },
        [read](TReader &r, T &o) { read(o, r.TakeBinary()); });
}

// The table of a TFont sub-object: Color, Height, Name, Pitch, Style.
const TTypeInfo &TFontTypeInfo();
