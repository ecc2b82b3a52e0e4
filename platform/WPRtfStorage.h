#pragma once

// One rich-text document: the text of a day cell or of a rich-text label.
//
// The document is kept as the RTF bytes it was read from (or last written
// as), so a cell that nobody edited is saved byte for byte. The parsed
// QTextDocument is made on first use and shared by every copy of the same
// bytes: copying a document into the painter and painting it again costs
// no parsing and, at an unchanged width, no layout.
//
// Streaming: TWPRtfStorage is a component (a QObject whose class name is
// "TWPRtfStorage") without published properties. Its one stored value is
// the defined property "RtfText.Data", a binary value holding RtfBytes();
// it is written only when !IsEmpty(), and reading it calls SetRtfBytes().
// A record without it leaves the document as it was.

#include <QByteArray>
#include <QObject>
#include <memory>

class QTextDocument;

// The content object of a storage ("RtfText"): a value, cheap to copy.
class TWPRTFTextIo {
public:
    TWPRTFTextIo() = default;
    explicit TWPRTFTextIo(const QByteArray &rtf) { SetData(rtf); }

    // The RTF bytes; empty for an empty document.
    QByteArray Data() const { return m_bytes; }
    void SetData(const QByteArray &rtf);
    // Takes the document's text, writing it as RTF (nothing when empty).
    void SetDocument(const QTextDocument &doc);
    void Clear();

    // No character and no picture (no bytes, or bytes that hold none).
    bool IsEmpty() const;

    // The parsed document, shared by all copies of these bytes. Read and
    // lay it out, but never edit it: edit a CloneDocument() instead.
    QTextDocument *SharedDocument() const;
    // The same, keeping the parse alive for as long as the pointer lives.
    std::shared_ptr<QTextDocument> SharedDocumentPtr() const;
    std::unique_ptr<QTextDocument> CloneDocument() const;
    // The document's characters, paragraphs separated by "\n".
    QString PlainText() const;

    // Same bytes (not merely the same text).
    friend bool operator==(const TWPRTFTextIo &a, const TWPRTFTextIo &b)
    {
        return a.m_bytes == b.m_bytes;
    }

private:
    struct Parsed;
    QByteArray m_bytes;
    mutable std::shared_ptr<Parsed> m_parsed;
};

class TWPRtfStorage : public QObject {
    Q_OBJECT
public:
    explicit TWPRtfStorage(QObject *owner = nullptr);
    ~TWPRtfStorage() override;

    // The content object, live: "RtfText" of the stream.
    TWPRTFTextIo &RtfText() { return m_text; }
    const TWPRTFTextIo &RtfText() const { return m_text; }
    void SetRtfText(const TWPRTFTextIo &text);

    QByteArray RtfBytes() const { return m_text.Data(); }
    void SetRtfBytes(const QByteArray &rtf);
    bool IsEmpty() const { return m_text.IsEmpty(); }
    void Clear();
    // Copies the other storage's document (sharing its parsed form).
    void Assign(const TWPRtfStorage &other);

signals:
    void Changed();

private:
    TWPRTFTextIo m_text;
};
