// "DSP827A" as a line-B build: its values beside DSP827's, its outputs'
// source-mix rules under its channel profile, and the identities each
// build accepts.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "link/DeviceIdentity.h"
#include "lineb-builds/DSP827ABuild.h"
#include "lineb/ChannelProfile.h"
#include "lineb/KTV_OutRoute.h"
#include "lineb/ProgramImage.h"
#include "lineb/ui/AppGlobals.h"
#include "model/SendData.h"
#include "platform/ui/ControlDefs.h"
#include "platform/ui/DialogTemplate.h"
#include "tests/model/HexBytes.h"

namespace lineb {
namespace {

// Each row sets a DSP827 value beside the same DSP827A value and checks both against literals. A
// change meant for one build that also reaches the other therefore fails under the row's own name.
TEST(DSP827ABuild, ValuesBesideDSP827s)
{
    const SLineBBuild& a = DSP827Build();
    const SLineBBuild& b = DSP827ABuild();
    // The two actual values are held as std::string, so the checks below compare characters and
    // not pointers. A null text could not be put in a row.
    struct SRow {
        const char* what;
        std::string first;
        std::string second;
        const char* wantFirst;
        const char* wantSecond;
    } const rows[] = {
        {"title", a.editor->title, b.editor->title, "DSP827", "DSP827A"},
        {"settings root", a.editor->settingsRoot, b.editor->settingsRoot, "Software\\DSP827.exe",
         "Software\\DSP827A.exe"},
        {"identity", a.editor->identity.expected, b.editor->identity.expected, "LBB61-V1.00", "LB827-V1.00"},
        {"version text", a.versionText, b.versionText, "DSP827-1.00(F)", "DSP827A-1.01(F)"},
        {"about version", a.editor->versionText, b.editor->versionText, "DSP827-1.00(F)", "DSP827A-1.01(F)"},
        {"model name", a.modelName, b.modelName, "DSP827", "DSP827A"},
        {"name prefix", a.modelNamePrefix, b.modelNamePrefix, "DSP827:", "DSP827A:"},
        {"one program", a.files.oneProgramExt, b.files.oneProgramExt, ".pfbs", ".pfas"},
        {"all programs", a.files.allProgramsExt, b.files.allProgramsExt, ".pfba", ".pfaa"},
        {"mode file", a.files.modeExt, b.files.modeExt, ".pfbc", ".pfac"},
        {"one program filter", a.files.oneProgramFilter, b.files.oneProgramFilter, "*.pfbs||", "*.pfas||"},
        {"all programs filter", a.files.allProgramsFilter, b.files.allProgramsFilter, "*.pfba||", "*.pfaa||"},
        {"mode open filter", a.files.modeOpenFilter, b.files.modeOpenFilter, "*.pfbc||", "*.pfac||"},
        {"mode save filter", a.files.modeSaveFilter, b.files.modeSaveFilter, ".pfbc||", ".pfac||"},
        {"default extension", a.files.allProgramsDefaultExt, b.files.allProgramsDefaultExt, "pfba", "pfaa"},
        {"mismatch word", a.mismatchSoftwareWord, b.mismatchSoftwareWord, "DSP827-V", "DSP827A-V"},
    };
    for (const SRow& r : rows) {
        EXPECT_EQ(r.first, r.wantFirst) << r.what;
        EXPECT_EQ(r.second, r.wantSecond) << r.what;
    }
    // Addresses are compared here: the editor has to point at the one shared profile object, and a
    // copy with equal contents would fail.
    EXPECT_EQ(b.editor->channel, &DSP827AChannelProfile());
    EXPECT_EQ(a.editor->channel, &LineBChannelProfile());

    // Flags and numbers share one int table, so a flag is wanted as 1 or 0. The master's margin is
    // checked by its first entry only.
    struct SSwitchRow {
        const char* what;
        int first;
        int second;
        int wantFirst;
        int wantSecond;
    } const switches[] = {
        {"mix toggles", a.form.hasMixToggles, b.form.hasMixToggles, 1, 0},
        {"delay spin base", int(a.form.delaySpinBase), int(b.form.delaySpinBase), 2307, 2310},
        {"master top", a.form.masterTop, b.form.masterTop, 60, 66},
        {"master left margin", a.form.masterFaderMargins[0], b.form.masterFaderMargins[0], 32, 27},
        {"output fader left margin", a.form.outputFaderLeftMargin, b.form.outputFaderLeftMargin, 30, 28},
        {"channel buttons", a.form.channelButtonsShown, b.form.channelButtonsShown, 0, 1},
        {"first position row", a.form.outputsTakeFirstPositionRow, b.form.outputsTakeFirstPositionRow, 1, 0},
        {"spins from delays", a.form.delaySpinsFromOutputDelays, b.form.delaySpinsFromOutputDelays, 1, 0},
    };
    for (const SSwitchRow& r : switches) {
        EXPECT_EQ(r.first, r.wantFirst) << r.what;
        EXPECT_EQ(r.second, r.wantSecond) << r.what;
    }
    // The moved controls, by id: the seat map's delay edits and channel
    // buttons, and the strips' controls right of it.
    ASSERT_NE(b.form.movedControls, nullptr);
    // Looks a control up in the moved-control table and returns its place as text, in the order
    // left, top, width, height. An id without an entry gives "none", so one string comparison
    // tells a missing control from a misplaced one.
    auto place = [&](UINT id) {
        for (int i = 0; i < b.form.movedControlCount; ++i) {
            const SLineBMovedControl& m = b.form.movedControls[i];
            if (m.id == id)
                return testing::PrintToString(std::vector<int>{m.left, m.top, m.width, m.height});
        }
        return std::string("none");
    };
    EXPECT_EQ(place(2305), "{ 84, 345, 34, 9 }");
    EXPECT_EQ(place(8904), "{ 91, 272, 23, 10 }");
    EXPECT_EQ(place(8641), "{ 338, 332, 11, 14 }");
    EXPECT_EQ(place(2064), "{ 149, 363, 18, 9 }");
    // An id that is not in the table: the loop runs to its end and the fallback text comes back.
    EXPECT_EQ(place(2249), "none");
}

// Finds dialog 101 in the build's own overlay tables, not through the installed resources, so no
// build has to be installed first. The result is null if the overlay has no such dialog.
const SDialogTemplate* DSP827AForm()
{
    const SDialogTemplate* form = nullptr;
    for (const SResourceTableEntry& e : DSP827AResourceOverlay().tables) {
        // The type is tested along with the id because the cast below relies on it: the entry's
        // table pointer does not say itself what it points to.
        if (e.type == RT_DIALOG && e.id == 101)
            form = static_cast<const SDialogTemplate*>(e.table);
    }
    return form;
}

// Returns the first item with the id, or null. The pointer leads into the template's own item
// list, so it is good only as long as the template is.
const SDialogItem* DSP827AFormItem(const SDialogTemplate& t, UINT id)
{
    for (const SDialogItem& item : t.items) {
        if (item.id == id)
            return &item;
    }
    return nullptr;
}

// The form's template, by ids: no source-mix toggles, the delay spins at
// 2310..2315 (2313..2315 never toggles), the moved controls at their
// places, and no two shown controls over each other, all inside the form.
TEST(DSP827ABuild, FormTemplateByIds)
{
    const SDialogTemplate* t = DSP827AForm();
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->units.Width(), 786);
    EXPECT_EQ(t->units.Height(), 378);
    // The range takes in ids on both sides of the six spins. 2307 to 2309 and 2316 to 2336 must be
    // absent altogether; being hidden is not enough for them.
    for (UINT id = 2307; id <= 2336; ++id) {
        const SDialogItem* item = DSP827AFormItem(*t, id);
        if (id >= 2310 && id <= 2315) {
            ASSERT_NE(item, nullptr) << id;
            EXPECT_EQ(item->className, UPDOWN_CLASS) << id;
            // The spins exist but are not visible, which also keeps them out of the overlap check
            // further down.
            EXPECT_FALSE(item->style & WS_VISIBLE) << id;
        } else {
            EXPECT_EQ(item, nullptr) << id;
        }
    }
    const SLineBFormSwitches& form = DSP827ABuild().form;
    for (int i = 0; i < form.movedControlCount; ++i) {
        const SLineBMovedControl& m = form.movedControls[i];
        const SDialogItem* item = DSP827AFormItem(*t, m.id);
        ASSERT_NE(item, nullptr) << m.id;
        // The table holds width and height while the template holds right and bottom edges.
        // Control 2305 with 84, 345, 34, 9 must therefore be the rectangle 84, 345, 118, 354.
        EXPECT_EQ(item->units, CRect(m.left, m.top, m.left + m.width, m.top + m.height)) << m.id;
    }
    // Only visible items are collected, since hidden ones may lie under others without harm to the
    // form's look.
    std::vector<const SDialogItem*> shown;
    for (const SDialogItem& item : t->items) {
        if (item.style & WS_VISIBLE)
            shown.push_back(&item);
    }
    // The channel buttons are shown ones (this build's form leaves them so).
    for (UINT n = 0; n < 6; ++n)
        EXPECT_TRUE(DSP827AFormItem(*t, 8900 + n)->style & WS_VISIBLE) << n;
    const CRect whole(0, 0, 786, 378);
    for (std::size_t i = 0; i < shown.size(); ++i) {
        CRect inside;
        // Cutting a control to the form's area leaves it unchanged only if it lies wholly inside.
        // One that sticks out comes back smaller and fails the comparison.
        inside.IntersectRect(shown[i]->units, whole);
        EXPECT_EQ(inside, shown[i]->units) << shown[i]->id;
        // Starting at i + 1 takes each pair once and never sets a control against itself. Controls
        // that merely touch pass, because their common rectangle is empty.
        for (std::size_t j = i + 1; j < shown.size(); ++j) {
            CRect both;
            EXPECT_FALSE(both.IntersectRect(shown[i]->units, shown[j]->units))
                << shown[i]->id << " and " << shown[j]->id;
        }
    }
}

// Installing a build sets the texts the form and the model root show, and
// the channel profile line B's routes give their outputs.
TEST(DSP827ABuild, InstallSetsTextsAndChannelProfile)
{
    InstallLineBBuild(DSP827ABuild());
    EXPECT_EQ(&LineBBuild(), &DSP827ABuild());
    EXPECT_EQ(g_versionText, "DSP827A-1.01(F)");
    EXPECT_EQ(g_modelName, "DSP827A");
    EXPECT_EQ(g_modelNamePrefix, "DSP827A:");
    EXPECT_EQ(&LineBBuildChannelProfile(), &DSP827AChannelProfile());
    // The second install has to replace each value the first one set; a text left over from
    // DSP827A would show here. It also leaves DSP827 as the installed build when the test ends.
    InstallLineBBuild(DSP827Build());
    EXPECT_EQ(g_versionText, "DSP827-1.00(F)");
    EXPECT_EQ(g_modelName, "DSP827");
    EXPECT_EQ(g_modelNamePrefix, "DSP827:");
    EXPECT_EQ(&LineBBuildChannelProfile(), &LineBChannelProfile());
}

// Each build accepts its own processor; another build's is foreign and is
// dropped without a word; another major version of its own is a mismatch.
TEST(DSP827ABuild, IdentitiesEachBuildAccepts)
{
    // The verdict columns are DSP827's, then DSP827A's. For DSP827A, V1.07 still matches the
    // expected V1.00 because the major version is equal, while V2.00 is a mismatch. For DSP827 the
    // same three texts are foreign whatever their version, as the model part already differs.
    struct SRow {
        const char* device;
        EVersionVerdict first;
        EVersionVerdict second;
    } const rows[] = {
        {"LBB61-V1.00", EVersionVerdict::kMatch, EVersionVerdict::kForeign},
        {"LB827-V1.00", EVersionVerdict::kForeign, EVersionVerdict::kMatch},
        {"LB827-V1.07", EVersionVerdict::kForeign, EVersionVerdict::kMatch},
        {"LB827-V2.00", EVersionVerdict::kForeign, EVersionVerdict::kMismatch},
    };
    for (const SRow& r : rows) {
        const BYTE* text = reinterpret_cast<const BYTE*>(r.device);
        EXPECT_EQ(CheckDeviceVersion(text, DSP827Build().editor->identity), r.first) << r.device;
        EXPECT_EQ(CheckDeviceVersion(text, DSP827ABuild().editor->identity), r.second) << r.device;
    }
}

// Gives each test a set of outputs made under DSP827A's profile and entered in the global channel
// table, with the device marked as connected. The globals the outputs work on are shared by the
// whole process, so the live program is saved before and put back after.
class DSP827AOutputs : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_savedImage = g_liveProgram;
        g_deviceConnected = 1;
        // The profile must be set before the route is made, because the outputs take their
        // starting values from the profile in force at that moment.
        SetLineBBuildChannelProfile(&DSP827AChannelProfile());
        m_route = std::make_unique<CKTV_OutRoute>();
        for (int i = 0; i < kOutputCount; ++i) {
            // Each output gets a link group number of its own, so no two of them count as linked.
            g_outputLinkGroup[i] = i;
            g_outputChannels[i] = m_route->GetChannel(i);
        }
    }
    void TearDown() override
    {
        // The global table holds plain pointers to channels that belong to the route, so they are
        // cleared before the route is destroyed.
        for (int i = 0; i < kOutputCount; ++i)
            g_outputChannels[i] = nullptr;
        m_route.reset();
        SetLineBBuildChannelProfile(nullptr);
        g_deviceConnected = 0;
        g_liveProgram = m_savedImage;
    }
    // Puts the mix state into one line: levels 1 to 4, then the off flags for input left, input
    // right, level 3 and level 4.
    static std::string Levels(const CKTV_OutData* o)
    {
        return testing::PrintToString(std::vector<int>{o->GetMixLevel1(), o->GetMixLevel2(), o->GetMixLevel3(),
                                                       o->GetMixLevel4(), o->IsInputLeftOff(),
                                                       o->IsInputRightOff(), o->IsMixLevel3Off(),
                                                       o->IsMixLevel4Off()});
    }

    std::unique_ptr<CKTV_OutRoute> m_route;

private:
    SProgramImage m_savedImage;
};

// Fresh outputs open their own side at level 1; the other side stays off
// at 50; nothing is marked to send.
TEST_F(DSP827AOutputs, FreshOutputsOpenTheirOwnSide)
{
    for (int i = 0; i < kOutputCount; ++i) {
        const CKTV_OutData* o = m_route->GetChannel(i);
        // Even outputs take the left side, odd ones the right. Output 0 has level 1 at 1 and its
        // left flag clear, while level 2 keeps its 50 although the right side is off: a fresh
        // output's flag does not depend on its level being zero.
        EXPECT_EQ(Levels(o), i % 2 == 0 ? "{ 1, 50, 80, 40, 0, 1, 0, 0 }" : "{ 50, 1, 80, 40, 1, 0, 0, 0 }") << i;
        EXPECT_EQ(o->GetMixDirty(), 0) << i;
        EXPECT_EQ(o->GetDelay(), 960) << i;
    }
    // DSP827's outputs start with their zeros, both sides off.
    SetLineBBuildChannelProfile(nullptr);
    // A new route is needed to see the other starting values, as the fixture's outputs were
    // already made under DSP827A's profile. Here levels 3 and 4 are zero too, yet only the two
    // input sides are marked off.
    CKTV_OutRoute first;
    EXPECT_EQ(Levels(first.GetChannel(0)), "{ 0, 0, 0, 0, 1, 1, 0, 0 }");
    EXPECT_EQ(Levels(first.GetChannel(1)), "{ 0, 0, 0, 0, 1, 1, 0, 0 }");
}

// A loaded group 33 gives its levels, each zero marked off; the mix group
// writes levels 1 and 2 only, the image's bytes 266 and 267 stay.
TEST_F(DSP827AOutputs, MixGroupLoadsFourAndPacksTwo)
{
    CKTV_OutData* o = m_route->GetChannel(2);
    BYTE block[kOutputBlockSize] = {};
    const BYTE group[8] = {0, 100, 0, 30, 0, 0, 0, 0};
    // Groups are 8 bytes long, so group 33 starts at byte 264 of the output's block. Its first
    // four bytes are levels 1 to 4; the zeros at levels 1 and 3 give the off flags 1, 0, 1, 0
    // expected below.
    std::memcpy(block + 33 * 8, group, 8);
    ASSERT_TRUE(o->LoadFromImage(block));
    EXPECT_EQ(Levels(o), "{ 0, 100, 0, 30, 1, 0, 1, 0 }");

    BYTE* live = g_liveProgram.output[2];
    // The filler makes untouched bytes visible. After packing, 264 holds the new level 7 and 265
    // the loaded 100, which is hex 64; the other six must still read A5.
    std::memset(live + 33 * 8, 0xA5, 8);
    o->SetMixLevel1(7);
    // The caller owns the returned frame, hence the unique_ptr. With FALSE, as checked below, no
    // frame is returned.
    std::unique_ptr<CSendData> frame(o->PackMixGroup(TRUE));
    ASSERT_TRUE(frame);
    EXPECT_EQ(HexBytes(live + 33 * 8, 8), "07 64 A5 A5 A5 A5 A5 A5");
    EXPECT_EQ(frame->GetData()[9], 33);
    EXPECT_EQ(o->PackMixGroup(FALSE), nullptr);
    // The whole-block pack writes the same two bytes.
    std::memset(live + 33 * 8, 0x5A, 8);
    // A different filler is laid down first, so the 07 and 64 found afterwards must come from this
    // call and not from the earlier pack.
    o->PackAllToImage();
    EXPECT_EQ(HexBytes(live + 33 * 8, 8), "07 64 5A 5A 5A 5A 5A 5A");
}

}  // namespace
}  // namespace lineb
