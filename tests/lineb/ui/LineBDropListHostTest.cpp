// "DSP827" under the Qt host, linked to the simulated processor: the
// crossover design and slope lists under the graph and the System dialog's
// source list, opened by a click on the editor's own windows and closed each
// way a desktop closes a list; what Return takes is what a click on the row
// takes, and is sent (Down and Return in the System dialog take "Hi.Level").
#include <cstdio>
#include <functional>
#include <string>

#include <QObject>
#include <QTimer>

#include "DSP827LinkedFixture.h"
#include "lineb/ui/CurSYSDlg.h"
#include "platform/ui/ComboDropList.h"
#include "support/DropListWays.h"
#include "support/HostInput.h"
#include "support/SkinnedDropList.h"

namespace {

using testsupport::SDropListOnScreen;

class LineBDropListHostTest : public DSP827LinkedFixture {
protected:
    LineBDropListHostTest() : DSP827LinkedFixture("/dev/hidraw-dsp827-lists") {}

    void SetUp() override
    {
        DSP827LinkedFixture::SetUp();
        ASSERT_NO_FATAL_FAILURE(Connect());
        ASSERT_TRUE(Settle());
    }
    // The writes the processor took since the mark, byte for byte.
    std::string Writes() const
    {
        return testsupport::FramesTaken(m_device.Processor().Log(), [](const dspsim::SFrameRecord& r) {
            return r.fate == dspsim::EFrameFate::kAccepted;
        });
    }
    static bool IsPoll(const dspsim::SFrameRecord& r)
    {
        return r.fate != dspsim::EFrameFate::kAccepted && r.frame.block == lineb::kBlockSystem &&
               r.frame.item == lineb::kItemStatus;
    }
    // Everything the form had to send sent and taken: the queue empty and
    // two status polls, both newer than the call and than the last write
    // (a poll is the link's answer when its scan finds no change to send).
    void SettleWrites()
    {
        const std::size_t from = LogSize();
        EXPECT_TRUE(testsupport::PumpUntil(
            [&] {
                const auto log = m_device.Processor().Log();
                std::size_t polls = 0;
                for (auto r = log.rbegin(); r != log.rend() && IsPoll(*r); ++r)
                    ++polls;
                return polls >= 2 && log.size() >= from + 2 && Settle(0);
            },
            5000));
    }
    // A point of the form's own caption, where nothing takes a click.
    QPoint Caption() { return testsupport::ScreenOf(view, CPoint(600, 12)); }
    SDropListOnScreen Selector(const char* name, CComBoxBtn& box)
    {
        SDropListOnScreen list = testsupport::SkinnedSelectorOnScreen(name, box);
        list.elsewhere = Caption();
        list.settle = [this] { SettleWrites(); };
        list.mark = [this] { m_device.Processor().ClearLog(); };
        list.outcome = [this, &box] {
            CString text;
            box.GetWindowText(text);
            return std::string(text.GetString()) + " " + Writes();
        };
        return list;
    }
};

TEST_F(LineBDropListHostTest, TheCrossoverListsUnderTheGraphCloseAsOnADesktop)
{
    lineb::CCrossoverPanel& x = view->Crossover();
    for (auto [name, box] : {std::pair<const char*, CComBoxBtn*>{"dsp827_highpass_design", &x.m_comboHighPassDesign},
                             {"dsp827_highpass_slope", &x.m_comboHighPassSlope},
                             {"dsp827_lowpass_design", &x.m_comboLowPassDesign},
                             {"dsp827_lowpass_slope", &x.m_comboLowPassSlope}}) {
        SCOPED_TRACE(name);
        testsupport::CheckTheWaysOfClosing(ui, Selector(name, *box), SCREENSHOT_DIR);
    }
}

TEST_F(LineBDropListHostTest, TheSystemDialogsSourceListClosesAsOnADesktopAndDownAndReturnSendHiLevel)
{
    lineb::g_systemRecords.inputSetup[0] = 1;  // "AUX"
    std::string chosen;
    int looks = 0;
    bool ran = false;
    // The looks' timers go with the case, however it ends: none runs on
    // into what comes after it.
    QObject looking;
    // The dialog runs modally from the System key; its list is tried from
    // within its loop once the dialog is on the screen (the window layer
    // makes it active as it shows it, its Qt window shows after its first
    // paint), then it is closed.
    std::function<void()> tryIt = [&] {
        auto* dlg = dynamic_cast<lineb::CCurSYSDlg*>(CWnd::GetActiveWindow());
        if (!dlg || !testsupport::HostShown(dlg)) {
            if (++looks < 2000)
                QTimer::singleShot(1, &looking, tryIt);
            return;
        }
        CComboBox& box = dlg->m_sourceList;
        CRect client;
        dlg->GetClientRect(&client);
        SDropListOnScreen list;
        list.name = "dsp827_system_source";
        list.box = &box;
        list.popup = [&box] { return box.GetDroppedList(); };
        list.choice = [&box] { return box.GetCurSel(); };
        list.rows = box.GetCount();
        list.rowAt = [&box](int row) {
            auto* drop = dynamic_cast<CComboDropList*>(box.GetDroppedList());
            const int h = drop->GetRowHeight();
            return testsupport::ScreenOf(drop, CPoint(10, (row - drop->GetTopRow()) * h + h / 2));
        };
        list.elsewhere = testsupport::ScreenOf(dlg, CPoint(client.right - 6, client.bottom - 6));
        list.settle = [this] { SettleWrites(); };
        list.mark = [this] { m_device.Processor().ClearLog(); };
        list.outcome = [this, &box] {
            CString text;
            box.GetLBText(box.GetCurSel(), text);
            return std::string(text.GetString()) + " " + Writes();
        };
        chosen = testsupport::CheckTheWaysOfClosing(ui, list, SCREENSHOT_DIR);
        ran = true;
        dlg->EndDialog(IDCANCEL);
    };
    QTimer::singleShot(0, &looking, tryIt);
    CRect key;
    view->SystemKey().GetClientRect(&key);
    testsupport::PointerClick(testsupport::ScreenOf(&view->SystemKey(), key.CenterPoint()));
    ui.RunUntilIdle();
    ASSERT_TRUE(ran);
    // Down and Return took "Hi.Level" (source 2) and sent it, as a click on it does.
    EXPECT_EQ(chosen, "Hi.Level [9/2/0: 02 00 00 00]");
}

}  // namespace
