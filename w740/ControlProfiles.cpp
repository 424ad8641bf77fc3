/*
 * Builds this editor's graph look and control forms, each once on the first call, and enters them
 * in an editor profile. The look is assigned to the profile, while the forms go in by address,
 * which stays good because the object is a function static.
 */
#include "w740/ControlProfiles.h"

#include "controls/ComBoxBtn.h"

namespace w740 {

const SResponseGraphLook& W740GraphLook()
{
    static const SResponseGraphLook look = [] {
        // The third number of a label shifts its text from the label's place on the axis: "20"
        // belongs at 40 and -10 puts it at 30.
        SResponseGraphLook l;
        // "20" stands at x = 30 whatever the width (the plot's left is 40).
        l.freqTexts = {{20, "20", -10},     {30, "30", -8},     {40, "40", -8},     {50, "50", -8},
                       {70, "70", -8},      {100, "100", -10},  {200, "200", -10},  {300, "300", -10},
                       {500, "500", -10},   {700, "700", -10},  {1000, "1K", -8},   {2000, "2K", -8},
                       {3000, "3K", -8},    {4000, "4K", -8},   {5000, "5K", -8},   {7000, "7K", -8},
                       {10000, "10K", -10}, {20000, "20K", -15}};
        l.grid = RGB(100, 100, 100);
        l.frame = RGB(0, 180, 0);
        l.channelFrame = RGB(149, 149, 149);
        l.outerFrame = RGB(100, 100, 100);
        l.scaleText = RGB(100, 100, 100);
        l.freqText = RGB(224, 224, 224);
        l.everyOutputBand = TRUE;
        l.showLinkIcon = FALSE;
        return l;
    }();
    return look;
}

const SControlForms& W740ControlForms()
{
    static const SControlForms forms = [] {
        SControlForms f;
        f.bitButtonDisabledOffsetY = FALSE;
        f.comboBox = CComBoxBtn::OlderForm();
        // Read as a COLORREF, plain hex has blue in the high byte: 0x3E2C1E is RGB(30, 44, 62).
        f.showLinkFace = 0x3E2C1E;
        f.lampBackground = 0x6D3A25;
        f.lampUnlit = 0xA0715E;
        f.spinCaptionRaise = 5;
        return f;
    }();
    return forms;
}

void AddControlProfiles(SEditorProfile& profile)
{
    profile.graphLook = W740GraphLook();
    profile.controlForms = &W740ControlForms();
}

}  // namespace w740
