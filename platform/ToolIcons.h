#pragma once

#include <QIcon>

// The pictures of the formatting toolbar's buttons, drawn by the program
// (at the size they are shown in, once they are) rather than looked up
// in the desktop's icon theme: a theme lookup searches thousands of
// files, and every editor that opens builds a toolbar.
// The overflow arrows are those of the menu bar and the toolbars, shown
// when their buttons do not all fit.
enum class TToolIcon {
    AlignLeft, AlignCenter, AlignRight, Justify, Copy, Cut, Paste, OverflowRight, OverflowDown
};

QIcon ToolIcon(TToolIcon which);
