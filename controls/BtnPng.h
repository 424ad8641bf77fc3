#pragma once
// The push button of the soft-edged artwork: PNG pictures with alpha drawn
// over the parent's pixels under the button. Each look (three unselected,
// three selected, two disabled, and the six of the Chinese set) is settled
// once, at the first colour query before a paint: its picture, turn and the
// parent's pixels under the button are fixed then. A push button composes a
// look into a cache of its own when the look is first painted (a look never
// shown costs neither decoding nor pixels); later paints only copy the
// cached look. Selected (latched) look set by the
// pages, two partners mirroring the hover look, an index tag, the hand
// cursor and an optional 1626 to the parent, as the bitmap push button.
#include <initializer_list>
#include <memory>

#include "controls/MouseMoveNotify.h"
#include "controls/PngResourceBitmap.h"
#include "platform/gdi/Bitmap.h"
#include "platform/gdi/DC.h"
#include "platform/ui/Button.h"

class CBtnPng : public CButton {
public:
    // Looks, in the order they are composed.
    enum ELook {
        lookNormal, lookHover, lookPressed, lookSelNormal, lookSelHover, lookSelPressed,
        lookDisabled, lookDisabledSel,
        lookCnNormal, lookCnHover, lookCnPressed, lookCnSelNormal, lookCnSelHover, lookCnSelPressed,
        kLooks
    };
    static constexpr DWORD kHoverTimeMs = 1;

    CBtnPng();
    ~CBtnPng() override;

    // Each load empties the slots it names first; an id that names no
    // "PNG" resource with a picture's header leaves its slot empty (never
    // loaded). The pictures are decoded at the first paint, not here.
    // The normal picture gives the window its size.
    void LoadImages(UINT normal, UINT hover, UINT pressed);
    void LoadSelectedImages(UINT selNormal, UINT selHover, UINT selPressed);
    // The first disabled picture gives the window its size.
    void LoadTwoImages(UINT disabled, UINT disabledSelected);
    // The Chinese set, shown while the interface is Chinese.
    void LoadAllImages(UINT normal, UINT hover, UINT pressed, UINT selNormal, UINT selHover, UINT selPressed);

    // Only a change repaints and reaches the partners.
    void SetSelected(BOOL selected);
    BOOL GetSelected() const { return m_bSelected; }
    void SetHover(BOOL hover);
    void SetPartners(CBtnPng* partner1, CBtnPng* partner2);
    void SetIndex(int index) { m_nIndex = index; }
    int GetIndex() const { return m_nIndex; }
    void EnableMouseMoveNotify(BOOL on) { m_moveNotify.Enable(on); }
    // CPngImage::ERotateFlip, applied to the pictures of looks not yet composed.
    void SetRotateFlip(int rotateFlip) { m_nRotateFlip = rotateFlip; }
    // Invalidates the whole button with erasing.
    void Redraw();
    // SW_HIDE first forgets the partners (for good); repaints.
    virtual BOOL ShowWindow(int nCmdShow);

    int GetKind() const { return m_nKind; }
    BOOL IsHover() const { return m_bHover; }
    BOOL IsPressed() const { return m_bPressed; }
    BOOL HasChineseSet() const { return m_bChineseLoaded; }
    CBtnPng* GetPartner(int i) const { return i == 0 ? m_pPartner1 : m_pPartner2; }
    // The look the last paint copied, -1 before any.
    int GetCurrentLook() const { return m_nCurrent; }
    CSize GetImageSize() const { return CSize(m_nImageWidth, m_nImageHeight); }
    // The look's picture, decoded now if it was not yet.
    const CPngImage* GetImage(int look) const;
    // The look's picture holder as it is (its picture perhaps still waiting
    // to be decoded); null for a look without a picture.
    const CPngResourceBitmap* GetPicture(int look) const
    {
        return look >= 0 && look < kLooks ? m_images[look].get() : nullptr;
    }

    void PreSubclassWindow() override;
    void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct) override;
    BOOL OnEraseBkgnd(CDC* pDC) override;
    void OnMouseMove(UINT nFlags, CPoint point) override;
    void OnLButtonDown(UINT nFlags, CPoint point) override;
    void OnLButtonUp(UINT nFlags, CPoint point) override;
    void OnCaptureChanged(CWnd* pWnd) override;
    BOOL OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message) override;

    // The reflected colour query before a paint: composes missing looks.
    HBRUSH CtlColor(CDC* pDC, UINT nCtlColor);

protected:
    LRESULT OnMouseLeaveMsg(WPARAM wParam, LPARAM lParam);
    LRESULT OnMouseHoverMsg(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()

private:
    struct SCache {
        CBitmap bitmap;  // declared first: the context goes before its bitmap
        CDC dc;
        bool Built() const { return dc.GetSafeHdc() != nullptr; }
    };

    void LoadSlots(int first, std::initializer_list<UINT> ids);
    void TakeSize(int look);
    void SyncPartnerHover(BOOL hover);
    // What a look settled at a colour query but not composed yet is made of:
    // its picture and turn as they were then, or, without a picture that
    // decodes, the pixels of the look settled before it (from).
    struct SPlan {
        bool due = false;
        std::shared_ptr<CPngResourceBitmap> picture;
        int rotateFlip = CPngImage::RotateNoneFlipNone;
        int from = -1;
        int width = 0;
        int height = 0;
    };

    BOOL MakeCache(SCache& cache, CDC* pLike, CDC* pFrom, int x, int y, int width, int height);
    // Composes a settled look into its cache; FALSE when it has none.
    BOOL ComposeLook(int look, CDC* pLike);
    int LookToPaint(UINT itemState) const;

    std::shared_ptr<CPngResourceBitmap> m_images[kLooks];
    BOOL m_bHover = FALSE;
    BOOL m_bPressed = FALSE;
    BOOL m_bSelected = FALSE;
    int m_nKind = 0;
    LPDRAWITEMSTRUCT m_pDIS = nullptr;
    HCURSOR m_hHandCursor = nullptr;
    BOOL m_bUseHand = TRUE;
    SCache m_background;
    SCache m_caches[kLooks];
    SPlan m_plans[kLooks];
    BOOL m_bChineseLoaded = FALSE;
    int m_nCurrent = -1;
    int m_nImageHeight = 0;
    int m_nImageWidth = 0;
    int m_nRotateFlip = CPngImage::RotateNoneFlipNone;
    CMouseMoveNotify m_moveNotify;
    int m_nIndex = -1;
    CBtnPng* m_pPartner1 = nullptr;
    CBtnPng* m_pPartner2 = nullptr;
};
