#pragma once

#include <QImage>
#include <QString>

// A picture the program ships (a resource or a file beside it) in a format
// it knows, read by that format alone. Qt otherwise asks every installed
// image plugin whether it can read the file, loading each of them and
// their libraries: a start-up's worth of work for one cursor.
QImage ReadShippedPicture(const QString &path, const char *format);
