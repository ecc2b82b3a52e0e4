/*
 * Keeps an INI text as its raw lines beside a parsed record for each, so that an edit touches only
 * the lines it concerns, and comments and unknown text around them survive. The two lists must
 * stay the same length, and the header index over them has to be adjusted or rebuilt whenever
 * lines move. A lookup goes from the section name to its first header and scans down to the next
 * header. The file class on top answers reads from a cached document while the file on disk is
 * unchanged; a change reads the file afresh, edits the document and writes it back whole, throwing
 * when that fails.
 */
#include "platform/IniFile.h"

#include "platform/AtomicFile.h"
#include "platform/Cp1252.h"
#include "platform/WholeFile.h"

#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

#include <algorithm>
#include <climits>
#include <ctime>
#include <sys/stat.h>

namespace {

bool isBlank(QChar c)
{
    return c == QLatin1Char(' ') || c == QLatin1Char('\t');
}

// Strips spaces and tabs only. The result points into the same characters as s, which classify
// relies on to compute offsets, so it must not outlive them.
QStringView trimmedView(QStringView s)
{
    qsizetype b = 0, e = s.size();
    while (b < e && isBlank(s[b]))
        ++b;
    while (e > b && isBlank(s[e - 1]))
        --e;
    return s.mid(b, e - b);
}

QString trimBlanks(QStringView s)
{
    return trimmedView(s).toString();
}

bool isQuote(QChar c)
{
    return c == QLatin1Char('"') || c == QLatin1Char('\'');
}

// Takes off one pair of equal quotes, single or double. A lone quote or an unmatched pair such as
// "a' stays as it is.
QString unquote(QStringView v)
{
    if (v.size() >= 2 && isQuote(v.front()) && v.back() == v.front())
        return v.mid(1, v.size() - 2).toString();
    return v.toString();
}

bool sameName(QStringView a, QStringView b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// The folded form serves as the hash key, so that [Main] and [MAIN] find the same entry.
QString indexName(QStringView name)
{
    return name.toString().toCaseFolded();
}

// UTF-8 is tried first because its byte patterns rarely arise by chance; bytes that are not valid
// UTF-8 are taken as code page 1252.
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
    // The code page is used only if decodeText would give the same text back. A lone "é" becomes
    // E9, which is not valid UTF-8, so it reads back rightly; "Ã©" becomes C3 A9, which would be
    // read as "é", so that text is written as UTF-8.
    if (decodeText(cp) == text)
        return cp;
    return text.toUtf8();
}

// The text written for a value so that reading it gives value back.
QString storedValue(const QString &value)
{
    // Reading trims outer blanks and removes one pair of quotes, so a value with either needs an
    // extra pair around it: 'x' is stored as "'x'" and comes back with its single quotes. Quotes
    // inside need no escape, since only the outermost pair is removed.
    const bool padded = !value.isEmpty() && (isBlank(value.front()) || isBlank(value.back()));
    const bool looksQuoted =
        value.size() >= 2 && isQuote(value.front()) && value.back() == value.front();
    if (padded || looksQuoted)
        return QLatin1Char('"') + value + QLatin1Char('"');
    return value;
}

} // namespace

TIniDocument::TLine TIniDocument::classify(const QString &raw)
{
    TLine l;
    auto nameAt = [&](QStringView name) {
        // The name is kept as an offset into the raw line, not as a view, so it stays valid when
        // the line list moves its strings. It holds only for this exact raw text, so a changed
        // line must be classified again.
        l.NameFrom = int(name.data() - raw.data());
        l.NameLength = int(name.size());
    };
    const QStringView t = trimmedView(raw);
    if (t.isEmpty())
        return l;
    if (t.front() == QLatin1Char(';')) {
        l.Kind = LineKind::Comment;
        return l;
    }
    if (t.front() == QLatin1Char('[')) {
        const qsizetype close = t.indexOf(QLatin1Char(']'));
        l.Kind = LineKind::Section;
        // A missing bracket gives a length of -1, which means the rest of the line: "[Main" still
        // names Main. Text after the bracket is ignored, and "[ Main ]" has its bracket at 7, so
        // the 6 characters between are taken and trimmed to Main.
        nameAt(trimmedView(t.mid(1, close < 0 ? -1 : close - 1)));
        return l;
    }
    // The first equals sign divides the line, so "a=b=c" is the key a with the value "b=c".
    const qsizetype eq = t.indexOf(QLatin1Char('='));
    if (eq < 0)
        return l;
    l.Kind = LineKind::Key;
    nameAt(trimmedView(t.left(eq)));
    return l;
}

QStringView TIniDocument::nameOf(qsizetype line) const
{
    const TLine &l = m_parsed[line];
    return QStringView(m_lines[line]).mid(l.NameFrom, l.NameLength);
}

// Needs a Key line, since it counts on an equals sign being there. Blanks go before the quotes do,
// so blanks inside the quotes are kept: k = " a " gives a value with both its spaces.
QString TIniDocument::valueOf(qsizetype keyLine) const
{
    const QStringView t = trimmedView(m_lines[keyLine]);
    return unquote(trimmedView(t.mid(t.indexOf(QLatin1Char('=')) + 1)));
}

// Rebuilds the index from the parsed lines. m_headers takes each header in ascending order,
// repeated ones too, while the other two take just the first header of a name, so a repeated
// section stays out of lookups but still ends the section before it.
void TIniDocument::reindex()
{
    m_headers.clear();
    m_firstHeader.clear();
    m_sectionNames.clear();
    for (qsizetype i = 0; i < m_parsed.size(); ++i) {
        const TLine &l = m_parsed[i];
        if (l.Kind != LineKind::Section)
            continue;
        m_headers.append(i);
        const QString key = indexName(nameOf(i));
        if (!m_firstHeader.contains(key)) {
            m_firstHeader.insert(key, i);
            m_sectionNames.append(nameOf(i).toString());
        }
    }
}

qsizetype TIniDocument::findSection(const QString &section) const
{
    return m_firstHeader.value(indexName(section), -1);
}

qsizetype TIniDocument::sectionEnd(qsizetype header) const
{
    // The binary search needs m_headers in ascending order. With headers at 0, 5 and 9, the
    // section at 5 ends before 9 and the one at 9 runs to the last line.
    const auto next = std::upper_bound(m_headers.cbegin(), m_headers.cend(), header);
    return next == m_headers.cend() ? m_lines.size() : *next;
}

qsizetype TIniDocument::findKey(const QString &section, const QString &key) const
{
    const qsizetype h = findSection(section);
    if (h < 0)
        return -1;
    const qsizetype end = sectionEnd(h);
    // The first matching key wins. Keys above the first header belong to no section and are not
    // found.
    for (qsizetype i = h + 1; i < end; ++i) {
        const TLine &l = m_parsed[i];
        if (l.Kind == LineKind::Key && sameName(nameOf(i), key))
            return i;
    }
    return -1;
}

// Changes the line and its parsed record together but leaves the header index alone, so it suits
// only a line that is not, and does not become, a header.
void TIniDocument::setLine(qsizetype i, const QString &raw)
{
    m_lines[i] = raw;
    m_parsed[i] = classify(raw);
}

// Moves the lines below down by one; the caller has to correct the header index.
void TIniDocument::insertLine(qsizetype i, const QString &raw)
{
    m_lines.insert(i, raw);
    m_parsed.insert(i, classify(raw));
}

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
            // A carriage return with a line feed after it is one break; either alone is a break
            // too.
            if (c == QLatin1Char('\r') && i + 1 < n && text[i + 1] == QLatin1Char('\n'))
                ++i;
            start = i + 1;
        }
    }
    // Adds a last line that has no break after it. A text ending in a break gets no extra empty
    // line, so saving and loading again does not make it grow.
    if (start < n)
        doc.m_lines.append(text.mid(start));
    doc.m_parsed.reserve(doc.m_lines.size());
    for (const QString &raw : std::as_const(doc.m_lines))
        doc.m_parsed.append(classify(raw));
    doc.reindex();
    return doc;
}

QByteArray TIniDocument::ToBytes() const
{
    QString text;
    for (const QString &l : m_lines) {
        text += l;
        // Line ends come out as CR LF whatever the text had, the last line included.
        text += QLatin1String("\r\n");
    }
    return encodeText(text);
}

QString TIniDocument::ReadString(const QString &section, const QString &key,
                                 const QString &def) const
{
    const qsizetype i = findKey(section, key);
    return i < 0 ? def : valueOf(i);
}

bool TIniDocument::ValueExists(const QString &section, const QString &key) const
{
    return findKey(section, key) >= 0;
}

bool TIniDocument::SectionExists(const QString &section) const
{
    return findSection(section) >= 0;
}

QStringList TIniDocument::ReadSections() const
{
    return m_sectionNames;
}

QStringList TIniDocument::ReadSection(const QString &section) const
{
    QStringList out;
    // A key that stands twice in the section is listed twice.
    for (const auto &kv : ReadSectionValues(section))
        out.append(kv.first);
    return out;
}

QList<QPair<QString, QString>> TIniDocument::ReadSectionValues(const QString &section) const
{
    QList<QPair<QString, QString>> out;
    const qsizetype h = findSection(section);
    if (h < 0)
        return out;
    const qsizetype end = sectionEnd(h);
    for (qsizetype i = h + 1; i < end; ++i) {
        const TLine &l = m_parsed[i];
        if (l.Kind == LineKind::Key)
            out.append({nameOf(i).toString(), valueOf(i)});
    }
    return out;
}

// Gives false, with the document unchanged, for anything that would not read back as written. A
// line break in a value would split it into two lines, and the names are trimmed because reading
// trims them.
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

    const qsizetype h = findSection(sec);
    if (h < 0) {
        const qsizetype at = m_lines.size();
        // The header goes at the very end, so appending its line number keeps m_headers ascending
        // and no rebuild is needed.
        insertLine(at, QLatin1Char('[') + sec + QLatin1Char(']'));
        insertLine(at + 1, k + QLatin1Char('=') + stored);
        m_headers.append(at);
        m_firstHeader.insert(indexName(nameOf(at)), at);
        m_sectionNames.append(nameOf(at).toString());
        return true;
    }
    const qsizetype end = sectionEnd(h);
    // With no key in the section, the new line goes right below the header.
    qsizetype insertAt = h + 1;
    for (qsizetype i = h + 1; i < end; ++i) {
        const TLine &l = m_parsed[i];
        if (l.Kind == LineKind::Key && sameName(nameOf(i), k)) {
            // The key keeps the spelling the file has, whatever case the caller used; blanks
            // around the name and the equals sign are dropped.
            setLine(i, nameOf(i).toString() + QLatin1Char('=') + stored);
            return true;
        }
        // Moves the place past the last line with a key or other text, so blank lines and comments
        // that close the section stay below the new key. With the header at 3, keys at 4 and 5, a
        // blank at 6 and the next header at 7, the key goes in at 6 and that header becomes 8.
        if ((l.Kind == LineKind::Key || l.Kind == LineKind::Other) &&
            !trimmedView(m_lines[i]).isEmpty())
            insertAt = i + 1;
    }
    insertLine(insertAt, k + QLatin1Char('=') + stored);
    // Every header below the new line moves down by one.
    for (qsizetype &header : m_headers)
        if (header >= insertAt)
            ++header;
    for (qsizetype &first : m_firstHeader)
        if (first >= insertAt)
            ++first;
    return true;
}

void TIniDocument::EraseSection(const QString &section)
{
    // Repeated sections of the same name go too. The index must be rebuilt in each round, because
    // the next search has to find the following one at its new line.
    for (qsizetype h = findSection(section); h >= 0; h = findSection(section)) {
        const qsizetype end = sectionEnd(h);
        m_lines.remove(h, end - h);
        m_parsed.remove(h, end - h);
        reindex();
    }
}

void TIniDocument::DeleteKey(const QString &section, const QString &key)
{
    const qsizetype h = findSection(section);
    if (h < 0)
        return;
    qsizetype end = sectionEnd(h);
    bool removed = false;
    // Removes each match within the section, since a second copy would otherwise come to light as
    // the value. After a removal the next line has moved to i, so i stays and end shrinks.
    for (qsizetype i = h + 1; i < end;) {
        const TLine &l = m_parsed[i];
        if (l.Kind == LineKind::Key && sameName(nameOf(i), key)) {
            m_lines.removeAt(i);
            m_parsed.removeAt(i);
            --end;
            removed = true;
        } else {
            ++i;
        }
    }
    if (removed)
        reindex();
}

// Takes an optional sign, then decimal digits or "$" and up to eight hex digits. On failure value
// is left untouched.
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
        // Eight hex digits cover the 32 bits of an int, and the cast keeps their sign: $FF is 255
        // and $FFFFFFFF is -1.
        v = qint64(qint32(hex.toUInt(&ok, 16)));
    } else {
        // The digits are checked by hand because toLongLong accepts blanks and a sign of its own,
        // so "--5" would pass as a number.
        for (QChar c : s)
            if (c < QLatin1Char('0') || c > QLatin1Char('9'))
                return false;
        v = s.toLongLong(&ok, 10);
        // The negative range reaches one further: -2147483648 is accepted, 2147483648 is not.
        if (ok && (v > qint64(INT_MAX) + (negative ? 1 : 0)))
            ok = false;
    }
    if (!ok)
        return false;
    value = int(negative ? -v : v);
    return true;
}

TIniFile::TIniFile(const QString &fileName) : m_fileName(fileName) {}

namespace {

// What the file on disk is now: a change of its contents (a rename over
// it included) changes this. Empty when there is no file, and when the file
// changed so lately that a further change might not show in its time stamp
// (time stamps advance in steps of a few milliseconds).
QByteArray fileIdentity(const QString &fileName)
{
    struct stat st;
    if (::stat(QFile::encodeName(fileName).constData(), &st) != 0)
        return {};
    timespec now;
    ::clock_gettime(CLOCK_REALTIME, &now);
    // A time stamp in the future gives a negative difference and so counts as unsettled as well.
    if (now.tv_sec - st.st_mtim.tv_sec < 2)
        return {};
    QByteArray id;
    for (const qint64 v : {qint64(st.st_dev), qint64(st.st_ino), qint64(st.st_size),
                           qint64(st.st_mtim.tv_sec), qint64(st.st_mtim.tv_nsec)})
        id.append(reinterpret_cast<const char *>(&v), sizeof v);
    return id;
}

// Reading treats a missing and an unreadable file alike, as an empty document, but a change has to
// tell them apart.
enum class ReadOutcome { Read, Missing, Unreadable };

ReadOutcome readIniBytes(const QString &fileName, QByteArray &bytes)
{
    if (!QFile::exists(fileName))
        return ReadOutcome::Missing;
    return ReadWholeFile(fileName, &bytes) ? ReadOutcome::Read : ReadOutcome::Unreadable;
}

} // namespace

TIniDocument TIniFile::Load() const
{
    // The identity is taken before the bytes. If the file changes in between, the newer text is
    // kept under the older identity, which the next call finds different and reads again; the
    // other order could keep old text under the new identity.
    const QByteArray identity = fileIdentity(m_fileName);
    // An empty identity must not match the empty one of an unfilled cache, hence the first test.
    if (!identity.isEmpty() && identity == m_cache.Identity)
        return m_cache.Doc;
    QByteArray bytes;
    const bool read = readIniBytes(m_fileName, bytes) == ReadOutcome::Read;
    m_cache.Doc = read ? TIniDocument::FromBytes(bytes) : TIniDocument();
    // Only a file read whole, and settled, is remembered.
    m_cache.Identity = read ? identity : QByteArray();
    return m_cache.Doc;
}

// The file as it is before a change; a file that exists but cannot be read
// must not be replaced by a file holding only the change.
static TIniDocument loadForChange(const QString &fileName)
{
    // Goes to the disk and not to the cache, so that changes made by others since the last read
    // are carried over.
    QByteArray bytes;
    switch (readIniBytes(fileName, bytes)) {
    case ReadOutcome::Missing: return {};
    case ReadOutcome::Unreadable:
        throw EIniFileError(fileName, QStringLiteral("Unable to read the file"));
    case ReadOutcome::Read: break;
    }
    return TIniDocument::FromBytes(bytes);
}

// The cache needs no update: a file just written is too fresh to have an identity, so the next
// Load reads it from the disk.
void TIniFile::Save(const TIniDocument &doc) const
{
    QString error;
    if (!WriteFileAtomically(m_fileName, doc.ToBytes(), &error))
        throw EIniFileError(m_fileName, error);
}

QString TIniFile::ReadString(const QString &section, const QString &key, const QString &def) const
{
    return Load().ReadString(section, key, def);
}

int TIniFile::ReadInteger(const QString &section, const QString &key, int def) const
{
    int v = def;
    // A missing key reads as an empty string, which is no number, so it gives def just as
    // malformed text does.
    return IniTextToInt(ReadString(section, key, QString()), v) ? v : def;
}

bool TIniFile::ReadBool(const QString &section, const QString &key, bool def) const
{
    // Any number but 0 is true. Words such as "true" are not numbers and give def.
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
    // The refusal comes before Save, so the file on disk is left as it was.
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
    // Returning here avoids rewriting the file, or creating a missing one, when there is nothing
    // to remove.
    if (!doc.SectionExists(section))
        return;
    doc.EraseSection(section);
    Save(doc);
}

void TIniFile::DeleteKey(const QString &section, const QString &key)
{
    TIniDocument doc = loadForChange(m_fileName);
    // As with a section, a key that is not there leaves the file unwritten.
    if (!doc.ValueExists(section, key))
        return;
    doc.DeleteKey(section, key);
    Save(doc);
}
