#pragma once

// The real services behind the main window's controller: message boxes,
// the busy cursor, the file system, and the printer (any print queue or a PDF
// file, chosen in the system's print dialog).

#include "app/Mainports.h"

#include <QPrinter>

#include <memory>

class QWidget;

class TQtUserIo : public IUserIo {
public:
    void ShowInfo(const QString &text) override;
    bool ConfirmYesNo(const QString &text, const QString &caption) override;
    void ProcessEvents() override;
    void BeginHourglass() override;
    void EndHourglass() override;
};

class TQtFileSystem : public IFileSystem {
public:
    bool Exists(const QString &path) const override;
};

class TQtPrintService : public IPrintService {
public:
    explicit TQtPrintService(QWidget *parent);
    ~TQtPrintService() override;
    bool SetupDialog() override;
    void SetPage(bool a4, bool landscape) override;
    // The PDF file proposed is the name in the documents folder.
    void SetJobName(const QString &name) override;
    TSideInches Unprintable() const override;
    int ChosenCopies() const override;
    int DriverMaxCopies() const override;
    void SetDriverCopies(int copies) override;
    bool Run(const std::function<void(TBaseReport &)> &draw, QString *error) override;

    // Made at its first use.
    QPrinter &Printer() const;

private:
    // The printer chosen in the last confirmed dialog.
    struct TChosenPrinter {
        bool ToFile = false;
        QString Name, File;
    };
    void rememberChosenPrinter() const;
    void restoreChosenPrinter();
    static bool runToPdfFile(const QPrinter &printer, const std::function<void(TBaseReport &)> &draw,
                             QString *error);

    QWidget *m_parent;
    mutable std::unique_ptr<QPrinter> m_printer;
    mutable TChosenPrinter m_chosen;
    // The paper of the page being printed.
    QPageSize::PageSizeId m_paper = QPageSize::Letter;
    QPageLayout::Orientation m_orientation = QPageLayout::Portrait;
    QString m_proposedPdf;
    QString m_jobName;
};

// Message texts use "\r" and "\r\n" as line breaks; widgets want "\n".
QString MessageLines(const QString &text);
