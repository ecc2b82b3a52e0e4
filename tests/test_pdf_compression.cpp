/*
 * Finds out which zlib level a stream was really packed with by comparing compressed bytes, since
 * the same input deflated with the same settings comes out the same. The first test deflates
 * made-up path text through deflateInit in several scope situations and compares it with
 * deflateInit2 at the expected level. The second lets a report write a PDF, cuts out the page's
 * content stream, inflates it and packs it again at the fast level, expecting the very bytes found
 * in the file. Both rely on the scope object being alive at the moment the stream is opened.
 */
#include "testsupport.h"

#include "platform/PdfCompression.h"
#include "platform/Report.h"

#include <QFile>
#include <QPainter>
#include <QPainterPath>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <thread>
#include <zlib.h>

// A printer or PDF report has Qt's PDF writer compress its streams at a
// fast zlib level; only on the report's thread and only while it is open.
// The expected bytes are zlib's own at an explicit level.
class TestPdfCompression : public QObject {
    Q_OBJECT
private slots:
    void levelLeftToZlibIsFastOnlyInAScope_data();
    void levelLeftToZlibIsFastOnlyInAScope();
    void printedPagesAreCompressedFast_data();
    void printedPagesAreCompressedFast();

private:
    QTemporaryDir m_dir;
};

namespace {

// The level zlib uses for Z_DEFAULT_COMPRESSION, written as a number so that the expected bytes
// can be asked for explicitly.
constexpr int zlibDefaultLevel = 6;

// What a printed page mostly is: curve segments with whole-dot
// coordinates, from a fixed sequence.
QByteArray pathText()
{
    QByteArray text;
    quint32 seed = 12345;
    const auto next = [&seed] {
        // Unsigned arithmetic wraps at 32 bits, which is well defined. The low 8 bits are dropped
        // because they repeat after few steps: the first seed becomes 3554416254, shifted
        // 13884438, and modulo 12000 gives 438.
        seed = seed * 1103515245u + 12345u;
        return (seed >> 8) % 12000;
    };
    for (int i = 0; i < 8000; ++i)
        text += QByteArray::number(next()) + ' ' + QByteArray::number(next()) + ' ' +
                QByteArray::number(next()) + ' ' + QByteArray::number(next()) + " c\n";
    return text;
}

// Takes a stream that was initialised successfully, finishes it in one call and releases it, so
// callers must not call deflateEnd themselves. An empty result means failure.
QByteArray deflated(const QByteArray &data, z_stream &stream)
{
    // The bound depends on the stream's settings, so it is asked for after initialisation; with
    // that much room a single Z_FINISH can complete.
    QByteArray out(int(deflateBound(&stream, uLong(data.size()))), '\0');
    // zlib's input pointer is not const by default, though deflate only reads through it.
    stream.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(data.data()));
    stream.avail_in = uInt(data.size());
    stream.next_out = reinterpret_cast<Bytef *>(out.data());
    stream.avail_out = uInt(out.size());
    const int result = deflate(&stream, Z_FINISH);
    out.resize(result == Z_STREAM_END ? int(stream.total_out) : 0);
    deflateEnd(&stream);
    return out;
}

// `data` deflated as Qt's PDF writer opens its streams: deflateInit.
QByteArray deflatedByInit(const QByteArray &data, int level)
{
    // Zeroing sets the allocator fields to null, which zlib requires before initialisation to use
    // its own allocator.
    z_stream stream{};
    if (deflateInit(&stream, level) != Z_OK)
        return {};
    return deflated(data, stream);
}

// `data` deflated by zlib at `level` with its other defaults given
// explicitly, through the entry point printing does not choose for.
QByteArray deflatedAt(const QByteArray &data, int level)
{
    z_stream stream{};
    // The window, memory level 8 and strategy equal what deflateInit uses, so a difference in the
    // bytes can come only from the level.
    if (deflateInit2(&stream, level, Z_DEFLATED, MAX_WBITS, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        return {};
    return deflated(data, stream);
}

// The page's content stream: the stream of the object its /Contents names.
QByteArray contentStream(const QByteArray &pdf)
{
    // The first match is taken, so this suits a document of one page. Latin-1 maps each byte to
    // one character, which lets binary data pass through the search.
    const QRegularExpression contents(QStringLiteral("/Contents (\\d+) 0 R"));
    const auto page = contents.match(QString::fromLatin1(pdf));
    if (!page.hasMatch())
        return {};
    // The leading newline keeps object 5 from being found inside "15 0 obj".
    const QByteArray head = '\n' + page.captured(1).toLatin1() + " 0 obj";
    const qsizetype object = pdf.indexOf(head);
    const qsizetype stream = pdf.indexOf("stream\n", object);
    // The length is either a plain number or a reference: in "/Length 12 0 R" the second group is
    // filled and 12 is an object number, not a size.
    const QRegularExpression length(QStringLiteral("/Length (\\d+)( 0 R)?"));
    const auto found = length.match(QString::fromLatin1(pdf.mid(object, stream - object)));
    if (object < 0 || stream < 0 || !found.hasMatch())
        return {};
    qsizetype bytes = found.captured(1).toLongLong();
    if (!found.captured(2).isEmpty()) {
        const QByteArray lengthObject = '\n' + found.captured(1).toLatin1() + " 0 obj";
        const qsizetype at = pdf.indexOf(lengthObject) + lengthObject.size();
        // Takes the first line after the object's header: from "\n3456\nendobj" it reads 3456.
        bytes = pdf.mid(at, 32).trimmed().split('\n').value(0).trimmed().toLongLong();
    }
    // Skips the 7 bytes of "stream\n" and cuts by length, because packed data may hold any bytes,
    // even ones that look like an end marker.
    return pdf.mid(stream + 7, bytes);
}

// Three hundred curved paths across the page, drawn on `r`'s painter.
void drawCurves(TBaseReport &r)
{
    QPainter &p = *r.Painter();
    p.setPen(QPen(Qt::black, 3));
    quint32 seed = 7;
    const auto next = [&seed](int range) {
        seed = seed * 1103515245u + 12345u;
        return int((seed >> 8) % quint32(range));
    };
    // 300 paths of 10 cubic segments give 3000 curve operators, the least number the printing test
    // looks for in the content stream.
    for (int i = 0; i < 300; ++i) {
        QPainterPath path(QPointF(next(4000), next(5000)));
        for (int k = 0; k < 10; ++k)
            path.cubicTo(next(4000), next(5000), next(4000), next(5000), next(4000), next(5000));
        p.drawPath(path);
    }
}

enum Situation { NoScope, InScope, InScopeLevelAsked, InnerScopeEnded, ScopeEnded, OtherThread };

} // namespace

void TestPdfCompression::levelLeftToZlibIsFastOnlyInAScope_data()
{
    QTest::addColumn<int>("situation");
    QTest::addColumn<int>("asked");
    QTest::addColumn<int>("expected");
    QTest::newRow("no scope") << int(NoScope) << Z_DEFAULT_COMPRESSION << zlibDefaultLevel;
    QTest::newRow("in a scope") << int(InScope) << Z_DEFAULT_COMPRESSION << TFastPdfCompression::Level;
    // A level named by the caller must win over the scope; 9 is neither zlib's default nor left to
    // zlib to choose.
    QTest::newRow("in a scope, a level asked") << int(InScopeLevelAsked) << 9 << 9;
    QTest::newRow("inner of two scopes ended") << int(InnerScopeEnded) << Z_DEFAULT_COMPRESSION
                                               << TFastPdfCompression::Level;
    QTest::newRow("the scope ended") << int(ScopeEnded) << Z_DEFAULT_COMPRESSION << zlibDefaultLevel;
    QTest::newRow("a scope on another thread") << int(OtherThread) << Z_DEFAULT_COMPRESSION
                                               << zlibDefaultLevel;
}

void TestPdfCompression::levelLeftToZlibIsFastOnlyInAScope()
{
    QFETCH(int, situation);
    QFETCH(int, asked);
    QFETCH(int, expected);
    const QByteArray data = pathText();
    // The levels compared must give different bytes for the case to tell.
    QVERIFY(deflatedAt(data, TFastPdfCompression::Level) != deflatedAt(data, zlibDefaultLevel));

    QByteArray got;
    switch (Situation(situation)) {
    case NoScope:
        got = deflatedByInit(data, asked);
        break;
    case InScope:
    case InScopeLevelAsked: {
        // Must outlive the call below, as the stream is opened inside it.
        TFastPdfCompression fast;
        got = deflatedByInit(data, asked);
        break;
    }
    case InnerScopeEnded: {
        // Ending the inner scope must not switch off the outer one, which a plain on/off flag
        // would do.
        TFastPdfCompression outer;
        { TFastPdfCompression inner; }
        got = deflatedByInit(data, asked);
        break;
    }
    case ScopeEnded:
        { TFastPdfCompression fast; }
        got = deflatedByInit(data, asked);
        break;
    case OtherThread: {
        TFastPdfCompression fast;
        // The scope stays open on this thread for the whole run of the other one. The join also
        // has to come before the result is read, since the lambda writes it by reference.
        std::thread other([&] { got = deflatedByInit(data, asked); });
        other.join();
        break;
    }
    }
    // Two failed compressions would both be empty and compare equal, so emptiness is ruled out
    // first.
    QVERIFY(!got.isEmpty());
    QVERIFY(got == deflatedAt(data, expected));
}

void TestPdfCompression::printedPagesAreCompressedFast_data()
{
    QTest::addColumn<bool>("onPrinter");
    QTest::newRow("pdf writer") << false;
    QTest::newRow("printer printing to a file") << true;
}

void TestPdfCompression::printedPagesAreCompressedFast()
{
    QFETCH(bool, onPrinter);
    const QString file = m_dir.filePath(onPrinter ? QStringLiteral("printer.pdf") : QStringLiteral("writer.pdf"));
    if (onPrinter)
        dwWritePdfOnPrinter(file, drawCurves);
    else
        dwWritePdf(file, drawCurves);
    QFile f(file);
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QByteArray packed = contentStream(f.readAll());
    const QByteArray content = dwInflated(packed);
    // Shows that the right stream was cut out and inflated before its level is judged; on failure
    // its first 200 bytes are printed.
    QVERIFY2(content.count(" c\n") >= 3000, content.left(200).constData());
    QVERIFY(packed == deflatedAt(content, TFastPdfCompression::Level));
    // Once the report is gone, compression is zlib's default again.
    const QByteArray data = pathText();
    QVERIFY(deflatedByInit(data, Z_DEFAULT_COMPRESSION) == deflatedAt(data, zlibDefaultLevel));
}

QTEST_MAIN(TestPdfCompression)
#include "test_pdf_compression.moc"
