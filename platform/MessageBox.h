#pragma once

#include <QList>
#include <QString>

// Message boxes with the Windows flag and result codes the program's
// callers use. The boxes go through one replaceable service so tests can
// answer them without a modal dialog.

enum : int {
    MB_OK = 0x0,
    MB_OKCANCEL = 0x1,
    MB_ABORTRETRYIGNORE = 0x2,
    MB_YESNOCANCEL = 0x3,
    MB_YESNO = 0x4,
    MB_RETRYCANCEL = 0x5,
    MB_ICONHAND = 0x10,
    MB_ICONERROR = MB_ICONHAND,
    MB_ICONQUESTION = 0x20,
    MB_ICONEXCLAMATION = 0x30,
    MB_ICONWARNING = MB_ICONEXCLAMATION,
    MB_ICONASTERISK = 0x40,
    MB_ICONINFORMATION = MB_ICONASTERISK,
    MB_DEFBUTTON2 = 0x100,
    MB_DEFBUTTON3 = 0x200,
};

enum : int {
    IDOK = 1,
    IDCANCEL = 2,
    IDABORT = 3,
    IDRETRY = 4,
    IDIGNORE = 5,
    IDYES = 6,
    IDNO = 7,
};

class IMessageService
{
public:
    virtual ~IMessageService() = default;
    // Shows text under caption with the buttons and icon of flags and
    // returns the ID* code of the button pressed.
    virtual int MessageBox(const QString &text, const QString &caption, int flags) = 0;
};

// The service in use: a QMessageBox one unless replaced.
IMessageService &MessageService();
// Replaces the service (not owned); nullptr returns to the QMessageBox one.
void SetMessageService(IMessageService *service);

// Records every box and answers from a queue (then with the default).
class TRecordingMessageService : public IMessageService
{
public:
    struct Call
    {
        QString text;
        QString caption;
        int flags;
    };
    int MessageBox(const QString &text, const QString &caption, int flags) override;

    QList<Call> calls;
    QList<int> answers;  // taken from the front, one per box
    int defaultAnswer = IDOK;
};

// Installs a service for the lifetime of a scope.
class TScopedMessageService
{
public:
    explicit TScopedMessageService(IMessageService *s) { SetMessageService(s); }
    ~TScopedMessageService() { SetMessageService(nullptr); }
    TScopedMessageService(const TScopedMessageService &) = delete;
    TScopedMessageService &operator=(const TScopedMessageService &) = delete;
};
