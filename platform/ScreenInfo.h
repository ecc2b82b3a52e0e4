#pragma once

// The screen's logical pixels per inch: every page length in the program is
// derived from it. Tests pin it (DW_SCREEN_PPI or SetScreenPixelsPerInch).
int ScreenPixelsPerInch();
void SetScreenPixelsPerInch(int ppi);
