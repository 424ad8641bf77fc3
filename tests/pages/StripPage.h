/*
 * Hosts eight real output strips on a plain popup window, so that they can be tested without the
 * output page. Build makes the window, then creates, dresses and fills the strips, which reach the
 * model and their partners through the IOutStripOwner methods. Messages the strips send to the
 * page end in WindowProc, which records them in m_posted and does nothing more. Refresh requests
 * are recorded too, but also carried out. Destroy takes the strips down before the window.
 */
#pragma once
// A stand-in for the output page: eight strips side by side on a window that
// records what the strips post to it and the partner refreshes they ask for.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "model/KTV_Data.h"
#include "model/OutputLinks.h"
#include "model/PresetImage.h"
#include "pages/OutRoute_Dlg.h"
#include "pages/OutStripOwner.h"
#include "platform/gdi/PaintDC.h"

namespace striptest {

struct SPosted {
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    bool operator==(const SPosted& o) const { return message == o.message && wParam == o.wParam && lParam == o.lParam; }
};

inline std::ostream& operator<<(std::ostream& os, const SPosted& p)
{
    // The message is printed in hex, as such numbers are usually defined; the stream is set back
    // to decimal for the parameters and for whatever gtest prints next.
    return os << "{0x" << std::hex << p.message << std::dec << ", " << p.wParam << ", " << p.lParam << "}";
}

class CStripPage : public CWnd, public IOutStripOwner {
public:
    static constexpr int kGap = 4;

    CKTV_Data* m_pModel = nullptr;
    std::vector<SPosted> m_posted;
    std::vector<int> m_partnerRefreshes;
    std::unique_ptr<COutRoute_Dlg> m_strips[kOutputChannelCount];

    // Makes the window and its eight strips, as the output page does.
    BOOL Build(CKTV_Data* model, const CRect& where)
    {
        // Set before any strip exists, since strips ask for it through GetStripModel.
        m_pModel = model;
        if (!CreateEx(0, nullptr, "outputs", WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN, where, nullptr, 0))
            return FALSE;
        for (int i = 0; i < kOutputChannelCount; ++i) {
            m_strips[i] = std::make_unique<COutRoute_Dlg>();
            COutRoute_Dlg& s = *m_strips[i];
            if (!s.Create(COutRoute_Dlg::IDD, this))
                return FALSE;
            s.SetBackgroundBitmaps(390, 390, 390, 390);
            s.SetLinkedBitmaps(390, 390);
            s.SetDisabledBitmap(390);
            // Owner and output index have to be in place before RefreshFromData below, which fills
            // the strip for that output.
            s.SetOwner(this, this);
            s.SetOutputIndex(i);
            // The page's channel-button images; its caption names the output.
            s.GetChannelButton().SetBitmaps(594, 595, 596, 595, 595, 596);
            s.GetChannelButton().SetTextColors(RGB(220, 220, 220), RGB(255, 102, 0), RGB(255, 102, 0),
                                               RGB(255, 200, 0), RGB(255, 200, 0), RGB(255, 200, 0));
            s.GetChannelButton().SetDisabledBitmaps(641, 641);
            s.GetChannelButton().SetDisabledTextColor(RGB(150, 150, 150));
            s.GetChannelButton().SetWindowText(g_outputLabels[i]);
            const int w = s.GetBackgroundWidth(), h = s.GetBackgroundHeight();
            // The size comes from the background bitmap, so the bitmaps are set first. With a
            // width of 100, strip 0 would stand at 4 and strip 1 at 108.
            s.MoveWindow(kGap + i * (w + kGap), kGap, w, h);
            s.ShowWindow(SW_SHOW);
            s.RefreshFromData();
            s.ShowRoleName();
        }
        return TRUE;
    }
    void Destroy()
    {
        for (auto& s : m_strips) {
            // Also works after a Build that stopped halfway: strips never made are null and are
            // skipped.
            if (s && s->m_hWnd)
                s->DestroyWindow();
            s.reset();
        }
        if (m_hWnd)
            DestroyWindow();
    }
    // Does no check: valid only for an index below kOutputChannelCount and between Build and
    // Destroy.
    COutRoute_Dlg& Strip(int n) { return *m_strips[n]; }

    CKTV_Data* GetStripModel() override { return m_pModel; }
    void RefreshPartnerStripGains(int output) override
    {
        m_partnerRefreshes.push_back(output);
        for (int o = 0; o < kOutputChannelCount; ++o) {
            // Partners are the outputs with the same group number. The asking strip is left out,
            // so it is not refreshed from within its own change.
            if (o != output && g_outputLinkGroup[o] == g_outputLinkGroup[output])
                m_strips[o]->RefreshGain();
        }
    }

    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        switch (message) {
        case WM_OUTSTRIP_SELECT:
        case WM_OUTSTRIP_ROLE:
        case WM_OUTSTRIP_COPY:
        case WM_OUTSTRIP_PASTE:
        case WM_NUMEDIT_KEY:
        case WM_FIELD_ENTER:
            m_posted.push_back({message, wParam, lParam});
            return 0;
        default:
            return CWnd::WindowProc(message, wParam, lParam);
        }
    }
    BOOL OnEraseBkgnd(CDC* pDC) override
    {
        CRect rc;
        GetClientRect(&rc);
        pDC->FillSolidRect(&rc, RGB(12, 14, 17));
        return TRUE;
    }
    // Constructing the CPaintDC validates the window; without it WM_PAINT would keep coming. The
    // background is already drawn by OnEraseBkgnd.
    void OnPaint() override { CPaintDC dc(this); }
};

}  // namespace striptest
