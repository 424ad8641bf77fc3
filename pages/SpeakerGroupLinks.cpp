/*
 * Translates between speaker roles, delay fields, speaker groups and link buttons, and prepares a
 * delay field with its spin. The lookups are plain tables and switches in which -1 means no match,
 * except that an image lookup gives 0. Group state is not copied: callers get pointers into the
 * shared g_speakerGroups. Delay limits come from the model profile, so stepping and the spin's
 * range end at the same highest code.
 */
#include "pages/SpeakerGroupLinks.h"

#include <algorithm>

#include "controls/NumEdit.h"
#include "controls/NumSpin.h"
#include "editor/EditorProfile.h"
#include "model/Conversions.h"
#include "model/ModelProfile.h"
#include "model/SpeakerGroups.h"
#include "model/ViewState.h"

namespace {

// Field by role: front left 0-2 (midrange ways share 1), front right 3-5,
// centre 6-7, rear left 8-9, rear right 10-11, subwoofers 12-14.
constexpr int kRoleField[25] = {-1, 0, 1, 2, 1, 1, 1, 3, 4, 5, 4, 4, 4,
                                8, 9, 9, 10, 11, 11, 6, 7, 7, 12, 13, 14};

// Link buttons by way code 1..4 of the front groups.
constexpr int kFrontLeftButtons[4] = {1, 2, 3, 0};
// Indexed by way - 1, so way 4 takes button 4, the lowest of the four.
constexpr int kFrontRightButtons[4] = {5, 6, 7, 4};

constexpr UINT kLinkImages[kGroupLinkButtons] = {7340, 7400, 7390, 7410, 7350, 7430,
                                                  7420, 7440, 7360, 7370, 7330, 7380};

}  // namespace

// Writes through link and members change g_speakerGroups itself. A group code outside the enum
// gets the subwoofer group, not an empty result, so check the code first where that matters.
SSpeakerGroupRef SpeakerGroup(int group)
{
    CSpeakerGroups& g = g_speakerGroups;
    switch (group) {
    case kGroupCentre: return {&g.centre.link, g.centre.members, nullptr};
    case kGroupFrontLeft: return {&g.frontLeft.link, g.frontLeft.members, &g.frontLeft.way};
    case kGroupFrontRight: return {&g.frontRight.link, g.frontRight.members, &g.frontRight.way};
    case kGroupRearLeft: return {&g.rearLeft.link, g.rearLeft.members, nullptr};
    case kGroupRearRight: return {&g.rearRight.link, g.rearRight.members, nullptr};
    default: return {&g.subwoofer.link, g.subwoofer.members, nullptr};
    }
}

int RoleDelayField(int role)
{
    return (role >= 0 && role < 25) ? kRoleField[role] : -1;
}

// Roles 6, 12, 15, 18, 21 and 24 lie between the ranges and end at -1.
int RoleSpeakerGroup(int role)
{
    if (role >= 1 && role <= 5)
        return kGroupFrontLeft;
    if (role >= 7 && role <= 11)
        return kGroupFrontRight;
    if (role == 13 || role == 14)
        return kGroupRearLeft;
    if (role == 16 || role == 17)
        return kGroupRearRight;
    if (role == 19 || role == 20)
        return kGroupCentre;
    if (role == 22 || role == 23)
        return kGroupSub;
    return -1;
}

int LinkButtonOfGroup(int group, int way)
{
    switch (group) {
    case kGroupCentre: return 10;
    case kGroupFrontLeft: return (way >= 1 && way <= 4) ? kFrontLeftButtons[way - 1] : -1;
    case kGroupFrontRight: return (way >= 1 && way <= 4) ? kFrontRightButtons[way - 1] : -1;
    case kGroupRearLeft: return 8;
    case kGroupRearRight: return 9;
    case kGroupSub: return 11;
    default: return -1;
    }
}

// Inverts LinkButtonOfGroup by trying each group with ways 0 to 4. Button 6, for example, is found
// at the front right group with way 2. The test for button >= 0 keeps a -1 from matching the -1
// that a way without a button returns.
int GroupOfLinkButton(int button)
{
    for (int g = 0; g < kSpeakerGroupCount; ++g)
        for (int way = 0; way <= 4; ++way)
            if (button >= 0 && LinkButtonOfGroup(g, way) == button)
                return g;
    return -1;
}

UINT GroupLinkImage(int button)
{
    return (button >= 0 && button < kGroupLinkButtons) ? kLinkImages[button] : 0;
}

int StepDelayInUnit(int unit, int code, int delta)
{
    int next = code;
    switch (unit) {
    case 0: next = code + delta; break;
    case 1: next = StepDelayByCentimetre(code, delta); break;
    case 2: next = StepDelayByInch(code, delta); break;
    default: break;
    }
    // An unknown unit is clamped too, so a code already out of range still changes. Code 3 with
    // delta -5 in unit 0 becomes -2 and is held to 0.
    return std::clamp(next, 0, ModelProfile().maxDelayStep);
}

// Counts from the profile's first delay unit: were that 1, unit 3 would give kind 2.
int DelayKindOfUnit(int unit)
{
    const int kind = unit - EditorProfile().levelPage.firstDelayUnit;
    return kind >= 0 && kind <= 2 ? kind : -1;
}

// All ids follow from k: field 3 uses step button 5983 and spin 6023.
void SetUpDelayField(CNumEdit& field, CNumSpin& spin, int k)
{
    constexpr UINT kStepButtonBmp = 800;
    const UINT u = static_cast<UINT>(k);
    SetUpDelayField(field, spin,
                    {kDelayStepButtonId + u, kDelaySpinId + u, kStepButtonBmp, DelayKindOfUnit(g_delayUnit), ""});
}

void SetUpDelayField(CNumEdit& field, CNumSpin& spin, const SDelayFieldIds& ids)
{
    // The step button has to be created before GetSpinButton is asked for it below.
    field.CreateSpin(ids.stepButton);
    const UINT bmp = ids.stepButtonBitmap;
    field.GetSpinButton().SetBitmaps(bmp, bmp + 1, bmp + 2, bmp + 3);
    field.SetSpinTarget(ids.spin, &spin);
    spin.SetBuddy(&field);
    spin.SetRange32(0, ModelProfile().maxDelayStep);
    spin.SetBuddyKind(2);
    if (ids.kind >= 0)
        field.SetKind(ids.kind, ids.unit);
    field.SetLimitText(10);
    field.SetValue(0);
}
