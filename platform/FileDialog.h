#pragma once

#include <QList>
#include <QString>
#include <QStringList>

class QWidget;

// The open and save dialogs. They go through one replaceable service so
// tests can answer them without a modal dialog.

// What a file dialog shows: its caption, the folder it starts in, the name
// it proposes, its name filters ("Calendar File (*.DWF *.dwf)"), the filter
// chosen at first (empty: the first listed) and the extension given to a
// name typed without one (empty: none).
struct TFileDialogRequest
{
    QWidget *Parent = nullptr;  // nullptr: the active window
    QString Title;
    QString Folder;
    QString ProposedName;
    QStringList Filters;
    QString SelectedFilter;
    QString DefaultSuffix;
};

class IFileDialogService
{
public:
    virtual ~IFileDialogService() = default;
    // The existing file chosen to open; empty when the user cancelled.
    virtual QString OpenFileName(const TFileDialogRequest &request) = 0;
    // The file chosen to write (the dialog asks before an existing one is
    // replaced); empty when the user cancelled.
    virtual QString SaveFileName(const TFileDialogRequest &request) = 0;
};

// The service in use: Qt's file dialog unless replaced.
IFileDialogService &FileDialogService();
// Replaces the service (not owned); nullptr returns to Qt's dialog.
void SetFileDialogService(IFileDialogService *service);

// Records every request and answers from a queue (then with
// `defaultAnswer`, empty: cancelled).
class TRecordingFileDialogService : public IFileDialogService
{
public:
    struct Call
    {
        bool save;
        TFileDialogRequest request;
    };
    QString OpenFileName(const TFileDialogRequest &request) override;
    QString SaveFileName(const TFileDialogRequest &request) override;

    QList<Call> calls;
    QStringList answers;  // taken from the front, one per dialog
    QString defaultAnswer;

private:
    QString answer(bool save, const TFileDialogRequest &request);
};

// Installs a service for the lifetime of a scope.
class TScopedFileDialogService
{
public:
    explicit TScopedFileDialogService(IFileDialogService *s) { SetFileDialogService(s); }
    ~TScopedFileDialogService() { SetFileDialogService(nullptr); }
    TScopedFileDialogService(const TScopedFileDialogService &) = delete;
    TScopedFileDialogService &operator=(const TScopedFileDialogService &) = delete;
};
