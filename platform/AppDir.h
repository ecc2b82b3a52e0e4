#pragma once

#include <QString>

// The program folder and where the program's files live.
//
// The program folder is the folder of the executable. Files the program
// writes (DW.ini, DWRECUR.DAX, Clipbrd.tmp, ConfigInfo.txt, ...) go there
// when that folder is writable, otherwise into the per-user data folder.
// Read-only resources (Borders, Textures, bmbrush, icon collections, help)
// are looked up beside the executable, whatever the letter case of their
// names on disk.
//
// Tests point the program folder elsewhere with SetAppDir() or the
// environment variable DW_PROGRAM_DIR.

// The program folder, always ending in '/'.
QString GetAppDir();
// Overrides the program folder (tests); an empty path returns to the
// default (DW_PROGRAM_DIR when set, else the executable's folder).
void SetAppDir(const QString &dir);

// The folder the program writes its own files into, ending in '/':
// GetAppDir() when it is writable, else the per-user data folder
// (created on demand).
QString GetWritableDir();
// GetWritableDir() + name (an existing file whose name differs only in
// letter case is taken as it is spelled on disk). Use it for reading and
// writing the program's own files, so that both always look in the same
// place.
QString WritableFilePath(const QString &name);

// The folder the file dialogs propose for documents, style sheets and
// exported pictures, ending in '/': the program folder when it is writable
// (an unpacked copy), else the user's documents folder (an installed copy,
// whose program folder takes no files).
QString GetDocumentsDir();

// A resource beside the executable. relativePath may hold sub-folders
// ("Borders/Flowers.wpo"); every part is matched exactly first, then without
// regard to letter case. Returns the absolute path of the existing file or
// folder, or an empty string when there is none.
QString FindResource(const QString &relativePath);
// The same matching for any path: an existing file whose path equals path
// apart from letter case. Returns path itself when it exists as given, an
// empty string when nothing matches.
QString FindFileNoCase(const QString &path);
