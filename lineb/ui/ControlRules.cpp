// Line B's control rules.
#include "lineb/ProgramImage.h"
#include "lineb/ui/AppGlobals.h"
#include "lineb/ui/BitmapSlider.h"
#include "lineb/ui/ComBoxBtn.h"
#include "lineb/ui/DisplayDlg.h"
#include "lineb/ui/FontStatic.h"
#include "lineb/ui/NumSpin.h"

namespace lineb {

const SSpinRules& LineBSpinRules()
{
    // Built on the first call and shared from then on, so a control made before this unit's own
    // globals are set up still gets finished rules. A field not set here keeps what SSpinRules
    // itself gives it.
    static const SSpinRules rules = [] {
        SSpinRules r;
        r.delayUnitSteps = false;
        r.outOfRangeKeeps = true;
        return r;
    }();
    return rules;
}

const SSliderRules& LineBSliderRules()
{
    // The slider's constructor takes this reference, so the object has to last as long as the
    // program, which a local static does.
    static const SSliderRules rules = [] {
        SSliderRules r;
        r.pageStep = 20;
        r.keepRangeMin = true;
        r.bitmapsRepaintParent = false;
        r.skipRepeatedThumb = false;
        r.disabledThumb = false;
        return r;
    }();
    return rules;
}

const SFontStaticRules& LineBFontStaticRules()
{
    static const SFontStaticRules rules = [] {
        SFontStaticRules r;
        r.styleOnEveryCall = true;
        r.textRepaintMargin = 5;
        r.contextFontOnFailure = true;
        r.parentColours = true;
        return r;
    }();
    return rules;
}

const STransferWindowProfile& LineBTransferWindowProfile()
{
    static const STransferWindowProfile profile = [] {
        STransferWindowProfile p;
        p.hasBar = false;
        // The window's labels follow the rules of line B's other static texts, so a change there
        // reaches them too.
        p.labelRules = LineBFontStaticRules();
        p.topMostCentred = false;
        // The address is taken, not the content: the profile is built once, yet still leads to
        // whatever g_programDialog holds later.
        p.programList = &g_programDialog;
        p.parentWithoutProgramList = true;
        return p;
    }();
    return profile;
}

const ::CComBoxBtn::SForm& LineBComBoxForm()
{
    static const ::CComBoxBtn::SForm form = [] {
        ::CComBoxBtn::SForm f;
        f.nullOption = FALSE;
        f.moveNotice = FALSE;
        f.disabledInsets = TRUE;
        // An index outside the list leaves no choice rather than the last.
        f.clearOnBadIndex = TRUE;
        return f;
    }();
    return form;
}

}  // namespace lineb
