/*
 * Turns line B's DSP827 into the DSP827A program by copying its channel profile, editor profile
 * and resources and overriding what differs. Most of the work goes into the main form: line B's
 * template loses some controls, has its delay spins renumbered and its strips moved, following the
 * same switches that the build carries. The build points at the editor profile, which points at
 * the channel profile and the overlay. Each is a static built on first use, and the calls run one
 * way down that chain, so no initialiser re-enters itself.
 */
#include "lineb-builds/DSP827ABuild.h"

#include <algorithm>
#include <initializer_list>
#include <iterator>
#include <utility>
#include <vector>

#include "apps/EditorList.h"
#include "lineb-builds/BuildTemplates.h"
#include "lineb/ChannelProfile.h"
#include "lineb/ui/LineBEditorProfile.h"
#include "lineb/ui/LineBHelpTemplates.h"
#include "lineb/ui/LineBResources.h"
#include "platform/ui/RuntimeClass.h"

namespace lineb {

namespace {

const char kDsp827aVersionText[] = "DSP827A-1.01(F)";
// Newlines separate seven fields, three of them empty. An empty field must keep its newline, or
// the fields after it shift by one.
const char kDsp827aDocumentStrings[] = "\nDSP827A\nDSP827A\n\n\nDSP827A.Document\nDSP827A Document";

// The main form's controls that sit elsewhere in this build: the output
// strips make room for the seat map of delay edits and channel buttons at
// the form's left edge.
constexpr SLineBMovedControl kDsp827aMovedControls[] = {
    {1944, 248, 312, 15, 10}, {1945, 335, 312, 15, 10}, {1946, 422, 312, 15, 10},
    {1947, 510, 312, 15, 10}, {1948, 598, 312, 15, 10}, {1949, 684, 312, 15, 10},
    {6052, 248, 338, 15, 10}, {6053, 335, 338, 15, 10}, {6054, 422, 338, 15, 10},
    {6055, 510, 338, 15, 10}, {6056, 598, 338, 15, 10}, {6057, 684, 338, 15, 10},
    {6703, 221, 292, 32, 14}, {6704, 307, 292, 32, 14}, {6705, 396, 292, 32, 14},
    {6706, 481, 292, 32, 14}, {6707, 569, 292, 32, 14}, {6708, 654, 292, 32, 14},
    {8630, 250, 365, 40, 9},  {8631, 337, 365, 40, 9},  {8632, 424, 365, 40, 9},
    {8633, 512, 365, 40, 9},  {8634, 600, 365, 40, 9},  {8635, 686, 365, 40, 9},
    {8650, 206, 310, 15, 12}, {8651, 293, 310, 15, 12}, {8652, 384, 310, 15, 12},
    {8653, 471, 310, 15, 12}, {8654, 560, 310, 15, 12}, {8655, 643, 310, 15, 12},
    {8640, 150, 336, 11, 14}, {8641, 338, 332, 11, 14}, {8642, 432, 364, 11, 14},
    {8643, 515, 350, 11, 14}, {8644, 619, 346, 11, 14}, {8645, 703, 349, 11, 14},
    {2300, 8, 290, 34, 9},    {2301, 157, 290, 34, 9},  {2302, 8, 336, 34, 9},
    {2303, 157, 336, 34, 9},  {2304, 84, 285, 34, 9},   {2305, 84, 345, 34, 9},
    {8900, 46, 286, 16, 8},   {8901, 138, 286, 16, 8},  {8902, 46, 333, 16, 8},
    {8903, 138, 333, 16, 8},  {8904, 91, 272, 23, 10},  {8905, 92, 359, 23, 10},
    {2247, 299, 271, 14, 9},  {2248, 449, 271, 14, 9},  {2250, 591, 272, 14, 9},
    {2064, 149, 363, 18, 9},
};

// The seat map at the left, the master to +6 dB, no source-mix toggles.
const SLineBFormSwitches& Dsp827aFormSwitches()
{
    // Used twice, to build the form template and as the build's form member, so the control ids in
    // the template and the base the form is told agree.
    static const SLineBFormSwitches form = [] {
        SLineBFormSwitches f;
        f.hasMixToggles = false;
        // The spin of output n has id 2310 + n; Dsp827aFormTemplate renumbers the template's spins
        // to match.
        f.delaySpinBase = 2310;
        f.masterTop = 66;
        const int masterMargins[4] = {27, 2, 1, 0};
        std::copy(std::begin(masterMargins), std::end(masterMargins), f.masterFaderMargins);
        f.outputFaderLeftMargin = 28;
        f.channelButtonsShown = true;
        f.outputsTakeFirstPositionRow = false;
        f.delaySpinsFromOutputDelays = false;
        // Only the pointer is kept, which is valid because the table has static storage. The
        // places from Dsp827aStripPlaces go into the template alone and are not listed here.
        f.movedControls = kDsp827aMovedControls;
        f.movedControlCount = static_cast<int>(std::size(kDsp827aMovedControls));
        return f;
    }();
    return form;
}

// Where this build puts the strips' other controls, so that none covers the
// seat map: the master column at the right end, each output's "Line" key
// beside its on switch, and the hidden ones (selectors, lamps, delay
// labels and step keys) within their column or beside their delay edit.
std::vector<SLineBMovedControl> Dsp827aStripPlaces()
{
    // These repeat the left edges in the moved-controls table, ids 6703 to 6708 here and 1944 to
    // 1949 below, so a column moved there must be moved here too.
    static const int kColumnLeft[6] = {221, 307, 396, 481, 569, 654};
    static const int kSwitchLeft[6] = {248, 335, 422, 510, 598, 684};
    std::vector<SLineBMovedControl> places = {
        {2280, 736, 264, 40, 12}, {2227, 738, 278, 40, 80}, {2225, 738, 360, 36, 12}, {2226, 774, 360, 4, 12},
    };
    for (UINT n = 0; n < 6; ++n) {
        places.push_back({8600 + n, kColumnLeft[n], 292, 56, 60});
        // For output 0 the key starts at 248 + 18 = 266, three units past the control 6052, which
        // spans 248 to 263 on the same row.
        places.push_back({2103 + n, kSwitchLeft[n] + 18, 338, 14, 10});
        places.push_back({1404 + n, kSwitchLeft[n] + 20, 300, 6, 30});
        // The delay edit's place is looked up in the table, so its label and step keys follow when
        // the edit is moved. Without a row for the edit, those three get no new place.
        for (const SLineBMovedControl& edit : kDsp827aMovedControls) {
            if (edit.id != 2300 + n)
                continue;
            // For n = 0 the edit is at 8, 290 and measures 34 by 9, ending at 42 and 299. The
            // label goes to 8, 300 just below it, and the step keys to 44, 290 and 44, 295, two
            // units to its right.
            places.push_back({8960 + n, edit.left, edit.top + 10, edit.width, 8});
            places.push_back({8910 + n, edit.left + edit.width + 2, edit.top, 8, 4});
            places.push_back({8920 + n, edit.left + edit.width + 2, edit.top + 5, 8, 4});
        }
    }
    return places;
}

// DSP827's form without the source-mix toggles, its delay spins renumbered
// 2310..2315, the moved controls at their places.
SDialogTemplate Dsp827aFormTemplate(const SLineBFormSwitches& form)
{
    SDialogTemplate t = LineBFormTemplate();
    // This must come before the renumbering: the new spin ids 2313 to 2315 fall in the erased
    // range, so erasing afterwards would remove three of the six spins.
    std::erase_if(t.items, [](const SDialogItem& item) { return item.id >= 2313 && item.id <= 2336; });
    for (SDialogItem& item : t.items) {
        // Old and new ranges overlap at 2310 to 2312, but each item is visited once, so none is
        // shifted twice. For example 2307 becomes 2310 and 2312 becomes 2315.
        if (item.id >= 2307 && item.id <= 2312)
            item.id = form.delaySpinBase + (item.id - 2307);
    }
    std::vector<SLineBMovedControl> places(form.movedControls, form.movedControls + form.movedControlCount);
    const std::vector<SLineBMovedControl> strips = Dsp827aStripPlaces();
    places.insert(places.end(), strips.begin(), strips.end());
    // Each place gives a size, while units takes edges: {2300, 8, 290, 34, 9} becomes the
    // rectangle 8, 290, 42, 299. Every item with the id is moved, a place whose id is not in the
    // template does nothing, and a later place would win over an earlier one.
    for (const SLineBMovedControl& m : places) {
        for (SDialogItem& item : t.items) {
            if (item.id == m.id)
                item.units = CRect(m.left, m.top, m.left + m.width, m.top + m.height);
        }
    }
    return t;
}

}  // namespace

const SChannelProfile& DSP827AChannelProfile()
{
    static const SChannelProfile profile = [] {
        SChannelProfile p = LineBChannelProfile();
        // A reference into p, so the changes below land in the profile that is returned. Line B
        // has 0 for these four levels and FALSE for channelIndexOpensInput; fields not named here,
        // such as the 960 default delay, stay as line B sets them.
        SOutputProfile& o = p.output;
        o.defaultInputLeftLevel = 50;
        o.defaultInputRightLevel = 50;
        o.defaultMixLevel3 = 80;
        o.defaultMixLevel4 = 40;
        o.defaultInputLeftOff = TRUE;
        o.defaultInputRightOff = TRUE;
        o.channelIndexOpensInput = TRUE;
        o.mixGroupPackedLevels = 2;
        return p;
    }();
    return profile;
}

const SResourceOverlay& DSP827AResourceOverlay()
{
    static const SDialogTemplate about =
        RetextedDialog(*OverlayDialog(LineBResourceOverlay(), 100), "About DSP827A", {{1867, "DSP827A Version 1.0"}});
    static const SDialogTemplate help =
        RetextedDialog(LineBHelpTemplate(), nullptr, {{1894, "DSP827A-1.01(F)     2015"}});
    // Static like the other two templates, because the overlay rows keep their addresses.
    static const SDialogTemplate form = Dsp827aFormTemplate(Dsp827aFormSwitches());
    static const SResourceOverlay overlay = [] {
        SResourceOverlay o = LineBResourceOverlay();
        // Its own pictures, with DSP827's where it has none of its own.
        o.artworkSet = "DSP827A";
        // Later rows replace line B's of the same type and id.
        o.tables.push_back({RT_DIALOG, 100, &about});
        o.tables.push_back({RT_DIALOG, 101, &form});
        o.tables.push_back({RT_DIALOG, 269, &help});
        o.tables.push_back({RT_STRING, 128, kDsp827aVersionText});
        o.tables.push_back({RT_STRING, AFX_IDS_APP_TITLE, kDsp827aVersionText});
        o.tables.push_back({RT_STRING, 129, kDsp827aDocumentStrings});
        return o;
    }();
    return overlay;
}

const SEditorProfile& DSP827AEditorProfile()
{
    static const SEditorProfile profile = [] {
        SEditorProfile p = DSP827EditorProfile();
        p.title = "DSP827A";
        p.settingsRoot = editor_list::dsp827a.settingsRoot;
        // DSP827A2 inherits this value, since it replaces only the two older-editor texts of the
        // identity.
        p.identity.expected = "LB827-V1.00";
        p.channel = &DSP827AChannelProfile();
        p.versionText = kDsp827aVersionText;
        p.resources = &DSP827AResourceOverlay();
        return p;
    }();
    return profile;
}

const SLineBBuild& DSP827ABuild()
{
    static const SLineBBuild build = [] {
        SLineBBuild b;
        b.editor = &DSP827AEditorProfile();
        b.versionText = kDsp827aVersionText;
        b.modelName = "DSP827A";
        b.modelNamePrefix = "DSP827A:";
        // The values go in by position, so their order matters. DSP827A2 copies this build and
        // leaves them alone, so both programs use the same file extensions.
        b.files = {".pfas", ".pfaa", ".pfac", "*.pfas||", "*.pfaa||", "*.pfac||", ".pfac||", "pfaa"};
        b.mismatchSoftwareWord = "DSP827A-V";
        b.form = Dsp827aFormSwitches();
        return b;
    }();
    return build;
}

}  // namespace lineb
