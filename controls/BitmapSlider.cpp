/*
 * Implements a fader drawn from bitmaps: a channel, a thumb, and optional active and disabled
 * pictures, with one colour treated as transparent. The position is the central state; the
 * geometry functions turn it into the pixel of the thumb's centre and back, and both painting and
 * the mouse work through them. Mouse, wheel and key input change the position and post it to the
 * parent, as moving messages during a drag and as a moved message at the end. Transparency masks
 * are kept in a cache shared by all faders, and a record of the last painted look lets repeated
 * value updates skip the repaint.
 */
#include "controls/BitmapSlider.h"

#include <algorithm>
#include <cstdlib>
#include <mutex>
#include <vector>

#include "controls/HandCursor.h"
#include "controls/MemDC.h"
#include "controls/MouseMoveNotify.h"
#include "controls/NumEdit.h"
#include "model/Conversions.h"
#include "platform/base/CheckedCast.h"
#include "platform/gdi/DC.h"
#include "platform/gdi/PaintDC.h"
#include "platform/gdi/Surface.h"
#include "platform/ui/UiApi.h"

namespace {

// The value-mode offsets: mode 10 counts the inverted value from 80, mode 2
// reads the frequency table 192 entries further on.
constexpr int kMode10Offset = 80;
constexpr int kMode2FreqOffset = 192;

// Takes over the handle of a bitmap made by the caller.
void TakeBitmap(CBitmap& target, CBitmap& source)
{
    // The target is emptied even when the source holds nothing, so a picture left out of a new set
    // does not survive from the old one.
    target.DeleteObject();
    if (source.GetSafeHandle())
        target.Attach(source.Detach());
}

// Masks made before, shared by every fader drawn from the same picture: a
// page builds dozens of faders from a handful of pictures. A picture is told
// apart by its pixels' cache key, which no other pixels ever get (the
// pictures of one resource share their pixels); the key colour's rule is the
// rest of the key. Images are shared until someone draws on them, which
// then copies.
struct SPreparedMask {
    qint64 source = 0;
    COLORREF clrTrans = 0;
    int x = 0;
    int y = 0;
    QImage image;  // the picture with its key pixels black
    QImage mask;   // white where the key was, black elsewhere
};

class CPreparedMasks {
public:
    bool Find(qint64 source, COLORREF clrTrans, int x, int y, SPreparedMask& out)
    {
        // The lock covers the copy into out as well, because Add may erase or move entries.
        // Copying an entry is cheap, since QImage shares its pixels.
        std::lock_guard lock(m_mutex);
        for (const SPreparedMask& m : m_masks) {
            if (m.source == source && m.clrTrans == clrTrans && m.x == x && m.y == y) {
                out = m;
                return true;
            }
        }
        return false;
    }
    void Add(SPreparedMask made)
    {
        std::lock_guard lock(m_mutex);
        // Pictures that are not resources never come again: the oldest
        // entries make room.
        if (m_masks.size() >= kMaxMasks)
            m_masks.erase(m_masks.begin());
        m_masks.push_back(std::move(made));
    }

private:
    static constexpr std::size_t kMaxMasks = 64;
    std::mutex m_mutex;
    std::vector<SPreparedMask> m_masks;
};

CPreparedMasks& PreparedMasks()
{
    // Created on first use and kept until the program ends; C++ makes this initialisation
    // thread-safe.
    static CPreparedMasks masks;
    return masks;
}

// The pixels a bitmap shows now (a picture not drawn yet is unpacked).
const QImage* PixelsOf(CBitmap& bitmap)
{
    CSurface* s = bitmap.GetSurface();
    if (!s || !s->HasImage())
        return nullptr;
    // A painter still open on the image would make a copy of it the
    // image's own, not shared.
    s->EndPainting();
    // The pointer leads into the bitmap's own surface, so it must not be used after that bitmap is
    // deleted or given another image.
    return &s->Image();
}

}  // namespace

BEGIN_MESSAGE_MAP(CBitmapSlider, CStatic)
    ON_MESSAGE(WM_BITMAPSLIDER_TAKEFOCUS, &CBitmapSlider::OnTakeFocus)
END_MESSAGE_MAP()

CBitmapSlider::CBitmapSlider(const SSliderRules& rules) : m_rules(rules), m_nPage(rules.pageStep)
{
    LoadHandCursor();
}

// OnDestroy has already freed the channel and thumb if there was a window; freeing them again
// finds empty bitmaps. The disabled thumb is kept until here.
CBitmapSlider::~CBitmapSlider()
{
    FreeChannel();
    FreeThumb();
    m_bmThumbDisabled.DeleteObject();
}

void CBitmapSlider::LoadHandCursor()
{
    if (!m_hCursorHand)
        m_hCursorHand = LoadHandCursorByRule();
}

void CBitmapSlider::FreeChannel()
{
    // The count is part of CurrentLook, so new pictures of the same size still make SetInvertedPos
    // repaint.
    ++m_nBitmapGeneration;
    m_bmChannel.DeleteObject();
    m_bmChannelMask.DeleteObject();
    m_bmChannelActive.DeleteObject();
    m_bmChannelActiveMask.DeleteObject();
}

void CBitmapSlider::FreeThumb()
{
    ++m_nBitmapGeneration;
    m_bmThumb.DeleteObject();
    m_bmThumbMask.DeleteObject();
    m_bmThumbActive.DeleteObject();
    m_bmThumbBg.DeleteObject();
}

// ---------------------------------------------------------------- images

void CBitmapSlider::PrepareMask(CBitmap* pBmp, CBitmap* pMask, COLORREF clrTrans, int x, int y)
{
    // A bitmap without readable pixels has no cache key, so its mask is made directly and not
    // remembered.
    const QImage* source = PixelsOf(*pBmp);
    if (!source) {
        MakeMask(pBmp, pMask, clrTrans, x, y);
        return;
    }
    // The key has to be read before MakeMask draws on the picture: drawing gives the image a new
    // cache key, and the entry must be found by the key of the untouched picture.
    const qint64 key = source->cacheKey();
    SPreparedMask made;
    if (PreparedMasks().Find(key, clrTrans, x, y, made)) {
        // The mask is built aside first. If that fails, the picture is still unchanged and
        // MakeMask below can do the whole job.
        CBitmap mask;
        if (mask.CreateFromImage(made.mask)) {
            // MakeMask creates its mask with one bit per pixel; this one comes from an image and
            // is marked to match, as DrawBitmap sets the text and background colours that a
            // monochrome source is drawn in.
            mask.GetSurface()->SetMonochrome(true);
            // The picture takes the pixels with the key already black, which is the other half of
            // what MakeMask would have done.
            pBmp->GetSurface()->Image() = made.image;
            pMask->DeleteObject();
            pMask->Attach(mask.Detach());
            return;
        }
    }
    MakeMask(pBmp, pMask, clrTrans, x, y);
    // Reading the pixels again also closes the painters MakeMask used, so the cache receives the
    // finished images.
    const QImage* image = PixelsOf(*pBmp);
    const QImage* mask = PixelsOf(*pMask);
    if (image && mask)
        PreparedMasks().Add(SPreparedMask{key, clrTrans, x, y, *image, *mask});
}

void CBitmapSlider::MakeMask(CBitmap* pBmp, CBitmap* pMask, COLORREF clrTrans, int x, int y)
{
    // Splits one picture into a mask and a blackened image. DrawBitmap needs both: it ANDs the
    // mask onto the target and then ORs the image over it.
    const CSize size = pBmp->GetSize();
    CDC image;
    CDC mask;
    image.CreateCompatibleDC(nullptr);
    mask.CreateCompatibleDC(nullptr);
    CBitmap* oldImage = image.SelectObject(pBmp);
    // The key colour is either given or read from the picture at x, y; those coordinates matter
    // only in the second case.
    const COLORREF key = clrTrans == kKeyFromPixel ? image.GetPixel(x, y) : clrTrans;
    pMask->DeleteObject();
    pMask->CreateBitmap(size.cx, size.cy, 1, 1, nullptr);
    CBitmap* oldMask = mask.SelectObject(pMask);
    // Key pixels become 1 in the mask...
    image.SetBkColor(key);
    mask.BitBlt(0, 0, size.cx, size.cy, &image, 0, 0, SRCCOPY);
    // ...and black in the image, so that ORing it adds nothing there.
    image.SetBkColor(RGB(0, 0, 0));
    // Copied to a colour DC, mask ones take the background colour and zeros the text colour.
    // ANDing therefore turns key pixels black and leaves the others as they were: a pixel of (10,
    // 20, 30) AND white stays (10, 20, 30).
    image.SetTextColor(RGB(255, 255, 255));
    image.BitBlt(0, 0, size.cx, size.cy, &mask, 0, 0, SRCAND);
    // Both bitmaps must leave their DCs before the caller detaches or deletes them.
    mask.SelectObject(oldMask);
    image.SelectObject(oldImage);
}

BOOL CBitmapSlider::SetBitmapChannel(UINT nChannelID, UINT nActiveID, BOOL bTransparent, COLORREF clrTransColor,
                                     int iTransPixelX, int iTransPixelY)
{
    // Id 0 removes the channel; the thumb then travels over the window's own size, as measured by
    // SetBitmapThumb.
    if (nChannelID == 0) {
        FreeChannel();
        m_bChannel = FALSE;
        return TRUE;
    }
    // Loaded aside first: a failure frees only this call's images.
    CBitmap channel, channelMask, active, activeMask;
    if (!channel.LoadBitmap(nChannelID))
        return FALSE;
    if (bTransparent)
        PrepareMask(&channel, &channelMask, clrTransColor, iTransPixelX, iTransPixelY);
    if (nActiveID != 0) {
        if (!active.LoadBitmap(nActiveID))
            return FALSE;
        if (bTransparent)
            PrepareMask(&active, &activeMask, clrTransColor, iTransPixelX, iTransPixelY);
    }
    // Nothing after this point can return FALSE, so the old set is given up only once the new one
    // is complete.
    FreeChannel();
    TakeBitmap(m_bmChannel, channel);
    TakeBitmap(m_bmChannelMask, channelMask);
    TakeBitmap(m_bmChannelActive, active);
    TakeBitmap(m_bmChannelActiveMask, activeMask);
    m_bChannelActive = nActiveID != 0;

    const CSize size = m_bmChannel.GetSize();
    m_nWidth = size.cx;
    m_nHeight = size.cy;
    // The window takes the size of the channel picture, and m_rect follows it. Without a window
    // m_rect is left alone, and the first paint fills it in if it is empty.
    if (m_hWnd) {
        SetWindowPos(nullptr, 0, 0, m_nWidth, m_nHeight, SWP_NOMOVE | SWP_NOZORDER);
        GetClientRect(&m_rect);
    }
    m_bTransparentChannel = bTransparent;
    m_bChannel = TRUE;
    if (m_rules.bitmapsRepaintParent)
        InvalidateParentArea();
    return TRUE;
}

BOOL CBitmapSlider::SetBitmapThumb(UINT nThumbID, UINT nActiveID, BOOL bTransparent, COLORREF clrTransColor,
                                   int iTransPixelX, int iTransPixelY)
{
    // Only the thumb id is compared, so under this rule a call that changes just the active
    // picture or the key colour has no effect.
    if (m_rules.skipRepeatedThumb && nThumbID == m_nLastThumbID)
        return TRUE;
    if (nThumbID == 0) {
        FreeThumb();
        m_bThumb = FALSE;
        // Forgetting the id lets the same thumb be loaded again after it was removed.
        m_nLastThumbID = static_cast<UINT>(-1);
        return TRUE;
    }
    CBitmap thumb, thumbMask, active;
    if (!thumb.LoadBitmap(nThumbID))
        return FALSE;
    if (bTransparent)
        PrepareMask(&thumb, &thumbMask, clrTransColor, iTransPixelX, iTransPixelY);
    if (nActiveID != 0) {
        if (!active.LoadBitmap(nActiveID))
            return FALSE;
        // One mask serves every thumb image; this only blackens the key.
        if (bTransparent) {
            CBitmap unused;
            PrepareMask(&active, &unused, clrTransColor, iTransPixelX, iTransPixelY);
        }
    }
    FreeThumb();
    TakeBitmap(m_bmThumb, thumb);
    TakeBitmap(m_bmThumbMask, thumbMask);
    TakeBitmap(m_bmThumbActive, active);
    m_bThumbActive = nActiveID != 0;
    // The saved background was cut to the old thumb's size, so it must not be put back under the
    // new one.
    m_nThumbBgX = m_nThumbBgY = -1;

    const CSize size = m_bmThumb.GetSize();
    m_nThumbWidth = size.cx;
    m_nThumbHeight = size.cy;
    // With no channel picture to give a size, the client area sets the length of the travel.
    if (!m_bChannel && m_hWnd) {
        GetClientRect(&m_rect);
        m_nWidth = m_rect.Width();
        m_nHeight = m_rect.Height();
    }
    m_bTransparentThumb = bTransparent;
    m_bThumb = TRUE;
    m_nLastThumbID = nThumbID;
    if (m_rules.bitmapsRepaintParent)
        InvalidateParentArea();
    return TRUE;
}

void CBitmapSlider::SetBitmapThumbDisabled(UINT nID)
{
    ++m_nBitmapGeneration;
    m_bmThumbDisabled.DeleteObject();
    if (!m_bmThumbDisabled.LoadBitmap(nID))
        return;
    // This replaces the mask that the normal and active thumbs are drawn with too, so all three
    // pictures need the same outline. The key is the colour of the top left pixel, and a later
    // SetBitmapThumb replaces the mask again.
    PrepareMask(&m_bmThumbDisabled, &m_bmThumbMask, kKeyFromPixel, 0, 0);
}

void CBitmapSlider::InvalidateParentArea()
{
    if (!m_hWnd)
        return;
    CWnd* parent = GetParent();
    if (!parent) {
        Invalidate(TRUE);
        return;
    }
    // The area is invalidated in the parent's coordinates, because see-through parts show what the
    // parent painted there.
    CRect rc;
    GetWindowRect(&rc);
    parent->ScreenToClient(&rc);
    parent->InvalidateRect(&rc, TRUE);
}

// ---------------------------------------------------------------- settings

void CBitmapSlider::SetRange(int nMin, int nMax, BOOL bRedraw)
{
    // The first half asks for no redraw, so a change of both bounds repaints at most once.
    SetRangeMin(nMin, FALSE);
    SetRangeMax(nMax, bRedraw);
}

void CBitmapSlider::SetRangeMin(int nMin, BOOL bRedraw)
{
    // Line A's positions count from 0 throughout: its inverted value and
    // frequency index both assume it.
    m_nMin = m_rules.keepRangeMin ? nMin : 0;
    if (bRedraw)
        Redraw();
}

void CBitmapSlider::SetRangeMax(int nMax, BOOL bRedraw)
{
    // The position is not adjusted here; the next SetPos brings it into the new range.
    m_nMax = nMax;
    if (bRedraw)
        Redraw();
}

void CBitmapSlider::SetMargins(int nLeft, int nTop, int nRight, int nBottom)
{
    // No redraw is requested. The geometry functions read the margins on each call, so hit testing
    // follows at once and the picture with the next paint.
    m_nMarginLeft = nLeft;
    m_nMarginTop = nTop;
    m_nMarginRight = nRight;
    m_nMarginBottom = nBottom;
}

void CBitmapSlider::SetFocusRectFlag(BOOL bOn, BOOL bRedraw)
{
    m_bDrawFocusRect = bOn;
    if (bRedraw)
        Redraw();
}

// ---------------------------------------------------------------- value

void CBitmapSlider::Redraw()
{
    if (m_hWnd)
        Invalidate(TRUE);
}

void CBitmapSlider::SetPos(int nPos)
{
    // std::clamp needs ordered bounds, so a maximum below the minimum counts as equal to it: with
    // a range of 10..0, each value gives 10.
    m_nPos = std::clamp(nPos, m_nMin, std::max(m_nMin, m_nMax));
    Redraw();
}

void CBitmapSlider::SetInvertedPos(int nValue)
{
    // The value runs against the position. With a maximum of 100 in mode 10, value 90 gives 100 -
    // (90 - 80) = 90, and GetInvertedPos turns that back into 100 - 90 + 80 = 90.
    m_nPos = m_nMax - (m_nValueMode == 10 ? nValue - kMode10Offset : nValue);
    if (!m_hWnd)
        return;
    // A page that loads another output sets every fader: one that would
    // draw just what it shows, with nothing of it waiting for a paint, is
    // left as it is.
    if (m_bPainted && !m_bFocusRect && m_painted == CurrentLook() && !GetUpdateRect(nullptr))
        return;
    Invalidate(TRUE);
    // Filters call this under the model lock: paint now only on the
    // window's own thread, never wait on it from another.
    if (IsOnOwnThread())
        UpdateWindow();
}

int CBitmapSlider::GetInvertedPos() const
{
    return m_nMax - m_nPos + (m_nValueMode == 10 ? kMode10Offset : 0);
}

void CBitmapSlider::SetPosFromTop(int nValue)
{
    // Unlike SetInvertedPos this ignores the value mode, and it leaves the painting to the next
    // paint message.
    m_nPos = m_nMax - nValue;
    Redraw();
}

int CBitmapSlider::SetPageSize(int nSize)
{
    const int old = m_nPage;
    m_nPage = nSize;
    return old;
}

void CBitmapSlider::SetFrequency(int hz)
{
    // FrequencyIndex undoes this mapping. With a maximum of 100 in mode 2, table index 200 gives
    // position 100 + 192 - 200 = 92, and 100 - 92 + 192 is 200 again. In other modes the current
    // position is simply set once more. SetPos clamps, so a frequency beyond the fader's part of
    // the table lands on the nearer end.
    int pos = m_nPos;
    if (m_nValueMode == 1)
        pos = m_nMax - FindFreqIndex(static_cast<double>(hz));
    else if (m_nValueMode == 2)
        pos = m_nMax + kMode2FreqOffset - FindFreqIndex(static_cast<double>(hz));
    SetPos(pos);
}

int CBitmapSlider::FrequencyIndex() const
{
    // Computed in 64 bits so that extreme positions cannot overflow, then clamped so that
    // GetFrequency always reads inside the table.
    const long long index =
        static_cast<long long>(m_nMax) - m_nPos + (m_nValueMode == 2 ? kMode2FreqOffset : 0);
    return static_cast<int>(std::clamp<long long>(index, 0, kFreqPoints - 1));
}

int CBitmapSlider::GetFrequency() const
{
    return CheckedCast<int>(g_freqTable[FrequencyIndex()]);
}

void CBitmapSlider::Enable(BOOL bEnable)
{
    m_bEnable = bEnable;
    // A drag has to end here, because OnLButtonUp returns at once while the fader is disabled and
    // would not release the capture.
    if (!bEnable && m_bLButtonDown) {
        m_bLButtonDown = FALSE;
        if (m_hWnd && GetCapture() == this)
            ReleaseCapture();
    }
    Redraw();
}

void CBitmapSlider::SetFocusState(BOOL bFocus)
{
    // Any nonzero argument becomes TRUE, so the comparison with the stored state holds. Only the
    // look changes; the keyboard focus stays where it is.
    const BOOL on = bFocus ? TRUE : FALSE;
    if (on == m_bFocus)
        return;
    m_bFocus = on;
    Redraw();
}

// ---------------------------------------------------------------- geometry

int CBitmapSlider::PosToPixel(int nPos) const
{
    // The result is the pixel of the thumb's centre. With a channel of 200, margins of 10, a thumb
    // of 20 and a range of 0..100, the travel is 160 and the start is 20, so position 50 lies at
    // 20 + 80 = 100.
    const int s = ThumbAlong();
    const int travel = ChannelAlong() - MarginStart() - MarginEnd() - s;
    const int start = MarginStart() + s / 2;
    // No range or no travel: every position sits at the start.
    if (m_nMax == m_nMin || travel <= 0)
        return start;
    const double share = static_cast<double>(nPos - m_nMin) / static_cast<double>(m_nMax - m_nMin);
    return start + CheckedCast<int>(static_cast<double>(travel) * share);
}

int CBitmapSlider::PixelToPos(int nPixel) const
{
    // The inverse of PosToPixel: with the same measures, pixel 100 gives (100 - 10 - 10) / 160 =
    // 0.5 and so position 50. The result is not clamped, which PosAtTarget does for the mouse.
    const int s = ThumbAlong();
    const int travel = ChannelAlong() - MarginStart() - MarginEnd() - s;
    if (m_nMax == m_nMin || travel <= 0)
        return m_nMin;
    const double share = static_cast<double>(nPixel - MarginStart() - s / 2) / static_cast<double>(travel);
    return CheckedCast<int>(m_nMin + share * static_cast<double>(m_nMax - m_nMin));
}

// The thumb centre the pointer asks for, within the travel: from the first
// position's pixel to the last one's. (The channel's far edge less the far
// margin and half the thumb lies one pixel beyond that with a thumb of odd
// size, where the position would run past the maximum.)
int CBitmapSlider::TargetPixel(CPoint point) const
{
    const int s = ThumbAlong();
    const int lo = MarginStart() + s / 2;
    const int hi = lo + std::max(0, ChannelAlong() - MarginStart() - MarginEnd() - s);
    // Taking off the grip offset keeps the thumb under the pointer where it was seized, instead of
    // jumping its centre there.
    return std::clamp(AxisOf(point) - m_nMouseOffset, lo, hi);
}

int CBitmapSlider::PosAtTarget(int nPixel) const
{
    return std::clamp(PixelToPos(nPixel), m_nMin, std::max(m_nMin, m_nMax));
}

CRect CBitmapSlider::ThumbRect() const
{
    // The position moves the thumb along one axis only; across it, the left or top margin places
    // it.
    const int centre = PosToPixel(m_nPos);
    if (m_bVertical) {
        const int top = centre - m_nThumbHeight / 2;
        return CRect(m_nMarginLeft, top, m_nMarginLeft + m_nThumbWidth, top + m_nThumbHeight);
    }
    const int left = centre - m_nThumbWidth / 2;
    return CRect(left, m_nMarginTop, left + m_nThumbWidth, m_nMarginTop + m_nThumbHeight);
}

// ---------------------------------------------------------------- painting

void CBitmapSlider::DrawBitmap(CDC* pDC, int x, int y, int w, int h, CBitmap* pBmp, int xSrc, int ySrc,
                               CBitmap* pMask, BOOL bTransparent)
{
    // Missing pictures and empty strips are skipped, so callers may pass a picture that was not
    // loaded or a channel part of zero length.
    if (!pBmp->GetSafeHandle() || w <= 0 || h <= 0)
        return;
    CDC image;
    image.CreateCompatibleDC(pDC);
    CBitmap* oldImage = image.SelectObject(pBmp);
    if (bTransparent && pMask->GetSafeHandle()) {
        CDC mask;
        mask.CreateCompatibleDC(pDC);
        CBitmap* oldMask = mask.SelectObject(pMask);
        // Mask 1 (white) keeps the destination, 0 (black) clears it.
        const COLORREF oldText = pDC->SetTextColor(RGB(0, 0, 0));
        const COLORREF oldBk = pDC->SetBkColor(RGB(255, 255, 255));
        // AND cuts a black hole where the picture is opaque, then OR fills it. This works only
        // because MakeMask made the key pixels black: ORing black leaves the background unchanged.
        pDC->BitBlt(x, y, w, h, &mask, xSrc, ySrc, SRCAND);
        pDC->BitBlt(x, y, w, h, &image, xSrc, ySrc, SRCPAINT);
        pDC->SetTextColor(oldText);
        pDC->SetBkColor(oldBk);
        mask.SelectObject(oldMask);
    } else {
        pDC->BitBlt(x, y, w, h, &image, xSrc, ySrc, SRCCOPY);
    }
    image.SelectObject(oldImage);
}

void CBitmapSlider::CopyBackground(CDC* pDC, int x, int y, int w, int h, CBitmap* pBmp)
{
    pBmp->DeleteObject();
    if (!pBmp->CreateCompatibleBitmap(pDC, w, h))
        return;
    CDC mem;
    mem.CreateCompatibleDC(pDC);
    CBitmap* old = mem.SelectObject(pBmp);
    // Must run before the thumb is drawn at this place, or the copy would contain the thumb
    // itself.
    mem.BitBlt(0, 0, w, h, pDC, x, y, SRCCOPY);
    mem.SelectObject(old);
}

void CBitmapSlider::RestoreBackground(CDC* pDC, int x, int y, CBitmap* pBmp)
{
    if (!pBmp->GetSafeHandle())
        return;
    CDC mem;
    mem.CreateCompatibleDC(pDC);
    CBitmap* old = mem.SelectObject(pBmp);
    pDC->BitBlt(x, y, m_nThumbWidth, m_nThumbHeight, &mem, 0, 0, SRCCOPY);
    mem.SelectObject(old);
}

void CBitmapSlider::OnPaint()
{
    // Only a paint of the whole fader leaves all of it in one look.
    CRect update, client;
    // The update region is read before CPaintDC is created, because BeginPaint clears it.
    GetUpdateRect(&update);
    GetClientRect(&client);
    // SIMPLEREGION means a single rectangle, so if its bounds cover the client area there are no
    // gaps in it.
    const bool whole = GetUpdateRgn(nullptr) == SIMPLEREGION && update.left <= client.left &&
                       update.top <= client.top && update.right >= client.right && update.bottom >= client.bottom;
    CPaintDC dc(this);
    if (m_rect.IsRectEmpty())
        GetClientRect(&m_rect);
    // With no channel the thumb lies directly on the parent, so the picture
    // starts from what the parent painted, as for a see-through channel.
    const BOOL seeThrough = m_bTransparentChannel || !m_bChannel;
    CMemDC memDC(&dc, &m_rect, seeThrough);

    if (m_bFocusRect && seeThrough) {
        memDC.DrawFocusRect(&m_rect);
        m_bFocusRect = FALSE;
    }

    if (m_bChannel) {
        if (m_bChannelActive && m_bEnable) {
            // The channel is split at the thumb's centre: the active picture fills the part from
            // the left or top edge up to it, the plain one the rest. With a width of 200 and the
            // centre at 100, each covers 100 pixels.
            const int t = PosToPixel(m_nPos);
            if (m_bVertical) {
                DrawBitmap(&memDC, 0, t, m_nWidth, m_nHeight - t, &m_bmChannel, 0, t, &m_bmChannelMask,
                           m_bTransparentChannel);
                DrawBitmap(&memDC, 0, 0, m_nWidth, t, &m_bmChannelActive, 0, 0, &m_bmChannelActiveMask,
                           m_bTransparentChannel);
            } else {
                DrawBitmap(&memDC, t, 0, m_nWidth - t, m_nHeight, &m_bmChannel, t, 0, &m_bmChannelMask,
                           m_bTransparentChannel);
                DrawBitmap(&memDC, 0, 0, t, m_nHeight, &m_bmChannelActive, 0, 0, &m_bmChannelActiveMask,
                           m_bTransparentChannel);
            }
        } else {
            DrawBitmap(&memDC, 0, 0, m_nWidth, m_nHeight, &m_bmChannel, 0, 0, &m_bmChannelMask,
                       m_bTransparentChannel);
        }
    }

    // A left edge of -1 means that no background is saved. The saved piece goes back before the
    // thumb is drawn at its new place.
    if (m_nThumbBgX != -1) {
        RestoreBackground(&memDC, m_nThumbBgX, m_nThumbBgY, &m_bmThumbBg);
        m_nThumbBgX = m_nThumbBgY = -1;
    }

    const CRect thumb = ThumbRect();
    if (m_bThumb && m_bEnable) {
        // The active picture shows while the button is held or the fader has the focus; if none
        // was loaded, the normal one stands in.
        CBitmap* image = (m_bThumbActive && m_bLButtonDown) || m_bFocus ? &m_bmThumbActive : &m_bmThumb;
        if (!image->GetSafeHandle())
            image = &m_bmThumb;
        if (seeThrough) {
            CopyBackground(&memDC, thumb.left, thumb.top, m_nThumbWidth, m_nThumbHeight, &m_bmThumbBg);
            m_nThumbBgX = thumb.left;
            m_nThumbBgY = thumb.top;
        }
        DrawBitmap(&memDC, thumb.left, thumb.top, m_nThumbWidth, m_nThumbHeight, image, 0, 0, &m_bmThumbMask,
                   m_bTransparentThumb);
    } else if (m_rules.disabledThumb) {
        DrawBitmap(&memDC, thumb.left, thumb.top, m_nThumbWidth, m_nThumbHeight, &m_bmThumbDisabled, 0, 0,
                   &m_bmThumbMask, m_bTransparentThumb);
    }

    // The frame itself is drawn by the next paint, over its fresh background.
    if (m_bDrawFocusRect && m_bFocus && m_bEnable)
        m_bFocusRect = TRUE;
    // A partial paint in an unchanged look leaves the record valid. In a changed look the window
    // may show a mix of old and new, so the record is dropped until a whole paint.
    const SLook look = CurrentLook();
    if (whole) {
        m_painted = look;
        m_bPainted = true;
    } else if (!(look == m_painted)) {
        m_bPainted = false;
    }
}

CBitmapSlider::SLook CBitmapSlider::CurrentLook() const
{
    // Whatever OnPaint draws from belongs in this record; an input left out would let
    // SetInvertedPos skip a repaint that is needed. The position enters as a pixel, so two
    // positions that share a pixel count as the same look.
    SLook l;
    l.thumbPixel = PosToPixel(m_nPos);
    l.width = m_nWidth;
    l.height = m_nHeight;
    l.thumbWidth = m_nThumbWidth;
    l.thumbHeight = m_nThumbHeight;
    l.rectLeft = m_rect.left;
    l.rectTop = m_rect.top;
    l.rectRight = m_rect.right;
    l.rectBottom = m_rect.bottom;
    l.marginLeft = m_nMarginLeft;
    l.marginTop = m_nMarginTop;
    l.marginRight = m_nMarginRight;
    l.marginBottom = m_nMarginBottom;
    l.bitmaps = m_nBitmapGeneration;
    l.vertical = m_bVertical;
    l.channel = m_bChannel;
    l.channelActive = m_bChannelActive;
    l.thumb = m_bThumb;
    l.thumbActive = m_bThumbActive;
    l.transparentChannel = m_bTransparentChannel;
    l.transparentThumb = m_bTransparentThumb;
    l.enable = m_bEnable;
    l.focus = m_bFocus;
    l.buttonDown = m_bLButtonDown;
    l.drawFocusRect = m_bDrawFocusRect;
    return l;
}

BOOL CBitmapSlider::OnEraseBkgnd(CDC*)
{
    // Reports the background as erased without touching it, which avoids flicker; OnPaint supplies
    // the background.
    return TRUE;
}

// ---------------------------------------------------------------- pointer

void CBitmapSlider::PostToParent(UINT message)
{
    // The message carries the control id and the position at this moment. It is posted, so the
    // parent handles it after the current handler has returned.
    if (CWnd* parent = GetParent())
        parent->PostMessage(message, static_cast<WPARAM>(GetDlgCtrlID()), static_cast<LPARAM>(m_nPos));
}

void CBitmapSlider::OnLButtonDown(UINT nFlags, CPoint point)
{
    if (!m_bEnable)
        return;
    // The capture keeps moves and the release coming when the pointer leaves the window during a
    // drag.
    SetCapture();
    SetFocus();
    m_bLButtonDown = TRUE;
    const int centre = PosToPixel(m_nPos);
    const int along = AxisOf(point);
    // A press on the thumb remembers its distance from the centre; a press beside it uses 0. With
    // the centre at 100 and a thumb of 20, a press at 104 stores 4, and dragging to 124 asks for a
    // centre of 120.
    m_nMouseOffset = std::abs(along - centre) <= ThumbAlong() / 2 ? along - centre : 0;
    PageTowardPoint(point);
    // The timer limits how often the parent hears of a drag: moves only set a flag, and OnTimer
    // posts at most one message per tick.
    SetTimer(kMoveTimer, kMoveTimerMs, nullptr);
    Redraw();
    CStatic::OnLButtonDown(nFlags, point);
}

void CBitmapSlider::PageTowardPoint(CPoint point)
{
    if (!m_bLButtonDown || !m_bEnable)
        return;
    // For a press on the thumb the offset cancels out and the target equals the present centre, so
    // the drag stays armed. Otherwise the position moves by one towards the pointer, however far
    // away it is.
    const int target = TargetPixel(point);
    if (PosToPixel(m_nPos) == target)
        return;  // on the thumb: a drag may follow
    SetPos(PixelToPos(target) < m_nPos ? m_nPos - 1 : m_nPos + 1);
    // Beside the thumb: one step, and no drag.
    m_bLButtonDown = FALSE;
    m_bMovedByMouse = TRUE;
}

void CBitmapSlider::OnMouseMove(UINT nFlags, CPoint point)
{
    if (m_bLButtonDown && m_bEnable) {
        const int target = TargetPixel(point);
        const int before = m_nPos;
        // Several positions may share the first pixel: reach the minimum.
        if (PixelToPos(m_nPos) <= 0) {
            m_nPos = PosAtTarget(target);
            m_bMovedByMouse = TRUE;
        }
        // The position is recomputed only when the pointer asks for another pixel. With more
        // positions than pixels, a pointer that rests would otherwise shift a position that is
        // already shown correctly.
        if (PosToPixel(m_nPos) != target) {
            m_nPos = PosAtTarget(target);
            m_bMovedByMouse = TRUE;
        }
        if (m_nPos != before)
            Redraw();
        CStatic::OnMouseMove(nFlags, point);
        return;
    }
    // Windows can send a move message without any movement, so the parent is told only of a new
    // point.
    if (m_bMouseMoveNotify && point != m_ptLastMouse) {
        m_ptLastMouse = point;
        // Here wParam holds the mouse flags and lParam the control id, unlike the messages from
        // PostToParent. It is sent, so the parent has handled it when the call returns.
        if (CWnd* parent = GetParent())
            parent->SendMessage(WM_CONTROL_MOUSEMOVE, nFlags, static_cast<LPARAM>(GetDlgCtrlID()));
    }
}

void CBitmapSlider::OnLButtonUp(UINT nFlags, CPoint point)
{
    if (!m_bEnable)
        return;
    if (GetCapture() == this)
        ReleaseCapture();
    m_bLButtonDown = FALSE;
    Redraw();
    // Posted after each release while enabled, even if nothing moved, so the parent can take it as
    // the end of the gesture.
    PostToParent(WM_BITMAPSLIDER_MOVED);
    // A timer message already queued can still arrive after KillTimer; with the flag cleared it
    // posts no moving message after the final one.
    m_bMovedByMouse = FALSE;
    KillTimer(kMoveTimer);
    CStatic::OnLButtonUp(nFlags, point);
}

void CBitmapSlider::OnTimer(UINT_PTR nIDEvent)
{
    if (nIDEvent != kMoveTimer)
        return;
    if (m_bMovedByMouse) {
        PostToParent(WM_BITMAPSLIDER_MOVING);
        m_bMovedByMouse = FALSE;
    }
}

BOOL CBitmapSlider::OnSetCursor(CWnd*, UINT, UINT)
{
    ::SetCursor(m_bUseHandCursor && m_hCursorHand ? m_hCursorHand : LoadCursor(nullptr, IDC_ARROW));
    // TRUE stops further processing, which would otherwise set the cursor again.
    return TRUE;
}

BOOL CBitmapSlider::OnMouseWheel(UINT nFlags, short zDelta, CPoint pt)
{
    // A disabled fader belongs to a locked channel: the wheel only passes on.
    if (m_bEnable) {
        // Turning the wheel up lowers the position and so raises the value that GetInvertedPos
        // reports.
        if (zDelta == WHEEL_DELTA)
            SetPos(m_nPos - 1);
        else if (zDelta == -WHEEL_DELTA)
            SetPos(m_nPos + 1);
        PostToParent(WM_BITMAPSLIDER_MOVED);
    }
    return CStatic::OnMouseWheel(nFlags, zDelta, pt);
}

// ---------------------------------------------------------------- keys, focus

UINT CBitmapSlider::OnGetDlgCode()
{
    // While Tab is down the default answer applies, so the dialog can move the focus on. Otherwise
    // the fader claims the arrow keys, which the dialog would use for navigation.
    if (::GetKeyState(VK_TAB) < 0)
        return CStatic::OnGetDlgCode();
    return DLGC_WANTARROWS;
}

void CBitmapSlider::OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags)
{
    if (!m_bEnable)
        return;
    bool handled = true;
    // SetPos clamps each result, so a large step stops at the end: from position 5 with a page of
    // 10 and a minimum of 0, page up gives 0.
    switch (nChar) {
    case VK_LEFT:
    case VK_UP:
        SetPos(m_nPos - 1);
        break;
    case VK_RIGHT:
    case VK_DOWN:
        SetPos(m_nPos + 1);
        break;
    case VK_PRIOR:
        SetPos(m_nPos - m_nPage);
        break;
    case VK_NEXT:
        SetPos(m_nPos + m_nPage);
        break;
    case VK_HOME:
        SetPos(m_nMin);
        break;
    case VK_END:
        SetPos(m_nMax);
        break;
    default:
        handled = false;
        break;
    }
    // Posted for each handled key, even if the position was already at its end.
    if (handled)
        PostToParent(WM_BITMAPSLIDER_MOVED);
    CStatic::OnKeyDown(nChar, nRepCnt, nFlags);
}

void CBitmapSlider::OnSetFocus(CWnd* pOldWnd)
{
    CStatic::OnSetFocus(pOldWnd);
    // The buddy may not have a window yet or may have lost it already, so its handle is tested as
    // well as the pointer.
    if (m_pBuddyEdit && m_pBuddyEdit->GetSafeHwnd())
        m_pBuddyEdit->SetHighlight(TRUE);
    m_bFocus = TRUE;
    // Tells the parent the current position as soon as the fader gains the focus, though nothing
    // has moved.
    PostToParent(WM_BITMAPSLIDER_MOVING);
    Redraw();
}

void CBitmapSlider::OnKillFocus(CWnd* pNewWnd)
{
    CStatic::OnKillFocus(pNewWnd);
    m_bFocus = FALSE;
    if (m_pBuddyEdit && m_pBuddyEdit->GetSafeHwnd())
        m_pBuddyEdit->SetHighlight(FALSE);
    Redraw();
}

LRESULT CBitmapSlider::OnTakeFocus(WPARAM, LPARAM)
{
    SetFocus();
    // Set here as well because SetFocus on a window that already has the focus sends no message,
    // and SetFocusState may have cleared the flag meanwhile.
    m_bFocus = TRUE;
    Redraw();
    return 0;
}

void CBitmapSlider::OnDestroy()
{
    // The pictures go with the window, before the base class handles the destruction.
    FreeThumb();
    FreeChannel();
    CStatic::OnDestroy();
}
