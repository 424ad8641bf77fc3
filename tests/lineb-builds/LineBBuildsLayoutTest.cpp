// "DSP827A"'s and "DSP827A2"'s every window whole, in English and in
// Chinese, as "DSP827"'s (see LineBLayoutWalk.h for the windows walked and
// what is checked in each); the car of their seat map clear of the
// delay-unit selector.
#include <cstdlib>
#include <string>
#include <vector>

#include <QImage>

#include "resources/Resources.h"

#include "tests/lineb-builds/DSP827A2Fixture.h"
#include "tests/lineb-builds/DSP827AFixture.h"
#include "tests/lineb/ui/LineBLayoutWalk.h"

namespace {

// What the seat-map builds' places make so: besides the page's lower
// block, each output's name key (top 292 units, 475 px, with its 30-px
// picture) reaches one row into its fader (top 310 units, 504 px); in the
// help dialog the version label's smaller second-font character is drawn
// 2 px down in a 14-px font, one row past the label's 15 px.
const std::vector<testsupport::LayoutAllow>& SeatMapAllowed()
{
    static const std::vector<testsupport::LayoutAllow> allow = [] {
        std::vector<testsupport::LayoutAllow> a = LineBPageAllowed();
        for (int n = 0; n < 6; ++n)
            a.push_back({"*", 6703 + n, 8650 + n, "name key and fader at their places, one row shared"});
        for (const char* w : {"dsp827a2_en_help", "dsp827a2_zh_help"})
            a.push_back({w, 1894, -1, "the version label's second-font character one row below the label"});
        return a;
    }();
    return allow;
}

class DSP827ALayoutTest : public CLineBLayoutFixture<DSP827AFixture> {
protected:
    DSP827ALayoutTest() : CLineBLayoutFixture("/dev/hidraw-dsp827a-layout", Dsp827a2SimProfile()) {}
};

class DSP827A2LayoutTest : public CLineBLayoutFixture<DSP827A2Fixture> {
protected:
    DSP827A2LayoutTest() : CLineBLayoutFixture("/dev/hidraw-dsp827a2-layout", Dsp827a2SimProfile()) {}
};

class LineBSeatMapTest : public DSP827AFixture {};

// The car is drawn in the form's background, no control: the background's
// pixels under the selector show none of the car's body or outline.
TEST_F(LineBSeatMapTest, TheCarStaysClearOfTheDelayUnitSelector)
{
    const QColor body(0x1C, 0x20, 0x26), outline(0x5A, 0x66, 0x73);
    auto near = [](QRgb p, const QColor& c) {
        return std::abs(qRed(p) - c.red()) <= 3 && std::abs(qGreen(p) - c.green()) <= 3 &&
               std::abs(qBlue(p) - c.blue()) <= 3;
    };
    struct SCase {
        const char* name;
        const lineb::SLineBBuild& build;
    } const builds[] = {{"DSP827A", lineb::DSP827ABuild()}, {"DSP827A2", lineb::DSP827A2Build()}};
    for (const SCase& b : builds) {
        for (const char* lang : {"en_US.UTF-8", "zh_CN.UTF-8"}) {
            SCOPED_TRACE(std::string(b.name) + " " + lang);
            Stop();
            lineb::InstallLineBBuild(b.build);
            InstallEditorProfile(*b.build.editor);
            setenv("LANG", lang, 1);
            ASSERT_TRUE(Start());
            lineb::CDSP827View* view = lineb::g_pMainView.load();
            ASSERT_NE(view, nullptr);
            ui.RunUntilIdle();
            CRect selector;
            view->Delays().m_comboDelayUnit.GetWindowRect(&selector);
            view->ScreenToClient(&selector);
            ASSERT_FALSE(selector.IsRectEmpty());
            QImage back;
            ASSERT_TRUE(LoadResourceImage(RT_BITMAP, lang[0] == 'z' ? 285 : 284, back));
            // The car's colours are those drawn: its body beside the seats.
            ASSERT_TRUE(near(back.pixel(98, 520), body));
            int car = 0, ground = 0;
            for (int y = selector.top; y < selector.bottom; ++y)
                for (int x = selector.left; x < selector.right; ++x) {
                    const QRgb p = back.pixel(x, y);
                    car += near(p, body) || near(p, outline) ? 1 : 0;
                    ground += 1;
                }
            EXPECT_EQ(car, 0) << "of " << ground << " pixels under " << selector.left << "," << selector.top;
        }
    }
}

TEST_F(DSP827ALayoutTest, EveryWindowWholeInEnglish)
{
    WalkEveryWindow("en_US.UTF-8", "dsp827a", SeatMapAllowed());
}

TEST_F(DSP827ALayoutTest, EveryWindowWholeInChinese)
{
    WalkEveryWindow("zh_CN.UTF-8", "dsp827a", SeatMapAllowed());
}

TEST_F(DSP827A2LayoutTest, EveryWindowWholeInEnglish)
{
    WalkEveryWindow("en_US.UTF-8", "dsp827a2", SeatMapAllowed());
}

TEST_F(DSP827A2LayoutTest, EveryWindowWholeInChinese)
{
    WalkEveryWindow("zh_CN.UTF-8", "dsp827a2", SeatMapAllowed());
}

}  // namespace
