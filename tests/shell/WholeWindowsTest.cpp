// Nothing the editor shows is cut: every visible control lies inside its
// parent's client area and inside the picture the parent paints under it,
// and the window shows each page whole, on every page and in every dialog
// the editor opens, in both languages, connected to the simulated
// processor. Every dialog template is checked on its own as well.
#include <gmock/gmock.h>

#include <QDir>
#include <QImage>
#include <functional>
#include <string>
#include <vector>

#include "EditorFixture.h"
#include "controls/InMode_Dlg.h"
#include "frame/VersionDlg.h"
#include "link/LinkGlobals.h"
#include "model/LinkState.h"
#include "model/SharedTexts.h"
#include "pages/InPutDlg.h"
#include "pages/Level_Delay_Dlg.h"
#include "pages/OutRoute_Dlg.h"
#include "pages/OutputDlg.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/DialogTemplate.h"
#include "platform/ui/UiApi.h"
#include "resources/Resources.h"
#include "shell/ProgramDlg.h"
#include "shell/QE305TransferDlg.h"
#include "shell/SaveData_Dlg.h"
#include "shell/UpgradeDlg.h"

namespace {

using namespace editortest;

// What a parent paints under its children; an empty size: nothing.
using PictureOf = std::function<CSize(CWnd*)>;

CString Describe(CWnd* w)
{
    CString text;
    w->GetWindowText(text);
    CString d;
    d.Format("%s %d \"%s\"", typeid(*w).name(), w->GetDlgCtrlID(), text.GetString());
    return d;
}

bool Inside(const CRect& r, const CRect& area)
{
    return r.left >= area.left && r.top >= area.top && r.right <= area.right && r.bottom <= area.bottom;
}

// Every visible descendant of parent that its parent's client area or
// picture cuts, described with its rectangle.
void CollectCuts(CWnd* parent, const PictureOf& pictureOf, std::vector<std::string>& cuts)
{
    CRect client;
    parent->GetClientRect(&client);
    const CSize picture = pictureOf(parent);
    for (CWnd* c = parent->GetWindow(GW_CHILD); c; c = c->GetWindow(GW_HWNDNEXT)) {
        if (!(c->GetStyle() & WS_VISIBLE))
            continue;
        CRect r;
        c->GetWindowRect(&r);
        parent->ScreenToClient(&r);
        CString where;
        where.Format(" at %d,%d-%d,%d in %s", r.left, r.top, r.right, r.bottom, Describe(parent).GetString());
        if (!Inside(r, client))
            cuts.push_back(std::string(Describe(c).GetString()) + where.GetString() + ": outside the client area");
        if (picture.cx > 0 && !Inside(r, CRect(CPoint(0, 0), picture)))
            cuts.push_back(std::string(Describe(c).GetString()) + where.GetString() + ": outside the picture");
        CollectCuts(c, pictureOf, cuts);
    }
}

CSize BitmapSize(UINT id)
{
    QImage img;
    return LoadResourceImage(RT_BITMAP, id, img) ? CSize(img.width(), img.height()) : CSize(0, 0);
}

class WholeWindowsTest : public EditorTest {
protected:
    void SetUp() override
    {
        EditorTest::SetUp();
        QDir().mkpath(SCREENSHOT_DIR);
    }
    void TearDown() override
    {
        g_chineseUi = 0;
        EditorTest::TearDown();
    }
    // The editor connected to a simulated processor over USB, its read-back
    // shown.
    void StartConnected()
    {
        ds::CSimHidDevice& device = AddUsbDevice();
        device.Processor().Image().SetVersionText("MPKA-DV1.00");
        Start();
        ASSERT_TRUE(PumpUntil(
            [&] {
                return GotHandshake(device.Processor()) && g_deviceConnected == 1 && g_bulkTransferActive == 0 &&
                       g_pTransferDlg && !g_pTransferDlg->IsWindowVisible();
            },
            20000));
        ui.RunUntilIdle();
    }
    // The pictures the editor's windows paint under their controls.
    CSize PictureOf(CWnd* w) const
    {
        const bool cn = g_chineseUi != 0;
        if (w == view)
            return BitmapSize(285);
        if (w == view->m_pageInput.get())
            return BitmapSize(cn ? 389 : 383);
        if (w == view->m_pageOutput.get())
            return BitmapSize(cn ? 287 : 286);
        if (w == view->m_pageLevel.get())
            return BitmapSize(cn ? 7030 : 523);
        if (auto* bar = dynamic_cast<CInMode_Dlg*>(w))
            return bar->GetImageSize();
        if (auto* strip = dynamic_cast<COutRoute_Dlg*>(w))
            return CSize(strip->GetBackgroundWidth(), strip->GetBackgroundHeight());
        return CSize(0, 0);
    }
    std::vector<std::string> Cuts(CWnd* top)
    {
        std::vector<std::string> cuts;
        CollectCuts(top, [this](CWnd* w) { return PictureOf(w); }, cuts);
        return cuts;
    }
    // The part of the screen the main window shows: its region.
    CRect Shown()
    {
        CRect r;
        Main()->GetWindowRect(&r);
        r.DeflateRect(2, 2);
        return r;
    }
    // A modal dialog the editor opens: checked and saved once it waits,
    // then cancelled.
    template <class TDlg>
    void CheckDialog(const char* name, const std::function<void()>& open)
    {
        bool seen = false;
        ui.WhenActive<TDlg>([&](TDlg& dlg) {
            seen = true;
            EXPECT_THAT(Cuts(&dlg), ::testing::IsEmpty()) << name;
            const std::string file = std::string(SCREENSHOT_DIR "/dialog_") + name + (g_chineseUi ? "_cn" : "_en") +
                                     ".png";
            EXPECT_TRUE(dlg.GetSurface()->Image().save(QString::fromStdString(file), "PNG")) << file;
            dlg.SendMessage(WM_COMMAND, IDCANCEL, 0);
        });
        open();
        ui.DropIdleSteps();
        ui.RunUntilIdle();
        EXPECT_TRUE(seen) << name;
    }
};

TEST_F(WholeWindowsTest, EveryPageShowsWholeInBothLanguages)
{
    StartConnected();
    for (int chinese : {0, 1}) {
        g_chineseUi = chinese;
        view->ApplyLanguage();
        for (int page : {0, 1, 2}) {
            SCOPED_TRACE(testing::Message() << "page " << page << (chinese ? " cn" : " en"));
            view->ShowPage(page, TRUE);
            ui.RunUntilIdle();
            CWnd* pages[3] = {view->m_pageInput.get(), view->m_pageOutput.get(), view->m_pageLevel.get()};
            CWnd* shown = pages[page];
            ASSERT_NE(shown, nullptr);
            CRect r;
            shown->GetWindowRect(&r);
            EXPECT_EQ(r.Size(), BitmapSize(chinese ? 389 : 383)) << "the page is its background's size";
            EXPECT_TRUE(Inside(r, Shown())) << "the window shows the page whole";
            EXPECT_THAT(Cuts(view), ::testing::IsEmpty());
            const std::string name = std::string(SCREENSHOT_DIR "/main_page") + std::to_string(page) +
                                     (chinese ? "_cn.png" : "_en.png");
            CRect box = Shown();
            CRect frame;
            Main()->GetWindowRect(&frame);
            box.OffsetRect(-frame.left, -frame.top);
            EXPECT_TRUE(Main()->GetSurface()->Image().copy(box.left, box.top, box.Width(), box.Height())
                            .save(QString::fromStdString(name), "PNG"));
        }
    }
}

TEST_F(WholeWindowsTest, EveryDialogTheEditorOpensShowsWholeInBothLanguages)
{
    StartConnected();
    for (int chinese : {0, 1}) {
        g_chineseUi = chinese;
        view->ApplyLanguage();
        // The preset menu's entry that lists the processor's stored presets.
        CheckDialog<CProgramDlg>("preset_list", [&] { view->SendMessage(WM_COMMAND, CQE305View::kCmdLoadMachinePreset, 0); });
        CheckDialog<CVersionDlg>("help", [&] { view->OnHelpButton(); });
        CheckDialog<CSaveData_Dlg>("exit", [&] { view->OnExitButton(); });
        CheckDialog<CUpgradeDlg>("firmware", [&] { view->OnFirmwareUpdateCommand(); });
    }
}

// Every template on its own, as a plain dialog: its controls as the
// template places them lie inside its client area.
TEST(WholeTemplates, EveryTemplatesControlsLieInsideItsClientArea)
{
    InstallResources();
    CWnd host;
    ASSERT_TRUE(host.CreateEx(0, nullptr, "host", WS_POPUP, CRect(0, 0, 2000, 1200), nullptr, 0));
    bool formChecked = false;
    for (UINT id = 1; id < 20000; ++id) {
        const auto* t = static_cast<const SDialogTemplate*>(FindResourceTable(RT_DIALOG, id));
        if (!t)
            continue;
        SCOPED_TRACE(id);
        CDialog dlg;
        ASSERT_TRUE(dlg.CreateIndirect(t, &host));
        // The pages are laid over the form's tab area, whatever their
        // templates' own size.
        if (id == 136 || id == 382 || id == 522)
            dlg.SetWindowPos(nullptr, 0, 0, 1248, 652, SWP_NOMOVE | SWP_NOZORDER);
        std::vector<std::string> cuts;
        CollectCuts(&dlg, [](CWnd*) { return CSize(0, 0); }, cuts);
        EXPECT_THAT(cuts, ::testing::IsEmpty());
        dlg.DestroyWindow();
        formChecked = formChecked || id == 101;
    }
    EXPECT_TRUE(formChecked);
    host.DestroyWindow();
}

}  // namespace
