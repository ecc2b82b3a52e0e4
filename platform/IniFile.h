#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <cstdint>
#include "platform/FileError.h"

// A small INI-file layer that keeps the file's lines as they stand.
//
// Sections and keys are matched without regard to letter case; keys and
// values are read raw, with blanks and tabs trimmed around them and one
// pair of matching quotes (" or ') stripped from the value. A ';' starts a
// comment only as the first non-blank character of a line; elsewhere it is
// part of the value, as are '=', '\' and ','. New keys are appended at the
// end of their section, new sections at the end of the file. Every other
// line (comments, blank lines, unknown text, the order of keys) is kept.
//
// Files are read as UTF-8 when they are valid UTF-8, else as Windows-1252,
// and written as Windows-1252 whenever that reads back unchanged, else as
// UTF-8. Lines end with CR LF when written; CR, LF and CR LF are read.

// A write that could not reach the file. what() names the file.
class EIniFileError : public EFileError
{
public:
    using EFileError::EFileError;
};

// The text of an INI file in memory.
class TIniDocument
{
public:
    TIniDocument() = default;
    static TIniDocument FromBytes(QByteArrayView bytes);
    static TIniDocument FromText(const QString &text);
    QByteArray ToBytes() const;
    QStringList Lines() const { return m_lines; }

    // Value of key in section, or def when the section or key is missing.
    QString ReadString(const QString &section, const QString &key, const QString &def) const;
    bool ValueExists(const QString &section, const QString &key) const;
    bool SectionExists(const QString &section) const;
    // Section names in file order (each name once, as first spelled).
    QStringList ReadSections() const;
    // Key names of a section in file order.
    QStringList ReadSection(const QString &section) const;
    // Every "key=value" line of a section in file order, split at the first
    // '='; values read as ReadString reads them.
    QList<QPair<QString, QString>> ReadSectionValues(const QString &section) const;

    // Replaces the value of an existing key (its line keeps its place and
    // the key's spelling) or appends the key to its section. Returns false
    // (changing nothing) for a value that holds a line break or NUL, and for
    // a section or key name that is empty or would not read back (a ']' in
    // a section name, an '=' in a key, a key starting with '[' or ';').
    bool WriteString(const QString &section, const QString &key, const QString &value);
    // Removes every section of that name with all its lines.
    void EraseSection(const QString &section);
    void DeleteKey(const QString &section, const QString &key);

private:
    enum class LineKind : uint8_t { Other, Comment, Section, Key };
    // One line as read: its kind and where its section or key name stands
    // in the line.
    struct TLine {
        LineKind Kind = LineKind::Other;
        int NameFrom = 0;
        int NameLength = 0;
    };
    static TLine classify(const QString &raw);
    QStringView nameOf(qsizetype line) const;
    // The value of a key line, trimmed and unquoted.
    QString valueOf(qsizetype keyLine) const;

    // The first header of a section, or -1.
    qsizetype findSection(const QString &section) const;
    // One past the last line of the section whose header is at `header`.
    qsizetype sectionEnd(qsizetype header) const;
    // The line of a key inside a section, or -1.
    qsizetype findKey(const QString &section, const QString &key) const;
    void setLine(qsizetype i, const QString &raw);
    void insertLine(qsizetype i, const QString &raw);
    // Rebuilds the section index from the classified lines.
    void reindex();

    // The text's lines as they stand, each classified once when read or
    // changed; the index finds a section without looking at every line.
    QStringList m_lines;
    QList<TLine> m_parsed;
    QList<qsizetype> m_headers;               // every header line, ascending
    QHash<QString, qsizetype> m_firstHeader;  // case-folded name -> first header
    QStringList m_sectionNames;               // as first spelled, in file order
};

// An INI file on disk. Every read looks at the file as it is now (the file
// is read and indexed again only when it changed on disk); every write
// reads the file, changes it and replaces it whole and safely through
// WriteFileAtomically, or throws EIniFileError naming the file. A missing
// or unreadable file reads as empty; the first write creates it. A file
// beyond MaxFileBytes() (WholeFile.h) is not the program's and is neither
// read nor replaced.
class TIniFile
{
public:
    explicit TIniFile(const QString &fileName);
    QString FileName() const { return m_fileName; }

    QString ReadString(const QString &section, const QString &key, const QString &def) const;
    // Decimal with an optional sign, or '$' and up to eight hex digits
    // (taken as a 32-bit pattern); anything else gives def.
    int ReadInteger(const QString &section, const QString &key, int def) const;
    // An integer other than 0 is true; a value that is no integer gives def.
    bool ReadBool(const QString &section, const QString &key, bool def) const;
    bool ValueExists(const QString &section, const QString &key) const;
    bool SectionExists(const QString &section) const;
    QStringList ReadSections() const;
    QStringList ReadSection(const QString &section) const;
    QList<QPair<QString, QString>> ReadSectionValues(const QString &section) const;

    void WriteString(const QString &section, const QString &key, const QString &value);
    void WriteInteger(const QString &section, const QString &key, int value);
    // Written as 1 or 0.
    void WriteBool(const QString &section, const QString &key, bool value);
    void EraseSection(const QString &section);
    void DeleteKey(const QString &section, const QString &key);

    TIniDocument Load() const;
    // Replaces the file with doc, or throws EIniFileError.
    void Save(const TIniDocument &doc) const;

private:
    QString m_fileName;
    // The document last read and what the file looked like then.
    struct TCache {
        QByteArray Identity;
        TIniDocument Doc;
    };
    mutable TCache m_cache;
};

// The integer rule of ReadInteger on a raw text; false when it is none.
bool IniTextToInt(const QString &text, int &value);
