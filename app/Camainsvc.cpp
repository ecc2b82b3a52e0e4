#include "app/Camainsvc.h"

#include "app/Apputil.h"
#include "platform/AtomicFile.h"
#include "platform/Printers.h"
#include "platform/Report.h"

#include <QApplication>
#include <QBuffer>
#include <QCursor>
#include <QFileInfo>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QPrintDialog>

QString MessageLines(const QString &text)
{
    QString t = text;
    t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    t.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return t;
}

// --- messages and the busy cursor --------------------------------------------

void TQtUserIo::ShowInfo(const QString &text) { ::ShowInfo(MessageLines(text)); }

bool TQtUserIo::ConfirmYesNo(const QString &text, const QString &caption)
{
    return ::ConfirmYesNo(MessageLines(text), caption);
}

void TQtUserIo::ProcessEvents() { QApplication::processEvents(); }

void TQtUserIo::BeginHourglass() { ::BeginHourglass(); }

void TQtUserIo::EndHourglass() { ::EndHourglass(); }

bool TQtFileSystem::Exists(const QString &path) const { return QFileInfo(path).isFile(); }

// --- printer ------------------------------------------------------------------

TQtPrintService::TQtPrintService(QWidget *parent) : m_parent(parent) {}

TQtPrintService::~TQtPrintService() = default;

QPrinter &TQtPrintService::Printer() const
{
    // Made at the first print: a printer loads the print system, which a
    // start that prints nothing need not wait for.
    if (!m_printer) {
        m_printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
        SetUpPrinterPage(*m_printer, m_paper, m_orientation);
        m_printer->setDocName(m_jobName);
        rememberChosenPrinter();
    }
    return *m_printer;
}

bool TQtPrintService::SetupDialog()
{
    // Qt's dialog moves the printer to the default queue as it opens; the
    // choice made last is put back, and shown, whatever it was.
    restoreChosenPrinter();
    const bool toFile = Printer().outputFormat() == QPrinter::PdfFormat;
    QPrintDialog dlg(&Printer(), m_parent);
    dlg.setWindowTitle(QStringLiteral("Print Setup"));
    dlg.setOption(QAbstractPrintDialog::PrintToFile, true);
    dlg.setOption(QAbstractPrintDialog::PrintPageRange, false);
    dlg.setOption(QAbstractPrintDialog::PrintCurrentPage, false);
    dlg.setOption(QAbstractPrintDialog::PrintSelection, false);
    PreparePrintDialog(dlg, toFile, m_paper, m_orientation, m_proposedPdf);
    const bool accepted = dlg.exec() == QDialog::Accepted;
    if (accepted)
        rememberChosenPrinter();
    else
        restoreChosenPrinter();  // a cancelled dialog changes nothing
    return accepted;
}

void TQtPrintService::rememberChosenPrinter() const
{
    m_chosen.ToFile = m_printer->outputFormat() == QPrinter::PdfFormat;
    m_chosen.Name = m_printer->printerName();
    m_chosen.File = m_printer->outputFileName();
}

void TQtPrintService::restoreChosenPrinter()
{
    QPrinter &printer = Printer();
    if (m_chosen.ToFile) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(m_chosen.File);
    } else {
        printer.setOutputFileName(QString());
        printer.setPrinterName(m_chosen.Name);
    }
    SetUpPrinterPage(printer, m_paper, m_orientation);
}

void TQtPrintService::SetPage(bool a4, bool landscape)
{
    m_paper = a4 ? QPageSize::A4 : QPageSize::Letter;
    m_orientation = landscape ? QPageLayout::Landscape : QPageLayout::Portrait;
    if (m_printer)
        SetUpPrinterPage(*m_printer, m_paper, m_orientation);
}

void TQtPrintService::SetJobName(const QString &name)
{
    m_jobName = name;
    if (m_printer)
        m_printer->setDocName(name);
    m_proposedPdf = GetDocumentsDir() + name + QStringLiteral(".pdf");
}

TSideInches TQtPrintService::Unprintable() const
{
    QPageLayout layout = Printer().pageLayout();
    layout.setUnits(QPageLayout::Inch);
    const QMarginsF m = layout.minimumMargins();
    return {m.left(), m.top(), m.right(), m.bottom()};
}

int TQtPrintService::ChosenCopies() const { return Printer().copyCount(); }

int TQtPrintService::DriverMaxCopies() const
{
    // PDF output and some queues cannot repeat a page themselves.
    if (Printer().outputFormat() == QPrinter::PdfFormat) return 1;
    return Printer().supportsMultipleCopies() ? 9999 : 1;
}

void TQtPrintService::SetDriverCopies(int copies) { Printer().setCopyCount(copies); }

bool TQtPrintService::Run(const std::function<void(TBaseReport &)> &draw, QString *error)
{
    QPrinter &printer = Printer();
    // The report measures from the printable area's corner.
    QPageLayout layout = printer.pageLayout();
    layout.setMargins(layout.minimumMargins());
    printer.setPageLayout(layout);
    printer.setFullPage(false);

    if (printer.outputFormat() == QPrinter::PdfFormat && !printer.outputFileName().isEmpty())
        return runToPdfFile(printer, draw, error);
    std::unique_ptr<TBaseReport> report = TBaseReport::OnPrinter(printer);
    if (!report->Active()) {
        if (error)
            *error = QStringLiteral("The printer %1 could not be opened.").arg(printer.printerName());
        return false;
    }
    draw(*report);
    const bool ended = report->Painter()->end();
    if (!ended && error) *error = QStringLiteral("The print job could not be finished.");
    return ended;
}

bool TQtPrintService::runToPdfFile(const QPrinter &printer, const std::function<void(TBaseReport &)> &draw,
                                   QString *error)
{
    // Qt's PDF printer writes its file unchecked: on a full disk it leaves
    // a file cut short, or empty, and reports nothing. The job is made in
    // memory and written as every file of the program is, checked.
    QBuffer bytes;
    bytes.open(QIODevice::WriteOnly);
    {
        QPdfWriter writer(&bytes);
        writer.setResolution(printer.resolution());
        writer.setPageLayout(printer.pageLayout());
        writer.setTitle(printer.docName());
        std::unique_ptr<TBaseReport> report = TBaseReport::OnPdf(writer);
        if (!report->Active()) {
            if (error)
                *error = QStringLiteral("The file %1 could not be written.").arg(printer.outputFileName());
            return false;
        }
        draw(*report);
    }
    return WriteFileAtomically(printer.outputFileName(), bytes.data(), error);
}
