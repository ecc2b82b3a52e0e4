/*
 * Shows message boxes described by Windows-style flags and returns Windows-style result codes.
 * MessageService() gives callers the installed service or, when there is none, the QMessageBox
 * one, which translates the flags to Qt buttons and the pressed button back. The recording service
 * shows nothing: it notes each call and takes its answer from a queue.
 */
#include "platform/MessageBox.h"

#include "platform/DialogKit.h"

#include <QApplication>
#include <QMessageBox>

namespace {

class TQtMessageService : public IMessageService
{
public:
    int MessageBox(const QString &text, const QString &caption, int flags) override
    {
        DialogKit::ReturnFocusAfterDialogs();
        QMessageBox box(QApplication::activeWindow());
        box.setWindowTitle(caption);
        box.setText(text);
        // Each hex digit of the flags is a field of its own. 0x124 gives 0x20 here, the question
        // icon, then 0x4 below, Yes and No, and the 0x100 bit makes the second button, No, the
        // default.
        switch (flags & 0xF0) {
        case MB_ICONHAND: box.setIcon(QMessageBox::Critical); break;
        case MB_ICONQUESTION: box.setIcon(QMessageBox::Question); break;
        case MB_ICONEXCLAMATION: box.setIcon(QMessageBox::Warning); break;
        case MB_ICONASTERISK: box.setIcon(QMessageBox::Information); break;
        default: box.setIcon(QMessageBox::NoIcon); break;
        }
        struct Button
        {
            QMessageBox::StandardButton qt;
            int id;
        };
        // The order matters: the default button is chosen by its position in this list.
        QList<Button> buttons;
        switch (flags & 0xF) {
        case MB_OKCANCEL: buttons = {{QMessageBox::Ok, IDOK}, {QMessageBox::Cancel, IDCANCEL}}; break;
        case MB_ABORTRETRYIGNORE:
            buttons = {{QMessageBox::Abort, IDABORT}, {QMessageBox::Retry, IDRETRY},
                       {QMessageBox::Ignore, IDIGNORE}};
            break;
        case MB_YESNOCANCEL:
            buttons = {{QMessageBox::Yes, IDYES}, {QMessageBox::No, IDNO},
                       {QMessageBox::Cancel, IDCANCEL}};
            break;
        case MB_YESNO: buttons = {{QMessageBox::Yes, IDYES}, {QMessageBox::No, IDNO}}; break;
        case MB_RETRYCANCEL: buttons = {{QMessageBox::Retry, IDRETRY}, {QMessageBox::Cancel, IDCANCEL}}; break;
        default: buttons = {{QMessageBox::Ok, IDOK}}; break;
        }
        QMessageBox::StandardButtons all;
        for (const Button &b : buttons)
            all |= b.qt;
        box.setStandardButtons(all);
        qsizetype def = 0;
        if (flags & MB_DEFBUTTON2)
            def = 1;
        if (flags & MB_DEFBUTTON3)
            def = 2;
        // A position beyond the list, such as MB_DEFBUTTON3 with two buttons, leaves the choice of
        // default to QMessageBox.
        if (def < buttons.size())
            box.setDefaultButton(buttons[def].qt);
        const int pressed = box.exec();
        for (const Button &b : buttons)
            if (b.qt == pressed)
                return b.id;
        // Closed with Escape or the title bar: the cancelling answer.
        for (const Button &b : buttons)
            if (b.id == IDCANCEL)
                return IDCANCEL;
        // A lone OK box gives IDOK however it is closed; a Yes/No box gives IDNO.
        return buttons.size() == 1 ? buttons.front().id : IDNO;
    }
};

TQtMessageService g_qtService;
// Null stands for g_qtService.
IMessageService *g_service = nullptr;

} // namespace

IMessageService &MessageService()
{
    return g_service ? *g_service : g_qtService;
}

void SetMessageService(IMessageService *service)
{
    g_service = service;
}

int TRecordingMessageService::MessageBox(const QString &text, const QString &caption, int flags)
{
    calls.append({text, caption, flags});
    return answers.isEmpty() ? defaultAnswer : answers.takeFirst();
}
