#include "lineb/ui/LineBEditorProfile.h"

#include "apps/EditorList.h"
#include "lineb/ChannelProfile.h"
#include "lineb/FilterProfile.h"
#include "lineb/FirmwareProfile.h"
#include "lineb/ProgramImage.h"
#include "lineb/ui/AppGlobals.h"
#include "lineb/ui/DSP827View.h"
#include "lineb/ui/LineBResources.h"
#include "lineb/ui/ResponseGraph.h"

namespace lineb {

const SNumKindConstants& LineBNumKinds()
{
    // Delays to 20 ms and their rows; "OFF" of a kind-30 field is 0 dB.
    static const SNumKindConstants kinds = [] {
        SNumKindConstants k = TwentyMsDelayNumKinds();
        k.offLevel30 = 0.0;
        return k;
    }();
    return kinds;
}

int LineBFirmwareStepBudget(int step)
{
    switch (step) {
    case 54: return 3;
    case 55: return 8;
    case 58: return 30;
    case 59: return 10;
    default: return 2;  // 56, 57
    }
}

const SLinkProfile& LineBLinkProfile()
{
    static const SLinkProfile profile = [] {
        SLinkProfile p;
        p.usbClaimsKey = nullptr;
        p.reportSpacingMs = 0;
        p.cyclePauseMs = 10;
        p.keepAlivePauseMs = 2000;
        p.applyRestartMs = 3000;
        p.firmwareStepBudget = &LineBFirmwareStepBudget;
        p.firmwareCycleLimitS = 10;
        p.firmware = &LineBFirmwareProfile();
        p.bulkTransferWord = &g_bulkTransferActive;
        p.transferBarSlot = &g_pTransferProgress;
        return p;
    }();
    return profile;
}

const SEditorProfile& DSP827EditorProfile()
{
    static const SEditorProfile profile = [] {
        SEditorProfile p;
        p.title = "DSP827";
        p.settingsRoot = editor_list::dsp827.settingsRoot;
        p.identity.expected = "LBB61-V1.00";
        p.identity.familyChars = 7;
        p.identity.olderDeviceCn = p.identity.olderDeviceEn = "DEV827-V";
        p.identity.olderEditorCn = p.identity.olderEditorEn = "DSP827-V";
        p.channel = &LineBChannelProfile();
        p.filter = &LineBFilterProfile();
        p.numKinds = LineBNumKinds();
        p.graphLook = LineBGraphLook();
        p.versionText = g_versionText.GetString();
        // Left where it is made; a display change puts it back at the
        // origin, and the main form's worker stops before the frame closes.
        p.frames.centreMainFrame = false;
        p.frames.bareFrameSteps = true;
        p.frames.mainFrameRect = CRect(0, 0, 1204, 679);
        p.frames.displayChangeRect = CRect(0, 0, 1204, 679);
        p.frames.childFrameRect = CRect(0, 0, 1204, 70);
        p.frames.beforeClose = &StopMainViewWorker;
        p.frames.title = &g_versionText;
        p.frames.viewMode = &g_viewMode;
        p.resources = &LineBResourceOverlay();
        // The form's bold labels come first; the model name is heavy.
        p.sansWeightsAhead = {700, 400, 900};
        return p;
    }();
    return profile;
}

}  // namespace lineb
