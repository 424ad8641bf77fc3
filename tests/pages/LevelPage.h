#pragma once
// The level and delay page over the real main view's engine: the page is the
// view's child, as the view makes it, and its system-item calls go to the
// view through a recorder that notes them first.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include <QImage>

#include "pages/Level_Delay_Dlg.h"
#include "pages/SystemItemSender.h"
#include "resources/Resources.h"
#include "shell/QE305View.h"
#include "support/UiHarness.h"

namespace leveltest {

class CRecordingSender : public ISystemItemSender {
public:
    CQE305View* m_pView = nullptr;
    std::vector<int> m_sent;  // items, in order
    int m_item5Marks = 0;

    void SendSystemItem(int item, int preset) override
    {
        m_sent.push_back(item);
        m_pView->SendSystemItem(item, preset);
    }
    void MarkSystemItem5Changed(BOOL changed) override
    {
        if (changed)
            ++m_item5Marks;
        m_pView->MarkSystemItem5Changed(changed);
    }
    void Clear()
    {
        m_sent.clear();
        m_item5Marks = 0;
    }
};

// Makes the page as the view does, hidden and placed over the view, then
// shows it and has it show the model as the view's page switch would.
inline std::unique_ptr<CLevel_Delay_Dlg> MakeLevelPage(CQE305View* view, CRecordingSender& sender)
{
    sender.m_pView = view;
    auto page = std::make_unique<CLevel_Delay_Dlg>(view);
    if (!page->Create(CLevel_Delay_Dlg::IDD, view))
        return nullptr;
    page->SetView(&sender);
    page->SetModel(view->GetModel());
    page->ShowWindow(SW_HIDE);
    page->MoveWindow(0, 0, 1248, 652);
    page->RefreshLanguage();
    page->ShowWindow(SW_SHOW);
    page->Refresh();
    page->UpdateMusicLayout();
    return page;
}

// Every pixel of bitmap id against the same pixel of w's client area (the
// first rows only, when given).
inline bool ShowsBitmap(CWnd* w, UINT id, int rows = 0)
{
    QImage img;
    if (!LoadResourceImage(RT_BITMAP, id, img))
        return false;
    CRect rc;
    w->GetClientRect(&rc);
    const int cx = std::min(rc.Width(), img.width());
    const int cy = std::min(rows > 0 ? rows : rc.Height(), std::min(rc.Height(), img.height()));
    if (cx <= 0 || cy <= 0)
        return false;
    for (int y = 0; y < cy; ++y)
        for (int x = 0; x < cx; ++x) {
            const QRgb p = img.pixel(x, y);
            if (CUiHarness::Pixel(w, x, y) != RGB(qRed(p), qGreen(p), qBlue(p)))
                return false;
        }
    return true;
}

}  // namespace leveltest
