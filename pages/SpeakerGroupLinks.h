#pragma once
// What the two speaker-delay panels (level and delay page, output page)
// share: the delay field each speaker role is shown in, the speaker groups
// whose members can be delay-linked with their link buttons, and the step of
// a linked partner's delay in the unit its field shows.
#include "platform/base/Types.h"

class CNumEdit;
class CNumSpin;

// Speaker groups, in the order the panels show their link buttons.
enum ESpeakerGroup { kGroupCentre, kGroupFrontLeft, kGroupFrontRight, kGroupRearLeft, kGroupRearRight,
                     kGroupSub, kSpeakerGroupCount };

constexpr int kDelayFieldCount = 15;
constexpr UINT kDelayFieldId = 6000;  // + field index; its spin is + 20
constexpr UINT kDelaySpinId = 6020;
constexpr UINT kDelayStepButtonId = 5980;
constexpr UINT kGroupLinkId = 6800;   // 6800..6811
constexpr int kGroupLinkButtons = 12;

// One group of g_speakerGroups as both kinds of group expose it.
struct SSpeakerGroupRef {
    int* link;    // -1 not linkable, 0 not linked, 1 linked
    int* members; // eight entries: the output's index for a member, else -1
    const int* way;  // front groups only, else null
};
SSpeakerGroupRef SpeakerGroup(int group);

// The delay field (0..14) of a role, -1 for role 0 and codes outside 0..24.
int RoleDelayField(int role);
// The group whose members a role's delay is stepped with, -1 for none (the
// full-range roles, the mono subwoofer and role 0).
int RoleSpeakerGroup(int role);
// The link button (index 0..11 of 6800..6811) that stands for a group: the
// one of its way code for the front groups; -1 when the way names none.
int LinkButtonOfGroup(int group, int way);
// The group link button i stands for, -1 for none.
int GroupOfLinkButton(int button);
// Base image of link button i: unselected base..base+2, selected base+3..base+5.
UINT GroupLinkImage(int button);

// The next delay code of a partner in unit (0 ms, 1 cm, 2 inch) after a
// step of delta, held to 0..the highest delay step; another unit leaves the code.
int StepDelayInUnit(int unit, int code, int delta);

// The value kind (0 ms, 1 cm, 2 inch) of a delay unit code as the editor
// codes g_delayUnit; -1 for a code that names none.
int DelayKindOfUnit(int unit);

// Delay field k with its spin, as both panels set them up: the step button
// over the field (shown while it is read-only), the spin stepping in the
// field's unit and posting its steps, codes up to the highest delay step, the
// kind of g_delayUnit (a code naming none leaves the field's kind).
void SetUpDelayField(CNumEdit& field, CNumSpin& spin, int k);
// The same for a field of other ids: its step button, its spin, the step
// button's first picture (four states) and the field's kind (-1: left as
// it is) and unit text.
struct SDelayFieldIds {
    UINT stepButton;
    UINT spin;
    UINT stepButtonBitmap;
    int kind;
    const char* unit;
};
void SetUpDelayField(CNumEdit& field, CNumSpin& spin, const SDelayFieldIds& ids);
