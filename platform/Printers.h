#pragma once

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
