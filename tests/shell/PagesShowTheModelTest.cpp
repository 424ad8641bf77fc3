// Every page shows what the model holds when it is shown, whichever page
// changed it: for each value two pages show (an output's delay, its level,
// its on switch, its speaker role, the master), the value is changed on one
// page as a user changes it, the other page is shown, and its control shows
// the new value.
#include <gmock/gmock.h>

#include <functional>
#include <string>

#include "EditorFixture.h"
#include "model/KTV_Data.h"
#include "model/KTV_OutData.h"
#include "model/SpeakerRoles.h"
#include "pages/Level_Delay_Dlg.h"
#include "pages/OutRoute_Dlg.h"
#include "pages/OutputDlg.h"

namespace {

using namespace editortest;

constexpr int kOutputPage = 1, kLevelPage = 2;

class PagesShowTheModelTest : public EditorTest {
protected:
    PagesShowTheModelTest() { m_prefix = "pagesshow-"; }

    COutputDlg& Out() { return *view->m_pageOutput; }
    CLevel_Delay_Dlg& Lvl() { return *view->m_pageLevel; }
    CKTV_OutData* Output(int o) { return view->GetModel()->GetOutputChannel(o); }
    // Typed into a field and committed with Enter.
    void TypeInto(CWnd& field, const char* text)
    {
        field.SetFocus();
        field.SendMessage(EM_SETSEL, 0, -1);
        ui.Type(&field, text);
        ui.Key(&field, VK_RETURN);
        ui.RunUntilIdle();
    }
    void ClickOn(CWnd& w)
    {
        CRect rc;
        w.GetClientRect(&rc);
        ui.Click(&w, rc.CenterPoint());
        ui.RunUntilIdle();
    }
    static std::string Text(CWnd* w)
    {
        if (!w)
            return "(none)";
        CString s;
        w->GetWindowText(s);
        return s.GetString();
    }
};

TEST_F(PagesShowTheModelTest, APageShownShowsWhatAnotherPageChanged)
{
    Start();
    constexpr int o = 1;  // front right: a delay field on both pages
    struct SCase {
        const char* what;
        int editPage, showPage;
        std::function<void()> edit;
        // What the shown page shows, and what the page that changed it shows.
        std::function<std::string()> shown, changed;
    } const cases[] = {
        {"delay typed on the level page", kLevelPage, kOutputPage,
         [&] { TypeInto(*Lvl().BoundDelayField(o), "3"); },
         [&] { return Text(Out().LayoutOf(o).field); }, [&] { return Text(Lvl().BoundDelayField(o)); }},
        {"delay typed on the output page", kOutputPage, kLevelPage,
         [&] { TypeInto(*Out().LayoutOf(o).field, "7"); }, [&] { return Text(Lvl().BoundDelayField(o)); },
         [&] { return Text(Out().LayoutOf(o).field); }},
        // The level page shows tenths of a decibel, the strip whole ones:
        // the level code is compared.
        {"level typed on the level page", kLevelPage, kOutputPage, [&] { TypeInto(Lvl().OutputField(o), "-9"); },
         [&] { return std::to_string(Out().Strip(o).GetGainSpin().GetPos()); },
         [&] { return std::to_string(Lvl().OutputSpin(o).GetPos()); }},
        {"level typed on the output page", kOutputPage, kLevelPage,
         [&] { TypeInto(Out().Strip(o).GetGainField(), "-4"); },
         [&] { return std::to_string(Lvl().OutputSpin(o).GetPos()); },
         [&] { return std::to_string(Out().Strip(o).GetGainSpin().GetPos()); }},
        {"output switched off on the level page", kLevelPage, kOutputPage, [&] { ClickOn(Lvl().MuteButton(o)); },
         [&] { return std::to_string(Out().Strip(o).GetOnButton().GetSelected()); },
         [&] { return std::to_string(Lvl().MuteButton(o).GetSelected()); }},
        {"output switched on on the output page", kOutputPage, kLevelPage,
         [&] { ClickOn(Out().Strip(o).GetOnButton()); },
         [&] { return std::to_string(Lvl().MuteButton(o).GetSelected()); },
         [&] { return std::to_string(Out().Strip(o).GetOnButton().GetSelected()); }},
        {"master typed on the level page", kLevelPage, kOutputPage, [&] { TypeInto(Lvl().MasterField(), "-12"); },
         [&] { return Text(&Out().MasterField()); }, [&] { return Text(&Lvl().MasterField()); }},
        {"master typed on the output page", kOutputPage, kLevelPage, [&] { TypeInto(Out().MasterField(), "-5"); },
         [&] { return Text(&Lvl().MasterField()); }, [&] { return Text(&Out().MasterField()); }},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.what);
        view->ShowPage(c.showPage, TRUE);
        ui.RunUntilIdle();
        const std::string before = c.shown();
        view->ShowPage(c.editPage, TRUE);
        ui.RunUntilIdle();
        c.edit();
        const std::string now = c.changed();
        EXPECT_NE(now, before) << "the edit changed nothing";
        view->ShowPage(c.showPage, TRUE);
        ui.RunUntilIdle();
        EXPECT_EQ(c.shown(), now);
    }
    EXPECT_EQ(Output(o)->GetDelay(), Out().LayoutOf(o).spin->GetPos());
    EXPECT_THAT(boxes, ::testing::IsEmpty());
}

// A speaker role chosen on an output strip: the level page's role label
// shows it when the level page is shown.
TEST_F(PagesShowTheModelTest, ARoleChosenOnTheOutputPageShowsOnTheLevelPage)
{
    Start();
    view->ShowPage(kLevelPage, TRUE);
    ui.RunUntilIdle();
    constexpr int o = 0;
    const UINT before = Lvl().RoleLabel(o).GetBitmapId(6);
    view->ShowPage(kOutputPage, TRUE);
    ui.RunUntilIdle();
    const int oldRole = g_roleTable[kRoleTableOutputs + o];
    // Output 1's role taken by output 0 moves output 1 elsewhere; any other
    // role than its own will do.
    const int newRole = oldRole == 1 ? 2 : 1;
    Out().Strip(o).SendMessage(WM_COMMAND, COutStripBase::kRoleCommand + newRole, 0);
    ui.RunUntilIdle();
    ASSERT_EQ(g_roleTable[kRoleTableOutputs + o], newRole);
    view->ShowPage(kLevelPage, TRUE);
    ui.RunUntilIdle();
    EXPECT_EQ(static_cast<int>(Lvl().RoleLabel(o).GetBitmapId(6)) - static_cast<int>(before), newRole - oldRole);
}

}  // namespace
