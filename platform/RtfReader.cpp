/*
 * Parses RTF bytes into a QTextDocument in one forward pass. Reader::run splits the input into
 * braces, control words and characters; the state copied at an opening brace and restored at the
 * closing one holds the destination and the formatting. Text gathers in a pending run that is
 * inserted when its format changes or a paragraph or picture needs it, and \'hh bytes gather apart
 * until they can be decoded together. Built character formats are shared by the documents read on
 * a thread. Input without an RTF header is taken as plain text.
 */
#include "platform/RtfReader.h"

#include "platform/Cp1252.h"
#include "platform/MetafilePlayer.h"
#include "platform/RtfDocument.h"
#include "platform/RtfPictureData.h"

#include <QColor>
#include <QHash>
#include <QStringDecoder>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <algorithm>
#include <array>
#include <utility>
#include <cstring>
#include <map>
#include <string_view>
#include <tuple>
#include <unordered_map>
#include <vector>

namespace {

// Deeper groups are read as if they were flat: their text still shows,
// but no state is kept for them.
constexpr int kMaxDepth = 200;
// Cap on the fonts and on the colours of one document; entries beyond it are dropped.
// SharedFormats derives its own limits from it.
constexpr int kMaxTableEntries = 4096;
// The largest 32-bit int: run cuts parameters to it so that they can be handed on as int.
constexpr qint64 kNumberLimit = 0x7FFFFFFF;

// What the characters and words of the current group stand for. Object drops its content until a
// \result turns its group back into Text.
enum class Dest : uint8_t { Text, Skip, FontTable, ColorTable, Picture, Object };

struct CharState {
    int font = -1;
    int halfPoints = 24;
    bool bold = false, italic = false, underline = false, strike = false, hidden = false;
    int fg = 0, bg = 0;
    int uc = 1;
};

struct ParaState {
    int align = 0; // 0 left, 1 centre, 2 right, 3 justify
    // All in twips: left, right and first-line indent, space before and after, and line spacing,
    // whose sign and slmult choose its meaning in blockFormat.
    int li = 0, ri = 0, fi = 0, sb = 0, sa = 0, sl = 0;
    bool slmult = false;
};

// All that a closing brace brings back. A setting that has to end with its group belongs here;
// what holds for the whole document, such as the code page, is a member of Reader.
struct State {
    Dest dest = Dest::Text;
    CharState ch;
    ParaState para;
    // Inside \upr: its first group (the ANSI text) is skipped, its \ud
    // group (the Unicode text) is read in the destination \upr stood in.
    bool inUpr = false;
    Dest beforeUpr = Dest::Text;
};

struct FontEntry {
    int family = -1;  // the font name's number among the shared formats; -1 = none
    int codePage = 0; // 0 = the document's
};

enum class PicKind : uint8_t { None, Png, Jpeg, Dib, Ddb, Wmf, Emf, Other };

// The look of a character state packed into numbers by charFormat. Fonts and colours appear as the
// document's own indexes, so a key means something only within one Reader.
struct FormatKey {
    quint64 a, b;
    int flags;
    bool operator==(const FormatKey &o) const { return a == o.a && b == o.b && flags == o.flags; }
};

struct FormatKeyHash {
    size_t operator()(const FormatKey &k) const
    {
        // The multiplication spreads font and size over the whole word before the colours are
        // mixed in. A collision costs only time, since operator== decides.
        return std::hash<quint64>()(k.a * 0x9E3779B97F4A7C15ULL ^ k.b) ^ size_t(k.flags);
    }
};

struct PictState {
    PicKind kind = PicKind::None;
    // Kept in 64 bits so that finishPicture can multiply a size by 1440 before it divides.
    qint64 picw = 0, pich = 0, goalw = 0, goalh = 0, scalex = 100, scaley = 100;
    int bitsPixel = 1, widthBytes = 0;
    QByteArray data;
    // The first hex digit of a byte while its second is awaited; -1 when there is none.
    int nibble = -1;
};

// The code page of a font's \fcharset; 0 for the document's own.
int charsetCodePage(int charset)
{
    switch (charset) {
    case 0: return 1252;
    case 2: return 1252; // symbol fonts: keep the bytes as they are
    case 77: return 10000;
    case 78: return 10001;
    case 79: return 10003;
    case 80: return 10008;
    case 81: return 10002;
    case 85: return 10006;
    case 86: return 10081;
    case 88: return 10029;
    case 89: return 10007;
    case 128: return 932;
    case 129: return 949;
    case 134: return 936;
    case 136: return 950;
    case 161: return 1253;
    case 162: return 1254;
    case 163: return 1258;
    case 177: return 1255;
    case 178: return 1256;
    case 186: return 1257;
    case 204: return 1251;
    case 222: return 874;
    case 238: return 1250;
    case 254: return 437;
    case 255: return 850;
    default: return 0;
    }
}

// The name Qt's converters know a Windows code page by; empty for one
// they do not know (its bytes are then read as Windows-1252).
QByteArray codecName(int cp)
{
    switch (cp) {
    case 437: case 737: case 775: case 850: case 852: case 855: case 857: case 860: case 861:
    case 862: case 863: case 864: case 865: case 866: case 869:
        return "IBM" + QByteArray::number(cp);
    case 708: return "ISO-8859-6";
    case 874: case 932: case 936: case 949: case 950:
    case 1250: case 1251: case 1252: case 1253: case 1254: case 1255: case 1256: case 1257: case 1258:
        return "windows-" + QByteArray::number(cp);
    case 10000: return "macintosh";
    case 10001: return "Shift_JIS"; // Mac Japanese is Shift_JIS with a few more signs
    case 10002: return "Big5";
    case 10003: return "EUC-KR";
    case 10006: return "x-mac-greek";
    case 10007: return "x-mac-cyrillic";
    case 10008: return "GB2312";
    case 10029: return "x-mac-centraleurroman";
    case 10081: return "x-mac-turkish";
    case 20127: return "US-ASCII";
    case 20866: return "KOI8-R";
    case 21866: return "KOI8-U";
    case 65001: return "UTF-8";
    default:
        // These pages count the parts of ISO-8859: 28605 gives ISO-8859-15.
        if (cp >= 28591 && cp <= 28605)
            return "ISO-8859-" + QByteArray::number(cp - 28590);
        return {};
    }
}

// Declared ahead for Reader::run. The unnamed namespace further down, where it is defined, is the
// same one within this source.
qsizetype rtfHeaderAt(QByteArrayView bytes);

int hexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

bool isLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// Control characters are not text in RTF; a stray object or paragraph
// character would be taken for a picture or a paragraph end.
bool isNotText(QChar ch)
{
    const char16_t c = ch.unicode();
    // Tabs pass, and so does U+2028, which \line inserts as a line break within a paragraph.
    return (c < 0x20 && c != u'\t') || c == 0x7F || c == QChar::ObjectReplacementCharacter ||
           c == QChar::ParagraphSeparator;
}

// Formats by what they hold, shared by every document read: the same few
// formats recur in all cells, and a shared format is built and hashed once.
// Font names are numbered once, so that a format is found by numbers alone.
struct SharedFormatKey {
    // A number from SharedFormats::familyId. With the colours resolved as well, this key means the
    // same for each document on the thread, unlike FormatKey.
    int family;
    int halfPoints;
    int flags;
    // qRgb sets the alpha byte, so black is 0xFF000000 and cannot be confused with 0.
    QRgb fg, bg; // 0 = none
    bool operator==(const SharedFormatKey &o) const
    {
        return family == o.family && halfPoints == o.halfPoints && flags == o.flags && fg == o.fg &&
               bg == o.bg;
    }
};

struct SharedFormatKeyHash {
    size_t operator()(const SharedFormatKey &k) const
    {
        return (size_t(k.family) * 0x9E3779B1u) ^ (size_t(k.halfPoints) << 8) ^ size_t(k.flags) ^
               (size_t(k.fg) * 31) ^ (size_t(k.bg) * 131);
    }
};

class SharedFormats {
public:
    static SharedFormats &forThisThread()
    {
        // One store per thread, so documents can be read on several threads without a lock.
        thread_local SharedFormats shared;
        return shared;
    }
    // Before a document: names beyond a table's worth start again (a
    // document's font numbers stay valid while it is read).
    void startDocument()
    {
        // Family numbers are positions in m_families, so the names may be dropped only between
        // documents. The formats go with them, because their keys hold these numbers.
        if (m_families.size() > size_t(kMaxTableEntries)) {
            m_familyIds.clear();
            m_families.clear();
            m_formats.clear();
        }
    }
    // -1 once a document has named absurdly many fonts: it shows them in
    // its default font.
    int familyId(const QString &family)
    {
        auto it = m_familyIds.constFind(family);
        if (it != m_familyIds.constEnd())
            return *it;
        // startDocument leaves at most 4096 names, so under this limit of 16384 a document can
        // still add 12288.
        if (m_families.size() >= size_t(kMaxFamilies))
            return -1;
        m_families.push_back(family);
        return *m_familyIds.insert(family, int(m_families.size() - 1));
    }
    QTextCharFormat format(const SharedFormatKey &k)
    {
        auto it = m_formats.find(k);
        if (it != m_formats.end())
            return it->second;
        const QTextCharFormat f = build(k);
        // Emptied as a whole when full. Formats are handed out by value, so those already in use
        // are not affected.
        if (m_formats.size() >= 4096)
            m_formats.clear();
        m_formats.emplace(k, f);
        return f;
    }

private:
    static constexpr int kMaxFamilies = 4 * kMaxTableEntries;

    QTextCharFormat build(const SharedFormatKey &k) const
    {
        QTextCharFormat f;
        // Needs a family number of 0 or more; charFormat sees to that by falling back to m_arial.
        f.setFontFamilies({m_families[size_t(k.family)]});
        // 21 half-points give 10.5 points; the range runs from 1 to 1638 points.
        f.setFontPointSize(std::clamp(k.halfPoints, 2, 3276) / 2.0);
        // Only what differs from the plain default: an absent property
        // reads as off.
        if (k.flags & 1)
            f.setFontWeight(QFont::Bold);
        if (k.flags & 2)
            f.setFontItalic(true);
        if (k.flags & 4)
            f.setFontUnderline(true);
        if (k.flags & 8)
            f.setFontStrikeOut(true);
        if (k.fg)
            f.setForeground(QColor::fromRgb(k.fg));
        if (k.bg)
            f.setBackground(QColor::fromRgb(k.bg));
        // A format keeps its hash once it was compared: hashed here, once,
        // the copy each insertion makes starts with it instead of hashing
        // again.
        static const QTextCharFormat other = [] {
            QTextCharFormat o;
            o.setProperty(QTextFormat::UserProperty, true);
            return o;
        }();
        (void)(f == other);
        return f;
    }

    QHash<QString, int> m_familyIds;
    std::vector<QString> m_families;
    std::unordered_map<SharedFormatKey, QTextCharFormat, SharedFormatKeyHash> m_formats;
};

class Reader {
public:
    Reader(QByteArrayView in, QTextDocument &doc) : m_in(in), m_doc(doc), m_cursor(&doc)
    {
        // One edit block: the cursor neither lays out nor signals per run.
        m_cursor.beginEditBlock();
        m_shared.startDocument();
        // Asked for right after startDocument, when there is room for a new name, so this is a
        // real number and not -1.
        m_arial = m_shared.familyId(QStringLiteral("Arial"));
    }

    void run();

private:
    // Tokens.
    void controlWord(QByteArrayView word, bool hasParam, int param);
    void controlSymbol(char c);
    void textByte(char c);
    void hexByte(int b);
    void openGroup();
    void closeGroup();

    // Text output.
    void appendText(QStringView s);
    void markNonText(qsizetype from);
    void appendChar(char16_t c) { appendText(QStringView(&c, 1)); }
    void flushHex();
    void flush();
    void endParagraph();
    void endRow();
    void finish();
    const QTextCharFormat &charFormat();
    QTextBlockFormat blockFormat() const;
    // To be called before the state is altered, not after: the waiting bytes need the old font to
    // be decoded, and the new format is built only at the next charFormat.
    void charChanged()
    {
        flushHex(); // decoded in the code page of the font they were written in
        m_fmtDirty = true;
    }
    // Before text is added: a run of another format is written out first.
    void beginText()
    {
        if (m_pendingCells > 0) {
            // The cells before this text end here: one tab each.
            const int cells = std::exchange(m_pendingCells, 0);
            // The count is already 0, so this inner call does not recurse again. It writes out a
            // run of another format first, and the tabs then start or extend a run in the current
            // one.
            beginText();
            m_pending += QString(cells, QLatin1Char('\t'));
        }
        // This call also updates m_fmtKey, which the comparison below needs.
        const QTextCharFormat &f = charFormat();
        if (!m_pending.isEmpty() && !(m_pendingKey == m_fmtKey))
            flushText();
        if (m_pending.isEmpty()) {
            m_pendingFmt = f;
            m_pendingKey = m_fmtKey;
        }
    }
    void flushText();
    void finishPicture();
    void fontEntryDone();
    void takeFontNameBytes();
    void decodeInto(int codePage, QByteArrayView bytes, QString &out) const;
    int currentCodePage() const;

    State &st() { return m_state; }

    QByteArrayView m_in;
    QTextDocument &m_doc;
    QTextCursor m_cursor;

    // The state of the innermost group; m_stack holds those to return to as groups close.
    State m_state;
    std::vector<State> m_stack;
    int m_overflow = 0;       // groups opened beyond kMaxDepth
    int m_pictDepth = -1;     // stack depth at which the picture group opened
    bool m_ignorable = false; // "\*" seen: an unknown destination is skipped
    int m_skipChars = 0;      // fallback characters after \u still to skip
    bool m_done = false;

    int m_docCodePage = 1252;
    int m_defaultFont = 0;
    SharedFormats &m_shared = SharedFormats::forThisThread();
    int m_arial = -1; // the family of text whose font names none
    QHash<int, FontEntry> m_fonts;
    int m_fontIndex = -1;   // entry being read in the font table
    QByteArray m_fontName;  // its name bytes not decoded yet
    QString m_fontNameText; // its name decoded so far
    std::vector<QRgb> m_colors; // 0 = an entry without a colour
    int m_red = 0, m_green = 0, m_blue = 0;
    bool m_colorSet = false;

    PictState m_pict;

    QString m_pending;
    bool m_pendingHasNonText = false; // m_pending may hold characters that are not text
    QTextCharFormat m_pendingFmt;
    FormatKey m_pendingKey{};
    FormatKey m_fmtKey{};
    QTextBlockFormat m_blockFmt; // the current block's format as last set
    // The last paragraph state that blockFormat built and its result. Paragraphs in a row mostly
    // share their settings, and the members are mutable because that method is const.
    mutable ParaState m_paraCacheState;
    mutable QTextBlockFormat m_paraCache;
    mutable bool m_paraCacheValid = false;
    bool m_blockEmpty = true; // nothing inserted into the current block yet
    QTextCharFormat m_fmt;
    bool m_fmtDirty = true;
    // Emptied when the font table, the colour table or the default font changes, since the same
    // numbers may then stand for another look.
    std::unordered_map<FormatKey, QTextCharFormat, FormatKeyHash> m_formats; // built formats by state
    QByteArray m_hex; // consecutive \'hh bytes, decoded together (multi-byte code pages)
    bool m_blockFromPar = false; // the last block was opened by \par and is still empty
    bool m_blockFromRow = false; // ... by the end of a table row
    int m_pendingCells = 0;      // table cells ended, their tab not written yet
    // Owned here, by code page, and deleted in the destructor. Decoders that turned out invalid
    // are kept too.
    QHash<int, QStringDecoder *> m_decoders;

public:
    ~Reader()
    {
        // Closes the edit block opened in the constructor. The document reports its changes only
        // now, so the Reader has to be gone before the caller resets the modified mark.
        m_cursor.endEditBlock();
        qDeleteAll(m_decoders);
    }
};

void Reader::run()
{
    const char *p = m_in.data();
    const qsizetype n = m_in.size();
    const qsizetype header = rtfHeaderAt(m_in);
    // Plain text without any RTF header.
    if (header < 0) {
        QString text = DecodeCp1252(m_in);
        // Pairs are replaced before single carriage returns; the other way round "a\r\nb" would
        // become three lines instead of two.
        text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
        text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
        text.remove(QChar(0));
        const QStringList lines = text.split(QLatin1Char('\n'));
        for (int k = 0; k < lines.size(); ++k) {
            if (k)
                endParagraph();
            appendText(lines[k]);
        }
        // An empty last line belongs to plain text, so finish must not take it for the block left
        // over after a closing \par.
        m_blockFromPar = false;
        finish();
        return;
    }
    // The document's group opens before the header; blanks around its
    // brace are not text.
    openGroup();
    // Starts at the backslash of \rtf itself. The word goes through controlWord like others and,
    // being unlisted, changes nothing.
    qsizetype i = header;
    while (i < n && !m_done) {
        const char c = p[i];
        if (c == '{') {
            ++i;
            // Fallback characters do not reach past a brace, so whatever is left of the count is
            // dropped at either brace.
            m_skipChars = 0;
            openGroup();
        } else if (c == '}') {
            ++i;
            m_skipChars = 0;
            closeGroup();
        } else if (c == '\\') {
            ++i;
            if (i >= n)
                break;
            const char d = p[i];
            if (isLetter(d)) {
                const qsizetype start = i;
                while (i < n && isLetter(p[i]))
                    ++i;
                // Only the view is cut, to more than the longest listed word; i has already passed
                // the whole word.
                QByteArrayView word(p + start, std::min<qsizetype>(i - start, 32));
                bool neg = false, hasParam = false;
                qint64 value = 0;
                // A minus belongs to the word only when a digit follows. Otherwise it is left for
                // the next round and read as text.
                if (i < n && p[i] == '-' && i + 1 < n && p[i + 1] >= '0' && p[i + 1] <= '9') {
                    neg = true;
                    ++i;
                }
                while (i < n && p[i] >= '0' && p[i] <= '9') {
                    hasParam = true;
                    // Further digits are consumed but no longer added. The value can reach about
                    // ten times the limit, which 64 bits hold easily, before it is cut below.
                    if (value <= kNumberLimit)
                        value = value * 10 + (p[i] - '0');
                    ++i;
                }
                value = std::min(value, kNumberLimit);
                if (neg)
                    value = -value;
                // One blank ends a control word and is not text; a second one is.
                if (i < n && p[i] == ' ')
                    ++i;
                if (word == "bin" && hasParam) {
                    // Raw bytes follow; never look for tokens inside them.
                    const qsizetype len = std::clamp<qint64>(value, 0, n - i);
                    // The whole block counts as a single fallback character, as does a control
                    // word or a \'hh byte.
                    if (m_skipChars > 0)
                        --m_skipChars;
                    else if (st().dest == Dest::Picture && m_overflow == 0)
                        m_pict.data.append(p + i, len);
                    i += len;
                    continue;
                }
                if (m_skipChars > 0) {
                    --m_skipChars;
                    continue;
                }
                controlWord(word, hasParam, int(value));
            } else if (d == '\'') {
                ++i;
                int hi = i < n ? hexValue(p[i]) : -1;
                int lo = i + 1 < n ? hexValue(p[i + 1]) : -1;
                if (hi >= 0 && lo >= 0) {
                    i += 2;
                    if (m_skipChars > 0) {
                        --m_skipChars;
                        continue;
                    }
                    hexByte(hi * 16 + lo);
                } else if (hi >= 0) {
                    ++i; // truncated: one digit only
                }
            } else {
                ++i;
                if (m_skipChars > 0) {
                    --m_skipChars;
                    continue;
                }
                controlSymbol(d);
            }
        } else if (c == '\r' || c == '\n') {
            // Line ends in the source only wrap it: they are neither text nor fallback characters.
            ++i;
        } else if (m_skipChars == 0 && st().dest == Dest::Text && !st().ch.hidden &&
                   uchar(c) >= 0x20 && uchar(c) < 0x7F) {
            // A run of plain text goes in as one piece.
            qsizetype end = i + 1;
            while (end < n) {
                const uchar e = uchar(p[end]);
                if (e < 0x20 || e >= 0x7F || e == '{' || e == '}' || e == '\\')
                    break;
                ++end;
            }
            // The same steps as in textByte, taken once for the run. markNonText is not needed,
            // because characters from 0x20 to 0x7E are all text.
            m_ignorable = false;
            flushHex();
            beginText();
            m_pending.append(QLatin1StringView(p + i, end - i));
            m_blockFromPar = false;
            i = end;
        } else {
            ++i;
            if (m_skipChars > 0) {
                --m_skipChars;
                continue;
            }
            textByte(c);
        }
    }
    finish();
}

void Reader::openGroup()
{
    // Waiting bytes belong to the font in force before the brace, so both openGroup and closeGroup
    // decode them before the state can change.
    flushHex();
    // Once one group is too deep, those inside it are counted as well, so that braces keep
    // matching: at depth 200 two more openings raise the count to 2, and the next two closings
    // only lower it.
    if (int(m_stack.size()) >= kMaxDepth || m_overflow > 0) {
        ++m_overflow;
        return;
    }
    m_stack.push_back(m_state);
}

void Reader::closeGroup()
{
    if (m_overflow > 0) {
        --m_overflow;
        return;
    }
    if (m_stack.empty()) {
        m_done = true; // a stray brace after the document: stop there
        return;
    }
    flushHex();
    const Dest leaving = st().dest;
    // Finishes an entry whose name was not ended by a semicolon. After a semicolon both name
    // buffers are empty, and nothing is left to do.
    if (leaving == Dest::FontTable && m_fontIndex >= 0 && (!m_fontName.isEmpty() || !m_fontNameText.isEmpty()))
        fontEntryDone();
    // Only the brace of the group in which \pict stood ends the picture. A group nested inside it
    // closes at a greater depth and leaves the data gathered so far alone.
    if (leaving == Dest::Picture && m_pictDepth == int(m_stack.size())) {
        m_pictDepth = -1;
        State parent = m_stack.back();
        m_stack.pop_back();
        // The state around the picture comes back first, because finishPicture takes its character
        // format from it. If that state is not Text, the data is dropped.
        m_state = parent;
        m_fmtDirty = true;
        if (parent.dest == Dest::Text)
            finishPicture(); // in the character format of the text around it
        m_pict = PictState();
        if (m_stack.empty())
            m_done = true;
        return;
    }
    const CharState before = m_state.ch;
    m_state = m_stack.back();
    m_stack.pop_back();
    const CharState &after = m_state.ch;
    // An equal state keeps the built format, which spares a lookup for groups that change nothing.
    // Differing padding bytes could at worst cause one lookup more.
    if (std::memcmp(&before, &after, sizeof(CharState)) != 0)
        m_fmtDirty = true;
    if (m_stack.empty())
        m_done = true; // the document's own group closed
}

int Reader::currentCodePage() const
{
    // Text before any \f is in the default font, and so in its code page.
    const int font = m_state.ch.font >= 0 ? m_state.ch.font : m_defaultFont;
    // A font that is not in the table, or has no code page of its own, leaves the choice to the
    // document's.
    auto it = m_fonts.constFind(font);
    if (it != m_fonts.constEnd() && it->codePage != 0)
        return it->codePage;
    return m_docCodePage;
}

void Reader::decodeInto(int cp, QByteArrayView bytes, QString &out) const
{
    QStringDecoder *dec = nullptr;
    // Windows-1252 is decoded by the table at the end and needs no converter.
    if (cp != 1252 && cp != 0) {
        auto *self = const_cast<Reader *>(this);
        // A reference into the hash, so the decoder made below is stored through it. An invalid
        // one is stored as well: an unknown code page is tried once and afterwards goes straight
        // to the Windows-1252 path.
        QStringDecoder *&known = self->m_decoders[cp];
        if (!known) {
            const QByteArray name = codecName(cp);
            // Stateless, so an incomplete character at the end of one run of bytes does not spill
            // into the next run decoded with the same object.
            known = new QStringDecoder(name.isEmpty() ? "" : name.constData(),
                                       QStringConverter::Flag::Stateless);
        }
        if (known->isValid())
            dec = known;
    }
    if (dec) {
        out += dec->decode(bytes);
        return;
    }
    out.reserve(out.size() + bytes.size());
    for (char b : bytes)
        out += QChar(Cp1252Char(uchar(b)));
}

void Reader::hexByte(int b)
{
    switch (st().dest) {
    case Dest::Text:
        // Kept as bytes, since a character may need two of them: in code page 932, \'82\'a0 is one
        // sign. flushHex decodes them when something else follows.
        if (!st().ch.hidden)
            m_hex.append(char(b));
        break;
    case Dest::FontTable:
        // Gathered raw up to 256 bytes and decoded by takeFontNameBytes, once the entry's code
        // page is known.
        if (m_fontName.size() < 256)
            m_fontName.append(char(b));
        break;
    default:
        break;
    }
}

void Reader::flushHex()
{
    if (m_hex.isEmpty())
        return;
    beginText();
    // Measured after beginText, which may have inserted the earlier run and emptied m_pending.
    // appendText keeps the same order.
    const qsizetype from = m_pending.size();
    decodeInto(m_state.dest == Dest::FontTable ? m_docCodePage : currentCodePage(), m_hex, m_pending);
    m_hex.clear();
    markNonText(from);
    m_blockFromPar = false;
}

void Reader::textByte(char c)
{
    m_ignorable = false;
    switch (st().dest) {
    case Dest::Text:
        if (c == '\t') {
            appendChar(u'\t');
            return;
        }
        if (st().ch.hidden || c == 0)
            return;
        if (uchar(c) < 0x80) {
            flushHex();
            beginText();
            m_pending += QLatin1Char(c);
            markNonText(m_pending.size() - 1);
            m_blockFromPar = false;
        } else {
            // Takes the same way as \'hh bytes, so that a raw and an escaped half of one character
            // are still decoded together.
            hexByte(uchar(c)); // 8-bit text written raw
        }
        break;
    case Dest::FontTable:
        if (c == ';') {
            fontEntryDone();
        } else if (m_fontName.size() < 256) {
            m_fontName.append(c);
        }
        break;
    case Dest::ColorTable:
        if (c == ';') {
            // An index used before may now resolve to another colour, so formats built from it
            // cannot be kept.
            m_formats.clear();
            m_fmtDirty = true;
            // Each semicolon makes an entry, even an empty one: in {\colortbl;\red255;} entry 0
            // has no colour and entry 1 is red.
            if (int(m_colors.size()) < kMaxTableEntries)
                m_colors.push_back(m_colorSet ? qRgb(m_red, m_green, m_blue) : 0);
            m_red = m_green = m_blue = 0;
            m_colorSet = false;
        }
        break;
    case Dest::Picture: {
        // Characters that are not hex digits are passed over without disturbing a half-read byte:
        // 4, a blank and F still give 0x4F.
        const int v = hexValue(c);
        if (v < 0)
            return;
        if (m_pict.nibble < 0) {
            m_pict.nibble = v;
        } else {
            m_pict.data.append(char(m_pict.nibble * 16 + v));
            m_pict.nibble = -1;
        }
        break;
    }
    default:
        break;
    }
}

void Reader::fontEntryDone()
{
    // The font's number may now name another family, so formats built from it are dropped.
    m_formats.clear();
    m_fmtDirty = true;
    // When the table is full, a font already in it can still be changed, but new numbers are
    // ignored.
    if (m_fontIndex >= 0 && (m_fonts.size() < kMaxTableEntries || m_fonts.contains(m_fontIndex))) {
        FontEntry &e = m_fonts[m_fontIndex];
        takeFontNameBytes();
        QString name = m_fontNameText;
        name.removeIf([](QChar c) { return c.unicode() < 0x20 || c.unicode() == 0x7F; });
        name = name.trimmed();
        // A semicolon written as \'3b does not end the entry in textByte; it arrives as part of
        // the name and is cut off here.
        if (name.endsWith(QLatin1Char(';')))
            name.chop(1);
        // An entry without a name gets no family here, and charFormat then turns to the default
        // font.
        if (!name.isEmpty())
            e.family = m_shared.familyId(name);
    }
    m_fontName.clear();
    m_fontNameText.clear();
}

void Reader::takeFontNameBytes()
{
    // A name is written in its font's own code page (\fcharset comes
    // before it), else in the document's.
    if (m_fontName.isEmpty())
        return;
    auto it = m_fonts.constFind(m_fontIndex);
    const int cp = it != m_fonts.constEnd() && it->codePage ? it->codePage : m_docCodePage;
    if (m_fontNameText.size() < 256)
        decodeInto(cp, m_fontName, m_fontNameText);
    m_fontName.clear();
}

void Reader::appendText(QStringView s)
{
    // Special characters from control words all pass through here, so they vanish in hidden text
    // and in groups that are not text.
    if (st().dest != Dest::Text || st().ch.hidden)
        return;
    flushHex();
    beginText();
    const qsizetype from = m_pending.size();
    m_pending += s;
    markNonText(from);
    m_blockFromPar = false;
}

void Reader::markNonText(qsizetype from)
{
    // Looks only at what was just added, and not at all once something was found. The costlier
    // removal in flushText then runs only for runs that need it.
    if (!m_pendingHasNonText)
        m_pendingHasNonText = std::any_of(m_pending.cbegin() + from, m_pending.cend(), isNotText);
}

void Reader::flush()
{
    // Decoding comes first, because it adds to the run that flushText inserts.
    flushHex();
    flushText();
}

void Reader::flushText()
{
    if (m_pending.isEmpty())
        return;
    if (std::exchange(m_pendingHasNonText, false)) {
        m_pending.removeIf(isNotText);
        // A run made only of such characters inserts nothing, and the block still counts as empty.
        if (m_pending.isEmpty())
            return;
    }
    m_cursor.insertText(m_pending, m_pendingFmt);
    // Cutting to length 0 lets the string keep its buffer for the next run.
    m_pending.truncate(0);
    m_blockEmpty = false;
}

const QTextCharFormat &Reader::charFormat()
{
    if (!m_fmtDirty)
        return m_fmt;
    const CharState &c = m_state.ch;
    // The first number holds the font above and the size below: font 1 at 24 half-points gives
    // 0x100000018. Hidden and uc are left out, since neither changes how shown text looks.
    const FormatKey key{(quint64(quint32(c.font)) << 32) | quint32(c.halfPoints),
                        (quint64(quint32(c.fg)) << 32) | quint32(c.bg),
                        (c.bold ? 1 : 0) | (c.italic ? 2 : 0) | (c.underline ? 4 : 0) |
                            (c.strike ? 8 : 0)};
    m_fmtKey = key;
    // Two caches follow each other: this one answers by the document's own numbers, and only on a
    // miss are font and colours resolved and the store shared by the thread asked.
    auto cached = m_formats.find(key);
    if (cached != m_formats.end()) {
        m_fmt = cached->second;
        m_fmtDirty = false;
        return m_fmt;
    }
    auto it = m_fonts.constFind(c.font >= 0 ? c.font : m_defaultFont);
    // A font that is unknown or has no name gives way to the default font, and that one to Arial,
    // so a family is found in any case.
    if (it == m_fonts.constEnd() || it->family < 0)
        it = m_fonts.constFind(m_defaultFont);
    const int family = it != m_fonts.constEnd() && it->family >= 0 ? it->family : m_arial;
    auto colorOf = [this](int index) -> QRgb {
        // Entry 0 and entries without a colour: the text's default.
        return index > 0 && index < int(m_colors.size()) ? m_colors[size_t(index)] : 0;
    };
    m_fmt = m_shared.format({family, c.halfPoints, int(key.flags), colorOf(c.fg), colorOf(c.bg)});
    m_fmtDirty = false;
    // When full, further states are no longer remembered here, but they still get their format
    // from the shared store.
    if (m_formats.size() < 4096)
        m_formats.emplace(key, m_fmt);
    return m_fmt;
}

QTextBlockFormat Reader::blockFormat() const
{
    const ParaState &p = m_state.para;
    // Compared byte by byte, so ParaState has to stay a plain struct of values.
    if (m_paraCacheValid && std::memcmp(&p, &m_paraCacheState, sizeof(ParaState)) == 0)
        return m_paraCache;
    QTextBlockFormat f;
    static const Qt::Alignment aligns[4] = {Qt::AlignLeft, Qt::AlignHCenter, Qt::AlignRight,
                                            Qt::AlignJustify};
    f.setAlignment(aligns[p.align & 3]);
    // Cut to 22 inches either way; 720 twips become 48 reference pixels.
    auto px = [](int twips) { return TwipsToReference(std::clamp(twips, -31680, 31680)); };
    f.setLeftMargin(std::max(0.0, px(p.li)));
    f.setRightMargin(std::max(0.0, px(p.ri)));
    f.setTextIndent(px(p.fi));
    f.setTopMargin(std::max(0.0, px(p.sb)));
    f.setBottomMargin(std::max(0.0, px(p.sa)));
    if (p.sl != 0) {
        // With \slmult, 240 is single spacing, so \sl360 gives 150 percent. Without it, a positive
        // value is the least height of a line, and a negative one its exact height: \sl-300 fixes
        // lines at 20 reference pixels. 0 leaves the spacing to the font.
        if (p.slmult && p.sl > 0)
            f.setLineHeight(std::clamp(p.sl, 24, 24000) * 100.0 / 240.0,
                            QTextBlockFormat::ProportionalHeight);
        else if (p.sl > 0)
            f.setLineHeight(px(p.sl), QTextBlockFormat::MinimumHeight);
        else
            f.setLineHeight(px(-p.sl), QTextBlockFormat::FixedHeight);
    }
    m_paraCacheState = p;
    m_paraCache = f;
    m_paraCacheValid = true;
    return f;
}

void Reader::endRow()
{
    // Cells are separated by tabs and rows by paragraphs: the row's last
    // cell ends with the paragraph, the empty cells before it keep their
    // tabs. A row that ends just after the row of a table nested in it
    // adds no empty line.
    flushHex();
    // The last cell is ended by the paragraph and gets no tab. A row with "a" in the first of
    // three cells arrives here with 3 cells pending, keeps 2, and reads "a" followed by two tabs.
    m_pendingCells = std::max(0, m_pendingCells - 1);
    // No text follows that would write the remaining tabs, so they are put into the run here.
    if (m_pendingCells > 0)
        beginText();
    flush();
    if (m_blockEmpty && m_blockFromRow)
        return;
    endParagraph();
    m_blockFromRow = true;
}

void Reader::endParagraph()
{
    m_blockFromRow = false;
    // Pending text belongs to the paragraph that ends, so it goes in before the new block is made.
    flush();
    // RTF applies to a paragraph the settings in force at its \par, so the format is taken now and
    // not when the block was opened.
    const QTextBlockFormat bf = blockFormat();
    if (!(bf == m_blockFmt))
        m_cursor.setBlockFormat(bf);
    const QTextCharFormat &cf = charFormat();
    // An empty paragraph has no text to carry a font, so the block itself gets it; the font
    // decides how high the empty line is.
    if (m_blockEmpty)
        m_cursor.setBlockCharFormat(cf);
    // The new block starts with the same format. If its settings turn out to differ at its own
    // end, the comparison with m_blockFmt above corrects it.
    m_cursor.insertBlock(bf, cf);
    m_blockEmpty = true;
    m_blockFmt = bf;
    m_blockFromPar = true;
}

void Reader::finish()
{
    flush();
    if (m_blockFromPar && m_doc.blockCount() > 1) {
        // Writers end every paragraph, the last included, with \par: the
        // empty block after it is not part of the text.
        m_cursor.movePosition(QTextCursor::End);
        // Removes the separator before the empty block and with it the block. m_blockFromPar is
        // still set only if nothing was written after the last paragraph end.
        m_cursor.deletePreviousChar();
    } else if (!(blockFormat() == m_blockFmt)) {
        m_cursor.setBlockFormat(blockFormat());
    }
}

void Reader::finishPicture()
{
    if (m_pict.nibble >= 0)
        m_pict.nibble = -1; // truncated hex: the odd digit is dropped
    TRtfPicture pic;
    TMetafileHeader header;
    const QByteArray &d = m_pict.data;
    // The kind named by the control words chooses the decoder. A bitmap that fails to decode
    // leaves a null image, which IsValid turns away below; a metafile also has to carry the header
    // of its kind.
    switch (m_pict.kind) {
    case PicKind::Png: pic.Image = DecodeCompressedImage(d, "PNG"); break;
    case PicKind::Jpeg: pic.Image = DecodeCompressedImage(d, "JPEG"); break;
    case PicKind::Dib: pic.Image = DecodeRtfDib(d); break;
    case PicKind::Ddb:
        // Here the two sizes are pixels. A negative one becomes 0, which DecodeDdb refuses.
        pic.Image = DecodeDdb(d, int(std::clamp<qint64>(m_pict.picw, 0, 32768)),
                              int(std::clamp<qint64>(m_pict.pich, 0, 32768)), m_pict.bitsPixel,
                              m_pict.widthBytes);
        break;
    case PicKind::Wmf:
        if (!ReadMetafileHeader(d, &header) || header.enhanced)
            return;
        pic.Kind = TRtfPictureKind::WindowsMetafile;
        pic.Bytes = d;
        break;
    case PicKind::Emf:
        if (!ReadMetafileHeader(d, &header) || !header.enhanced)
            return;
        pic.Kind = TRtfPictureKind::EnhancedMetafile;
        pic.Bytes = d;
        break;
    default:
        return;
    }
    if (!pic.IsValid())
        return; // a bogus picture is left out
    auto goal = [](qint64 v) { return int(std::clamp<qint64>(v, 0, 31680 * 4)); };
    pic.GoalWidth = goal(m_pict.goalw);
    pic.GoalHeight = goal(m_pict.goalh);
    if ((pic.GoalWidth <= 0 || pic.GoalHeight <= 0) && pic.Kind != TRtfPictureKind::Bitmap) {
        // A metafile's \picw and \pich are hundredths of a millimetre.
        pic.GoalWidth = goal(m_pict.picw * 1440 / 2540);
        // 2540 of these units are one inch, so \pich2540 gives 1440 twips.
        pic.GoalHeight = goal(m_pict.pich * 1440 / 2540);
    }
    // With only one side known both are cleared, and TRtfPicture takes the size from the image or
    // uses its fallback.
    if (pic.GoalWidth <= 0 || pic.GoalHeight <= 0)
        pic.GoalWidth = pic.GoalHeight = 0;
    pic.ScaleX = int(std::clamp<qint64>(m_pict.scalex, 1, 10000));
    pic.ScaleY = int(std::clamp<qint64>(m_pict.scaley, 1, 10000));
    // A picture is content like text: the tabs of the cells ended before it are added to the run
    // and inserted first, so that it lands in its own cell.
    if (m_pendingCells > 0)
        beginText();
    flush();
    QTextCharFormat f = charFormat();
    f.merge(pic.ToFormat());
    m_cursor.insertText(QString(QChar::ObjectReplacementCharacter), f);
    m_blockFromPar = false;
    m_blockEmpty = false;
}

void Reader::controlSymbol(char c)
{
    switch (c) {
    case '\\': case '{': case '}':
        if (st().dest == Dest::Text)
            appendChar(char16_t(c));
        else if (st().dest == Dest::FontTable)
            m_fontName.append(c);
        break;
    // These three are the no-break space, the soft hyphen and the no-break hyphen.
    case '~': appendChar(u'\u00A0'); break;
    case '-': appendChar(u'\u00AD'); break;
    case '_': appendChar(u'\u2011'); break;
    // Returns with the flag still set, so that the next control word sees it; the other symbols
    // clear it at the end.
    case '*': m_ignorable = true; return;
    case '\r': case '\n':
        // A backslash before a line end means the same as \par.
        if (st().dest == Dest::Text)
            endParagraph();
        break;
    case '\t': appendChar(u'\t'); break;
    default: break;
    }
    m_ignorable = false;
}

// Words that the reader treats alike share a value, such as \cell and \nestcell. W_none also marks
// a free slot in WordTable, so no word may be entered with it.
enum Word : int {
    W_none, W_fonttbl, W_colortbl, W_pict, W_shppict, W_object, W_result, W_shown, W_skip,
    W_f, W_fcharset, W_cpg, W_red, W_green, W_blue,
    W_pngblip, W_jpegblip, W_dibitmap, W_wbitmap, W_wmetafile, W_emfblip, W_otherpict,
    W_picw, W_pich, W_picwgoal, W_pichgoal, W_picscalex, W_picscaley, W_wbmbitspixel,
    W_wbmwidthbytes, W_ansicpg, W_deff, W_uc, W_u, W_plain, W_fs, W_b, W_i, W_ul, W_ulnone,
    W_strike, W_v, W_cf, W_cb, W_pard, W_ql, W_qc, W_qr, W_qj, W_li, W_ri, W_fi, W_sb, W_sa,
    W_sl, W_slmult, W_par, W_line, W_tab, W_emdash, W_endash, W_emspace, W_enspace, W_qmspace,
    W_bullet,
    W_lquote, W_rquote, W_ldblquote, W_rdblquote, W_ansi, W_mac, W_pc, W_pca, W_upr,
    W_cell, W_row, W_nesttableprops
};

// Every control word of a document is looked up here: open addressing in
// a power-of-two table, hashed with FNV-1a; a name added twice keeps its
// first meaning.
class WordTable {
public:
    void add(std::string_view name, Word id)
    {
        size_t i = slotOf(name);
        while (m_slots[i].id != W_none && m_slots[i].name != name)
            i = (i + 1) & (kSlots - 1);
        if (m_slots[i].id == W_none)
            m_slots[i] = {name, id};
    }
    Word find(std::string_view name) const
    {
        // The search ends only at a match or at a free slot, so the table must keep free slots:
        // kSlots has to grow before the list of words can fill it.
        for (size_t i = slotOf(name);; i = (i + 1) & (kSlots - 1)) {
            const Slot &s = m_slots[i];
            if (s.id == W_none || s.name == name)
                return s.id;
        }
    }

private:
    static constexpr size_t kSlots = 512; // more than twice the words
    struct Slot {
        // Only a view: names have to outlive the table, as the string literals in lookup do.
        std::string_view name;
        Word id = W_none;
    };
    static size_t slotOf(std::string_view name)
    {
        uint32_t h = 2166136261u;
        for (char c : name)
            h = (h ^ uchar(c)) * 16777619u;
        // The mask replaces a division and works only while kSlots is a power of two.
        return h & (kSlots - 1);
    }
    std::array<Slot, kSlots> m_slots{};
};

Word lookup(QByteArrayView w)
{
    // Built once, at the first lookup, and only read after that.
    static const WordTable words = [] {
        WordTable m;
        const std::pair<const char *, Word> list[] = {
            {"fonttbl", W_fonttbl}, {"colortbl", W_colortbl}, {"pict", W_pict},
            {"shppict", W_shppict}, {"object", W_object}, {"result", W_result},
            {"fldrslt", W_shown}, {"pntext", W_shown}, {"listtext", W_shown},
            {"f", W_f}, {"fcharset", W_fcharset}, {"cpg", W_cpg}, {"red", W_red},
            {"green", W_green}, {"blue", W_blue}, {"pngblip", W_pngblip},
            {"jpegblip", W_jpegblip}, {"dibitmap", W_dibitmap}, {"wbitmap", W_wbitmap},
            {"wmetafile", W_wmetafile}, {"emfblip", W_emfblip}, {"pmmetafile", W_otherpict},
            {"macpict", W_otherpict}, {"picw", W_picw}, {"pich", W_pich},
            {"picwgoal", W_picwgoal}, {"pichgoal", W_pichgoal}, {"picscalex", W_picscalex},
            {"picscaley", W_picscaley}, {"wbmbitspixel", W_wbmbitspixel},
            {"wbmwidthbytes", W_wbmwidthbytes}, {"ansicpg", W_ansicpg}, {"deff", W_deff},
            {"uc", W_uc}, {"u", W_u}, {"plain", W_plain}, {"fs", W_fs}, {"b", W_b},
            {"i", W_i}, {"ulnone", W_ulnone}, {"strike", W_strike}, {"striked", W_strike},
            {"v", W_v}, {"cf", W_cf}, {"cb", W_cb}, {"highlight", W_cb}, {"chcbpat", W_cb},
            {"pard", W_pard}, {"ql", W_ql}, {"qc", W_qc}, {"qr", W_qr}, {"qj", W_qj},
            {"li", W_li}, {"ri", W_ri}, {"fi", W_fi}, {"sb", W_sb}, {"sa", W_sa},
            {"sl", W_sl}, {"slmult", W_slmult}, {"par", W_par}, {"sect", W_par},
            {"page", W_par}, {"line", W_line}, {"tab", W_tab},
            {"cell", W_cell}, {"nestcell", W_cell}, {"row", W_row}, {"nestrow", W_row},
            {"nesttableprops", W_nesttableprops}, {"ansi", W_ansi}, {"mac", W_mac},
            {"pc", W_pc}, {"pca", W_pca}, {"upr", W_upr}, {"emdash", W_emdash}, {"endash", W_endash},
            {"emspace", W_emspace}, {"enspace", W_enspace}, {"qmspace", W_qmspace},
            {"bullet", W_bullet},
            {"lquote", W_lquote}, {"rquote", W_rquote}, {"ldblquote", W_ldblquote},
            {"rdblquote", W_rdblquote}};
        for (const auto &[name, id] : list)
            m.add(name, id);
        const char *const underlines[] = {
            "ul", "uld", "uldb", "ulw", "ulth", "uldash", "uldashd", "uldashdd", "ulwave",
            "ulhwave", "ulldash", "ulthd", "ulthdash", "ululdbwave", "ulthldash",
            "ulthdashd", "ulthdashdd"};
        // All underline styles end up as the same plain underline.
        for (const char *name : underlines)
            m.add(name, W_ul);
        // Groups whose content is not part of the text.
        const char *const skipped[] = {
            "stylesheet", "info", "header", "headerl", "headerr", "headerf", "footer",
            "footerl", "footerr", "footerf", "footnote", "annotation", "atnid", "atnauthor",
            "fldinst", "nonshppict", "pn", "xe", "tc", "txe", "filetbl", "listtable",
            "listoverridetable", "revtbl", "rsidtbl", "generator", "xmlnstbl", "latentstyles",
            "themedata", "colorschememapping", "datastore", "mmathPr", "pgdsctbl", "template",
            "userprops", "docvar", "fchars", "lchars", "pnseclvl", "ftnsep", "ftnsepc",
            "ftncn", "aftnsep", "aftnsepc", "aftncn", "background", "shp", "objdata",
            "objclass", "bkmkstart", "bkmkend", "falt", "panose", "keywords", "comment",
            "title", "subject", "author", "operator", "doccomm", "company", "picprop",
            "blipuid", "shpinst", "do", "nonesttables"};
        for (const char *name : skipped)
            m.add(name, W_skip);
        return m;
    }();
    return words.find(std::string_view(w.data(), size_t(w.size())));
}

// Works in three steps: words that open a destination change the group's state and return; then an
// unknown word after \* turns its group off; the rest is interpreted by the destination the group
// is in. Changes to the state last until the group's closing brace.
void Reader::controlWord(QByteArrayView w, bool hasParam, int param)
{
    // Taken and reset at once, because \* speaks only for the word directly after it.
    const bool ignorable = m_ignorable;
    m_ignorable = false;
    State &s = st();
    const Dest dest = s.dest;
    if (dest == Dest::Skip) {
        if (s.inUpr && w == "ud") {
            s.dest = s.beforeUpr;
            s.inUpr = false;
        }
        return;
    }
    // \b and \b1 switch on, \b0 switches off.
    const bool on = !hasParam || param != 0;
    const Word id = lookup(w);

    // Destinations first: they name what the group holds.
    switch (id) {
    case W_fonttbl:
        s.dest = Dest::FontTable;
        return;
    case W_colortbl:
        s.dest = Dest::ColorTable;
        m_colors.clear();
        // Cached formats refer to the entries of the table that is being replaced.
        m_formats.clear();
        return;
    case W_pict:
        if (dest == Dest::Text) {
            // The text before the picture has to stand in the document before finishPicture
            // inserts it.
            flush();
            s.dest = Dest::Picture;
            m_pict = PictState();
            // Tells closeGroup which closing brace ends this picture.
            m_pictDepth = int(m_stack.size());
        } else {
            s.dest = Dest::Skip;
        }
        return;
    case W_shppict:
        // The group stays text, so its \pict is read. The copy in \nonshppict is among the skipped
        // words, and the picture does not show twice.
        return; // the picture inside is the one to show
    case W_upr:
        s.inUpr = true;
        s.beforeUpr = dest;
        s.dest = Dest::Skip;
        return;
    case W_nesttableprops:
        return; // holds the \nestrow that ends a row of a nested table
    case W_object:
        s.dest = Dest::Object;
        return;
    case W_result:
        // Of an embedded object only the result is shown; outside an object the word has no
        // effect.
        if (dest == Dest::Object)
            s.dest = Dest::Text;
        return;
    case W_shown:
        // Field results and list numbers stay text. Returning here, before the test of \*, keeps
        // them visible even when marked as optional.
        return;
    case W_skip:
        s.dest = Dest::Skip;
        return;
    case W_otherpict:
        if (dest == Dest::Picture)
            m_pict.kind = PicKind::Other;
        else
            s.dest = Dest::Skip;
        return;
    default:
        break;
    }
    if (ignorable) {
        s.dest = Dest::Skip; // an optional destination this reader does not know
        return;
    }

    switch (dest) {
    case Dest::FontTable:
        if (id == W_u && m_fontIndex >= 0) {
            // Bytes gathered so far come before this character, so they are decoded first.
            takeFontNameBytes();
            if (param >= -32768 && param <= 65535 && param != 0 && m_fontNameText.size() < 256)
                m_fontNameText += QChar(char16_t(param < 0 ? param + 65536 : param));
            m_skipChars = s.ch.uc;
        } else if (id == W_f) {
            // A new number also ends the entry before it, if its name is still waiting.
            if (!m_fontName.isEmpty() || !m_fontNameText.isEmpty())
                fontEntryDone();
            m_fontIndex = param;
        } else if ((id == W_fcharset || id == W_cpg) && m_fontIndex >= 0 &&
                   (m_fonts.size() < kMaxTableEntries || m_fonts.contains(m_fontIndex))) {
            // \cpg names the page directly, \fcharset through the table. A result of 0 leaves the
            // entry as it is, so an unknown charset does not undo an earlier \cpg.
            const int cp = id == W_cpg ? std::max(0, param) : charsetCodePage(param);
            if (cp)
                m_fonts[m_fontIndex].codePage = cp;
        }
        return;
    case Dest::ColorTable: {
        const int v = std::clamp(param, 0, 255);
        if (id == W_red) m_red = v;
        else if (id == W_green) m_green = v;
        else if (id == W_blue) m_blue = v;
        else return;
        // Set by \red0 too, so that black is stored as a colour and not as an entry without one.
        m_colorSet = true;
        return;
    }
    case Dest::Picture:
        switch (id) {
        case W_pngblip: m_pict.kind = PicKind::Png; break;
        case W_jpegblip: m_pict.kind = PicKind::Jpeg; break;
        case W_dibitmap: m_pict.kind = PicKind::Dib; break;
        case W_wbitmap: m_pict.kind = PicKind::Ddb; break;
        case W_wmetafile: m_pict.kind = PicKind::Wmf; break;
        case W_emfblip: m_pict.kind = PicKind::Emf; break;
        case W_picw: m_pict.picw = param; break;
        case W_pich: m_pict.pich = param; break;
        case W_picwgoal: m_pict.goalw = param; break;
        case W_pichgoal: m_pict.goalh = param; break;
        case W_picscalex: m_pict.scalex = param; break;
        case W_picscaley: m_pict.scaley = param; break;
        case W_wbmbitspixel: m_pict.bitsPixel = param; break;
        // 0 stands for word-aligned rows in DecodeDdb.
        case W_wbmwidthbytes: m_pict.widthBytes = std::max(0, param); break;
        default: break;
        }
        return;
    case Dest::Object:
    case Dest::Skip:
        return;
    case Dest::Text:
        break;
    }

    CharState &c = s.ch;
    ParaState &pa = s.para;
    switch (id) {
    // Document settings.
    case W_ansicpg:
        if (param > 0)
            m_docCodePage = param;
        break;
    case W_ansi: m_docCodePage = 1252; break;
    case W_mac: m_docCodePage = 10000; break;
    case W_pc: m_docCodePage = 437; break;
    case W_pca: m_docCodePage = 850; break;
    // Text without a known font depends on this number, so both the current format and the cached
    // ones have to be built again.
    case W_deff: m_defaultFont = param; m_fmtDirty = true; m_formats.clear(); break;
    case W_uc: c.uc = std::clamp(param, 0, 10); break;
    case W_u: {
        // Signed 16-bit by the format; anything outside is no character.
        if (param >= -32768 && param <= 65535 && param != 0)
            appendChar(char16_t(param < 0 ? param + 65536 : param));
        m_skipChars = c.uc;
        break;
    }
    // Character formatting.
    case W_plain: {
        const int uc = c.uc;
        charChanged();
        c = CharState();
        c.uc = uc;
        break;
    }
    case W_f: charChanged(); c.font = param; break;
    // \fs without a number returns to 12 points.
    case W_fs: charChanged(); c.halfPoints = hasParam ? std::clamp(param, 2, 3276) : 24; break;
    case W_b: charChanged(); c.bold = on; break;
    case W_i: charChanged(); c.italic = on; break;
    case W_ul: charChanged(); c.underline = on; break;
    case W_ulnone: charChanged(); c.underline = false; break;
    case W_strike: charChanged(); c.strike = on; break;
    // Hidden text is left out of the document altogether, not inserted with a format.
    case W_v: charChanged(); c.hidden = on; break;
    case W_cf: charChanged(); c.fg = std::max(0, param); break;
    case W_cb: charChanged(); c.bg = std::max(0, param); break;
    // Paragraph formatting.
    case W_pard: pa = ParaState(); break;
    case W_ql: pa.align = 0; break;
    case W_qc: pa.align = 1; break;
    case W_qr: pa.align = 2; break;
    case W_qj: pa.align = 3; break;
    case W_li: pa.li = param; break;
    case W_ri: pa.ri = param; break;
    case W_fi: pa.fi = param; break;
    case W_sb: pa.sb = param; break;
    case W_sa: pa.sa = param; break;
    case W_sl: pa.sl = hasParam ? param : 0; break;
    case W_slmult: pa.slmult = on; break;
    // Breaks and special characters.
    case W_par: endParagraph(); break;
    case W_cell:
        flushHex(); // the cell's own text, before its tab
        // Only counted here. beginText writes the tabs once something follows and endRow writes
        // those of empty cells, so that no tab trails after the last cell.
        ++m_pendingCells;
        break;
    case W_row: endRow(); break;
    // A break within the paragraph: the text goes on in the same block.
    case W_line: appendChar(u'\u2028'); break;
    case W_tab: appendChar(u'\t'); break;
    case W_emdash: appendChar(u'\u2014'); break;
    case W_endash: appendChar(u'\u2013'); break;
    case W_emspace: appendChar(u'\u2003'); break;
    case W_enspace: appendChar(u'\u2002'); break;
    case W_qmspace: appendChar(u'\u2005'); break;
    case W_bullet: appendChar(u'\u2022'); break;
    case W_lquote: appendChar(u'\u2018'); break;
    case W_rquote: appendChar(u'\u2019'); break;
    case W_ldblquote: appendChar(u'\u201C'); break;
    case W_rdblquote: appendChar(u'\u201D'); break;
    default: break;
    }
}

} // namespace

namespace {

bool isBlank(char c)
{
    return c == ' ' || c == '\r' || c == '\n' || c == '\t';
}

// Where the header's "\rtf" starts: after blanks, the document's brace
// and blanks again; -1 when the bytes are not RTF.
qsizetype rtfHeaderAt(QByteArrayView bytes)
{
    qsizetype i = 0;
    while (i < bytes.size() && isBlank(bytes[i]))
        ++i;
    if (i >= bytes.size() || bytes[i] != '{')
        return -1;
    ++i;
    while (i < bytes.size() && isBlank(bytes[i]))
        ++i;
    // The length is tested first, so the comparison stays within the bytes. The index returned is
    // that of the backslash, where Reader::run begins.
    return bytes.size() - i >= 4 && std::memcmp(bytes.data() + i, "\\rtf", 4) == 0 ? i : -1;
}

} // namespace

bool LooksLikeRtf(QByteArrayView bytes)
{
    // The same test that Reader::run makes, so bytes refused here would be read as plain text by
    // ReadRtf.
    return rtfHeaderAt(bytes) >= 0;
}

void ReadRtf(QByteArrayView rtf, QTextDocument &doc)
{
    const bool undo = doc.isUndoRedoEnabled();
    // Turning undo off also clears the steps recorded so far, so the former content cannot be
    // brought back by undo once this has run.
    doc.setUndoRedoEnabled(false);
    // A document that is already empty is not cleared again.
    if (doc.blockCount() > 1 || doc.firstBlock().length() > 1)
        doc.clear();
    {
        // The inner scope ends the Reader, and with it the edit block, before undo is restored and
        // the document is marked as unmodified.
        Reader r(rtf, doc);
        r.run();
    }
    doc.setUndoRedoEnabled(undo);
    doc.setModified(false);
}

std::unique_ptr<QTextDocument> ReadRtfDocument(QByteArrayView rtf)
{
    // Filled before it has a layout: a layout would follow every insertion.
    auto doc = std::make_unique<QTextDocument>();
    doc->setUndoRedoEnabled(false);
    // No width yet: the layout waits for the width the text is painted at
    // instead of laying it out once for nothing.
    doc->setPageSize(QSizeF(0, 0));
    // Puts the picture handler and the reference device in place before the first picture is
    // inserted.
    PrepareRtfDocument(*doc);
    ReadRtf(rtf, *doc);
    return doc;
}
