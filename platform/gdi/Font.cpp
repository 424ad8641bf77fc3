/*
 * Wraps a font description in a GDI handle. The Create methods end in CreateFontIndirect, which
 * allocates the SFontObj and attaches it; the point-size ones first turn tenths of a point into a
 * negative pixel height. No installed font is chosen here: the record is kept as asked for, and
 * GetLogFont copies it back.
 */
#include "platform/gdi/Font.h"

#include <cstdlib>
#include <cstring>

#include "platform/gdi/DC.h"
#include "platform/gdi/GdiHandles.h"

namespace {
// Copies a UTF-8 face name, cut on a character boundary if it is too long.
void CopyFace(char (&dst)[LF_FACESIZE], const char* src)
{
    std::memset(dst, 0, sizeof(dst));
    if (!src)
        return;
    size_t n = std::strlen(src);
    // src[n] is the first byte dropped. While it is a continuation byte the cut would split a
    // character, so n steps back to that character's lead byte.
    if (n > LF_FACESIZE - 1) {
        n = LF_FACESIZE - 1;
        while (n > 0 && (static_cast<unsigned char>(src[n]) & 0xC0) == 0x80)
            --n;
    }
    std::memcpy(dst, src, n);
}
} // namespace

BOOL CFont::CreateFontIndirect(const LOGFONT* lpLogFont)
{
    if (!lpLogFont)
        return FALSE;
    auto* f = new SFontObj;
    f->lf = *lpLogFont;
    // The caller's name may fill the whole field without a terminator.
    f->lf.lfFaceName[LF_FACESIZE - 1] = '\0';
    return Attach(f);
}

BOOL CFont::CreateFont(int nHeight, int nWidth, int nEscapement, int nOrientation, int nWeight, BYTE bItalic,
                       BYTE bUnderline, BYTE cStrikeOut, BYTE nCharSet, BYTE nOutPrecision, BYTE nClipPrecision,
                       BYTE nQuality, BYTE nPitchAndFamily, LPCTSTR lpszFacename)
{
    LOGFONT lf{};
    lf.lfHeight = nHeight;
    lf.lfWidth = nWidth;
    lf.lfEscapement = nEscapement;
    lf.lfOrientation = nOrientation;
    lf.lfWeight = nWeight;
    lf.lfItalic = bItalic;
    lf.lfUnderline = bUnderline;
    lf.lfStrikeOut = cStrikeOut;
    lf.lfCharSet = nCharSet;
    lf.lfOutPrecision = nOutPrecision;
    lf.lfClipPrecision = nClipPrecision;
    lf.lfQuality = nQuality;
    lf.lfPitchAndFamily = nPitchAndFamily;
    CopyFace(lf.lfFaceName, lpszFacename);
    return CreateFontIndirect(&lf);
}

BOOL CFont::CreatePointFont(int nPointSize, LPCTSTR lpszFaceName, CDC* pDC)
{
    // A printer's fonts are sized in its own dots.
    const int dpi = pDC && pDC->GetSafeHdc() ? pDC->GetDeviceCaps(LOGPIXELSY) : 96;
    LOGFONT lf{};
    // 720 is tenths of a point per inch: 90 at 96 dpi gives -12.
    lf.lfHeight = -MulDiv(nPointSize, dpi, 720);
    lf.lfWeight = FW_NORMAL;
    lf.lfCharSet = DEFAULT_CHARSET;
    CopyFace(lf.lfFaceName, lpszFaceName);
    return CreateFontIndirect(&lf);
}

BOOL CFont::CreatePointFontIndirect(const LOGFONT* lpLogFont)
{
    if (!lpLogFont)
        return FALSE;
    LOGFONT lf = *lpLogFont;
    // Either sign gives a character height: 120 and -120 both become -16.
    lf.lfHeight = -std::abs(MulDiv(lf.lfHeight, 96, 720));
    return CreateFontIndirect(&lf);
}

int CFont::GetLogFont(LOGFONT* pLogFont) const
{
    HFONT h = GetHandle();
    if (!h || !pLogFont)
        return 0;
    *pLogFont = h->lf;
    return static_cast<int>(sizeof(LOGFONT));
}

CFont* CFont::FromHandle(HFONT hFont)
{
    // Null if the handle's object is not a CFont.
    return dynamic_cast<CFont*>(CGdiObject::FromHandle(hFont));
}

HFONT CFont::GetHandle() const
{
    return static_cast<HFONT>(m_hObject);
}
