#pragma once

#include <QByteArray>

class TRecordedDrawing;

// An enhanced metafile of a recorded drawing, in vector form: shapes and
// glyph outlines become paths (curves kept), pictures stretched bitmaps,
// at 1/16 pixel of the recording. What GDI cannot hold is approximated:
// gradients and textures fill with their mean colour, translucent colours
// are blended over white, clipping is applied to the shapes themselves.
QByteArray EncodeRecordedEmf(const TRecordedDrawing &drawing);
