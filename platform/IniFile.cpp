#include "platform/IniFile.h"

#include "platform/Cp1252.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringDecoder>

#include <climits>

namespace {

bool isBlank(QChar c)
{
    return c == QLatin1Char(' ') || c == QLatin1Char('\t');
}

QString trimBlanks(QStringView s)
{
    qsizetype b = 0, e = s.size();
    while (b < e && isBlank(s[b]))
        ++b;
    while (e > b && isBlank(s[e - 1]))
        --e;
    return s.mid(b, e - b).toString();
}

bool isQuote(QChar c)
{
    return c == QLatin1Char('"') || c == QLatin1Char('\'');
}

QString unquote(const QString &v)
{
    if (v.size() >= 2 && isQuote(v.front()) && v.back() == v.front())
        return v.mid(1, v.size() - 2);
    return v;
}

enum class LineKind { Other, Comment, Section, Key };

struct Line
{
    LineKind kind = LineKind::Other;
    QString name;  // section or key name
    QString value; // key value, trimmed and unquoted
};

Line classify(const QString &raw)
{
    Line l;
    const QString t = trimBlanks(raw);
    if (t.isEmpty())
        return l;
    if (t.front() == QLatin1Char(';')) {
        l.kind = LineKind::Comment;
        return l;
    }
    if (t.front() == QLatin1Char('[')) {
        const qsizetype close = t.indexOf(QLatin1Char(']'));
        l.kind = LineKind::Section;
        l.name = trimBlanks(QStringView(t).mid(1, close < 0 ? -1 : close - 1));
        return l;
    }
    const qsizetype eq = t.indexOf(QLatin1Char('='));
    if (eq < 0)
        return l;
    l.kind = LineKind::Key;
    l.name = trimBlanks(QStringView(t).left(eq));
    l.value = unquote(trimBlanks(QStringView(t).mid(eq + 1)));
    return l;
}

bool sameName(const QString &a, const QString &b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// Index of the first header of section, or -1.
qsizetype findSection(const QStringList &lines, const QString &section)
{
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const Line l = classify(lines[i]);
        if (l.kind == LineKind::Section && sameName(l.name, section))
            return i;
    }
    return -1;
}

// One past the last line of the section whose header is at header.
qsizetype sectionEnd(const QStringList &lines, qsizetype header)
{
    qsizetype i = header + 1;
    while (i < lines.size() && classify(lines[i]).kind != LineKind::Section)
        ++i;
    return i;
}

QString decodeText(QByteArrayView bytes)
{
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = utf8(bytes);
    if (!utf8.hasError())
        return text;
    return DecodeCp1252(bytes);
}

QByteArray encodeText(const QString &text)
{
    const QByteArray cp = EncodeCp1252(text);
    if (decodeText(cp) == text)
        return cp;
    return text.toUtf8();
}

// The text written for a value so that reading it gives value back.
QString storedValue(const QString &value)
{
    const bool padded = !value.isEmpty() && (isBlank(value.front()) || isBlank(value.back()));
    const bool looksQuoted =
        value.size() >= 2 && isQuote(value.front()) && value.back() == value.front();
    if (padded || looksQuoted)
        return QLatin1Char('"') + value + QLatin1Char('"');
    return value;
}

} // namespace

TIniDocument TIniDocument::FromBytes(QByteArrayView bytes)
{
    return FromText(decodeText(bytes));
}

TIniDocument TIniDocument::FromText(const QString &text)
{
    TIniDocument doc;
    // A byte-order mark is no part of the first line.
    qsizetype start = text.startsWith(QChar(0xFEFF)) ? 1 : 0;
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = text[i];
        if (c == QLatin1Char('\r') || c == QLatin1Char('\n')) {
            doc.m_lines.append(text.mid(start, i - start));
            if (c == QLatin1Char('\r') && i + 1 < n && text[i + 1] == QLatin1Char('\n'))
                ++i;
            start = i + 1;
        }
    }
    if (start < n)
        doc.m_lines.append(text.mid(start));
    return doc;
}

QByteArray TIniDocument::ToBytes() const
{
    QString text;
    for (const QString &l : m_lines) {
        text += l;
        text += QLatin1String("\r\n");
    }
    return encodeText(text);
}

QString TIniDocument::ReadString(const QString &section, const QString &key,
                                 const QString &def) const
{
    const qsizetype h = findSection(m_lines, section);
    if (h < 0)
        return def;
    const qsizetype end = sectionEnd(m_lines, h);
    for (qsizetype i = h + 1; i < end; ++i) {
        const Line l = classify(m_lines[i]);
        if (l.kind == LineKind::Key && sameName(l.name, key))
            return l.value;
    }
    return def;
}

bool TIniDocument::ValueExists(const QString &section, const QString &key) const
{
    const qsizetype h = findSection(m_lines, section);
    if (h < 0)
        return false;
    const qsizetype end = sectionEnd(m_lines, h);
    for (qsizetype i = h + 1; i < end; ++i) {
        const Line l = classify(m_lines[i]);
        if (l.kind == LineKind::Key && sameName(l.name, key))
            return true;
    }
    return false;
}

bool TIniDocument::SectionExists(const QString &section) const
{
    return findSection(m_lines, section) >= 0;
}

QStringList TIniDocument::ReadSections() const
{
    QStringList out;
    for (const QString &raw : m_lines) {
        const Line l = classify(raw);
        if (l.kind == LineKind::Section && !out.contains(l.name, Qt::CaseInsensitive))
            out.append(l.name);
    }
    return out;
}

QStringList TIniDocument::ReadSection(const QString &section) const
{
    QStringList out;
    for (const auto &kv : ReadSectionValues(section))
        out.append(kv.first);
    return out;
}

QList<QPair<QString, QString>> TIniDocument::ReadSectionValues(const QString &section) const
{
    QList<QPair<QString, QString>> out;
    const qsizetype h = findSection(m_lines, section);
    if (h < 0)
        return out;
    const qsizetype end = sectionEnd(m_lines, h);
    for (qsizetype i = h + 1; i < end; ++i) {
        const Line l = classify(m_lines[i]);
        if (l.kind == LineKind::Key)
            out.append({l.name, l.value});
    }
    return out;
}

bool TIniDocument::WriteString(const QString &section, const QString &key, const QString &value)
{
    for (QChar c : value)
        if (c == QLatin1Char('\r') || c == QLatin1Char('\n') || c == QChar(0))
            return false;
    const QString sec = trimBlanks(section);
    const QString k = trimBlanks(key);
    if (sec.isEmpty() || k.isEmpty())
        return false;
    // Names that would read back as something else.
    if (sec.contains(QLatin1Char(']')) || k.contains(QLatin1Char('=')) ||
        k.front() == QLatin1Char('[') || k.front() == QLatin1Char(';'))
        return false;
    for (QChar c : sec + k)
        if (c == QLatin1Char('\r') || c == QLatin1Char('\n') || c == QChar(0))
            return false;
    const QString stored = storedValue(value);

    const qsizetype h = findSection(m_lines, sec);
    if (h < 0) {
        m_lines.append(QLatin1Char('[') + sec + QLatin1Char(']'));
        m_lines.append(k + QLatin1Char('=') + stored);
        return true;
    }
    const qsizetype end = sectionEnd(m_lines, h);
    qsizetype insertAt = h + 1;
    for (qsizetype i = h + 1; i < end; ++i) {
        const Line l = classify(m_lines[i]);
        if (l.kind == LineKind::Key && sameName(l.name, k)) {
            m_lines[i] = l.name + QLatin1Char('=') + stored;
            return true;
        }
        if (l.kind == LineKind::Key || l.kind == LineKind::Other) {
            if (!trimBlanks(m_lines[i]).isEmpty())
                insertAt = i + 1;
        }
    }
    m_lines.insert(insertAt, k + QLatin1Char('=') + stored);
    return true;
}

void TIniDocument::EraseSection(const QString &section)
{
    for (qsizetype h = findSection(m_lines, section); h >= 0; h = findSection(m_lines, section)) {
        const qsizetype end = sectionEnd(m_lines, h);
        m_lines.remove(h, end - h);
    }
}

void TIniDocument::DeleteKey(const QString &section, const QString &key)
{
    const qsizetype h = findSection(m_lines, section);
    if (h < 0)
        return;
    qsizetype end = sectionEnd(m_lines, h);
    for (qsizetype i = h + 1; i < end;) {
        const Line l = classify(m_lines[i]);
        if (l.kind == LineKind::Key && sameName(l.name, key)) {
            m_lines.removeAt(i);
            --end;
        } else {
            ++i;
        }
    }
}

bool IniTextToInt(const QString &text, int &value)
{
    QStringView s(text);
    bool negative = false;
    if (!s.isEmpty() && (s.front() == QLatin1Char('-') || s.front() == QLatin1Char('+'))) {
        negative = s.front() == QLatin1Char('-');
        s = s.mid(1);
    }
    if (s.isEmpty())
        return false;
    bool ok = false;
    qint64 v = 0;
    if (s.front() == QLatin1Char('$')) {
        const QStringView hex = s.mid(1);
        if (hex.isEmpty() || hex.size() > 8)
            return false;
        for (QChar c : hex) {
            const char16_t u = c.unicode();
            const bool digit = (u >= '0' && u <= '9') || (u >= 'a' && u <= 'f') ||
                               (u >= 'A' && u <= 'F');
            if (!digit)
                return false;
        }
        v = qint64(qint32(hex.toUInt(&ok, 16)));
    } else {
        for (QChar c : s)
            if (c < QLatin1Char('0') || c > QLatin1Char('9'))
                return false;
        v = s.toLongLong(&ok, 10);
        if (ok && (v > qint64(INT_MAX) + (negative ? 1 : 0)))
            ok = false;
    }
    if (!ok)
        return false;
    value = int(negative ? -v : v);
    return true;
}

TIniFile::TIniFile(const QString &fileName) : m_fileName(fileName) {}

TIniDocument TIniFile::Load() const
{
    QFile f(m_fileName);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return TIniDocument::FromBytes(f.readAll());
}

// The file as it is before a change; a file that exists but cannot be read
// must not be replaced by a file holding only the change.
static TIniDocument loadForChange(const QString &fileName)
{
    QFile f(fileName);
    if (!f.exists())
        return {};
    if (!f.open(QIODevice::ReadOnly))
        throw EIniFileError(fileName, QStringLiteral("Unable to read the file"));
    return TIniDocument::FromBytes(f.readAll());
}

void TIniFile::Save(const TIniDocument &doc) const
{
    const QFileInfo info(m_fileName);
    if (info.exists() && !info.isWritable())
        throw EIniFileError(m_fileName, QStringLiteral("The file is read-only"));
    QSaveFile f(m_fileName);
    if (!f.open(QIODevice::WriteOnly))
        throw EIniFileError(m_fileName, QStringLiteral("Unable to write the file"));
    const QByteArray bytes = doc.ToBytes();
    if (f.write(bytes) != bytes.size() || !f.commit())
        throw EIniFileError(m_fileName, QStringLiteral("Unable to write the file"));
}

QString TIniFile::ReadString(const QString &section, const QString &key, const QString &def) const
{
    return Load().ReadString(section, key, def);
}

int TIniFile::ReadInteger(const QString &section, const QString &key, int def) const
{
    int v = def;
    return IniTextToInt(ReadString(section, key, QString()), v) ? v : def;
}

bool TIniFile::ReadBool(const QString &section, const QString &key, bool def) const
{
    return ReadInteger(section, key, def ? 1 : 0) != 0;
}

bool TIniFile::ValueExists(const QString &section, const QString &key) const
{
    return Load().ValueExists(section, key);
}

bool TIniFile::SectionExists(const QString &section) const
{
    return Load().SectionExists(section);
}

QStringList TIniFile::ReadSections() const
{
    return Load().ReadSections();
}

QStringList TIniFile::ReadSection(const QString &section) const
{
    return Load().ReadSection(section);
}

QList<QPair<QString, QString>> TIniFile::ReadSectionValues(const QString &section) const
{
    return Load().ReadSectionValues(section);
}

void TIniFile::WriteString(const QString &section, const QString &key, const QString &value)
{
    TIniDocument doc = loadForChange(m_fileName);
    if (!doc.WriteString(section, key, value))
        throw EIniFileError(m_fileName,
                            QStringLiteral("Cannot store the value of %1 in section %2")
                                .arg(key, section));
    Save(doc);
}

void TIniFile::WriteInteger(const QString &section, const QString &key, int value)
{
    WriteString(section, key, QString::number(value));
}

void TIniFile::WriteBool(const QString &section, const QString &key, bool value)
{
    WriteString(section, key, value ? QStringLiteral("1") : QStringLiteral("0"));
}

void TIniFile::EraseSection(const QString &section)
{
    TIniDocument doc = loadForChange(m_fileName);
    if (!doc.SectionExists(section))
        return;
    doc.EraseSection(section);
    Save(doc);
}

void TIniFile::DeleteKey(const QString &section, const QString &key)
{
    TIniDocument doc = loadForChange(m_fileName);
    if (!doc.ValueExists(section, key))
        return;
    doc.DeleteKey(section, key);
    Save(doc);
}
