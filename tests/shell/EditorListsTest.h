#pragma once
// A line-A editor under the Qt host, linked to the simulated processor on a
// fake USB device, with its output page's drop-down selectors at hand for
// CheckTheWaysOfClosing: what a choice makes of them is the selector's text
// and the frames the processor took, byte for byte.
#include <cstddef>
#include <cstdio>
#include <string>

#include "EditorFixture.h"
#include "model/FrameBuilders.h"
#include "model/PresetImage.h"
#include "pages/OutputDlg.h"
#include "support/HostInput.h"
#include "support/SkinnedDropList.h"
#include "support/PumpUntil.h"

namespace editortest {

template <class TEditorTest>
class CEditorListsTest : public TEditorTest {
protected:
    void SetUp() override
    {
        TEditorTest::SetUp();
        m_sim = &this->AddUsbDevice().Processor();
        Prepare(*m_sim);
        this->Start();
        ASSERT_TRUE(PumpUntil([&] { return this->InStep(); }, 60000));
        ShowOutputPage();
        // The first edit after connecting also makes the live preset the
        // default one on the processor (its name sent): done here, so that
        // the lists' cases see only what their choices send.
        CWnd& field = this->view->m_pageOutput->FreqField(9);
        field.SetFocus();
        field.SendMessage(EM_SETSEL, 0, -1);
        this->ui.Type(&field, "12500");
        this->ui.Key(&field, VK_RETURN);
        this->ui.RunUntilIdle();
        SettleWrites();
    }
    // The processor as the editor expects it.
    virtual void Prepare(dspsim::CSimProcessor&) {}
    // The output page in front, as its tab shows it.
    virtual void ShowOutputPage() {}
    static bool IsPoll(const dspsim::SSimFrame& f)
    {
        return f.command != kFrameCmdWrite && f.block == kBlockSystem && f.item == kSysItemStatus;
    }
    // Everything the editor had to send sent: the queue empty and two status
    // polls after the call and the last write (a poll is the link's answer
    // when its scan of the model finds nothing to send).
    void SettleWrites()
    {
        const std::size_t from = m_sim->Log().size();
        EXPECT_TRUE(PumpUntil(
            [&] {
                if (this->QueueCount() != 0)
                    return false;
                const auto log = m_sim->Log();
                std::size_t polls = 0;
                for (auto r = log.rbegin(); r != log.rend() && IsPoll(r->frame); ++r)
                    ++polls;
                return polls >= 2 && log.size() >= from + 2;
            },
            60000));
    }
    // The writes the processor took since the mark, byte for byte.
    std::string Writes() const
    {
        return testsupport::FramesTaken(m_sim->Log(),
                                        [](const dspsim::SFrameRecord& r) { return !IsPoll(r.frame); });
    }
    testsupport::SDropListOnScreen Selector(const char* name, CComBoxBtn& box)
    {
        testsupport::SDropListOnScreen list = testsupport::SkinnedSelectorOnScreen(name, box);
        // The main window's caption, where nothing takes a click.
        list.elsewhere = testsupport::ScreenOf(this->Main(), CPoint(400, 8));
        list.settle = [this] { SettleWrites(); };
        list.mark = [this] { m_sim->ClearLog(); };
        list.outcome = [this, &box] {
            CString text;
            box.GetWindowText(text);
            return std::string(text.GetString()) + " " + Writes();
        };
        return list;
    }

    dspsim::CSimProcessor* m_sim = nullptr;
};

}  // namespace editortest
