/*
 * Asks the user for a file to open or save through a service that can be swapped at run time.
 * Callers reach it through FileDialogService, which falls back to the built-in Qt dialog while
 * g_service is null. The recording service shows no dialog: it logs each request and replies from
 * a prepared list.
 */
#include "platform/FileDialog.h"

#include "platform/DialogKit.h"

#include <QApplication>
#include <QFileDialog>

namespace {

class TQtFileDialogService : public IFileDialogService
{
public:
    QString OpenFileName(const TFileDialogRequest &request) override { return run(request, false); }
    QString SaveFileName(const TFileDialogRequest &request) override { return run(request, true); }

private:
    static QString run(const TFileDialogRequest &r, bool save)
    {
        DialogKit::ReturnFocusAfterDialogs();
        QFileDialog dialog(r.Parent ? r.Parent : QApplication::activeWindow(), r.Title, r.Folder,
                           r.Filters.join(QStringLiteral(";;")));
        // Qt's own dialog, the same on every desktop.
        dialog.setOption(QFileDialog::DontUseNativeDialog);
        dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
        // Saving accepts a name that does not exist yet; opening insists on an existing file.
        dialog.setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
        if (!r.SelectedFilter.isEmpty())
            dialog.selectNameFilter(r.SelectedFilter);
        if (!r.DefaultSuffix.isEmpty())
            dialog.setDefaultSuffix(r.DefaultSuffix);
        if (!r.ProposedName.isEmpty())
            dialog.selectFile(r.ProposedName);
        if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
            return {};
        return dialog.selectedFiles().first();
    }
};

// Stateless, so one instance can serve every request.
TQtFileDialogService g_qtService;
IFileDialogService *g_service = nullptr;

} // namespace

IFileDialogService &FileDialogService()
{
    return g_service ? *g_service : g_qtService;
}

void SetFileDialogService(IFileDialogService *service)
{
    // Only the pointer is kept, so the service must outlive its use here.
    g_service = service;
}

QString TRecordingFileDialogService::OpenFileName(const TFileDialogRequest &request)
{
    return answer(false, request);
}

QString TRecordingFileDialogService::SaveFileName(const TFileDialogRequest &request)
{
    return answer(true, request);
}

QString TRecordingFileDialogService::answer(bool save, const TFileDialogRequest &request)
{
    calls.append({save, request});
    // Each queued answer is used once; after that defaultAnswer repeats.
    return answers.isEmpty() ? defaultAnswer : answers.takeFirst();
}
