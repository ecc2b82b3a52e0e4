#pragma once

#include <QByteArray>
#include <QString>

// The size every file the program writes, and reads back whole, keeps to:
// 1 GiB. A save holds the page and the file's bytes, an open the bytes and
// the page made of them: at most about two and a half times the file,
// which at 1 GiB an ordinary machine (8 GB) has room for, so whatever page
// can be saved can be opened again. The component stream's 32-bit lengths
// stay well within range too.
constexpr qint64 kMaxFileBytes = qint64(1) << 30;

// The limit in force: kMaxFileBytes unless a test has lowered it.
qint64 MaxFileBytes();

// Lowers the limit for the lifetime of the object, so that a test can
// reach it without gigabytes.
class TScopedFileSizeLimit {
public:
    explicit TScopedFileSizeLimit(qint64 bytes);
    ~TScopedFileSizeLimit();
    TScopedFileSizeLimit(const TScopedFileSizeLimit &) = delete;
    TScopedFileSizeLimit &operator=(const TScopedFileSizeLimit &) = delete;

private:
    qint64 m_saved;
};

// Why `size` bytes may not go into `fileName`, empty when they may:
//   Cannot write file /home/ann/May2026.DWF: it would take 1.07 GiB, more
//   than the 1.00 GiB a file may take to be read back
// with the sizes in bytes where both round to the same figure.
QString FileSizeRefusal(const QString &fileName, qint64 size);

// The one reader of whole files. False, with `error` naming the file and
// the reason, when the file cannot be opened or read or holds more than
// MaxFileBytes(); what the file system says of its size is a hint only.
bool ReadWholeFile(const QString &fileName, QByteArray *bytes, QString *error = nullptr);
