/*
 * Keeps one rich text as RTF bytes, with a lazily built QTextDocument in a shared holder, and
 * wraps it in a QObject that announces changes. Setters replace the holder instead of refilling
 * it, so copies that still have the old bytes keep their old parse. Readers reach the document
 * through SharedDocument(), which parses when the holder has none yet.
 */
#include "platform/WPRtfStorage.h"

#include "platform/RtfDocument.h"
#include "platform/RtfReader.h"
#include "platform/RtfWriter.h"

#include <QTextDocument>

struct TWPRTFTextIo::Parsed {
    std::unique_ptr<QTextDocument> doc;
};

void TWPRTFTextIo::SetData(const QByteArray &rtf)
{
    if (m_parsed && rtf == m_bytes)
        return;
    m_bytes = rtf;
    // Made now, filled on first use: copies taken before then share it.
    m_parsed = std::make_shared<Parsed>();
}

void TWPRTFTextIo::SetDocument(const QTextDocument &doc)
{
    if (IsRtfDocumentEmpty(doc)) {
        Clear();
        return;
    }
    m_bytes = WriteRtf(doc);
    m_parsed = std::make_shared<Parsed>();
}

void TWPRTFTextIo::Clear()
{
    m_bytes.clear();
    m_parsed.reset();
}

QTextDocument *TWPRTFTextIo::SharedDocument() const
{
    // There is no holder after default construction or Clear(); the one made here is shared only
    // with copies taken later.
    if (!m_parsed)
        m_parsed = std::make_shared<Parsed>();
    if (!m_parsed->doc)
        m_parsed->doc = ReadRtfDocument(m_bytes);
    return m_parsed->doc.get();
}

std::shared_ptr<QTextDocument> TWPRTFTextIo::SharedDocumentPtr() const
{
    QTextDocument *doc = SharedDocument();
    // The aliasing constructor points at the document but owns the holder. SharedDocument() has to
    // run first, since it creates both.
    return std::shared_ptr<QTextDocument>(m_parsed, doc);
}

bool TWPRTFTextIo::IsEmpty() const
{
    return m_bytes.isEmpty() || IsRtfDocumentEmpty(*SharedDocument());
}

std::unique_ptr<QTextDocument> TWPRTFTextIo::CloneDocument() const
{
    return CloneRtfDocument(*SharedDocument());
}

QString TWPRTFTextIo::PlainText() const
{
    if (m_bytes.isEmpty())
        return {};
    return SharedDocument()->toPlainText();
}

TWPRtfStorage::TWPRtfStorage(QObject *owner) : QObject(owner) {}

TWPRtfStorage::~TWPRtfStorage() = default;

void TWPRtfStorage::SetRtfText(const TWPRTFTextIo &text)
{
    m_text = text;
    emit Changed();
}

void TWPRtfStorage::SetRtfBytes(const QByteArray &rtf)
{
    m_text.SetData(rtf);
    emit Changed();
}

void TWPRtfStorage::Clear()
{
    m_text.Clear();
    emit Changed();
}

void TWPRtfStorage::Assign(const TWPRtfStorage &other)
{
    // Assigning a storage to itself emits no Changed() either.
    if (&other == this)
        return;
    m_text = other.m_text;
    emit Changed();
}
