#pragma once

#include <QApplication>
#include <QImage>
#include <QPageLayout>
#include <QPageSize>
#include <QPaintDevice>
#include <QPainter>
#include <QProcessEnvironment>
#include <QRegion>
#include <QTemporaryDir>
#include <QTest>

#include "platform/MessageBox.h"
#include "platform/ScreenInfo.h"
#include "platform/TCanvas.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <sys/resource.h>
#include <vector>

class TBaseReport;

// Every test runs headless at 96 pixels per inch unless it pins another.
#define DW_TEST_MAIN(TestClass)                                                 \
    int main(int argc, char **argv)                                             \
    {                                                                           \
        dwPrepareTestEnvironment();                                             \
        QApplication app(argc, argv);                                           \
        SetScreenPixelsPerInch(96);                                             \
        TestClass tc;                                                           \
        return QTest::qExec(&tc, argc, argv);                                   \
    }

void dwPrepareTestEnvironment();
// Folder of the committed test fixtures.
QString dwTestData(const QString &name);

// A picture of `size` that is neither white nor one colour, no two
// neighbouring pixels alike: a page to paint objects on when what shows
// through their transparent parts, and how their edges blend into it,
// must be told apart.
QImage dwPatternedImage(QSize size, QImage::Format format);
// A page object painted as the page paints it, at (pad, pad) of a
// patterned page its size and `pad` larger on every side; through `clip`
// when one is given, as a repaint of changed areas paints.
template <class Object>
QImage dwPaintedOnPattern(Object &object, int pad, QImage::Format format = QImage::Format_RGB32,
                          const QRegion &clip = {})
{
    QImage img = dwPatternedImage({object.Width() + 2 * pad, object.Height() + 2 * pad}, format);
    QPainter p(&img);
    if (!clip.isEmpty())
        p.setClipRegion(clip);
    TCanvas c(&p);
    object.PaintToCanvas(c, pad, pad);
    return img;
}
// The same object's drawing, `draw` called with a canvas at (pad, pad):
// what the object shows when drawn straight onto the page.
template <class Object, class Draw>
QImage dwDrawnOnPattern(Object &object, int pad, QImage::Format format, Draw &&draw, const QRegion &clip = {})
{
    QImage img = dwPatternedImage({object.Width() + 2 * pad, object.Height() + 2 * pad}, format);
    QPainter p(&img);
    if (!clip.isEmpty())
        p.setClipRegion(clip);
    p.translate(pad, pad);
    TCanvas c(&p);
    draw(c);
    return img;
}

// Whether pdftoppm is there to turn PDF pages into pictures.
bool dwCanRasterisePdf();
// The first page of a PDF file rasterised by pdftoppm at 96 dpi: paper at
// the screen's scale, to lay beside a rendering at 100 %. The picture is
// kept beside the file as <name>-pdf.png (for "<name>.pdf"); a null image
// when pdftoppm is missing or fails.
QImage dwPdfPicture(const QString &pdfFile);
// What `print` draws on a PDF page of `paper` at 600 dpi without margins,
// as dwPdfPicture gives it. With DW_RENDER_DIR set, <name>.pdf and
// <name>-pdf.png are kept there.
QImage dwPrintedThroughPdf(const QString &name, const std::function<void(TBaseReport &)> &print,
                           QPageSize::PageSizeId paper = QPageSize::Letter,
                           QPageLayout::Orientation orientation = QPageLayout::Portrait);
// The same through a PDF printer whose Letter paper has `marginInches` on
// every side that it cannot print: the report knows them as its waste.
QImage dwPrintedThroughPdfPrinter(const QString &name, double marginInches,
                                  const std::function<void(TBaseReport &)> &print);
// Writes what `print` draws on a Letter PDF printer at its high
// resolution, printing to `file`; with `marginInches`, that much of every
// side is paper the printer cannot print on.
void dwWritePdfOnPrinter(const QString &file, const std::function<void(TBaseReport &)> &print,
                         std::optional<double> marginInches = std::nullopt);
// A PDF stream's zlib data inflated; empty when it is damaged.
QByteArray dwInflated(const QByteArray &zlibData);
// Writes what `print` draws as a PDF page of `paper` at 600 dpi without
// margins.
void dwWritePdf(const QString &file, const std::function<void(TBaseReport &)> &print,
                QPageSize::PageSizeId paper = QPageSize::Letter,
                QPageLayout::Orientation orientation = QPageLayout::Portrait);
// What pdftotext reads in a PDF file, given `options` (-raw, -bbox ...);
// empty when pdftotext is missing or fails.
QString dwPdfText(const QString &pdf, const QStringList &options = {});
// Whether pdftoppm and pdftotext are both there.
bool dwPopplerInstalled();

// The smallest rectangle holding the ink of `box` (the pixels whose grey
// is below `threshold`); a null rectangle for a clean box.
QRect dwInkBounds(const QImage &img, const QRect &box, int threshold = 128);

// A regression seed of a fuzz target: fuzz/corpus/<target>/<name>.
QByteArray dwFuzzSeed(const QString &target, const QString &name);

// How much the peak of resident memory grew while `work` ran, in bytes;
// -1 when the system cannot tell, as under AddressSanitizer.
qint64 dwPeakMemoryGrowth(const std::function<void()> &work);

// While it lives, the process can map at most `extraBytes` more address
// space: a larger allocation fails (malloc gives null) instead of
// succeeding unseen. Shows that a reader refuses before it allocates.
class TAddressSpaceCap {
public:
    explicit TAddressSpaceCap(qint64 extraBytes);
    ~TAddressSpaceCap();
    TAddressSpaceCap(const TAddressSpaceCap &) = delete;
    TAddressSpaceCap &operator=(const TAddressSpaceCap &) = delete;

private:
    rlimit m_saved{};
    bool m_set = false;
};

// Drops Qt's notes that no installed font shapes a script (the seeds with
// letters of many scripts raise one for every font), passing on the rest.
void dwQuietFontFallbackNotes();

// A paint device that draws nothing and keeps what reaches it: each run of
// text with the box it covers on the device, its font's pixel size and the
// scales of its transform, and the device bounds of every filled path.
class TTextLog : public QPaintDevice {
public:
    struct Text {
        QString text;
        QRectF box;
        double pixelSize;
        double xScale, yScale;
    };
    std::vector<Text> texts;
    std::vector<QRectF> paths;

    TTextLog(int width, int height);
    ~TTextLog() override;
    QPaintEngine *paintEngine() const override;

protected:
    int metric(PaintDeviceMetric metric) const override;

private:
    class Engine;
    int m_width, m_height;
    std::unique_ptr<Engine> m_engine;
};

// Runs this test program again as a child that runs only the test function
// `function`, with `env` added to its environment and DW_TEST_CHILD set.
// With fileSizeLimit >= 0 no file of the child can grow beyond that many
// bytes (RLIMIT_FSIZE, with SIGXFSZ ignored so that the write fails with
// EFBIG instead of ending the child): a full disk that holds for every
// user, the super-user too.
struct TChildRun {
    bool Finished = false;
    int ExitCode = -1;
    QByteArray Output;  // standard output
};
TChildRun dwRunTestChild(const QString &function, const QProcessEnvironment &env,
                         qint64 fileSizeLimit = -1);
// True in a child started by dwRunTestChild.
bool dwIsTestChild();

// Runs `work` in a child forked from this process that, when this process
// is the super-user, first becomes the unprivileged user "nobody": file
// permissions then bind it as they bind every user, and a test of them
// runs as root too. The child reaches only what "nobody" may, so `work`
// makes its own files (the test's temporary folders are closed to other
// users). `work` returns an empty text when all went as it should, else
// what went wrong; so does this function, with the child's failures to
// drop its rights, to run or to end added.
QString dwRunUnprivileged(const std::function<QString()> &work);

// A program folder of the test's own (DW.ini and the program's other files
// go there) with message boxes going to `messages`, for the lifetime of
// the object.
class TTestProgramFolder {
public:
    explicit TTestProgramFolder(IMessageService *messages);
    ~TTestProgramFolder();
    TTestProgramFolder(const TTestProgramFolder &) = delete;
    TTestProgramFolder &operator=(const TTestProgramFolder &) = delete;
    QString path() const { return m_dir.path(); }
    QString filePath(const QString &name) const { return m_dir.filePath(name); }

private:
    QTemporaryDir m_dir;
};

// A program laid out as installed, for the lifetime of the object: the
// program folder <root>/usr/bin, its shipped data in
// <root>/usr/share/datewright, and a home of its own (HOME, XDG_DATA_HOME)
// whose per-user data folder is userDataDir().
class TInstalledLayout {
public:
    TInstalledLayout();
    ~TInstalledLayout();
    TInstalledLayout(const TInstalledLayout &) = delete;
    TInstalledLayout &operator=(const TInstalledLayout &) = delete;
    QString programDir() const { return m_root.filePath(QStringLiteral("usr/bin")); }
    QString shippedDir() const { return m_root.filePath(QStringLiteral("usr/share/datewright")); }
    QString homeDir() const { return m_root.filePath(QStringLiteral("home")); }
    // Where the user's own files go: XDG_DATA_HOME/<application name>.
    QString userDataDir() const;

private:
    QTemporaryDir m_root;
    QByteArray m_home, m_dataHome;
};
