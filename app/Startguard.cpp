#include "app/Startguard.h"

// Unfinished: the single-instance guard TJustOne is not in this build yet;
// until it is, every start runs.
bool StartGuardLetsRun() { return true; }
