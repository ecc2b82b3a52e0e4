#include "platform/Printers.h"

#include <QPrinter>
#include <QPrinterInfo>

namespace {
std::function<TPrinterList()> g_query;
}

TPrinterList QueryPrinters()
{
    if (g_query)
        return g_query();
    TPrinterList list;
    list.names = QPrinterInfo::availablePrinterNames();
    list.defaultName = QPrinterInfo::defaultPrinterName();
    return list;
}

void SetPrinterQuery(std::function<TPrinterList()> query)
{
    g_query = std::move(query);
}

void SetUpPrinterPage(QPrinter &printer, QPageSize::PageSizeId paper,
                      QPageLayout::Orientation orientation)
{
    printer.setPageSize(QPageSize(paper));
    printer.setPageOrientation(orientation);
}
