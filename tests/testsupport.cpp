#include "testsupport.h"

#include "platform/AppDir.h"
#include "platform/Report.h"

#include <QDir>
#include <QFile>
#include <QPaintEngine>
#include <QPainter>
#include <QPainterPath>
#include <QPdfWriter>
#include <QPrinter>
#include <QProcess>
#include <QStandardPaths>
#include <QTextItem>
#include <QtEndian>

#include <cmath>
#include <csignal>
#include <cstdio>
#include <grp.h>
#include <pwd.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

// Has to run before the QApplication is constructed, because Qt picks its platform plugin there. A
// platform already named in the environment wins, so a test can still be watched on a real screen.
void dwPrepareTestEnvironment()
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
}

QString dwTestData(const QString &name)
{
    return QDir(QStringLiteral(DW_TEST_DATA)).filePath(name);
}

namespace {
QString pdftoppm()
{
    return QStandardPaths::findExecutable(QStringLiteral("pdftoppm"));
}
}  // namespace

bool dwCanRasterisePdf()
{
    return !pdftoppm().isEmpty();
}

QImage dwPatternedImage(QSize size, QImage::Format format)
{
    QImage img(size, format);
    // The remainder is taken before the offset is added, so red stays within 40 to 239 and can
    // never reach white's 255. At x = 30, 210 % 200 leaves 10 and red is 50.
    for (int y = 0; y < size.height(); ++y)
        for (int x = 0; x < size.width(); ++x)
            img.setPixel(x, y, qRgb(40 + x * 7 % 200, 90 + y * 5 % 160, 30 + (x + y) * 3 % 220));
    return img;
}

QImage dwPdfPicture(const QString &pdfFile)
{
    if (!dwCanRasterisePdf())
        return {};
    QString base = pdfFile;
    if (base.endsWith(QLatin1String(".pdf")))
        base.chop(4);
    // With -singlefile pdftoppm adds only ".png" to the base, without a page number, so "a.pdf"
    // ends as "a-pdf.png", the name loaded below.
    base += QStringLiteral("-pdf");
    if (QProcess::execute(pdftoppm(), {QStringLiteral("-png"), QStringLiteral("-r"), QStringLiteral("96"),
                                       QStringLiteral("-singlefile"), pdfFile, base}) != 0)
        return {};
    return QImage(base + QStringLiteral(".png")).convertToFormat(QImage::Format_RGB32);
}

QImage dwPrintedThroughPdf(const QString &name, const std::function<void(TBaseReport &)> &print,
                           QPageSize::PageSizeId paper, QPageLayout::Orientation orientation)
{
    // The temporary folder lives until the return, by which time the picture has been loaded into
    // memory. A folder named by DW_RENDER_DIR is not created here and must exist.
    QTemporaryDir tmp;
    const QString kept = qEnvironmentVariable("DW_RENDER_DIR");
    const QString pdf = QDir(kept.isEmpty() ? tmp.path() : kept).filePath(name + QStringLiteral(".pdf"));
    dwWritePdf(pdf, print, paper, orientation);
    return dwPdfPicture(pdf);
}

// The file is complete only once the writer is destroyed, so it is to be read after this returns,
// as dwPrintedThroughPdf does. The report is declared after the writer and therefore goes first,
// never outliving the device it draws on.
void dwWritePdf(const QString &file, const std::function<void(TBaseReport &)> &print, QPageSize::PageSizeId paper,
                QPageLayout::Orientation orientation)
{
    QPdfWriter writer(file);
    writer.setResolution(600);
    writer.setPageSize(QPageSize(paper));
    writer.setPageOrientation(orientation);
    auto report = TBaseReport::OnPdf(writer);
    print(*report);
}

QImage dwPrintedThroughPdfPrinter(const QString &name, double marginInches,
                                  const std::function<void(TBaseReport &)> &print)
{
    QTemporaryDir tmp;
    const QString kept = qEnvironmentVariable("DW_RENDER_DIR");
    const QString pdf = QDir(kept.isEmpty() ? tmp.path() : kept).filePath(name + QStringLiteral(".pdf"));
    dwWritePdfOnPrinter(pdf, print, marginInches);
    return dwPdfPicture(pdf);
}

void dwWritePdfOnPrinter(const QString &file, const std::function<void(TBaseReport &)> &print,
                         std::optional<double> marginInches)
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(file);
    printer.setPageSize(QPageSize(QPageSize::Letter));
    // The margins come after the paper size because they are set against the current page. Without
    // a value the printer keeps its default margins, which is not the same as passing 0.
    if (marginInches) {
        const double m = *marginInches;
        printer.setPageMargins(QMarginsF(m, m, m, m), QPageLayout::Inch);
    }
    auto report = TBaseReport::OnPrinter(printer);
    print(*report);
}

QByteArray dwInflated(const QByteArray &zlibData)
{
    // qUncompress wants the inflated size first; an upper bound will do.
    QByteArray sized(4, '\0');
    // 64 << 20 is 67108864, or 0x04000000, stored as the bytes 04 00 00 00: qUncompress reads this
    // prefix as big-endian on every host.
    qToBigEndian<quint32>(quint32(64 << 20), sized.data());
    return qUncompress(sized + zlibData);
}

QString dwPdfText(const QString &pdf, const QStringList &options)
{
    const QString pdftotext = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
    if (pdftotext.isEmpty())
        return {};
    QProcess run;
    run.start(pdftotext, options + QStringList{pdf, QStringLiteral("-")});
    // A tool that fails to start or runs past 60 seconds makes waitForFinished return false; the
    // QProcess destructor then kills one still running.
    if (!run.waitForFinished(60000) || run.exitStatus() != QProcess::NormalExit || run.exitCode() != 0)
        return {};
    return QString::fromUtf8(run.readAllStandardOutput());
}

bool dwPopplerInstalled()
{
    return dwCanRasterisePdf() && !QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty();
}

QRect dwInkBounds(const QImage &img, const QRect &box, int threshold)
{
    QRect ink;
    // Clipping to the image keeps pixel() within range; a box wholly outside leaves nothing to
    // loop over, and the result stays null.
    const QRect inside = box.intersected(img.rect());
    for (int y = inside.top(); y <= inside.bottom(); ++y)
        for (int x = inside.left(); x <= inside.right(); ++x)
            if (qGray(img.pixel(x, y)) < threshold)
                ink |= QRect(x, y, 1, 1);
    return ink;
}

// A missing seed ends the whole test program through qFatal, so a caller never goes on with empty
// data by mistake.
QByteArray dwFuzzSeed(const QString &target, const QString &name)
{
    QFile f(QDir(QStringLiteral(DW_TEST_DATA)).filePath(QStringLiteral("../../fuzz/corpus/%1/%2").arg(target, name)));
    if (!f.open(QIODevice::ReadOnly))
        qFatal("missing seed %s/%s", qPrintable(target), qPrintable(name));
    return f.readAll();
}

namespace {

// A "Vm...:" line of /proc/self/status, in bytes; -1 when missing.
qint64 statusBytes(const char *key)
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray prefix = QByteArray(key) + ':';
    for (const QByteArray &line : f.readAll().split('\n'))
        if (line.startsWith(prefix))
            return line.mid(prefix.size()).trimmed().split(' ').first().toLongLong() * 1024;
    return -1;
}

}  // namespace

// AddressSanitizer keeps freed memory aside and guards every block, so
// resident memory mostly tells its own bookkeeping.
#if defined(__SANITIZE_ADDRESS__)
#define DW_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
// The feature test sits inside its own #if because a compiler without __has_feature could not
// parse the call in the #elif line.
#define DW_ADDRESS_SANITIZER 1
#endif
#endif
#ifdef DW_ADDRESS_SANITIZER
constexpr bool kMemoryIsMeasurable = false;
#else
constexpr bool kMemoryIsMeasurable = true;
#endif

qint64 dwPeakMemoryGrowth(const std::function<void()> &work)
{
    // The work runs even when nothing can be measured, so whatever it checks or produces still
    // happens.
    if (!kMemoryIsMeasurable) {
        work();
        return -1;
    }
    // Writing 5 to clear_refs starts the peak again from the present size.
    QFile reset(QStringLiteral("/proc/self/clear_refs"));
    const bool canReset = reset.open(QIODevice::WriteOnly) && reset.write("5") == 1;
    // QFile buffers the write, so closing is what surely hands the "5" to the kernel. It must come
    // before the starting size is read and the work begins.
    reset.close();
    const qint64 before = statusBytes("VmRSS");
    work();
    const qint64 peak = statusBytes("VmHWM");
    if (!canReset || before < 0 || peak < 0)
        return -1;
    // Clamping at 0 keeps a peak below the starting size from giving a negative number, which
    // callers would take for "cannot tell".
    return std::max<qint64>(0, peak - before);
}

TAddressSpaceCap::TAddressSpaceCap(qint64 extraBytes)
{
    // RLIMIT_AS counts all the address space of the process, so the cap starts from what is mapped
    // already: 300 MiB mapped and 16 MiB extra make a limit of 316 MiB.
    const qint64 mapped = statusBytes("VmSize");
    if (mapped < 0 || getrlimit(RLIMIT_AS, &m_saved) != 0)
        return;
    rlimit cap = m_saved;
    // Only the soft limit changes. The hard limit stays as it was, which lets the destructor raise
    // the soft one again without special rights.
    cap.rlim_cur = rlim_t(mapped + extraBytes);
    // A stricter limit already in force is left alone, and m_set stays false so that the
    // destructor does not touch it either.
    if (m_saved.rlim_cur != RLIM_INFINITY && cap.rlim_cur > m_saved.rlim_cur)
        return;
    m_set = setrlimit(RLIMIT_AS, &cap) == 0;
}

TAddressSpaceCap::~TAddressSpaceCap()
{
    if (m_set)
        setrlimit(RLIMIT_AS, &m_saved);
}

namespace {
QtMessageHandler g_previousHandler = nullptr;

void dropFontFallbackNotes(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (message.contains(QLatin1String("OpenType support missing")))
        return;
    if (g_previousHandler)
        g_previousHandler(type, context, message);
}
}  // namespace

void dwQuietFontFallbackNotes()
{
    QtMessageHandler previous = qInstallMessageHandler(dropFontFallbackNotes);
    // On a second call the previous handler is this filter itself; storing it would make the
    // filter call itself without end.
    if (previous != dropFontFallbackNotes)
        g_previousHandler = previous;
}

class TTextLog::Engine : public QPaintEngine {
public:
    // Claiming all features stops QPainter from emulating what the engine lacks, so text and paths
    // arrive as such. Coordinates arrive untransformed, hence the mapping through the painter's
    // transform below.
    explicit Engine(TTextLog *log) : QPaintEngine(AllFeatures), m_log(log) {}
    bool begin(QPaintDevice *) override { return true; }
    bool end() override { return true; }
    void updateState(const QPaintEngineState &) override {}
    void drawPixmap(const QRectF &, const QPixmap &, const QRectF &) override {}
    void drawPath(const QPainterPath &path) override
    {
        m_log->paths.push_back(painter()->transform().map(path).boundingRect());
    }
    void drawPolygon(const QPointF *, int, PolygonDrawMode) override {}
    void drawRects(const QRectF *, int) override {}
    void drawLines(const QLineF *, int) override {}
    void drawTextItem(const QPointF &p, const QTextItem &item) override
    {
        const QTransform t = painter()->transform();
        const QPointF at = t.map(p);
        const QFont font = item.font();
        // The point given is on the baseline, so the box starts one ascent above it. A font set in
        // points has no pixel size and is converted at 96 dpi: 12 points give 16 pixels. The
        // scales are the lengths of the transformed unit vectors, so rotation does not alter them:
        // doubled and turned by 90 degrees, m11 is 0 and m12 is 2, and the scale is still 2.
        m_log->texts.push_back({item.text(),
                                QRectF(at.x(), at.y() - item.ascent(), item.width(), item.ascent() + item.descent()),
                                font.pixelSize() > 0 ? double(font.pixelSize()) : font.pointSizeF() * 96 / 72,
                                std::hypot(t.m11(), t.m12()), std::hypot(t.m21(), t.m22())});
    }
    Type type() const override { return User; }

private:
    TTextLog *m_log;
};

TTextLog::TTextLog(int width, int height)
    : m_width(width), m_height(height), m_engine(std::make_unique<Engine>(this))
{
}

// Defaulted here rather than in the header because unique_ptr needs the complete Engine type to
// delete it.
TTextLog::~TTextLog() = default;

QPaintEngine *TTextLog::paintEngine() const
{
    return m_engine.get();
}

int TTextLog::metric(PaintDeviceMetric metric) const
{
    switch (metric) {
    case PdmWidth: return m_width;
    case PdmHeight: return m_height;
    case PdmDpiX:
    case PdmDpiY:
    case PdmPhysicalDpiX:
    case PdmPhysicalDpiY: return 96;
    case PdmDepth: return 32;
    case PdmDevicePixelRatio: return 1;
    // This metric is a fixed-point ratio, so returning the scale factor itself means a ratio of 1.
    case PdmDevicePixelRatioScaled: return int(QPaintDevice::devicePixelRatioFScale());
    default: return 0;
    }
}

TChildRun dwRunTestChild(const QString &function, const QProcessEnvironment &env,
                         qint64 fileSizeLimit)
{
    QProcess child;
    QProcessEnvironment all = QProcessEnvironment::systemEnvironment();
    for (const QString &key : env.keys())
        all.insert(key, env.value(key));
    // Inserted last, so the caller's env cannot override the mark that dwIsTestChild looks for.
    all.insert(QStringLiteral("DW_TEST_CHILD"), QStringLiteral("1"));
    child.setProcessEnvironment(all);
    if (fileSizeLimit >= 0) {
        // Runs in the child between fork and exec; both settings survive exec.
        child.setChildProcessModifier([fileSizeLimit] {
            const rlimit limit{rlim_t(fileSizeLimit), rlim_t(fileSizeLimit)};
            ::setrlimit(RLIMIT_FSIZE, &limit);
            ::signal(SIGXFSZ, SIG_IGN);
        });
    }
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(QCoreApplication::applicationFilePath(), {function, QStringLiteral("-silent")});
    TChildRun run;
    // After 60 seconds Finished stays false, and the child is killed when the QProcess goes out of
    // scope.
    run.Finished = child.waitForFinished(60000);
    run.ExitCode = child.exitCode();
    run.Output = child.readAllStandardOutput();
    return run;
}

// The child runs the same test function as its parent, so that function must ask this first and
// take the child's part; otherwise it would start children of its own again and again.
bool dwIsTestChild()
{
    return !qEnvironmentVariableIsEmpty("DW_TEST_CHILD");
}

QString dwRunUnprivileged(const std::function<QString()> &work)
{
    // Looked up before the fork: the child calls only what it must.
    uid_t uid = 65534;
    gid_t gid = 65534;
    if (const passwd *nobody = ::getpwnam("nobody")) {
        uid = nobody->pw_uid;
        gid = nobody->pw_gid;
    }
    int pipeEnds[2];
    if (::pipe(pipeEnds) != 0)
        return QStringLiteral("no pipe to a child");
    // Text still buffered in stdio would be copied by the fork and could be written twice.
    std::fflush(nullptr);
    const pid_t child = ::fork();
    if (child < 0) {
        ::close(pipeEnds[0]);
        ::close(pipeEnds[1]);
        return QStringLiteral("no child");
    }
    if (child == 0) {
        ::close(pipeEnds[0]);
        QByteArray result;
        // The order matters: once setuid has given up root, the process may no longer change its
        // groups. For a caller that is not root the first test is false at once, and the work runs
        // under the caller's own user.
        if (::geteuid() == 0 && (::setgroups(0, nullptr) != 0 || ::setgid(gid) != 0 || ::setuid(uid) != 0))
            result = "the child could not become the user nobody";
        else if (::geteuid() == 0)
            result = "the child is still the super-user";
        else {
            try {
                result = work().toUtf8();
            } catch (...) {
                // Whatever the test's work throws must end here: let out,
                // it would run the rest of the test program in the child.
                result = "the child's work threw";
            }
        }
        // A write to a pipe may take only part of the data, so the loop goes on from where the
        // last one stopped.
        for (qsizetype done = 0; done < result.size();) {
            const ssize_t n = ::write(pipeEnds[1], result.constData() + done, size_t(result.size() - done));
            if (n <= 0)
                break;
            done += n;
        }
        ::_exit(0); // no cleanup of the parent's objects in the child
    }
    ::close(pipeEnds[1]);
    // The pipe is read to its end before waiting: a child with more text than the pipe holds
    // blocks in write, and waiting first would hang both. The end is seen only because the parent
    // has closed its own writing end.
    QByteArray told;
    char buffer[4096];
    for (ssize_t n; (n = ::read(pipeEnds[0], buffer, sizeof buffer)) > 0;)
        told.append(buffer, n);
    ::close(pipeEnds[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return QStringLiteral("the child ended abnormally (status %1): %2").arg(status).arg(QString::fromUtf8(told));
    return QString::fromUtf8(told);
}

TTestProgramFolder::TTestProgramFolder(IMessageService *messages)
{
    SetAppDir(m_dir.path());
    SetMessageService(messages);
}

// The body runs before m_dir is destroyed, so the program folder setting never names a deleted
// folder. Both settings are cleared, not put back to earlier values, so objects of this class must
// not overlap. The message service is not owned and has to outlive the object.
TTestProgramFolder::~TTestProgramFolder()
{
    SetMessageService(nullptr);
    SetAppDir(QString());
}

// The old HOME and XDG_DATA_HOME are saved in the initialisers, before the body replaces them. The
// folders are made first, so the variables point to a home that exists.
TInstalledLayout::TInstalledLayout()
    : m_home(qgetenv("HOME")), m_dataHome(qgetenv("XDG_DATA_HOME"))
{
    QDir().mkpath(programDir());
    QDir().mkpath(shippedDir());
    QDir().mkpath(homeDir());
    qputenv("HOME", homeDir().toLocal8Bit());
    qputenv("XDG_DATA_HOME", QDir(homeDir()).filePath(QStringLiteral(".local/share")).toLocal8Bit());
    SetAppDir(programDir());
}

TInstalledLayout::~TInstalledLayout()
{
    SetAppDir(QString());
    qputenv("HOME", m_home);
    // qgetenv gives an empty value for an unset variable too, so an empty one is restored by
    // removing it.
    if (m_dataHome.isEmpty())
        qunsetenv("XDG_DATA_HOME");
    else
        qputenv("XDG_DATA_HOME", m_dataHome);
}

QString TInstalledLayout::userDataDir() const
{
    // Built from the same home and ".local/share" that the constructor puts into XDG_DATA_HOME;
    // the two must change together. The application name is read at each call, so a later change
    // of it changes the path.
    return QDir(homeDir()).filePath(QStringLiteral(".local/share/") + QCoreApplication::applicationName());
}
