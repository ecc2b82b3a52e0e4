#pragma once

#include "platform/ImageLibrary.h"
#include "platform/TPicture.h"

#include <QImage>
#include <QString>
#include <functional>
#include <memory>

// The loader of the outside picture library: file kinds by extension,
// loading the library on first use (and again at every use while it is
// missing), and the two library calls the program makes.

// Kind of a file name by its extension: 1 JPG, 2 GIF, 3 JIF, 4 BMP, 5 DIB,
// 6 RLE, 7 TGA, 8 PCX, 0 anything else (read by the platform picture).
int ImageFileType(const QString &fileName);

// Loads the library unless it is loaded; true when it is available.
bool LoadNViewLib();
// Frees the library (run at program end); the next use loads it again.
void UnloadNViewLib();
bool NViewLibLoaded();

// The library's entry points. While the library is missing each call
// shows "A required .DLL file, NViewLib.dll, was not found." captioned
// "Error Starting NViewLib.dll" and returns the fallback value (a null
// image, false).
QImage NViewLibLoad(const QString &fileName, bool flag);
bool NViewLibLoadImage(const QImage &image);  // the picture to save, from memory
bool NViewLibSaveAsJPG(int quality, const QString &fileName);

// A picture file read through the library; nullptr when nothing was read.
std::unique_ptr<TBitmap> LoadImageFile(const QString &fileName, bool flag);
// Writes a picture as a JPEG file through the library: encoded from
// memory and written whole or not at all. False when nothing was written.
bool SaveAsJPGFile(int quality, const QString &fileName, const TPicture &picture);

// Where the library comes from: a factory giving nullptr stands for a
// library that cannot be found. An empty function restores the program's
// own library. The current library is unloaded.
using TImageLibraryFactory = std::function<std::unique_ptr<TImageLibrary>()>;
void SetImageLibraryFactory(TImageLibraryFactory factory);
