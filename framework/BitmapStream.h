#pragma once

// How a bitmap property travels in component streams: the sub-object's
// one defined property "Data" (for example "Image.Data"), a binary value
// holding a 4-byte length and a complete BMP file, written only when the
// bitmap holds a picture.

#include "framework/ComponentStream.h"
#include "platform/TPicture.h"

const TTypeInfo &TBitmapTypeInfo();
