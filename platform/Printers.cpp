/*
 * Supplies the list of printers and fits the page's paper into Qt's print dialog. QueryPrinters
 * answers from a replaceable function or from QPrinterInfo. PreparePrintDialog hangs an event
 * filter on the dialog, which fills in controls when the dialog or a window inside it is shown, so
 * it has to be called before the dialog opens. SetUpPrinterPage works on the printer directly and
 * does not depend on those controls.
 */
#include "platform/Printers.h"

#include <QChildEvent>
#include <QCoreApplication>
#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QPrintDialog>
#include <QPrinter>
#include <QRadioButton>
#include <QPrinterInfo>

namespace {
std::function<TPrinterList()> g_query;

// Sets the controls of the print dialog as it shows, and of each
// page-settings window it opens. The controls are found by the names Qt's
// dialog gives them; where they are missing nothing happens, and the
// printer still gets the page's paper after the dialog.
class TPrintDialogSetup : public QObject {
public:
    TPrintDialogSetup(QPrintDialog &dialog, bool toFile, QPageSize::PageSizeId paper,
                      QPageLayout::Orientation orientation, const QString &proposedPdf)
        : QObject(&dialog), m_toFile(toFile), m_paper(paper), m_orientation(orientation),
          m_proposedPdf(proposedPdf)
    {
        dialog.installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::ChildAdded) {
            // Qt sends ChildAdded while the child may still be under construction, so its class is
            // tested later, on Show. A watched child reports its own new children in turn, which
            // reaches windows deeper in the tree.
            QObject *child = static_cast<QChildEvent *>(event)->child();
            if (child->isWidgetType() && child != this)
                child->installEventFilter(this);
        } else if (event->type() == QEvent::Show) {
            if (watched == parent())
                selectPrinter(static_cast<QPrintDialog *>(watched));
            else if (auto *w = qobject_cast<QDialog *>(watched))
                showPage(w);
        }
        return false;
    }

private:
    void selectPrinter(QPrintDialog *dialog)
    {
        auto *file = dialog->findChild<QLineEdit *>(QStringLiteral("filename"));
        if (file && !m_proposedPdf.isEmpty() && dialog->printer()->outputFileName().isEmpty())
            file->setText(m_proposedPdf);
        auto *printers = dialog->findChild<QComboBox *>(QStringLiteral("printers"));
        if (!m_toFile || !printers)
            return;
        // The text is looked up in Qt's own translation context, as the entry appears in the
        // user's language. Without such an entry findText gives -1 and the selection stays.
        const int pdf = printers->findText(
            QCoreApplication::translate("QPrintDialog", "Print to File (PDF)"));
        if (pdf >= 0)
            printers->setCurrentIndex(pdf);
    }

    void showPage(QDialog *settings)
    {
        const QString fixed = QStringLiteral("The calendar page prints on its own paper; "
                                             "choose it in the Calendar Properties.");
        if (auto *sizes = settings->findChild<QComboBox *>(QStringLiteral("pageSizeCombo"))) {
            // Sizes are compared in points, so an entry's name does not matter: A4 is 595 by 842
            // and Letter 612 by 792, well over the tolerance apart. An item without a valid size
            // gives -1 by -1 and cannot match. If no entry fits, the list stays enabled.
            const QSizeF want = QPageSize(m_paper).size(QPageSize::Point);
            for (int i = 0; i < sizes->count(); ++i) {
                const QPageSize size = sizes->itemData(i).value<QPageSize>();
                const QSizeF got = size.isValid() ? size.size(QPageSize::Point) : QSizeF();
                if (qAbs(got.width() - want.width()) < 1 && qAbs(got.height() - want.height()) < 1) {
                    sizes->setCurrentIndex(i);
                    sizes->setEnabled(false);
                    sizes->setToolTip(fixed);
                    break;
                }
            }
        }
        const bool landscape = m_orientation == QPageLayout::Landscape;
        for (const char *name : {"portrait", "landscape", "reverseLandscape", "reversePortrait"}) {
            auto *button = settings->findChild<QRadioButton *>(QLatin1String(name));
            if (!button)
                continue;
            // The click comes before the button is disabled, since a disabled button ignores
            // click(). The reverse orientations are disabled but never chosen.
            if (QLatin1String(name) == QLatin1String(landscape ? "landscape" : "portrait"))
                button->click();
            button->setEnabled(false);
            button->setToolTip(fixed);
        }
    }

    bool m_toFile;
    QPageSize::PageSizeId m_paper;
    QPageLayout::Orientation m_orientation;
    QString m_proposedPdf;
};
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

void PreparePrintDialog(QPrintDialog &dialog, bool toFile, QPageSize::PageSizeId paper,
                        QPageLayout::Orientation orientation, const QString &proposedPdf)
{
    // The dialog is the filter's QObject parent and deletes it, so the pointer is not kept.
    new TPrintDialogSetup(dialog, toFile, paper, orientation, proposedPdf);
}
