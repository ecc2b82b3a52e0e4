#pragma once

#include <QString>
#include <QStringList>

// The program folder and where the program's files live.
//
// The program folder is the folder of the executable. The data shipped
// with the program (help, Borders, ClipArt, Textures, bmbrush, the icon
// collections, BonusIcons) lies beside the executable in a build folder or
// an unpacked copy, and in "../share/datewright" from it once installed.
// Files the program writes (DW.ini, DWRECUR.DAX, Clipbrd.tmp, ...) go into
// the program folder only in a copy that keeps its data beside itself and
// can be written; otherwise (installed, or read-only) into the per-user
// data folder, where users may add borders and icon collections of their
// own. Names are matched whatever their letter case on disk.
//
// Tests point the program folder elsewhere with SetAppDir() or the
// environment variable DW_PROGRAM_DIR.

// The program folder, always ending in '/'.
QString GetAppDir();
// Overrides the program folder (tests); an empty path returns to the
// default (DW_PROGRAM_DIR when set, else the executable's folder).
void SetAppDir(const QString &dir);

// The folder of the shipped, read-only data, ending in '/': the installed
// data folder when it exists beside the program folder, else the program
// folder itself.
QString GetDataDir();

// The folder the program writes its own files into, ending in '/'. Also
// the folder users add data of their own to (see DataFolders()).
QString GetWritableDir();
// GetWritableDir() + name (an existing file whose name differs only in
// letter case is taken as it is spelled on disk). Use it for reading and
// writing the program's own files, so that both always look in the same
// place.
QString WritableFilePath(const QString &name);

// The folder the file dialogs propose for documents, style sheets and
// exported pictures, ending in '/': the program folder when the program
// writes its files there, else the user's documents folder.
QString GetDocumentsDir();

// Shipped data: relativePath ("Borders/Flowers.wpo", "help/index.html") in
// GetDataDir(), every part matched exactly first, then without regard to
// letter case. Returns the absolute path of the existing file or folder,
// or an empty string when there is none.
QString FindResource(const QString &relativePath);
// The existing folders called `name` (such as "Borders") that hold data the
// user may add to: the user's own in GetWritableDir() first, then the
// shipped one in GetDataDir(); each folder once.
QStringList DataFolders(const QString &name);
// The file `fileName` of the first of DataFolders(folder) that holds it:
// the user's own copy before the shipped one. Empty when none does.
QString FindDataFile(const QString &folder, const QString &fileName);
// The same matching for any path: an existing file whose path equals path
// apart from letter case. Returns path itself when it exists as given, an
// empty string when nothing matches.
QString FindFileNoCase(const QString &path);
