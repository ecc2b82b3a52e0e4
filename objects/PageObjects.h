#pragma once

// Registers every page-object class of the program: its drawing tool with
// the calendar page (RegisterPageObjectKind) and its stream class, so
// documents and the object clipboard read and write it. Safe to call more
// than once; the main window calls it before it builds its page.
void RegisterPageObjects();
