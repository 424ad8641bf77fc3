#pragma once
// Shared by the bitmap-button tests: solid test bitmaps (one colour per
// look, so a pixel names the look), a parent that notes what its buttons
// send and post, and pixel counting.
#include <algorithm>
#include <cstdlib>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include <QBuffer>
#include <QImage>
#include <gtest/gtest.h>

#include "platform/gdi/PaintDC.h"
#include "resources/Resources.h"
#include "support/UiHarness.h"

namespace buttontest {

constexpr COLORREF kParentFill = RGB(10, 20, 30);

struct SNote {
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    bool operator==(const SNote&) const = default;
};

// A parent that paints one colour and notes commands and numbered messages.
class CNoteHost : public CWnd {
public:
    std::vector<SNote> notes;
    int paints = 0;
    BOOL OnEraseBkgnd(CDC* pDC) override
    {
        CRect r;
        GetClientRect(&r);
        pDC->FillSolidRect(&r, kParentFill);
        return TRUE;
    }
    void OnPaint() override
    {
        ++paints;
        CPaintDC dc(this);
    }
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override
    {
        notes.push_back({WM_COMMAND, wParam, 0});
        return CWnd::OnCommand(wParam, lParam);
    }
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message >= WM_USER && message < 0x8000)
            notes.push_back({message, wParam, lParam});
        return CWnd::WindowProc(message, wParam, lParam);
    }
    int Count(UINT message) const
    {
        int n = 0;
        for (const SNote& s : notes)
            n += s.message == message;
        return n;
    }
};

inline void AddImage(UINT id, const QImage& img)
{
    QByteArray bytes;
    QBuffer buf(&bytes);
    buf.open(QIODevice::WriteOnly);
    img.save(&buf, "PNG");
    AddResourceBytes(RT_BITMAP, id, std::vector<unsigned char>(bytes.begin(), bytes.end()));
}

inline void AddSolid(UINT id, COLORREF c, int w, int h)
{
    QImage img(w, h, QImage::Format_RGB32);
    img.fill(QColor(GetRValue(c), GetGValue(c), GetBValue(c)));
    AddImage(id, img);
}

// Pixels of w's client rectangle r with colour c.
inline int CountColour(CWnd* w, const CRect& r, COLORREF c)
{
    int n = 0;
    for (int y = r.top; y < r.bottom; ++y)
        for (int x = r.left; x < r.right; ++x)
            n += CUiHarness::Pixel(w, x, y) == c;
    return n;
}

// Columns of w's client area (width x height) holding a pixel near c
// (each channel within 60).
inline std::vector<int> ColumnsNear(CWnd* w, COLORREF c, int width, int height)
{
    std::vector<int> xs;
    for (int x = 0; x < width; ++x) {
        for (int y = 0; y < height; ++y) {
            const COLORREF p = CUiHarness::Pixel(w, x, y);
            if (std::abs(GetRValue(p) - GetRValue(c)) < 60 && std::abs(GetGValue(p) - GetGValue(c)) < 60 &&
                std::abs(GetBValue(p) - GetBValue(c)) < 60) {
                xs.push_back(x);
                break;
            }
        }
    }
    return xs;
}

// The box around pixels of w's client rectangle r that differ from c.
inline CRect Ink(CWnd* w, const CRect& r, COLORREF c)
{
    CRect box(r.right, r.bottom, r.left, r.top);
    for (int y = r.top; y < r.bottom; ++y)
        for (int x = r.left; x < r.right; ++x)
            if (CUiHarness::Pixel(w, x, y) != c) {
                box.left = std::min<LONG>(box.left, x);
                box.top = std::min<LONG>(box.top, y);
                box.right = std::max<LONG>(box.right, x + 1);
                box.bottom = std::max<LONG>(box.bottom, y + 1);
            }
    return box;
}

// The harness, a noting parent, and input as the host posts it, each
// followed by everything it leads to.
class CButtonTestBase : public ::testing::Test {
protected:
    void Move(CWnd* w, CPoint p, WPARAM flags = 0)
    {
        ui.MouseMove(w, p, flags);
        ui.RunUntilIdle();
    }
    void Down(CWnd* w, CPoint p)
    {
        ui.MouseDown(w, p);
        ui.RunUntilIdle();
    }
    void Up(CWnd* w, CPoint p)
    {
        ui.MouseUp(w, p);
        ui.RunUntilIdle();
    }
    COLORREF Px(CWnd& b, int x = 2, int y = 2) { return CUiHarness::Pixel(&b, x, y); }
    // The cursor w asks for now (a request is sent, as the system does on a
    // move without capture).
    static HCURSOR CursorAsked(CWnd* w)
    {
        w->SendMessage(WM_SETCURSOR, reinterpret_cast<WPARAM>(w->GetSafeHwnd()), MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));
        return GetCursor();
    }
    // The host's notes of these messages, taken out of its record (the rest
    // is dropped).
    std::vector<SNote> TakeNotes(std::initializer_list<UINT> messages)
    {
        std::vector<SNote> out;
        for (const SNote& n : host.notes)
            if (std::find(messages.begin(), messages.end(), n.message) != messages.end())
                out.push_back(n);
        host.notes.clear();
        return out;
    }

    // The ways a held button loses its capture without a button-up: a notice
    // opens and takes the pointer, the button is hidden, or disabled.
    enum ECaptureLoss { kBoxOpens, kHidden, kDisabled };
    static constexpr ECaptureLoss kCaptureLosses[] = {kBoxOpens, kHidden, kDisabled};
    void TakeCaptureAway(ECaptureLoss how, CWnd& b)
    {
        if (how == kBoxOpens) {
            m_box = std::make_unique<CNoteHost>();
            ASSERT_TRUE(m_box->CreateEx(0, nullptr, "box", WS_POPUP | WS_VISIBLE, CRect(200, 100, 300, 150), &host, 0));
            m_box->SetCapture();
        } else if (how == kHidden) {
            b.ShowWindow(SW_HIDE);
        } else {
            b.EnableWindow(FALSE);
        }
        ui.RunUntilIdle();
    }
    // The notice closes, the button comes back, the mouse button is let go
    // away from it.
    void GiveBack(CWnd& b, CPoint away)
    {
        if (m_box) {
            ReleaseCapture();
            m_box->DestroyWindow();
            m_box.reset();
        }
        b.ShowWindow(SW_SHOW);
        b.EnableWindow(TRUE);
        Up(&host, away);
        Move(&host, away);
    }

    CUiHarness ui;
    CNoteHost host;
    std::unique_ptr<CNoteHost> m_box;
};

}  // namespace buttontest
