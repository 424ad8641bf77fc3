#pragma once
// A font record for CreatePointFontIndirect: height in tenths of a point,
// weight, italic and face, stroke precisions and proof quality.
#include "platform/gdi/GdiDefs.h"

class CLogFontBuilder : public LOGFONT {
public:
    // The face is cut to the record's 31 bytes on a character boundary.
    CLogFontBuilder(LONG pointTenths, LONG weight, BYTE italic, LPCTSTR faceName);
};
