#include "w740/ui/W740EditorProfile.h"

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
        p.settingsRoot = "Software\\W740_2.exe";
        // The claims of every W740 build, under the older program's key.
        p.usbClaimsKey = "Software\\W740.exe\\USB";
        p.identity.expected = "MPK2-WV2.04";
        p.identity.olderDeviceCn = "MPK2-WV";
        p.identity.olderDeviceEn = "MPK2_WV";
        p.identity.olderEditorCn = "PPK2-WV";
        p.identity.olderEditorEn = "PPK2_WV";
        p.versionText = "PPK2-WV2.04(F)";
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
        p.resources = &W740ResourceOverlay();
        return p;
    }();
    return profile;
}

}  // namespace w740
