/*
 * Turns a QTextDocument into RTF bytes in two passes. The first walks all blocks and fragments to
 * fill the font and colour tables; the second writes the body, turning formats into indexes of
 * those tables, and the header is then built from the tables and put in front. Both passes get
 * their indexes from the same lookup code, so a number in the body matches its place in the
 * header. Character properties are written only when they differ from the last ones written, and
 * the text escapes depend on the font that is current at that moment.
 */
#include "platform/RtfWriter.h"

#include "platform/Cp1252.h"
#include "platform/Dib.h"
#include "platform/RtfDocument.h"

#include <QBuffer>
#include <QColor>
#include <QStringDecoder>
#include <QStringEncoder>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextDocumentFragment>
#include <QTextFragment>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace {

// Character formatting reduced to what RTF can say, so that two formats with the same output
// compare equal. Sizes are in half points (20 is 10 pt), and 0 in fg or bg means no colour of its
// own.
struct RunProps {
    int font = 0;
    int halfPoints = 20;
    bool bold = false, italic = false, underline = false, strike = false;
    int fg = 0, bg = 0;
    bool operator==(const RunProps &) const = default;
};

struct FontCharset {
    int charset;  // \fcharset
    int codePage; // 0: Windows-1252
};

// Serves a single run(): the tables and m_last are filled as it goes and are not reset.
class Writer {
public:
    Writer(const QTextDocument &doc, const TRtfWriteOptions &opt) : m_doc(doc), m_opt(opt) {}
    QByteArray run();

private:
    int fontIndex(const QString &family);
    int colorIndex(const QBrush &brush, bool set);
    RunProps props(const QTextCharFormat &f);
    void collect();
    void writeProps(const RunProps &p);
    void writeBlockFormat(const QTextBlockFormat &f);
    void writeText(QStringView text);
    void writePicture(const TRtfPicture &pic);
    void word(const char *w) { m_out.append(w); }
    void word(const char *w, long long v)
    {
        m_out.append(w);
        m_out.append(QByteArray::number(v));
    }

    const QTextDocument &m_doc;
    TRtfWriteOptions m_opt;
    QStringList m_fonts;
    // Grows in step with m_fonts: entry i describes font i.
    std::vector<FontCharset> m_charsets; // of each font
    // Entry i is written as colour i + 1, since 0 stands for the automatic colour.
    std::vector<QRgb> m_colors;
    QByteArray m_out;
    // Besides suppressing repeats, this tells writeText which font its characters will be read
    // under.
    RunProps m_last;
    bool m_haveLast = false;
};

// The list of families wins over the older single-family property, and the document's font is used
// when neither gives a name.
QString familyOf(const QTextCharFormat &f, const QFont &fallback)
{
    const QStringList fams = f.fontFamilies().toStringList();
    if (!fams.isEmpty() && !fams.first().isEmpty())
        return fams.first();
    const QString family = f.property(QTextFormat::FontFamily).toString();
    if (!family.isEmpty())
        return family;
    // A font without a name would read back as the default font.
    return fallback.family().isEmpty() ? QStringLiteral("Arial") : fallback.family();
}

// The name as the font table can hold it, so that it reads back the same.
QString tableName(const QString &family)
{
    QString clean = family;
    clean.removeIf([](QChar c) {
        return c.unicode() < 0x20 || c.unicode() == 0x7F || c == u'\\' || c == u'{' || c == u'}' || c == u';';
    });
    // Real face names are short; a longer one is cut to what every reader
    // keeps (ours keeps 256 bytes, two a character in the widest code pages).
    constexpr qsizetype kMaxNameChars = 127;
    if (clean.size() > kMaxNameChars) {
        clean.truncate(kMaxNameChars);
        // The cut may fall inside a surrogate pair; a lone first half is no character, so it goes
        // too.
        if (clean.back().isHighSurrogate())
            clean.chop(1);
    }
    // Trimming comes after the cut, which can leave a space at the end.
    clean = clean.trimmed();
    return clean.isEmpty() ? QStringLiteral("Arial") : clean;
}

// The character set a font name is written in: Windows-1252 when it
// holds it, else the first Windows code page that holds the whole name.
FontCharset charsetFor(const QString &name)
{
    if (std::all_of(name.begin(), name.end(), [](QChar c) { return Cp1252Byte(c.unicode()) >= 0; }))
        return {0, 0};
    static const FontCharset others[] = {{238, 1250}, {204, 1251}, {161, 1253}, {162, 1254}, {186, 1257},
                                         {177, 1255}, {178, 1256}, {222, 874},  {128, 932},  {134, 936},
                                         {129, 949},  {136, 950}};
    for (const FontCharset &c : others) {
        // Converters put a stand-in for what they cannot encode: the name
        // must come back whole.
        const QByteArray codec = "windows-" + QByteArray::number(c.codePage);
        QStringEncoder encoder(codec.constData());
        QStringDecoder decoder(codec.constData());
        if (encoder.isValid() && decoder.isValid() && QString(decoder.decode(QByteArray(encoder.encode(name)))) == name)
            return c;
    }
    return {0, 0};
}

// A font table name in 7 bits: its code page's bytes as \'hh, and the
// characters that code page lacks as \uN.
QByteArray encodedName(const QString &name, const FontCharset &charset)
{
    static const char hex[] = "0123456789abcdef";
    QByteArray out;
    // Backslash and braces would start control words and groups, and a
    // semicolon would end the name: they go as \'hh like 8-bit bytes.
    auto plain = [](uchar b) { return b >= 0x20 && b < 0x80 && !std::strchr("\\{};", b); };
    auto byteEscape = [&](uchar b) {
        const char esc[4] = {'\\', '\'', hex[b >> 4], hex[b & 15]};
        out.append(esc, 4);
    };
    if (charset.codePage) {
        QStringEncoder encoder(("windows-" + QByteArray::number(charset.codePage)).constData());
        for (char b : QByteArray(encoder.encode(name))) {
            if (plain(uchar(b)))
                out.append(b);
            else
                byteEscape(uchar(b));
        }
        return out;
    }
    for (QChar c : name) {
        const int b = Cp1252Byte(c.unicode());
        if (b >= 0 && plain(uchar(b)))
            out.append(char(b));
        else if (b >= 0x20)
            byteEscape(uchar(b));
        else
            out += "\\u" + QByteArray::number(qint16(c.unicode())) + "?";
    }
    return out;
}

// Looks up the cleaned name, so families that differ only in characters the table cannot hold
// share one entry. An unknown name is added at the end, which leaves the indexes already handed
// out valid.
int Writer::fontIndex(const QString &rawFamily)
{
    const QString family = tableName(rawFamily);
    int i = int(m_fonts.indexOf(family));
    if (i < 0) {
        m_fonts << family;
        m_charsets.push_back(charsetFor(family));
        i = int(m_fonts.size()) - 1;
    }
    return i;
}

int Writer::colorIndex(const QBrush &brush, bool set)
{
    if (!set || brush.style() == Qt::NoBrush)
        return 0;
    // The alpha byte is masked off because the colour table holds only red, green and blue.
    const QRgb c = brush.color().rgb() & 0xFFFFFF;
    for (size_t i = 0; i < m_colors.size(); ++i)
        if (m_colors[i] == c)
            return int(i) + 1;
    m_colors.push_back(c);
    return int(m_colors.size());
}

// Adds fonts and colours to the tables as a side effect, which is how collect() fills them.
RunProps Writer::props(const QTextCharFormat &f)
{
    const QFont def = m_doc.defaultFont();
    RunProps p;
    p.font = fontIndex(familyOf(f, def));
    // A font sized in pixels reports a point size of -1; 10 pt is then the base.
    double pt = def.pointSizeF() > 0 ? def.pointSizeF() : 10;
    if (f.hasProperty(QTextFormat::FontPointSize))
        pt = f.fontPointSize();
    else if (f.hasProperty(QTextFormat::FontPixelSize))
        pt = f.intProperty(QTextFormat::FontPixelSize) * 72.0 / RtfReferencePPI;
    // Rounds to the nearest half point, so 10.5 pt gives 21, and keeps the result between 1 and
    // 1638 pt.
    p.halfPoints = std::clamp(int(std::lround(pt * 2)), 2, 3276);
    p.bold = f.hasProperty(QTextFormat::FontWeight) ? f.fontWeight() >= QFont::DemiBold
                                                    : def.bold();
    p.italic = f.fontItalic();
    p.underline = f.fontUnderline();
    p.strike = f.fontStrikeOut();
    p.fg = colorIndex(f.foreground(), f.hasProperty(QTextFormat::ForegroundBrush));
    p.bg = colorIndex(f.background(), f.hasProperty(QTextFormat::BackgroundBrush));
    return p;
}

// Visits the same formats in the same order as run(), so the body pass finds its entries already
// in place.
void Writer::collect()
{
    // The font of the document comes first so that \deff0 names it.
    fontIndex(m_doc.defaultFont().family());
    for (QTextBlock b = m_doc.begin(); b.isValid(); b = b.next()) {
        if (b.begin().atEnd())
            props(b.charFormat()); // written only for an empty line
        for (auto it = b.begin(); !it.atEnd(); ++it)
            props(it.fragment().charFormat());
    }
}

void Writer::writeProps(const RunProps &p)
{
    if (m_haveLast && p == m_last)
        return;
    // \plain switches off what the previous run had on, so only the properties that are set need
    // writing.
    word("\\plain");
    word("\\f", p.font);
    word("\\fs", p.halfPoints);
    if (p.bold) word("\\b");
    if (p.italic) word("\\i");
    if (p.underline) word("\\ul");
    if (p.strike) word("\\strike");
    if (p.fg) word("\\cf", p.fg);
    if (p.bg) word("\\highlight", p.bg);
    m_out.append(' ');
    m_last = p;
    m_haveLast = true;
}

void Writer::writeBlockFormat(const QTextBlockFormat &f)
{
    word("\\pard");
    const Qt::Alignment a = f.alignment() & Qt::AlignHorizontal_Mask;
    if (a & Qt::AlignHCenter) word("\\qc");
    else if (a & Qt::AlignJustify) word("\\qj");
    else if (a & Qt::AlignRight) word("\\qr");
    // Lengths that round to 0 twips are left out, as \pard has already reset them.
    auto tw = [](double px) { return std::lround(ReferenceToTwips(px)); };
    if (long v = tw(f.leftMargin())) word("\\li", v);
    if (long v = tw(f.rightMargin())) word("\\ri", v);
    if (long v = tw(f.textIndent())) word("\\fi", v);
    if (long v = tw(f.topMargin())) word("\\sb", v);
    if (long v = tw(f.bottomMargin())) word("\\sa", v);
    switch (f.lineHeightType()) {
    case QTextBlockFormat::ProportionalHeight:
        if (std::lround(f.lineHeight()) != 100 && f.lineHeight() > 0) {
            // With \slmult1 the value counts in 240ths of a single line: 150 percent gives 360.
            word("\\sl", std::lround(f.lineHeight() * 240 / 100));
            word("\\slmult1");
        }
        break;
    case QTextBlockFormat::FixedHeight:
        // The sign carries the meaning: a negative \sl is an exact height, a positive one a
        // minimum.
        word("\\sl", -tw(f.lineHeight()));
        word("\\slmult0");
        break;
    case QTextBlockFormat::MinimumHeight:
        word("\\sl", tw(f.lineHeight()));
        word("\\slmult0");
        break;
    default:
        break;
    }
    // Text follows directly when writeProps has nothing to write; without the space, \li720 before
    // a "5" would read as \li7205.
    m_out.append(' ');
}

// Needs writeProps to have run first, since m_last.font decides how characters beyond ASCII are
// escaped.
void Writer::writeText(QStringView text)
{
    for (QChar qc : text) {
        const char16_t c = qc.unicode();
        switch (c) {
        case u'\\': m_out.append("\\\\"); continue;
        case u'{': m_out.append("\\{"); continue;
        case u'}': m_out.append("\\}"); continue;
        case u'\t': m_out.append("\\tab "); continue;
        case u'\u2028': m_out.append("\\line "); continue;
        case u'\u00A0': m_out.append("\\~"); continue;
        case u'\u00AD': m_out.append("\\-"); continue;
        case u'\u2011': m_out.append("\\_"); continue;
        // These have no place in the text; other control characters without a case above also end
        // up writing nothing.
        case u'\r': case u'\n': case 0: continue;
        default: break;
        }
        if (c >= 0x20 && c < 0x7F) {
            m_out.append(char(c));
            continue;
        }
        // Under a font of another character set readers take \'hh in
        // that set: such text goes as \uN only.
        const bool ansiFont = m_charsets.empty() || m_charsets[size_t(m_last.font)].charset == 0;
        const int b = ansiFont ? Cp1252Byte(c) : -1;
        if (b >= 0x80) {
            static const char hex[] = "0123456789abcdef";
            const char esc[4] = {'\\', '\'', hex[b >> 4], hex[b & 15]};
            m_out.append(esc, 4);
        } else if (c >= 0x20) {
            word("\\u", qint16(c));
            m_out.append('?');
        }
    }
}

void Writer::writePicture(const TRtfPicture &pic)
{
    QByteArray data;
    m_out.append("{\\pict");
    const QSize goal = QSize(pic.GoalWidth, pic.GoalHeight);
    QSize twips = goal;
    if (goal.width() <= 0 || goal.height() <= 0) {
        TRtfPicture unscaled = pic;
        // The scale factors are written separately below; a size that already included them would
        // be scaled twice.
        unscaled.ScaleX = unscaled.ScaleY = 100;
        twips = unscaled.SizeTwips();
    }
    if (pic.Kind == TRtfPictureKind::Bitmap) {
        if (m_opt.Pictures == TRtfPictureOutput::Png) {
            QBuffer buf(&data);
            buf.open(QIODevice::WriteOnly);
            pic.Image.save(&buf, "PNG");
            word("\\pngblip");
        } else {
            data = EncodePackedDib(pic.Image, TDibAlpha::Keep);
            word("\\dibitmap0");
        }
        word("\\picw", pic.Image.width());
        word("\\pich", pic.Image.height());
    } else {
        data = pic.Bytes;
        word(pic.Kind == TRtfPictureKind::EnhancedMetafile ? "\\emfblip" : "\\wmetafile8");
        // Metafile sizes are in hundredths of a millimetre: 1440 twips, one inch, give 2540.
        word("\\picw", std::lround(twips.width() * 2540.0 / 1440.0));
        word("\\pich", std::lround(twips.height() * 2540.0 / 1440.0));
    }
    word("\\picwgoal", twips.width());
    word("\\pichgoal", twips.height());
    if (pic.ScaleX != 100) word("\\picscalex", pic.ScaleX);
    if (pic.ScaleY != 100) word("\\picscaley", pic.ScaleY);
    // The line break also ends the last control word; hex digits straight after \pichgoal would be
    // read as part of its number.
    m_out.append("\r\n");
    static const char hex[] = "0123456789abcdef";
    QByteArray line;
    for (qsizetype i = 0; i < data.size(); ++i) {
        const auto b = uchar(data[i]);
        line.append(hex[b >> 4]);
        line.append(hex[b & 15]);
        // 128 digits are 64 bytes, so a line never splits a byte.
        if (line.size() >= 128) {
            m_out.append(line);
            m_out.append("\r\n");
            line.clear();
        }
    }
    m_out.append(line);
    m_out.append("}");
}

QByteArray Writer::run()
{
    collect();
    QByteArray body;
    m_out.clear();
    for (QTextBlock b = m_doc.begin(); b.isValid(); b = b.next()) {
        writeBlockFormat(b.blockFormat());
        bool any = false;
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            const QTextFragment frag = it.fragment();
            const QTextCharFormat f = frag.charFormat();
            writeProps(props(f));
            const QString text = frag.text();
            if (TRtfPicture::IsPicture(f)) {
                const TRtfPicture pic = TRtfPicture::FromFormat(f);
                // Neighbouring pictures of equal format can share one fragment, so each object
                // character writes the picture again.
                for (QChar c : text) {
                    if (c == QChar::ObjectReplacementCharacter && pic.IsValid())
                        writePicture(pic);
                    else if (c != QChar::ObjectReplacementCharacter)
                        writeText(QStringView(&c, 1));
                }
            } else {
                QString t = text;
                // Objects other than pictures have no form here, and only their placeholder is
                // dropped.
                t.remove(QChar::ObjectReplacementCharacter);
                writeText(t);
            }
            any = true;
        }
        if (!any)
            writeProps(props(b.charFormat())); // the height of an empty line
        m_out.append("\\par\r\n");
    }
    // Leaves the finished body aside while the header is built from the tables.
    body.swap(m_out);

    QByteArray head = "{\\rtf1\\ansi\\ansicpg1252\\deff0\\deflang1033{\\fonttbl";
    for (int i = 0; i < m_fonts.size(); ++i) {
        head += "{\\f" + QByteArray::number(i) + "\\fnil\\fcharset" + QByteArray::number(m_charsets[size_t(i)].charset) + " ";
        head += encodedName(m_fonts[i], m_charsets[size_t(i)]) + ";}";
    }
    head += "}\r\n";
    if (!m_colors.empty()) {
        // The empty first entry is colour 0, the automatic one.
        head += "{\\colortbl ;";
        for (QRgb c : m_colors)
            head += "\\red" + QByteArray::number(qRed(c)) + "\\green" +
                    QByteArray::number(qGreen(c)) + "\\blue" + QByteArray::number(qBlue(c)) + ";";
        head += "}\r\n";
    }
    head += "\\viewkind4\\uc1";
    return head + body + "}\r\n";
}

} // namespace

QByteArray WriteRtf(const QTextDocument &doc, const TRtfWriteOptions &options)
{
    Writer w(doc, options);
    return w.run();
}

// Pastes the selection into a fresh document, whose default font then becomes font 0.
QByteArray WriteRtf(const QTextDocumentFragment &fragment, const TRtfWriteOptions &options)
{
    auto doc = NewRtfDocument();
    QTextCursor c(doc.get());
    c.insertFragment(fragment);
    return WriteRtf(*doc, options);
}
