#pragma once
#include "platform/gdi/GdiObject.h"

class CDC;

// A font by face, height, weight and style. Heights are logical units (pixels
// on the screen): negative for the character height, positive for the cell
// height. Faces map to the installed fonts (FontMap).
class CFont : public CGdiObject {
public:
    CFont() = default;

    BOOL CreateFontIndirect(const LOGFONT* lpLogFont);
    BOOL CreateFont(int nHeight, int nWidth, int nEscapement, int nOrientation, int nWeight, BYTE bItalic,
                    BYTE bUnderline, BYTE cStrikeOut, BYTE nCharSet, BYTE nOutPrecision, BYTE nClipPrecision,
                    BYTE nQuality, BYTE nPitchAndFamily, LPCTSTR lpszFacename);
    // Tenths of a point at the context's vertical dots per inch (96 without one).
    BOOL CreatePointFont(int nPointSize, LPCTSTR lpszFaceName, CDC* pDC = nullptr);
    // The record's height in tenths of a point at 96 dpi; the rest as given.
    BOOL CreatePointFontIndirect(const LOGFONT* lpLogFont);
    int GetLogFont(LOGFONT* pLogFont) const;

    HFONT GetHandle() const;
    operator HFONT() const { return GetHandle(); }
    static CFont* FromHandle(HFONT hFont);
};
