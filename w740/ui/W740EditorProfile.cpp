#include "w740/ui/W740EditorProfile.h"

#include "apps/EditorList.h"
#include "w740/ControlProfiles.h"
#include "w740/EditorProfile.h"
#include "w740/ui/W740Resources.h"

namespace w740 {

const SEditorProfile& W740EditorProfile()
{
    static const SEditorProfile profile = [] {
        SEditorProfile p;
        AddModelProfiles(p);
        AddControlProfiles(p);
        p.title = "W740";
        p.settingsRoot = editor_list::w740_app.settingsRoot;
        // The claims of every W740 build, under the older program's key.
        p.usbClaimsKey = "Software\\W740.exe\\USB";
        p.identity.expected = "MPK2-WV2.04";
        p.identity.olderDeviceCn = "MPK2-WV";
        p.identity.olderDeviceEn = "MPK2_WV";
        p.identity.olderEditorCn = "PPK2-WV";
        p.identity.olderEditorEn = "PPK2_WV";
        // Any processor with a 'P' second is of the family: a difference in
        // the first eight characters is then told as a version mismatch.
        p.identity.familyMarkIndex = 1;
        p.identity.familyMark = 'P';
        p.versionText = "PPK2-WV2.04(F)";
        // Line A's three file layouts behind W740's signatures; every role
        // a file or the processor gives is kept, outputs 7 and 8 included.
        p.presetFiles.presetSignature = p.presetFiles.presetSignatureAlt = "W740_File_2.0";
        p.presetFiles.allPresetsSignature = p.presetFiles.allPresetsSignatureAlt = "W740_ALLFile_2.0";
        p.presetFiles.outputMapSignature = p.presetFiles.outputMapSignatureAlt = "W740_Map";
        p.presetFiles.clearLastRolesOnAllPresetsLoad = FALSE;
        p.presetFiles.clearLastRolesOnOutputMapLoad = FALSE;
        p.link.clearLastRolesOnReply = FALSE;
        p.link.sharedHidHandles = TRUE;
        p.link.parkedWorker = TRUE;
        p.link.guardedExchanges = TRUE;
        p.fileDialogs.presetExt = "pfcs";
        p.fileDialogs.presetFilter = ".pfcs|*.pfcs||";
        p.fileDialogs.allPresetsExt = "pfca";
        p.fileDialogs.allPresetsFilter = ".pfca|*.pfca||";
        p.fileDialogs.mapExt = "pfcc";
        // The maps this editor writes and those named by the older pattern.
        p.fileDialogs.mapFilter = ".pfcc|*.pfcc;*.Mode_C||";
        p.fileDialogs.firmwareExt = "bin";
        p.fileDialogs.firmwareFilter = ".bin|*.bin||";
        // Made at the origin in one size, which a display change keeps.
        p.frames.mainFrameRect = CRect(0, 0, 1254, 706);
        p.frames.displayChangeRect = CRect(0, 0, 1254, 706);
        p.frames.centreMainFrame = false;
        p.frames.bareFrameSteps = true;
        p.messageBoxTemplate = 115;
        p.centreTransferWindow = false;
        p.upgradeStopsLinkFirst = false;
        p.fontArial14bHeight = 12;
        p.makesFontArial108 = true;
        p.curveColour = {255, 0, 192, 0};
        // Level page: larger knob margins; the delay unit coded 1 ms, 2 cm,
        // 3 inch, where a latched centimetre or inch button re-applies its unit.
        p.levelPage = {{33, 8, 1, 5}, {34, 11, 1, 5}, {42, 9, 1, 7}, 1, true};
        // Music input page: white band labels of height 16,
        // the bypass buttons closer to their faders, the channel bar lower left.
        p.inputPage.faderMarginLeft = 5;
        p.inputPage.labelHeight = 16;
        p.inputPage.labelColour = RGB(255, 255, 255);
        p.inputPage.bypassOffset = 8;
        p.inputPage.barX = 20;
        p.inputPage.barY = 455;
        p.resources = &W740ResourceOverlay();
        return p;
    }();
    return profile;
}

}  // namespace w740
