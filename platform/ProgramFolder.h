#pragma once

#include <QString>

// The folder the program keeps its own files in (the object clipboard,
// preferences, lists), always with a trailing '/': the folder of the
// executable when it can be written, else the per-user data folder.
// DW_PROGRAM_DIR in the environment, or SetProgramFolder, overrides it
// (tests and portable installs).
QString ProgramFolder();
// An empty folder returns to the automatic choice.
void SetProgramFolder(const QString &folder);
