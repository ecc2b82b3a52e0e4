#pragma once

#include <QByteArray>
#include <QString>

// The one way the program writes a file.
//
// The bytes go into a new temporary file in the target's folder; every
// write is checked (a short write is continued, an error ends it), the
// data is synced to the disk, the close is checked and the size on disk
// compared with the bytes, and only then is the temporary file renamed
// over the target and the folder synced. On any failure the temporary file
// is removed and an earlier file stays byte for byte as it was. Bytes the
// program could not read back (more than MaxFileBytes(), WholeFile.h) are
// refused before anything is written.
//
// An existing target keeps its permissions; a symbolic link is written
// through to the file it names.
//
// Returns true on success. On failure `error` (when given) receives a text
// naming the file and the reason, for example
//   Cannot write file /home/ann/May2026.DWF: No space left on device
[[nodiscard]] bool WriteFileAtomically(const QString &fileName, const QByteArray &bytes,
                                       QString *error = nullptr);
