#pragma once

#include <QFont>
#include <QString>
#include <vector>

// Letters a font lacks, drawn in another installed font. Qt's own font
// merging looks for such a font by opening candidate font files, again for
// every script at every new size (seconds for a line of many scripts);
// here fontconfig's record of what each font covers decides, no file is
// opened, and the choice is kept for each face and script.

// One run of a text that one font draws.
struct TFontRun {
    qsizetype start = 0;
    qsizetype length = 0;
    QFont font;
};

// `text` split into runs: `font` (whose merging is switched off) where it
// has the letters, else the installed family whose coverage holds them,
// at the same size and style. Letters no installed font has stay with
// `font`. Empty for an empty text.
std::vector<TFontRun> SplitIntoFontRuns(const QFont &font, const QString &text);

// `font` drawing only its own glyphs: no search of other fonts.
QFont WithoutFontMerging(QFont font);
