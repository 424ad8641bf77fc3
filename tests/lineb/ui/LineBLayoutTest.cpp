// "DSP827"'s every window whole, in English and in Chinese: each shown
// control inside its parent, no two siblings over each other, each text
// within its control, each picture key as large as its picture (see
// LineBLayoutWalk.h for the windows walked).
#include <string>
#include <vector>

#include "LineBLayoutWalk.h"

namespace {

class DSP827LayoutTest : public CLineBLayoutFixture<DSP827Fixture> {
protected:
    DSP827LayoutTest() : CLineBLayoutFixture("/dev/hidraw-dsp827-layout", dspsim::LineBProfile()) {}

    // What the form's places make so.
    static const std::vector<testsupport::LayoutAllow>& Allowed()
    {
        static const std::vector<testsupport::LayoutAllow> allow = LineBPageAllowed();
        return allow;
    }
};

TEST_F(DSP827LayoutTest, EveryWindowWholeInEnglish)
{
    WalkEveryWindow("en_US.UTF-8", "dsp827", Allowed());
}

TEST_F(DSP827LayoutTest, EveryWindowWholeInChinese)
{
    WalkEveryWindow("zh_CN.UTF-8", "dsp827", Allowed());
}

}  // namespace
