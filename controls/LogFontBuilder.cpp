/*
 * Fills the LOGFONT base in place, zeroing it first so that unset fields stay 0 and a null face
 * leaves an empty name.
 */
#include "controls/LogFontBuilder.h"

#include <cstring>

CLogFontBuilder::CLogFontBuilder(LONG pointTenths, LONG weight, BYTE italic, LPCTSTR faceName)
{
    LOGFONT& lf = *this;
    std::memset(&lf, 0, sizeof(LOGFONT));
    lfHeight = pointTenths;
    lfWeight = weight;
    lfItalic = italic;
    if (faceName) {
        std::size_t n = std::strlen(faceName);
        if (n > LF_FACESIZE - 1) {
            n = LF_FACESIZE - 1;
            // Never keep the start of a character without its end.
            while (n > 0 && (static_cast<unsigned char>(faceName[n]) & 0xC0) == 0x80)
                --n;
        }
        // A three-byte character at bytes 29 to 31 moves n from 31 back to 29; the zeroed record
        // supplies the terminator.
        std::memcpy(lfFaceName, faceName, n);
    }
    lfOutPrecision = OUT_STROKE_PRECIS;
    lfClipPrecision = CLIP_STROKE_PRECIS;
    lfQuality = PROOF_QUALITY;
    lfPitchAndFamily = 0;
}
