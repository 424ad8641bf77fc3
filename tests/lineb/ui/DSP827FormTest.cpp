// "DSP827"'s main form whole: every control of its template bound to its
// member by id, of its class, shown or hidden as the program keeps it, and
// inside the form; the controls' set-up (pictures, ranges, kinds, lists,
// colours, the tab's look); the filters of the two UI modes.
#include <algorithm>
#include <string>
#include <typeinfo>
#include <vector>

#include <QDir>
#include <QImage>

#include "DSP827Fixture.h"
#include "lineb/KTV_Data.h"
#include "lineb/ProgramImage.h"
#include "lineb/ui/AppGlobals.h"
#include "lineb/ViewModeFilters.h"
#include "lineb/ui/DSP827View.h"
#include "model/UiLanguage.h"
#include "platform/gdi/Bitmap.h"
#include "platform/gdi/Surface.h"
#include "platform/ui/DialogTemplate.h"

namespace {

using DSP827FormTest = DSP827Fixture;

// One row of the expected form. The rows hold pointers into the live view, so a table of them may
// be used only while that form exists.
struct SControl {
    UINT id;
    // Compared by address with what the form finds under the id, so a control of the right class
    // bound to the wrong member still fails.
    CWnd* member;
    // A pointer because type_info cannot be copied; the objects typeid refers to live until the
    // program ends, so the pointer stays good after the table is built.
    const std::type_info* type;
    bool shown;
};

// Every control of the form with the class the program binds it to and
// whether it shows after start-up.
std::vector<SControl> FormControls(lineb::CDSP827View& v)
{
    using namespace lineb;
    // Short names for the classes that recur below. They are references to static objects, so
    // taking their addresses for the returned rows is sound.
    const std::type_info& key = typeid(lineb::CXPButton);
    const std::type_info& edit = typeid(lineb::CNumEdit);
    const std::type_info& spin = typeid(lineb::CNumSpin);
    const std::type_info& fader = typeid(lineb::CBitmapSlider);
    const std::type_info& selector = typeid(lineb::CComBoxBtn);
    const std::type_info& label = typeid(lineb::CFontStatic);
    const std::type_info& clear = typeid(lineb::CTransparentStatic);
    // Controls with an id of their own come first; the numbered runs are appended by the loops
    // below. Row order is free, since the caller sorts the ids before comparing, but an id entered
    // twice makes that comparison fail.
    std::vector<SControl> c = {
        {1000, &v.Graph(), &typeid(CFStatic), true},
        {1002, &v.NameEdit(), &typeid(CEdit), false},
        {1368, &v.Tab(), &typeid(CSkinTabCtrl), true},
        {1413, &v.ConnectKey(), &key, true},
        {1414, &v.Progress(), &typeid(lineb::CGradientProgressCtrl), false},
        {1483, &v.PositionNameLabel(), &clear, false},
        {1873, &v.VersionLabel(), &label, false},
        {1970, &v.Picture(), &typeid(CStatic), false},
        {2064, &v.Delays().m_comboDelayUnit, &selector, true},
        {2070, &v.Delays().m_btnModeOpen, &key, false},
        {2071, &v.Delays().m_btnModeSave, &key, false},
        {2072, &v.Delays().m_labelPosition, &label, false},
        {2225, &v.Strips().m_editMaster, &edit, true},
        {2226, &v.Strips().m_spinMaster, &spin, false},
        {2227, &v.Strips().m_sliderMaster, &fader, true},
        {2228, &v.ResetEqKey(), &key, true},
        {2246, &v.Delays().m_btnEditDelay, &key, false},
        {2280, &v.Strips().m_btnMasterOn, &key, false},
        {2281, &v.CloseKey(), &key, true},
        {2282, &v.MinimizeKey(), &key, true},
        {2284, &v.ModelLabel(), &clear, true},
        {2299, &v.EqBypassKey(), &key, true},
        {2306, &v.EqModeKey(), &key, true},
        {5500, &v.Crossover().m_editHighPass, &edit, true},
        {5501, &v.Crossover().m_spinHighPass, &spin, false},
        {5502, &v.Crossover().m_editLowPass, &edit, true},
        {5503, &v.Crossover().m_spinLowPass, &spin, false},
        {5510, &v.Crossover().m_comboHighPassDesign, &selector, true},
        {5511, &v.Crossover().m_comboHighPassSlope, &selector, true},
        {5512, &v.Crossover().m_comboLowPassDesign, &selector, true},
        {5513, &v.Crossover().m_comboLowPassSlope, &selector, true},
        {8800, &v.LanguageKey(), &key, false},
        {8801, &v.ProgramKey(), &key, true},
        {8802, &v.SystemKey(), &key, true},
        {8803, &v.ReportKey(), &key, false},
        {8804, &v.HelpKey(), &key, true},
    };
    // Ids 2066 to 2069 and 2247 to 2250. Of the link keys only the third, 2249, starts hidden. The
    // counter is UINT because a signed one would make the braced id a narrowing conversion, which
    // does not compile.
    for (UINT k = 0; k < 4; ++k) {
        c.push_back({2066 + k, &v.Delays().m_btnPosition[k], &key, false});
        c.push_back({2247 + k, &v.Mixing().m_btnLink[k], &key, k != 2});
    }
    // Ids 2285 to 2287, hidden at start-up while the unit selector 2064 is shown.
    for (UINT k = 0; k < 3; ++k)
        c.push_back({2285 + k, &v.Delays().m_btnDelayUnit[k], &typeid(lineb::CBitButton), false});
    // The ids of each kind run on by output, so output n is found at the kind's first id plus n.
    // With six outputs the delay edits take 2300 to 2305, directly below the EQ mode key at 2306.
    for (UINT n = 0; n < kOutputCount; ++n) {
        const SControl perOutput[] = {
            {1404 + n, &v.Strips().m_lamps[n], &typeid(lineb::CSLamp), false},
            {1944 + n, &v.Strips().m_btnPolarity[n], &key, true},
            {2103 + n, &v.Strips().m_btnLine[n], &key, false},
            {2300 + n, &v.Delays().m_editDelay[n], &edit, true},
            {2307 + n, &v.Delays().m_spinDelay[n], &spin, false},
            {6052 + n, &v.Strips().m_btnOutputOn[n], &key, true},
            {6703 + n, &v.Strips().m_btnOutputName[n], &key, true},
            {8600 + n, &v.Mixing().m_comboOutput[n], &typeid(CComboBox), false},
            {8630 + n, &v.Strips().m_editVolume[n], &edit, true},
            {8640 + n, &v.Strips().m_spinVolume[n], &spin, false},
            {8650 + n, &v.Strips().m_sliderVolume[n], &fader, true},
            {8900 + n, &v.Strips().m_btnChannel[n], &key, false},
            {8910 + n, &v.Delays().m_btnDelayUp[n], &key, false},
            {8920 + n, &v.Delays().m_btnDelayDown[n], &key, false},
            {8960 + n, &v.Delays().m_labelDelay[n], &label, false},
        };
        c.insert(c.end(), std::begin(perOutput), std::end(perOutput));
        // The mix keys are numbered row by row, with kOutputCount ids to a row. For six outputs,
        // row 2 and output 3 give 2313 + 12 + 3 = 2328. A change of the output count therefore
        // moves the ids of the rows after the first.
        for (UINT row = 0; row < 4; ++row)
            c.push_back({2313 + kOutputCount * row + n, &v.Mixing().m_btnSourceMix[row][n], &key, true});
    }
    return c;
}

// Text for a failure message: the id and the rectangle's corners, such as "2281 at 10,20-40,50".
std::string Where(UINT id, const CRect& r)
{
    return std::to_string(id) + " at " + std::to_string(r.left) + "," + std::to_string(r.top) + "-" +
           std::to_string(r.right) + "," + std::to_string(r.bottom);
}

// Works in two steps: the table's ids are first matched against the template's as whole lists,
// then each row is looked up in the running form for its member, class, visibility and place. The
// first step catches a control added to the template but not to the table, which the second would
// never visit.
TEST_F(DSP827FormTest, EveryControlOfTheTemplateIsBoundByItsIdInItsClassShownAsKeptAndInsideTheForm)
{
    ASSERT_TRUE(Start());
    lineb::CDSP827View* view = lineb::g_pMainView.load();
    // The view is dereferenced from here on, so the test has to end here if there is none.
    ASSERT_NE(view, nullptr);
    ui.RunUntilIdle();

    const std::vector<SControl> controls = FormControls(*view);
    std::vector<UINT> expected, made;
    for (const SControl& c : controls)
        expected.push_back(c.id);
    for (const SDialogItem& item : view->GetTemplate()->items)
        made.push_back(item.id);
    // The table is grouped by kind and the template has its own order, so both are sorted.
    // Duplicates are kept, so an id present twice on one side only is reported as well.
    std::sort(expected.begin(), expected.end());
    std::sort(made.begin(), made.end());
    EXPECT_EQ(made, expected);

    // The form keeps its template's size: 786 x 378 units of 6 x 13 pixels.
    const CRect form(0, 0, 1179, 614);
    // Dialog units are a quarter of the base width and an eighth of the base height: 786 * 6 / 4 =
    // 1179 and 378 * 13 / 8 = 614.25, taken as 614. Controls that stick out are collected, so one
    // failure names them together.
    std::vector<std::string> cut;
    for (const SControl& c : controls) {
        CWnd* w = view->GetDlgItem(c.id);
        // Must stop the test on a mismatch: the member's address is never null, so a lookup that
        // finds nothing ends here, before w is dereferenced.
        ASSERT_EQ(w, c.member) << c.id;
        // typeid of the dereferenced pointer gives the object's real class, so a base or a derived
        // class in place of the expected one fails.
        EXPECT_EQ(typeid(*w), *c.type) << c.id;
        EXPECT_EQ(w->IsWindowVisible() != FALSE, c.shown) << c.id;
        CRect r;
        w->GetWindowRect(&r);
        // The window rectangle comes in screen coordinates; the form's rectangle starts at 0,0, so
        // the two compare only after this conversion.
        view->ScreenToClient(&r);
        // Hidden controls may lie outside the form. Right and bottom are exclusive edges, so a
        // control that ends exactly at 1179 or 614 still fits.
        if (c.shown && !(r.left >= 0 && r.top >= 0 && r.right <= form.right && r.bottom <= form.bottom))
            cut.push_back(Where(c.id, r));
    }
    EXPECT_THAT(cut, ::testing::IsEmpty());

    // Both languages: the form's picture behind every control.
    QDir().mkpath(SCREENSHOT_DIR);
    for (bool cn : {false, true}) {
        // The flag goes first because ApplyLanguage is given no language of its own; the repaint
        // has to run before the surface is saved.
        SetChineseUi(cn);
        view->ApplyLanguage();
        view->Invalidate();
        ui.RunUntilIdle();
        const char* file = cn ? SCREENSHOT_DIR "/dsp827_form_cn.png" : SCREENSHOT_DIR "/dsp827_form_en.png";
        // Only the saving is checked. The pictures are not compared with anything; they are there
        // to be looked at.
        EXPECT_TRUE(App().m_pMainWnd->GetSurface()->Image().save(file, "PNG")) << file;
    }
    // The language flag is set apart from the view, so it is put back to English rather than left
    // to outlast this form.
    SetChineseUi(false);
}

// Reads the controls back after start-up in groups: key pictures, levels and delays, crossover,
// selector lists, then labels, fonts and the tab. Most checks only read; the keys are toggled and
// put back, and one volume edit is given a new value.
TEST_F(DSP827FormTest, ControlsTakeTheirPicturesRangesKindsListsAndLooks)
{
    ASSERT_TRUE(Start());
    lineb::CDSP827View* view = lineb::g_pMainView.load();
    ASSERT_NE(view, nullptr);
    ui.RunUntilIdle();

    // Each key's picture when on and when off (the model's values choose
    // the states the strips start in).
    struct SKeyLook {
        const char* name;
        lineb::CXPButton* key;
        UINT on;
        UINT off;  // 0: no picture when off
    };
    // Hidden keys are included too, such as the third link key, since a key's pictures can be read
    // without its being shown.
    std::vector<SKeyLook> keys = {
        {"minimise", &view->MinimizeKey(), 444, 0},
        {"close", &view->CloseKey(), 446, 0},
        {"mode open", &view->Delays().m_btnModeOpen, 3362, 0},
        {"mode save", &view->Delays().m_btnModeSave, 3365, 0},
        {"Link56", &view->Mixing().m_btnLink[2], 3330, 3331},
        {"master on", &view->Strips().m_btnMasterOn, 238, 239},
        {"language", &view->LanguageKey(), 8700, 8720},
    };
    // Name, channel and delay keys have a picture for each output, the id rising with n: output
    // 2's name key shows 325 when on and 305 when off. The on keys and the source mix keys share
    // one pair among the outputs.
    for (UINT n = 0; n < lineb::kOutputCount; ++n) {
        keys.push_back({"name", &view->Strips().m_btnOutputName[n], 323 + n, 303 + n});
        keys.push_back({"channel", &view->Strips().m_btnChannel[n], 8950 + n, 8930 + n});
        keys.push_back({"on", &view->Strips().m_btnOutputOn[n], 235, 236});
        keys.push_back({"delay up", &view->Delays().m_btnDelayUp[n], 9020 + n, 0});
        keys.push_back({"delay down", &view->Delays().m_btnDelayDown[n], 9000 + n, 0});
        for (auto& row : view->Mixing().m_btnSourceMix)
            keys.push_back({"source mix", &row[n], 383, 384});
    }
    for (lineb::CXPButton& position : view->Delays().m_btnPosition)
        keys.push_back({"position", &position, 9042, 9040});
    // The starting state is not assumed: the picture is checked for the state found, then for its
    // opposite. A key that starts off with pictures 444 and 0 must show 0 first and 444 after the
    // toggle.
    for (const SKeyLook& k : keys) {
        SCOPED_TRACE(k.name);
        const BOOL state = k.key->GetState();
        EXPECT_EQ(k.key->ShownBitmap(), state ? k.on : k.off);
        k.key->SetState(!state);
        EXPECT_EQ(k.key->ShownBitmap(), state ? k.off : k.on);
        // Puts the key back, because the channel keys' states are read again just after this loop
        // as the start-up choice.
        k.key->SetState(state);
    }
    // The first output is chosen at start-up.
    EXPECT_TRUE(view->Strips().m_btnChannel[0].GetState());
    EXPECT_FALSE(view->Strips().m_btnChannel[1].GetState());

    // Levels: spin over its edit, 0..60 read as dB; the outputs' faders
    // and edits each other's buddies.
    for (int n = 0; n < lineb::kOutputCount; ++n) {
        // The links go in a chain: the spin's buddy is the edit, and the edit's buddy slider is
        // the fader. The edit and the fader must share the maximum of 60 for their positions to
        // agree.
        EXPECT_EQ(view->Strips().m_spinVolume[n].GetBuddy(), &view->Strips().m_editVolume[n]) << n;
        EXPECT_EQ(view->Strips().m_editVolume[n].GetKind(), 25) << n;
        EXPECT_EQ(view->Strips().m_editVolume[n].GetMaximum(), 60) << n;
        EXPECT_EQ(view->Strips().m_editVolume[n].GetLimitText(), 6u) << n;
        EXPECT_EQ(view->Strips().m_editVolume[n].GetBuddySlider(), &view->Strips().m_sliderVolume[n]) << n;
        EXPECT_EQ(view->Strips().m_sliderVolume[n].GetRangeMax(), 60) << n;
        EXPECT_EQ(view->Strips().m_sliderVolume[n].GetLastThumbID(), 218u) << n;
        EXPECT_EQ(view->Delays().m_spinDelay[n].GetBuddy(), &view->Delays().m_editDelay[n]) << n;
        // The edit's kind is the delay unit's own number, and the unit selector's chosen index is
        // checked against that same number below, so the three must keep one numbering.
        EXPECT_EQ(view->Delays().m_editDelay[n].GetKind(), lineb::g_delayUnit) << n;
        EXPECT_EQ(view->Delays().m_editDelay[n].GetMaximum(), 960) << n;
        EXPECT_EQ(view->Delays().m_editDelay[n].GetLimitText(), 10u) << n;
        EXPECT_EQ(view->Delays().m_labelDelay[n].GetTextColor(), RGB(0, 0, 0)) << n;
    }
    EXPECT_EQ(view->Strips().m_spinMaster.GetBuddy(), &view->Strips().m_editMaster);
    EXPECT_EQ(view->Strips().m_editMaster.GetKind(), 25);
    EXPECT_EQ(view->Strips().m_sliderMaster.GetRangeMax(), 60);
    CString text;
    // The field holds a position, not decibels: 45 on the 0 to 60 scale reads as 45 - 60 = -15 dB.
    view->Strips().m_editVolume[0].SetValue(45);
    view->Strips().m_editVolume[0].GetWindowText(text);
    EXPECT_EQ(text, "-15dB");

    // The crossover: frequency edits in Hz over 20..20000 and the four
    // selectors with their lists.
    for (auto [edit, spin] : {std::pair{&view->Crossover().m_editHighPass, &view->Crossover().m_spinHighPass},
                              std::pair{&view->Crossover().m_editLowPass, &view->Crossover().m_spinLowPass}}) {
        // Both crossover edits share this kind and the same limits; the spin checked next must
        // belong to the edit of its own pair, not to the other one.
        EXPECT_EQ(edit->GetKind(), 8);
        EXPECT_EQ(spin->GetBuddy(), edit);
        EXPECT_EQ(edit->GetMinimum(), 20);
        EXPECT_EQ(edit->GetMaximum(), 20000);
    }
    struct SList {
        lineb::CComBoxBtn* box;
        UINT list;
        std::vector<std::string> texts;
    };
    // In the language the form was started in.
    const bool cn = IsChineseUi();
    // Compared byte for byte with the list's text, so the order of the entries and the encoding of
    // this source both matter.
    const std::vector<std::string> designs =
        cn ? std::vector<std::string>{"宁克", "贝塞尔", "巴特沃斯"} : std::vector<std::string>{"Link_Ril", "Bessel", "Butter_W"};
    // Entry i stands for 12 + 6 * i dB per octave for i from 0 to 6, so entry 4 is 36. The last
    // entry switches the slope off and is the only one that is translated.
    const std::vector<std::string> slopes = {"12dB/Oct", "18dB/Oct", "24dB/Oct", "30dB/Oct",
                                             "36dB/Oct", "42dB/Oct", "48dB/Oct", cn ? "关闭" : "OFF"};
    const std::vector<std::string> units =
        cn ? std::vector<std::string>{"毫秒", "厘米", "英寸"} : std::vector<std::string>{"Ms", "Cm", "In"};
    const SList lists[] = {{&view->Delays().m_comboDelayUnit, 2060, units},
                           {&view->Crossover().m_comboHighPassDesign, 5514, designs},
                           {&view->Crossover().m_comboHighPassSlope, 5515, slopes},
                           {&view->Crossover().m_comboLowPassDesign, 5516, designs},
                           {&view->Crossover().m_comboLowPassSlope, 5517, slopes}};
    for (const SList& l : lists) {
        EXPECT_EQ(l.box->GetReportId(), l.list);
        // The texts are read through the drop window's list box, so without that window the loop
        // below would dereference null.
        ASSERT_NE(l.box->GetDropWnd(), nullptr) << l.list;
        std::vector<std::string> texts;
        for (int i = 0; i < l.box->GetCount(); ++i) {
            CString t;
            l.box->GetDropWnd()->GetListBox()->GetText(i, t);
            texts.emplace_back(t.GetString());
        }
        // Comparing whole vectors checks the number of entries and their order along with the
        // texts.
        EXPECT_EQ(texts, l.texts) << l.list;
    }
    EXPECT_EQ(view->Delays().m_comboDelayUnit.GetCurSel(), lineb::g_delayUnit);
    // The selectors' faces: the delay unit's picture 449, the crossover's 240.
    for (auto [box, picture] :
         {std::pair{&view->Delays().m_comboDelayUnit, 449u}, std::pair{&view->Crossover().m_comboHighPassDesign, 240u}}) {
        QImage face;
        ASSERT_TRUE(LoadResourceImage(RT_BITMAP, picture, face));
        // The expected colour is read from the picture resource itself, so a redrawn picture needs
        // no new number here. QRgb and COLORREF keep red and blue in opposite places, hence the
        // rebuilding through RGB.
        const QRgb want = face.pixel(3, face.height() / 2);
        EXPECT_EQ(CUiHarness::Pixel(box, 3, face.height() / 2), RGB(qRed(want), qGreen(want), qBlue(want)))
            << picture;
    }

    // Labels, fonts and the tab's look.
    EXPECT_EQ(view->Delays().m_labelPosition.GetTextColor(), RGB(255, 0, 0));
    // COLORREF holds blue in the high byte and red in the low one: 0xACACAE is red 0xAE, green
    // 0xAC and blue 0xAC.
    EXPECT_EQ(view->ModelLabel().GetTextColor(), 0xACACAEu);
    CString model;
    view->ModelLabel().GetWindowText(model);
    EXPECT_EQ(model, lineb::g_modelName);
    view->VersionLabel().GetWindowText(text);
    EXPECT_EQ(text, lineb::g_versionText);
    // The version is the label's window text; the label's separate stored text stays empty, so the
    // two must not be taken for one another.
    EXPECT_EQ(view->VersionLabel().GetStoredText(), "");
    EXPECT_EQ(view->VersionLabel().GetFontHeight(), 18);
    EXPECT_EQ(view->VersionLabel().GetTextColor(), 0xFFFFFFu);
    struct {
        CWnd* control;
        int height, weight;
    } const fonts[] = {{&view->NameEdit(), 16, 900}, {&view->ModelLabel(), 16, 900}, {&view->PositionNameLabel(), 20, 500}};
    for (const auto& f : fonts) {
        LOGFONT lf{};
        // Checked before the next line calls through the pointer.
        ASSERT_NE(f.control->GetFont(), nullptr);
        ASSERT_TRUE(f.control->GetFont()->GetLogFont(&lf));
        EXPECT_STREQ(lf.lfFaceName, "Arial");
        // The sign counts: a positive LOGFONT height measures the whole cell, a negative one the
        // characters alone, so -16 would be another font size and fails.
        EXPECT_EQ(lf.lfHeight, f.height);
        EXPECT_EQ(lf.lfWeight, f.weight);
    }
    EXPECT_EQ(view->Tab().GetBackColor(), 0xEEE4E3u);
    EXPECT_EQ(view->Tab().GetDrawMode(), 2);
    // Asked of the class, not of this tab, so the flags are common to the tab controls of this
    // class. 0x1F means the five lowest bits are set.
    EXPECT_EQ(CSkinTabCtrl::GetLookFlags(), 0x1Fu);
    EXPECT_EQ(view->GetCurrentOutput(), 0);
}

// Each key's pictures, both languages and every state, are the size of
// the key's place in the template (the keys size themselves to them).
TEST_F(DSP827FormTest, KeyPicturesAreTheSizeOfTheirPlaces)
{
    ASSERT_TRUE(Start());
    lineb::CDSP827View* view = lineb::g_pMainView.load();
    ASSERT_NE(view, nullptr);
    const SDialogTemplate* form = view->GetTemplate();
    // A control and the pictures it may show. For keys repeated by output, such as 6052, 1944 and
    // 6703, the first one's place stands for the row; the hidden link key 2249 has no entry.
    struct SCase {
        UINT control;
        std::vector<UINT> pictures;
    } const cases[] = {
        {1413, {8751, 8740, 8753, 8742, 8741, 8750, 8743, 8752}},
        {8800, {8700, 8710, 8720, 8730}},
        {6052, {235, 234, 236}},
        {1944, {3320, 3321, 3322, 3323, 3324, 3325, 3326, 3327}},
        {2247, {3330, 3331, 3340, 3341}},
        {2248, {3332, 3333, 3342, 3343}},
        {2250, {3336, 3337, 3346, 3347}},
        {8801, {8721, 8731, 8701, 8711}},
        {8803, {8723, 8733, 8703, 8713}},
        {6703, {323, 303, 313, 423, 403, 413}},
    };
    for (const SCase& c : cases) {
        const auto item = std::find_if(form->items.begin(), form->items.end(),
                                       [&](const SDialogItem& i) { return i.id == c.control; });
        // Stops before an id missing from the template would make the next line dereference the
        // end iterator.
        ASSERT_NE(item, form->items.end()) << c.control;
        // The template keeps places in dialog units while bitmaps are measured in pixels, so the
        // place is converted by the template itself before the comparison.
        const CSize place = form->ToPixels(item->units).Size();
        for (UINT id : c.pictures) {
            // A new object for each id, so no load meets one that already holds a picture.
            CBitmap picture;
            ASSERT_TRUE(picture.LoadBitmap(id)) << id;
            EXPECT_EQ(picture.GetSize(), place) << c.control << " picture " << id;
        }
    }
}

// Switches the model to mode 2, to mode 1 and back to 2, so filter 6 and the crossovers must
// really change at the second step, whatever they held at the start.
TEST_F(DSP827FormTest, EachUiModeGivesTheMusicInputAndTheCrossoversTheirFilters)
{
    ASSERT_TRUE(Start());
    lineb::CDSP827View* view = lineb::g_pMainView.load();
    ASSERT_NE(view, nullptr);
    lineb::CKTV_Data* model = view->GetDSP827Doc()->GetModel();
    CFilter* filter6 = model->GetMusicChannel(0)->GetEq().GetAt(6);
    CFilter* filter8 = model->GetMusicChannel(0)->GetEq().GetAt(8);
    ASSERT_NE(filter6, nullptr);
    ASSERT_NE(filter8, nullptr);
    // Reads the model afresh on each call and returns high pass then low pass for each output in
    // turn.
    auto crossoverSets = [&] {
        std::vector<int> sets;
        for (int n = 0; n < lineb::kOutputCount; ++n)
            for (CFilter* f : {model->GetOutputChannel(n)->GetHighPass(), model->GetOutputChannel(n)->GetLowPass()})
                sets.push_back(f->GetSlopeSet());
        return sets;
    };
    // Two filters for each of six outputs make 12. The number is written out, so it has to follow
    // if the output count changes.
    const std::vector<int> all0(12, 0), all1(12, 1);

    lineb::SetViewModeFilters(model, 2);
    EXPECT_EQ(filter6->GetKind(), CFilter::kindHighShelf);
    EXPECT_EQ(crossoverSets(), all1);
    lineb::SetViewModeFilters(model, 1);
    EXPECT_EQ(filter6->GetKind(), CFilter::kindPeaking);
    EXPECT_EQ(filter8->GetKind(), CFilter::kindHighShelf);
    EXPECT_EQ(crossoverSets(), all0);
    // Mode 2 leaves filter 8 as it finds it.
    filter8->SetKind(CFilter::kindLowShelf);
    // Mode 1 left filter 8 a high shelf, so the low shelf set by hand is a value neither mode has
    // given it here; finding it again shows that mode 2 did not write to the filter.
    lineb::SetViewModeFilters(model, 2);
    EXPECT_EQ(filter8->GetKind(), CFilter::kindLowShelf);
}

}  // namespace
