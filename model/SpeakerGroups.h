#pragma once
// Outputs that form one speaker position (centre, front left, front right,
// rear left, rear right, subwoofer) and whether the level/delay page may link
// them. Rebuilt from the output roles whenever a role changes.
#include <functional>

#include "platform/base/Types.h"

class CSpeakerGroups {
public:
    // Member slot k holds k when output k belongs to the group, else -1.
    // Link state: -1 cannot be linked, 0 linkable, 1 linked.
    struct SGroup {
        int link;
        int members[8];
    };
    // Way code: 1 tweeter with a speaker other than the woofer, 2 tweeter and
    // woofer, 3 two speakers without a tweeter, 4 three speakers, -1 none.
    struct SFrontGroup {
        int link;
        int way;
        int memberRoles[3];
        int members[8];
    };

    // Rebuilds the groups from the output roles; hideWindow, when given, is
    // run afterwards (the caller's link indicator).
    void Build(const std::function<void()>& hideWindow = {});
    // Every slot, link state, way code and member role -1.
    void Reset();
    // Members of a group, in output order.
    static int CountMembers(const int (&members)[8]);

    SGroup centre;
    SFrontGroup frontLeft;
    SFrontGroup frontRight;
    SGroup rearLeft;
    SGroup rearRight;
    SGroup subwoofer;
};
static_assert(sizeof(CSpeakerGroups) == 62 * sizeof(int));

extern CSpeakerGroups g_speakerGroups;
