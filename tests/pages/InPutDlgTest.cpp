// The music input page headless: channel options and AUX modes laying out
// the selectors, the source list and its choices, the processor's source
// flag and the lock it imposes, the syncs from the view and the level page,
// the flush of the view's queue, the language images, the drawing.
#include <gmock/gmock.h>

#include <unistd.h>

#include <QDir>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>

#include "controls/MouseMoveNotify.h"
#include "link/EngineFixture.h"
#include "link/LinkMessages.h"
#include "link/QueueLockForTests.h"
#include "platform/base/Trace.h"
#include "platform/ui/DialogTemplate.h"
#include "platform/ui/Menu.h"
#include "platform/ui/UiThread.h"
#include "InputPageFixture.h"

namespace inputpage {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Works the page's channel, AUX mode, source and high-level selectors and compares three things
// after each act: the bytes of the input block, the images and places of the controls, and the
// system frames queued for the link. In that block byte 0 is the shown channel, 1 the AUX mode, 2
// the channel options, 3 the high-level mode and 4 the source, with 0xFF for off. A choice made on
// the page updates these and queues item 2, while a sync from the view or the level page updates
// the display and sends nothing. The source flag locks the band editing, and choosing a channel
// clears it with item 5. Drain empties the queue, so each check sees just the frames since the
// last one.
const std::set<int> kAll{0, 1, 2, 3, 4, 5};

// Adds the clicks, the expected image lists and the expected frames to the page fixture.
class InPutDlgTest : public InputPageFixture {
protected:
    // A click, then time enough that the next one is no double click.
    void Press(CWnd& w)
    {
        // Five pixels in from the corner, so even a small button is hit.
        ui.Click(&w, CPoint(5, 5));
        ui.RunUntilIdle();
        ui.Advance(1000);
        ui.RunUntilIdle();
    }
    void Command(UINT id)
    {
        // The notification code is 0, as a menu choice sends it, which is how the source commands
        // arrive.
        page->SendMessage(WM_COMMAND, MAKEWPARAM(id, 0), 0);
        ui.RunUntilIdle();
    }
    CBitButton& Aux(int m) { return page->AuxModeButton(m); }
    CBitButton& HiLevel(int w) { return page->HiLevelButton(w); }
    // Spells out the six images of a channel button, which holds its selected image in all three
    // selected states. Compared with what Six reads from the button.
    static std::vector<UINT> ChannelImages(UINT normal, UINT hover, UINT pressed, UINT selected)
    {
        return {normal, hover, pressed, selected, selected, selected};
    }
    // The source button repeats its normal and hover images in the selected half, so being
    // selected does not change how it looks.
    static std::vector<UINT> SourceImages(UINT normal, UINT hover) { return {normal, hover, hover, normal, hover, hover}; }
    // Built from the block as it stands when this is called. Called after the act, it therefore
    // checks that the frame carried the bytes the act left, not older ones.
    SSysFrame Item2() { return {kSysItemInputBlock, InputBlock()}; }
    SSysFrame Item5() { return {kSysItemMasterBlock, MasterBlock()}; }
    // Asks each control the lock reaches and returns whether they are all locked. A mixture fails
    // the test on the spot and returns false, so a half-applied lock cannot pass for an unlocked
    // page.
    bool Locked()
    {
        bool all = true, none = true;
        auto note = [&](bool locked) {
            // One unlocked control clears all, one locked control clears none. With 30 rows locked
            // and one free, both end false and the check below fails.
            all = all && locked;
            none = none && !locked;
        };
        note(!page->ResetButton().IsWindowEnabled());
        note(!page->BypassAllButton().IsWindowEnabled());
        note(!page->EqModeButton().IsWindowEnabled());
        note(!page->Graph().IsWindowEnabled());
        for (int n = 0; n < CInPutDlg::kBands; ++n) {
            note(!page->FreqField(n).IsEditable());
            note(!page->QField(n).IsEditable());
            note(!page->GainField(n).IsEditable());
            note(!page->Fader(n).IsEnabled());
            note(!page->BypassLamp(n).IsWindowEnabled());
        }
        EXPECT_TRUE(all || none) << "partly locked";
        return all;
    }
};

// Looks at the page as the fixture opened it, then closes and reopens it to follow the global page
// pointer.
TEST_F(InPutDlgTest, CreatedHiddenWithTheTemplatesControlsBoundAndThePageRegistered)
{
    EXPECT_EQ(g_pMusicInputPage, page.get());
    CRect r;
    page->GetClientRect(&r);
    EXPECT_EQ(r.Size(), CSize(1248, 652));
    // The slots are the template's places of 3960..3965 (Arial 7: 5 x 11 units).
    for (int k = 0; k < CInPutDlg::kChannels; ++k)
        EXPECT_EQ(page->ChannelSlot(k).TopLeft(), CPoint(29, (27 + 27 * k) * 11 / 8 + ((27 + 27 * k) * 11 % 8 >= 4)))
            << k;
    // The graph and the bar where the page puts them.
    page->Graph().GetWindowRect(&r);
    page->ScreenToClient(&r);
    // Window rectangles are converted to the page's client area first, so the numbers do not
    // depend on where the page's parent stands.
    EXPECT_EQ(r.TopLeft(), CPoint(213, 12));
    page->Bar().GetWindowRect(&r);
    page->ScreenToClient(&r);
    EXPECT_EQ(r, CRect(CInPutDlg::kBarX, CInPutDlg::kBarY, CInPutDlg::kBarX + 860, CInPutDlg::kBarY + 175));
    EXPECT_EQ(page->Bar().m_pPage, page.get());
    // Rows 0..14 show (the frequency fields in the parametric mode only),
    // 15..30 are hidden; the legend and picture are disabled.
    EXPECT_TRUE(page->GainField(14).IsWindowVisible());
    // Row 14 is the last one shown, and its frequency field follows the mode, so the expectation
    // is taken from the page instead of being fixed.
    EXPECT_EQ(page->FreqField(14).IsWindowVisible(), page->GetGeqMode() == 0);
    EXPECT_FALSE(page->FreqField(15).IsWindowVisible());
    EXPECT_FALSE(page->BandLabel(30).IsWindowVisible());
    EXPECT_FALSE(page->LegendButton().IsWindowEnabled());
    EXPECT_FALSE(page->SelectedInputPicture().IsWindowEnabled());
    EXPECT_EQ(page->GetHighlightedLabel(), nullptr);
    EXPECT_EQ(page->GetHighlightedField(), nullptr);
    // The graph shows the model's channel 0 in its music mode.
    EXPECT_EQ(page->Graph().GetMode(), 3);
    EXPECT_EQ(page->Graph().GetChannelCode(), 0);

    ClosePage();
    // The pointer has to be null once the page is gone, or later users of it would reach a
    // destroyed window.
    EXPECT_EQ(g_pMusicInputPage, nullptr);
    OpenPage();
    EXPECT_EQ(g_pMusicInputPage, page.get());
}

// Reads the dialog template itself without using the page's controls. Positions here are in dialog
// units, not pixels, and hold before the page moves anything.
TEST_F(InPutDlgTest, TheTemplatePlacesTheBandRowsAndHidesTheLowerOnes)
{
    const SDialogTemplate* t = AfxFindDialogTemplate(CInPutDlg::IDD);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->units.Size(), CSize(1024, 431));
    EXPECT_EQ(t->fontFace, CString("Arial"));
    EXPECT_EQ(t->pointSize, 7);
    // Finds an item by its id and gives null when there is none, so each use is preceded by an
    // assertion.
    auto item = [&](UINT id) -> const SDialogItem* {
        for (const SDialogItem& i : t->items)
            if (i.id == id)
                return &i;
        return nullptr;
    };
    // id, x, y, width (0: any), height, visible, enabled
    struct SPlace {
        UINT id;
        int x, y, cx, cy;
        bool visible, enabled;
    } places[] = {
        {3500, 193, 182, 29, 8, true, true},    {3550, 197, 196, 21, 8, true, true},
        {3600, 197, 210, 21, 8, true, true},    {3650, 197, 224, 21, 8, true, true},
        {3850, 201, 235, 24, 55, true, true},   {3900, 201, 291, 16, 12, true, true},
        {3851, 242, 236, 26, 81, true, true},   {3902, 309, 291, 16, 12, true, true},
        {3509, 679, 182, 29, 8, true, true},    {3559, 685, 196, 21, 8, true, true},
        {3859, 676, 236, 18, 14, true, true},   {3909, 681, 291, 16, 12, true, true},
        {3514, 949, 182, 29, 8, true, true},    {3664, 954, 224, 21, 8, true, true},
        {3864, 945, 236, 18, 14, true, true},   {3914, 946, 291, 16, 12, true, true},
        {3515, 0, 348, 29, 8, false, false},    {3565, 0, 362, 21, 8, false, true},
        {3615, 0, 376, 21, 8, false, true},     {3665, 0, 390, 21, 8, false, true},
        {3865, 0, 402, 18, 14, false, false},   {3930, 0, 417, 16, 12, false, false},
        {3952, 170, 9, 814, 156, true, true},   {3881, 170, 194, 0, 0, true, false},
        {3953, 887, 405, 0, 0, true, false},    {3967, 38, 209, 0, 0, true, true},
        {3980, 38, 264, 0, 0, true, true},      {3981, 38, 291, 0, 0, true, true},
        {3956, 38, 342, 0, 0, true, true},      {3958, 38, 394, 0, 0, true, true},
        {3950, 891, 316, 0, 0, true, true},     {3951, 891, 339, 0, 0, true, true},
        {3940, 891, 361, 0, 0, true, true},     {3965, 23, 162, 0, 0, true, true},
    };
    for (const SPlace& p : places) {
        const SDialogItem* i = item(p.id);
        ASSERT_NE(i, nullptr) << p.id;
        // An x of 0 in the table means the position is not compared, which also applies to the
        // hidden rows listed with 0.
        if (p.x) {
            EXPECT_EQ(i->units.left, p.x) << p.id;
        }
        EXPECT_EQ(i->units.top, p.y) << p.id;
        // A width of 0 leaves the height unchecked too.
        if (p.cx) {
            EXPECT_EQ(i->units.Size(), CSize(p.cx, p.cy)) << p.id;
        }
        EXPECT_EQ((i->style & WS_VISIBLE) != 0, p.visible) << p.id;
        EXPECT_EQ((i->style & WS_DISABLED) == 0, p.enabled) << p.id;
    }
    // Every band control of the 31 rows is there, the spins invisible.
    for (int n = 0; n < CInPutDlg::kBands; ++n)
        for (UINT first : {3500u, 3550u, 3600u, 3650u, 3700u, 3750u, 3800u, 3850u, 3900u}) {
            const SDialogItem* i = item(first + static_cast<UINT>(n));
            ASSERT_NE(i, nullptr) << first + n;
            // These three ranges, 3700, 3750 and 3800, are the spins: present in each row but not
            // visible.
            if (first >= 3700 && first <= 3800) {
                EXPECT_EQ(i->style & WS_VISIBLE, 0u) << first + n;
            }
        }
    // The labels count from one, so band 30 with id 3530 reads 31.
    EXPECT_EQ(item(3530)->text, CString("31"));
}

// The options byte decides whether channels 0 and 2 exist. The shown buttons close up into the
// first slots when the page is opened, and the later part checks what a change does to a page
// already laid out.
TEST_F(InPutDlgTest, ChannelOptionsShowTheButtonsAndMoveThemIntoTheFirstSlots)
{
    // Copied from the first page, because that page is closed at the start of the loop.
    CRect slotRects[CInPutDlg::kChannels];
    for (int k = 0; k < CInPutDlg::kChannels; ++k)
        slotRects[k] = page->ChannelSlot(k);
    struct SCase {
        BYTE options;
        std::set<int> shown;
        bool digital, bluetooth;
        std::vector<std::pair<int, int>> buttonInSlot;
    } cases[] = {
        {0, {1, 3, 4, 5}, false, false, {{1, 0}, {3, 1}, {4, 2}, {5, 3}}},
        {1, {1, 2, 3, 4, 5}, false, true, {{1, 0}, {2, 1}, {3, 2}, {4, 3}, {5, 4}}},
        {2, {0, 1, 3, 4, 5}, true, false, {{0, 0}, {1, 1}, {3, 2}, {4, 3}, {5, 4}}},
        {3, kAll, true, true, {{0, 0}, {1, 1}, {2, 2}, {3, 3}, {4, 4}, {5, 5}}},
    };
    for (const SCase& c : cases) {
        ClosePage();
        // Changed while no page exists, so that the new page lays its buttons out from their
        // template places.
        InputByte(2) = c.options;
        OpenPage();
        EXPECT_EQ(VisibleChannels(), c.shown) << int(c.options);
        EXPECT_EQ(BarShows(2705), c.digital) << int(c.options);
        EXPECT_EQ(BarShows(2715), c.bluetooth) << int(c.options);
        EXPECT_TRUE(BarShows(2704));
        for (auto [button, slot] : c.buttonInSlot)
            EXPECT_EQ(ChannelAt(button), slotRects[slot].TopLeft()) << int(c.options) << " button " << button;
    }

    // From option 0, a later 3 shows all six and moves none back; a value
    // other than 0..3 changes nothing.
    ClosePage();
    InputByte(2) = 0;
    OpenPage();
    for (BYTE other : {BYTE(4), BYTE(0x80), BYTE(0xFF)}) {
        InputByte(2) = other;
        page->LayoutChannelButtons();
        // After a value outside 0 to 3 the layout of option 0 is still there, rather than an empty
        // or a full one.
        EXPECT_EQ(VisibleChannels(), (std::set<int>{1, 3, 4, 5})) << int(other);
    }
    InputByte(2) = 3;
    page->LayoutChannelButtons();
    ui.RunUntilIdle();
    EXPECT_EQ(VisibleChannels(), kAll);
    EXPECT_TRUE(BarShows(2705));
    EXPECT_TRUE(BarShows(2715));
    EXPECT_EQ(ChannelAt(1), slotRects[0].TopLeft());
    // Button 5 had moved to slot 3 under option 0 and stays there, although slot 5 is its own
    // place.
    EXPECT_EQ(ChannelAt(5), slotRects[3].TopLeft());
    EXPECT_EQ(ChannelAt(0), slotRects[0].TopLeft());
}

// Mode 2 leaves channels 0 to 3 and mode 1 leaves 0 to 4. If the shown channel disappears, channel
// 3 takes over, and the whole change still goes out as a single item 2.
TEST_F(InPutDlgTest, AuxModesHideTheMissingChannelsAndMoveTheShownOneToAux1)
{
    Link(true);
    Press(Channel(3));
    // The link is up, so the press queued exactly one frame. Emptying the queue here keeps it out
    // of the next check.
    EXPECT_THAT(Drain(), ElementsAre(Item2()));

    Press(Aux(2));
    EXPECT_EQ(g_inputMode, 2);
    EXPECT_EQ(VisibleChannels(), (std::set<int>{0, 1, 2, 3}));
    // The bar swaps its picture with the mode: 2713 is shown in place of 2706.
    EXPECT_TRUE(BarShows(2713));
    EXPECT_FALSE(BarShows(2706));
    EXPECT_THAT(Drain(), ElementsAre(Item2()));

    // 2 -> 0 with channel 3 shown: 3964 and 3965 again, channel 3 kept, item 2 once.
    Press(Aux(0));
    EXPECT_EQ(VisibleChannels(), kAll);
    // Channel 3 exists in each of these modes, so coming back to mode 0 has no reason to change
    // it.
    EXPECT_EQ(g_selectedMusicInput, 3);
    EXPECT_EQ(InputByte(0), 3);
    EXPECT_EQ(InputByte(1), 0);
    EXPECT_TRUE(Aux(0).GetSelected());
    EXPECT_FALSE(Aux(2).GetSelected());
    EXPECT_EQ(SelectedChannels(), (std::set<int>{3}));
    EXPECT_THAT(Drain(), ElementsAre(Item2()));

    // To mode 2 or 1 with channel 5 shown: channel 3.
    for (int mode : {2, 1}) {
        Press(Aux(0));
        Press(Channel(5));
        // The two presses that set up the case queued frames of their own, which are dropped here.
        Drain();
        Press(Aux(mode));
        EXPECT_EQ(g_selectedMusicInput, 3) << mode;
        EXPECT_EQ(InputByte(0), 3) << mode;
        EXPECT_EQ(InputByte(1), mode);
        EXPECT_EQ(SelectedChannels(), (std::set<int>{3})) << mode;
        // In mode 1 channel 4 stays and just channel 5 goes, yet the shown channel becomes 3 in
        // both modes, not the nearest one left.
        EXPECT_EQ(VisibleChannels(), mode == 2 ? (std::set<int>{0, 1, 2, 3}) : (std::set<int>{0, 1, 2, 3, 4}));
        // The bar has a picture per channel and mode, so the one for the new mode has to be
        // latched.
        EXPECT_EQ(page->Bar().ButtonFor(3, mode)->GetSelected(), TRUE) << mode;
        EXPECT_THAT(Drain(), ElementsAre(Item2())) << mode;
        // The same mode again queues nothing.
        Press(Aux(mode));
        EXPECT_THAT(Drain(), IsEmpty()) << mode;
    }
}

// A mode the page does not know must leave the last good layout standing. It is set in the global
// directly, since no button can produce it.
TEST_F(InPutDlgTest, AnAuxModeOutsideTheThreeChangesNothing)
{
    Press(Channel(4));
    for (int mode : {3, 7, -1}) {
        g_inputMode = mode;
        page->ApplyInputMode(FALSE);
        // The refresh and a second apply follow, because each reads the mode anew and could act on
        // the bad value.
        page->RefreshSelectors();
        page->ApplyInputMode(FALSE);
        EXPECT_EQ(VisibleChannels(), kAll) << mode;
        // Each button stands for one mode, and none of them matches.
        EXPECT_FALSE(Aux(0).GetSelected() || Aux(1).GetSelected() || Aux(2).GetSelected()) << mode;
        EXPECT_EQ(SelectedChannels(), (std::set<int>{4})) << mode;
        EXPECT_TRUE(BarShows(2707)) << mode;
    }
    // A button brings a valid mode back.
    Press(Aux(2));
    EXPECT_EQ(g_inputMode, 2);
    // Channel 4 was still shown, and mode 2 does not have it, so the move to channel 3 happens
    // here as from a valid mode.
    EXPECT_EQ(g_selectedMusicInput, 3);
    EXPECT_EQ(VisibleChannels(), (std::set<int>{0, 1, 2, 3}));
}

// Opens the real popup for three channels and checks where it appears, its texts in both languages
// and which entries are greyed for that channel.
TEST_F(InPutDlgTest, TheSourceListFollowsTheLanguageAndTheRowAndOpensUnderTheButton)
{
    struct SCase {
        int chinese;
        int channel;
        std::vector<std::string> texts;
        // One entry per menu position, 1 for greyed. On channel 1 these are positions 1, 4 and 5:
        // the high level input itself, AUX2 and AUX3. OFF can be chosen in each of the three
        // cases.
        std::vector<bool> grey;
    } cases[] = {
        {0, 0, {"S/PDIF", "Hi.Level", "Phone", "AUX1", "AUX2", "AUX3", "OFF"}, {1, 0, 0, 0, 0, 0, 0}},
        {1, 1, {"数字", "高电平", "蓝牙", "AUX1", "AUX2", "AUX3", "关闭"}, {0, 1, 0, 0, 1, 1, 0}},
        {0, 4, {"S/PDIF", "Hi.Level", "Phone", "AUX1", "AUX2", "AUX3", "OFF"}, {0, 1, 0, 0, 1, 0, 0}},
    };
    CMenu* menu = page->SourceMenu().GetSubMenu(0);
    ASSERT_NE(menu, nullptr);
    for (const SCase& c : cases) {
        g_chineseUi = c.chinese;
        page->ApplyLanguage();
        // Pressed just when another channel is wanted, since the page starts on the one the first
        // case uses.
        if (c.channel != g_selectedMusicInput)
            Press(Channel(c.channel));
        CRect button;
        page->SourceButton().GetWindowRect(&button);
        CRect popup;
        // Set up before the click, because the popup runs its own loop and the click does not
        // return until it closes. The callback runs while the list is open, takes its rectangle
        // and ends it with Escape.
        ui.WhenIdle([&] {
            for (CWnd* w : CUiThread::Find()->topLevels)
                if (w->GetExStyle() & WS_EX_TOOLWINDOW) {
                    w->GetWindowRect(&popup);
                    if (c.chinese) {
                        QDir().mkpath(SCREENSHOT_DIR);
                        EXPECT_TRUE(CUiHarness::SavePng(w, SCREENSHOT_DIR "/music_input_source_list.png"));
                    }
                }
            ui.Key(page.get(), VK_ESCAPE);
        });
        Press(page->SourceButton());
        // The list hangs two pixels below the button, at its left edge. Were no popup found, the
        // rectangle would have stayed empty and this would fail.
        EXPECT_EQ(popup.TopLeft(), CPoint(button.left, button.bottom + 2)) << c.channel;
        for (int k = 0; k < CInPutDlg::kSources; ++k) {
            CString text;
            menu->GetMenuString(static_cast<UINT>(k), text, MF_BYPOSITION);
            EXPECT_EQ(std::string(text.GetString()), c.texts[k]) << c.channel << " position " << k;
            // The state is read after the list has closed: the grey marks stay in the menu until
            // the next opening sets them.
            EXPECT_EQ((menu->GetMenuState(static_cast<UINT>(k), MF_BYPOSITION) & MF_GRAYED) != 0, c.grey[k])
                << c.channel << " position " << k;
        }
    }
}

// Source commands run from 174 in the order of the list, so 175 is source 1 and 180 is source 6,
// off. The block holds the same number except for off, which is 0xFF there.
TEST_F(InPutDlgTest, AChosenSourceIsSentAndOneTheNewChannelForbidsBecomesOff)
{
    Link(true);
    Command(175);  // Hi.Level on the digital input's row
    EXPECT_EQ(g_inputSources.selected, 1);
    EXPECT_EQ(InputByte(4), 1);
    // The image numbers follow the source: 3120 + 1 and 3130 + 1 in English.
    EXPECT_EQ(Six(page->SourceButton()), SourceImages(3121, 3131));
    EXPECT_THAT(Drain(), ElementsAre(Item2()));
    // The selected source again sends nothing.
    Command(175);
    EXPECT_THAT(Drain(), IsEmpty());

    // The high-level input's row forbids it: off, and the item that follows carries 0xFF.
    Press(Channel(1));
    // Channel 1 does not offer the high level as a source, so the choice falls back to off,
    // without a command from the user.
    EXPECT_EQ(g_inputSources.selected, 6);
    EXPECT_EQ(Six(page->SourceButton()), SourceImages(3126, 3136));
    const std::vector<SSysFrame> frames = Drain();
    // The frame is indexed below, so the test stops here if the count is wrong. One frame carries
    // both the new channel and the source.
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_EQ(frames[0].item, kSysItemInputBlock);
    EXPECT_EQ(frames[0].payload[0], 1);
    EXPECT_EQ(frames[0].payload[4], 0xFF);

    // An allowed source is kept across a channel change.
    Command(177);
    EXPECT_EQ(InputByte(4), 3);
    Drain();
    Press(Channel(4));
    // Channel 4 offers AUX1, so the source survives the change and is sent as it was.
    EXPECT_EQ(g_inputSources.selected, 3);
    EXPECT_EQ(InputByte(4), 3);
    Drain();

    // "OFF" sends 0xFF; in Chinese the off images are the Chinese ones.
    g_chineseUi = 1;
    // The choice sets the button's images from the language flag itself, without a call to
    // ApplyLanguage: 3100 + 6 and 3110 + 6.
    Command(180);
    EXPECT_EQ(g_inputSources.selected, 6);
    EXPECT_EQ(Six(page->SourceButton()), SourceImages(3106, 3116));
    const std::vector<SSysFrame> off = Drain();
    ASSERT_EQ(off.size(), 1u);
    EXPECT_EQ(off[0].payload[4], 0xFF);
}

// Goes through the ways to choose a channel while the flag is set: another channel, the one
// already shown, and the bar's pictures. The flag's release goes out before the channel.
TEST_F(InPutDlgTest, TheSourceFlagIsReleasedByChoosingAChannelOnThePage)
{
    Link(true);
    SourceFlag() = 1;
    // Latched by hand together with the flag, to see that the release also lets the button go.
    page->SourceButton().SetSelected(TRUE);
    page->ApplyLockState();
    ASSERT_TRUE(Locked());

    // Another channel: item 5 with the flag cleared, then item 2; unlocked.
    Press(Channel(2));
    EXPECT_EQ(SourceFlag(), 0);
    EXPECT_FALSE(page->SourceButton().GetSelected());
    EXPECT_FALSE(Locked());
    // The order is part of the check: item 5 with the flag cleared comes first, then item 2 with
    // the channel.
    EXPECT_THAT(Drain(), ElementsAre(Item5(), Item2()));
    EXPECT_EQ(InputByte(0), 2);

    // The shown channel: item 5 only.
    SourceFlag() = 1;
    page->ApplyLockState();
    Drain();
    Press(Channel(2));
    EXPECT_FALSE(Locked());
    // The channel did not change, so item 2 is left out, but the flag still had to be cleared on
    // the other side.
    EXPECT_THAT(Drain(), ElementsAre(Item5()));
    // Without the flag the page's button on the shown channel does nothing more.
    Press(Channel(2));
    EXPECT_THAT(Drain(), IsEmpty());

    // The bar's picture of the shown channel still sends item 2 and lays out again.
    page->Bar().ClearSelection();
    // The channel travels in the second parameter. The bar's selection was cleared before, so
    // finding its button latched below shows that the handler set it.
    page->SendMessage(WM_INPUT_CHANNEL_CHOSEN, 0, 2);
    EXPECT_THAT(Drain(), ElementsAre(Item2()));
    EXPECT_TRUE(page->Bar().ButtonFor(2, 0)->GetSelected());
    EXPECT_EQ(SelectedChannels(), (std::set<int>{2}));
    // A click on the bar's picture of another channel.
    SourceFlag() = 1;
    page->ApplyLockState();
    // A real click on the bar this time, so the way from the bar to the page is covered as well as
    // the handler.
    Press(*page->Bar().ButtonFor(4, 0));
    EXPECT_EQ(g_selectedMusicInput, 4);
    EXPECT_FALSE(Locked());
    EXPECT_THAT(Drain(), ElementsAre(Item5(), Item2()));
}

// The bytes and images follow the user whatever the link does; what depends on the link and on the
// view is just the sending.
TEST_F(InPutDlgTest, HighLevelModesAndALinkDownChangeBytesAndImagesOnly)
{
    Link(true);
    EXPECT_TRUE(HiLevel(0).GetSelected());
    Press(HiLevel(0));
    EXPECT_THAT(Drain(), IsEmpty()) << "the current mode sends nothing";
    Press(HiLevel(1));
    EXPECT_EQ(InputByte(3), 1);
    EXPECT_FALSE(HiLevel(0).GetSelected());
    EXPECT_TRUE(HiLevel(1).GetSelected());
    EXPECT_THAT(Drain(), ElementsAre(Item2()));
    Press(HiLevel(1));
    EXPECT_THAT(Drain(), IsEmpty());

    // Link down: no frame, the bytes and images change all the same.
    Link(false);
    Press(HiLevel(0));
    EXPECT_EQ(InputByte(3), 0);
    EXPECT_TRUE(HiLevel(0).GetSelected());
    Press(Channel(4));
    EXPECT_EQ(InputByte(0), 4);
    EXPECT_EQ(SelectedChannels(), (std::set<int>{4}));
    // The picture of the shown input is 452 plus the channel in English, so channel 4 gives 456.
    EXPECT_EQ(Disabled(page->SelectedInputPicture()), (std::vector<UINT>{456, 456}));
    Press(Aux(1));
    EXPECT_EQ(InputByte(1), 1);
    Command(176);
    EXPECT_EQ(InputByte(4), 2);
    EXPECT_EQ(Six(page->SourceButton()), SourceImages(3122, 3132));
    // Nor with the link up while the page has no view.
    Link(true);
    // The page sends through its view, so without one nothing is queued although the link is up
    // again.
    page->SetView(nullptr);
    Press(HiLevel(1));
    EXPECT_EQ(InputByte(3), 1);
    EXPECT_THAT(Drain(), IsEmpty());
}

// A sync reports a choice made elsewhere, so sending it on would echo it back. Both channel
// messages are also fed numbers outside 0 to 5, which must not reach the selection or the block.
TEST_F(InPutDlgTest, ViewAndLevelPageSyncsSendNothingAndIgnoreChannelsOutsideTheSix)
{
    Link(true);
    page->SendMessage(WM_VIEW_CHANNEL_SYNC, 0, 4);
    EXPECT_EQ(g_selectedMusicInput, 4);
    EXPECT_EQ(InputByte(0), 4);
    EXPECT_EQ(SelectedChannels(), (std::set<int>{4}));
    EXPECT_TRUE(page->Bar().ButtonFor(4, 0)->GetSelected());
    EXPECT_EQ(Disabled(page->SelectedInputPicture()), (std::vector<UINT>{456, 456}));
    EXPECT_THAT(Drain(), IsEmpty());

    // The process id in the name keeps test processes running side by side from writing to one
    // file.
    const std::string path = QDir::tempPath().toStdString() + "/music-input-" + std::to_string(::getpid()) + ".log";
    std::remove(path.c_str());
    SetTraceFile(path.c_str());
    for (LPARAM bad : {LPARAM(6), LPARAM(7), LPARAM(9), LPARAM(255), LPARAM(-1)}) {
        // Each bad number goes through both messages, since each has its own check and its own
        // trace text.
        for (UINT message : {WM_VIEW_CHANNEL_SYNC, WM_INPUT_CHANNEL_CHOSEN}) {
            page->SendMessage(message, 0, bad);
            EXPECT_EQ(g_selectedMusicInput, 4) << message << " " << bad;
            EXPECT_EQ(InputByte(0), 4) << message << " " << bad;
            EXPECT_EQ(SelectedChannels(), (std::set<int>{4})) << message << " " << bad;
            // The source button keeps the images of off, so the refused channel did not run the
            // source rule either.
            EXPECT_EQ(Six(page->SourceButton()), SourceImages(3126, 3136));
            EXPECT_THAT(Drain(), IsEmpty()) << message << " " << bad;
        }
    }
    // Tracing to the file ends before the file is read.
    SetTraceFile(nullptr);
    {
        // The block closes the stream before the file is removed.
        std::ifstream log(path);
        const std::string traced((std::istreambuf_iterator<char>(log)), std::istreambuf_iterator<char>());
        EXPECT_NE(traced.find("reported channel 255 ignored"), std::string::npos) << traced;
        EXPECT_NE(traced.find("bar channel 9 ignored"), std::string::npos) << traced;
    }
    std::remove(path.c_str());
    // Later syncs still apply.
    page->SendMessage(WM_VIEW_CHANNEL_SYNC, 0, 1);
    EXPECT_EQ(g_selectedMusicInput, 1);
    EXPECT_EQ(SelectedChannels(), (std::set<int>{1}));

    // 1625 with the flag (already cleared by the level page) unlocks and
    // releases the source button; the channel shown before is deselected.
    SourceFlag() = 1;
    page->ApplyLockState();
    page->SourceButton().SetSelected(TRUE);
    SourceFlag() = 0;
    g_selectedMusicInput = 3;  // as the level page chose it
    // The first parameter says the flag was released and the second names the channel shown
    // before, here 1. The new channel is taken from the global, so it has to be set before this
    // message.
    page->SendMessage(WM_LEVEL_PAGE_SYNC, 1, 1);
    EXPECT_FALSE(Locked());
    EXPECT_FALSE(page->SourceButton().GetSelected());
    EXPECT_EQ(SelectedChannels(), (std::set<int>{3}));
    EXPECT_EQ(Disabled(page->SelectedInputPicture()), (std::vector<UINT>{455, 455}));
    // A channel outside the six deselects nothing.
    g_selectedMusicInput = 2;
    page->SendMessage(WM_LEVEL_PAGE_SYNC, 0, 9);
    // Channel 9 names no button, so nothing is deselected and button 3 stays latched beside the
    // new one.
    EXPECT_EQ(SelectedChannels(), (std::set<int>{2, 3}));
    EXPECT_THAT(Drain(), IsEmpty());
}

// A choice first works off the messages waiting for the view, inside the handler. A status report
// among them is dropped, since it may still name the input before the choice, but it is
// acknowledged so that the engine can post the next one.
TEST_F(InPutDlgTest, AChoiceFlushesTheViewsQueueDroppingAndAcknowledgingAStatusReport)
{
    using enginetest::SystemData;
    constexpr UINT kFirst = WM_USER + 700, kSecond = WM_USER + 701;
    std::vector<UINT> seen;
    // Notes the three messages and lets them pass on by returning FALSE, so the view handles them
    // as usual.
    view->AddMessageFilter(this, [&](UINT message, WPARAM, LPARAM, LRESULT*) {
        if (message == kFirst || message == kSecond || message == WM_STATUS_REPORT)
            seen.push_back(message);
        return FALSE;
    });
    // Brings in a status reply as the link would. The inner braces release the queue lock before
    // the engine is given the data.
    auto report = [&](const Bytes& values) {
        {
            std::lock_guard<CCriticalSection> lock(SendQueueLockForTests());
            view->m_link.m_command.Enqueue(BuildSystemFrame(kSysItemMasterBlock, 0));
        }
        Bytes reply = SystemData(kSysItemStatus, values);
        view->m_link.m_command.OnNetworkData(reply.data(), static_cast<int>(reply.size()));
    };
    ::PostMessage(view->m_hWnd, kFirst, 0, 0);
    report({1, 2, 3});
    // Makes sure a report is really waiting, or the check after the choice would prove nothing.
    ASSERT_TRUE(view->m_link.m_command.IsStatusNoticePending());
    ::PostMessage(view->m_hWnd, kSecond, 0, 0);

    // Handled without a turn of the loop: the flush ran in the handler.
    page->SendMessage(WM_COMMAND, MAKEWPARAM(CInPutDlg::kChannelFirstId + 3, BN_CLICKED), 0);
    // The report was posted between these two and is missing, while its neighbours arrived in
    // their order.
    EXPECT_THAT(seen, ElementsAre(kFirst, kSecond));
    EXPECT_FALSE(view->m_link.m_command.IsStatusNoticePending());
    EXPECT_EQ(g_selectedMusicInput, 3);

    // The engine tells the next report.
    report({4});
    ui.RunUntilIdle();
    // This one came with no choice in between, so it reaches the view in the ordinary way. Had the
    // dropped report not been acknowledged, it would still count as pending.
    EXPECT_THAT(seen, ElementsAre(kFirst, kSecond, WM_STATUS_REPORT));

    // A page not given the view still acknowledges through the link's engine.
    page->SetView(nullptr);
    seen.clear();
    view->m_link.m_command.AcknowledgeStatusReport();  // as the view's status handler does
    report({5});
    ASSERT_TRUE(view->m_link.m_command.IsStatusNoticePending());
    page->SendMessage(WM_COMMAND, MAKEWPARAM(CInPutDlg::kChannelFirstId + 1, BN_CLICKED), 0);
    // Without the view the page flushes nothing, yet the pending mark is cleared below.
    EXPECT_THAT(seen, IsEmpty());
    EXPECT_FALSE(view->m_link.m_command.IsStatusNoticePending());
    // The filter refers to the local list, so it has to be gone before the test returns.
    view->RemoveMessageFilter(this);
}

// The lock also takes away what points at a band being edited: the highlighted label and field and
// the graph's active filter. They are set first so that their removal can be seen.
TEST_F(InPutDlgTest, TheSourceFlagLocksTheBandEditingAndTheLockIsLifted)
{
    page->HighlightBandLabel(3, TRUE);
    // Column 2 of a row is the gain field, as the next line confirms.
    page->HighlightField(3, 2, TRUE);
    EXPECT_EQ(page->GetHighlightedField(), &page->GainField(3));
    page->Graph().SetActiveFilter(doc->GetModel()->GetMusicChannel(0)->GetBand(3));

    SourceFlag() = 1;
    page->ApplyLockState();
    EXPECT_TRUE(Locked());
    for (int k = 0; k < CInPutDlg::kChannels; ++k)
        EXPECT_EQ(Six(Channel(k)), ChannelImages(8100 + k, 8110 + k, 8120 + k, 8210 + k)) << k;
    EXPECT_EQ(page->GetHighlightedLabel(), nullptr);
    EXPECT_EQ(page->GetHighlightedField(), nullptr);
    EXPECT_EQ(page->BandLabel(3).GetTextColor(), RGB(0, 0, 0));
    EXPECT_FALSE(page->GainField(3).IsHighlighted());
    EXPECT_EQ(page->Graph().GetActiveFilter(), nullptr);
    // The channel itself stays shown; the lock just stops the editing.
    EXPECT_EQ(page->GetShownChannel(), doc->GetModel()->GetMusicChannel(0));
    g_chineseUi = 1;
    page->ApplyLanguage();
    for (int k = 0; k < CInPutDlg::kChannels; ++k)
        EXPECT_EQ(Six(Channel(k)), ChannelImages(8130 + k, 8140 + k, 8150 + k, 8200 + k)) << k;

    SourceFlag() = 0;
    // The selected image returns to the pressed one, 8150 + k in Chinese, while under the lock it
    // was 8200 + k.
    page->ApplyLockState();
    EXPECT_FALSE(Locked());
    for (int k = 0; k < CInPutDlg::kChannels; ++k)
        EXPECT_EQ(Six(Channel(k)), ChannelImages(8130 + k, 8140 + k, 8150 + k, 8150 + k)) << k;
}

// A loaded file changes the block behind the page's back, and the refresh has to bring the
// selectors in line with it without a press.
TEST_F(InPutDlgTest, SelectorsAreRefreshedFromALoadedInputItem)
{
    Press(Channel(3));
    Press(Aux(2));
    ASSERT_EQ(VisibleChannels(), (std::set<int>{0, 1, 2, 3}));
    // What an all-presets file brought.
    InputByte(3) = 1;
    // Options 1 means no digital input, so channel 0 disappears and the others close up by one
    // slot.
    InputByte(2) = 1;
    g_inputSources.selected = 3;
    page->RefreshSelectors();
    EXPECT_FALSE(HiLevel(0).GetSelected());
    EXPECT_TRUE(HiLevel(1).GetSelected());
    // Channels 4 and 5, hidden by the AUX mode before, are shown again by this layout.
    EXPECT_EQ(VisibleChannels(), (std::set<int>{1, 2, 3, 4, 5}));
    EXPECT_EQ(ChannelAt(1), page->ChannelSlot(0).TopLeft());
    EXPECT_EQ(ChannelAt(5), page->ChannelSlot(4).TopLeft());
    // The refresh leaves no channel button latched, not even the one for channel 3 chosen above.
    EXPECT_THAT(SelectedChannels(), IsEmpty());
    // Source 3 in English gives 3120 + 3 and 3130 + 3.
    EXPECT_EQ(Six(page->SourceButton()), SourceImages(3123, 3133));
    EXPECT_FALSE(BarShows(2705));
}

TEST_F(InPutDlgTest, LanguageImagesPerControl)
{
    struct SRow {
        UINT id;
        // The six images in each language and the pair for the disabled state. An empty pair means
        // that one is not compared.
        std::vector<UINT> cn, cnDisabled, en, enDisabled;
    } rows[] = {
        {3951, {7004, 7003, 7003, 7004, 7003, 7003}, {7012, 7013}, {359, 360, 360, 359, 360, 360}, {7022, 7023}},
        {3950, {7000, 7005, 7005, 7002, 7001, 7001}, {7010, 7011}, {8820, 8821, 8821, 8822, 8823, 8823}, {7020, 7021}},
        {3940, {744, 747, 747, 746, 745, 745}, {753, 755}, {740, 743, 743, 742, 741, 741}, {749, 751}},
        {3956, {4420, 4421, 4422, 4422, 4422, 4422}, {}, {679, 680, 681, 681, 681, 681}, {}},
        {3957, {4423, 4424, 4425, 4425, 4425, 4425}, {}, {682, 683, 684, 684, 684, 684}, {}},
        {3958, {4426, 4427, 4428, 4428, 4428, 4428}, {}, {685, 686, 687, 687, 687, 687}, {}},
        {3980, {3140, 3141, 3142, 3142, 3142, 3142}, {}, {3150, 3151, 3152, 3152, 3152, 3152}, {}},
        {3981, {3143, 3144, 3145, 3145, 3145, 3145}, {}, {3153, 3154, 3155, 3155, 3155, 3155}, {}},
    };
    auto button = [&](UINT id) -> CBitButton& {
        switch (id) {
        case 3951: return page->ResetButton();
        case 3950: return page->BypassAllButton();
        case 3940: return page->EqModeButton();
        case 3980: return HiLevel(0);
        case 3981: return HiLevel(1);
        // The three AUX mode buttons have consecutive ids from 3956, so 3958 gives mode 2.
        default: return Aux(static_cast<int>(id) - 3956);
        }
    };
    page->SendMessage(WM_VIEW_CHANNEL_SYNC, 0, 5);
    // Chinese, English and Chinese again, so that both directions of the switch are covered and
    // nothing of the other language is left over.
    for (int chinese : {1, 0, 1}) {
        g_chineseUi = chinese;
        page->ApplyLanguage();
        for (const SRow& r : rows) {
            EXPECT_EQ(Six(button(r.id)), chinese ? r.cn : r.en) << r.id << " " << chinese;
            const std::vector<UINT>& disabled = chinese ? r.cnDisabled : r.enDisabled;
            if (!disabled.empty()) {
                EXPECT_EQ(Disabled(button(r.id)), disabled) << r.id << " " << chinese;
            }
        }
        // The legend shows its language by its selected state and keeps the same two images
        // throughout.
        EXPECT_EQ(page->LegendButton().GetSelected(), chinese != 0);
        EXPECT_EQ(Disabled(page->LegendButton()), (std::vector<UINT>{797, 796}));
        // One picture per channel in each language: with channel 5 shown, 459 + 5 = 464 in Chinese
        // and 452 + 5 = 457 in English.
        const UINT picture = (chinese ? 459u : 452u) + 5;
        EXPECT_EQ(Disabled(page->SelectedInputPicture()), (std::vector<UINT>{picture, picture}));
        EXPECT_EQ(Six(page->SourceButton()), chinese ? SourceImages(3106, 3116) : SourceImages(3126, 3136));
        for (int k = 0; k < CInPutDlg::kChannels; ++k)
            EXPECT_EQ(Six(Channel(k)), chinese ? ChannelImages(8130 + k, 8140 + k, 8150 + k, 8150 + k)
                                               : ChannelImages(8100 + k, 8110 + k, 8120 + k, 8120 + k));
    }
}

// The reset starts in the view, not on the page. The selection was changed in the global alone, so
// the picture and the graph show channel 4 just because the reset made the page load it.
TEST_F(InPutDlgTest, TheViewsEqualiserResetEndsWithThePageShowingTheChannel)
{
    g_selectedMusicInput = 4;  // chosen elsewhere, not shown yet
    view->ResetInputEqFreqs(4);
    EXPECT_EQ(Disabled(page->SelectedInputPicture()), (std::vector<UINT>{456, 456}));
    EXPECT_EQ(page->Graph().GetChannelCode(), 4);
    EXPECT_EQ(page->Graph().GetMode(), 3);
}

TEST_F(InPutDlgTest, DrawsTheBackgroundTheChannelButtonsInTheirSlotsAndTheBarOverThePage)
{
    const COLORREF column = RGB(0x1A, 0x1E, 0x23), well = RGB(0x12, 0x15, 0x19);
    const COLORREF edge = RGB(0x5A, 0x66, 0x73), latchedEdge = RGB(0xFF, 0x8C, 0x1A);
    // Checks the ground that both layouts share: the column, the well beside each slot and the bar
    // over the page. The text passed in names the layout in a failure.
    auto probe = [&](const char* what) {
        ui.RunUntilIdle();
        EXPECT_EQ(CUiHarness::Pixel(page.get(), 15, 300), column) << what;
        for (int k = 0; k < CInPutDlg::kChannels; ++k) {
            const CPoint at = page->ChannelSlot(k).TopLeft();
            EXPECT_EQ(CUiHarness::Pixel(page.get(), at.x - 2, at.y + 5), well) << what << " slot " << k;
        }
        // The bar's rounded corner shows the page under it.
        EXPECT_EQ(CUiHarness::Pixel(&page->Bar(), 0, 0), CUiHarness::Pixel(page.get(), CInPutDlg::kBarX - 2,
                                                                             CInPutDlg::kBarY))
            << what;
        // Ten pixels down in the middle of the bar its own panel covers the page, so here the
        // colours have to differ.
        EXPECT_NE(CUiHarness::Pixel(&page->Bar(), 430, 10), CUiHarness::Pixel(page.get(), CInPutDlg::kBarX - 2,
                                                                               CInPutDlg::kBarY + 10))
            << what << ": the panel itself";
    };
    probe("all six");
    for (int k = 0; k < CInPutDlg::kChannels; ++k) {
        const CPoint at = page->ChannelSlot(k).TopLeft();
        // Channel 0 is shown at the start, so its button in slot 0 has the latched edge colour and
        // the others the plain one.
        EXPECT_EQ(CUiHarness::Pixel(page.get(), at.x, at.y + 5), k == 0 ? latchedEdge : edge) << k;
    }
    QDir().mkpath(SCREENSHOT_DIR);
    EXPECT_TRUE(CUiHarness::SavePng(page.get(), SCREENSHOT_DIR "/music_input_en.png"));

    // Option 0: the four buttons in the first four slots, the last two empty.
    ClosePage();
    InputByte(2) = 0;
    g_chineseUi = 1;
    OpenPage();
    // A sync picks channel 3 without a click, so the pointer does not rest on the button and tint
    // it.
    page->SendMessage(WM_VIEW_CHANNEL_SYNC, 0, 3);
    probe("four");
    for (int slot = 0; slot < 4; ++slot) {
        const CPoint at = page->ChannelSlot(slot).TopLeft();
        // With option 0 the order of the buttons is 1, 3, 4, 5, so channel 3 stands in slot 1.
        EXPECT_EQ(CUiHarness::Pixel(page.get(), at.x, at.y + 5), slot == 1 ? latchedEdge : edge) << slot;
    }
    for (int slot = 4; slot < 6; ++slot) {
        const CPoint at = page->ChannelSlot(slot).TopLeft();
        // A point well inside the slot shows the bare well, so no button is drawn there.
        EXPECT_EQ(CUiHarness::Pixel(page.get(), at.x + 40, at.y + 12), well) << slot;
    }
    EXPECT_TRUE(CUiHarness::SavePng(page.get(), SCREENSHOT_DIR "/music_input_cn.png"));
}

}  // namespace
}  // namespace inputpage
