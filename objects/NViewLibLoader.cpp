/*
 * Keeps one shared image library and sends picture loading and JPEG saving through it.
 * LoadImageFile and SaveAsJPGFile first ask LoadNViewLib to create the library if none is held,
 * then use the wrappers, which show a message and return a fallback when there is still none.
 * Saving takes two calls in a fixed order: the picture is handed over first and written second.
 */
#include "objects/NViewLibLoader.h"

#include "platform/Dib.h"
#include "platform/MessageBox.h"

#include <QApplication>
#include <QPainter>

namespace {

std::unique_ptr<TImageLibrary> g_library;
// Outlives an unload, so loading the library again does not add the exit routine a second time.
bool g_unloadRegistered = false;

TImageLibraryFactory &factory()
{
    // A static local exists from the first call on, so the factory can be used before the other
    // globals of the program are set up.
    static TImageLibraryFactory f;
    return f;
}

void missingLibrary()
{
    MessageService().MessageBox(QStringLiteral("A required .DLL file, NViewLib.dll, was not found."),
                                QStringLiteral("Error Starting NViewLib.dll"), MB_OK | MB_ICONWARNING);
}

// The picture as an image of its own size, drawn on white.
QImage pictureImage(const TPicture &picture)
{
    if (const TBitmap *b = picture.Bitmap())
        return b->Image();
    if (picture.Empty() || picture.Width() <= 0 || picture.Height() <= 0 ||
        !SanePictureSize(picture.Width(), picture.Height()))
        return {};
    QImage img(picture.Width(), picture.Height(), QImage::Format_RGB32);
    // The pixels of a new QImage are undefined until filled, and whatever the picture does not
    // cover stays white.
    img.fill(Qt::white);
    QPainter p(&img);
    picture.Draw(p, QRectF(0, 0, img.width(), img.height()));
    return img;
}

}  // namespace

int ImageFileType(const QString &fileName)
{
    // The name part: after the last drive colon or folder separator.
    qsizetype cut = -1;
    for (qsizetype i = 0; i < fileName.size(); ++i) {
        const QChar c = fileName[i];
        if (c == u':' || c == u'\\' || c == u'/')
            cut = i;
    }
    QString name = fileName.mid(cut + 1).left(255);
    qsizetype dot;
    // Cuts after each dot until none is left: "a.tar.jpg" becomes "tar.jpg", then "jpg". A name
    // without a dot is compared whole.
    while ((dot = name.indexOf(u'.')) >= 0)
        name = name.mid(dot + 1);
    QString upper;
    upper.reserve(name.size());
    // Raises only a to z, so the result does not depend on the locale.
    for (QChar c : name)
        upper.append(c >= u'a' && c <= u'z' ? QChar(c.unicode() - 32) : c);
    // The position in this list plus 1 is the result, so "BMP" at index 3 gives 4; reordering the
    // list changes the codes.
    static const char *const kinds[] = {"JPG", "GIF", "JIF", "BMP", "DIB", "RLE", "TGA", "PCX"};
    for (int i = 0; i < 8; ++i)
        if (upper == QLatin1String(kinds[i]))
            return i + 1;
    return 0;
}

bool LoadNViewLib()
{
    if (g_library)
        return true;
    g_library = factory() ? factory()() : std::make_unique<TStandardImageLibrary>();
    if (!g_library)
        return false;
    // The exit routine is tied to the application object, so without one the registration is left
    // to a later load.
    if (!g_unloadRegistered && QCoreApplication::instance()) {
        qAddPostRoutine(UnloadNViewLib);
        g_unloadRegistered = true;
    }
    return true;
}

void UnloadNViewLib()
{
    g_library.reset();
}

bool NViewLibLoaded()
{
    return g_library != nullptr;
}

QImage NViewLibLoad(const QString &fileName, bool flag)
{
    if (!g_library) {
        missingLibrary();
        return {};
    }
    return g_library->Load(fileName, flag);
}

bool NViewLibLoadImage(const QImage &image)
{
    if (!g_library) {
        missingLibrary();
        return false;
    }
    return g_library->LoadImage(image);
}

bool NViewLibSaveAsJPG(int quality, const QString &fileName)
{
    if (!g_library) {
        missingLibrary();
        return false;
    }
    return g_library->SaveAsJPG(quality, fileName);
}

std::unique_ptr<TBitmap> LoadImageFile(const QString &fileName, bool flag)
{
    if (fileName.isEmpty())
        return nullptr;
    // The result can be ignored: if loading failed, the next call shows the message and returns a
    // null image.
    LoadNViewLib();
    const QImage img = NViewLibLoad(fileName, flag);
    if (img.isNull())
        return nullptr;
    return std::make_unique<TBitmap>(img);
}

bool SaveAsJPGFile(int quality, const QString &fileName, const TPicture &picture)
{
    if (fileName.isEmpty())
        return false;
    LoadNViewLib();
    // The picture goes to the library from memory: no temporary file
    // beside the target, so no user file of any name is at risk.
    if (!NViewLibLoadImage(pictureImage(picture)))
        return false;
    return NViewLibSaveAsJPG(quality, fileName);
}

void SetImageLibraryFactory(TImageLibraryFactory f)
{
    factory() = std::move(f);
    UnloadNViewLib();
}

