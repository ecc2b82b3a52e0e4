#pragma once

// How rich-text documents travel in component streams: a storage is the
// component "TWPRtfStorage" whose one stored value is "RtfText.Data", a
// binary value holding the RTF bytes, written only when the document holds
// something. An empty day cell is thus the 21 bytes "TPF0", 0x0D
// "TWPRtfStorage", 0x00 (no name), 0x00 (no properties), 0x00 (no children).

#include "framework/ComponentStream.h"
#include "platform/WPRtfStorage.h"

// The content object: its one defined property "Data". Other classes that
// keep a document publish it as an object property (for example
// "RTFText") of this type.
const TTypeInfo &TWPRTFTextIoTypeInfo();
// The storage component: the object property "RtfText".
const TTypeInfo &TWPRtfStorageTypeInfo();
// Makes "TWPRtfStorage" known to the class registry (idempotent).
void RegisterRtfStorageClass();
