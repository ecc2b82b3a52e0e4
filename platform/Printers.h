#pragma once

#include <QPageLayout>
#include <QPageSize>
#include <QString>
#include <QStringList>
#include <functional>

// What the system knows about printers, through one replaceable query so
// tests can pretend any set of printers.
struct TPrinterList
{
    QStringList names;   // installed printers
    QString defaultName; // the default printer, empty when none
};

// The printers as QPrinterInfo reports them, unless replaced.
TPrinterList QueryPrinters();
// Replaces the query; an empty function restores QPrinterInfo.
void SetPrinterQuery(std::function<TPrinterList()> query);

class QPrintDialog;
class QPrinter;

// Gives the printer the paper and orientation of the page to print. A
// queue chosen in the print dialog brings its own default paper; without
// this a Letter page would come out on the queue's A4, or the reverse.
void SetUpPrinterPage(QPrinter &printer, QPageSize::PageSizeId paper,
                      QPageLayout::Orientation orientation);

// Readies Qt's print dialog: with `toFile` it opens on "Print to File
// (PDF)" (Qt's dialog would go back to the default queue); a printer
// without an output file yet proposes `proposedPdf` for it; and its page
// settings (under Properties) show the page's paper and orientation,
// fixed, where they would start from the queue's own.
void PreparePrintDialog(QPrintDialog &dialog, bool toFile, QPageSize::PageSizeId paper,
                        QPageLayout::Orientation orientation, const QString &proposedPdf);
