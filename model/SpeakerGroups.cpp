/*
 * Sorts the outputs into speaker positions by their role codes and works out which positions may
 * be linked. Build clears everything, files each output under its position, then derives link
 * states and front way codes from the finished member lists. Full-range roles and outputs without
 * a role join no group.
 */
#include "model/SpeakerGroups.h"

#include "model/PresetImage.h"
#include "model/SpeakerRoles.h"

// Starts zeroed, and 0 is a valid slot value and link state, so Build or Reset must run before it
// is read.
CSpeakerGroups g_speakerGroups;

namespace {

void ResetGroup(CSpeakerGroups::SGroup& g)
{
    g.link = -1;
    for (int& s : g.members)
        s = -1;
}

void ResetFront(CSpeakerGroups::SFrontGroup& g)
{
    g.link = -1;
    g.way = -1;
    for (int& r : g.memberRoles)
        r = -1;
    for (int& s : g.members)
        s = -1;
}

// Roles fill the first free of three places in output order. A fourth member still gets its slot,
// but its role is not kept.
void AddFrontMember(CSpeakerGroups::SFrontGroup& g, int output, int code)
{
    g.members[output] = output;
    for (int& r : g.memberRoles) {
        if (r == -1) {
            r = code;
            break;
        }
    }
}

// Build never yields 1, so a rebuild drops an existing link back to linkable.
int LinkStateFor(int members)
{
    return (members == 2 || members == 3) ? 0 : -1;
}

void FinishFront(CSpeakerGroups::SFrontGroup& g)
{
    const int members = CSpeakerGroups::CountMembers(g.members);
    g.link = LinkStateFor(members);
    // Both sides' codes are tested because left and right share this function. Roles 1 and 3 give
    // way 2, roles 1 and 5 give 1, roles 2 and 3 give 3.
    if (members == 2) {
        const int a = g.memberRoles[0], b = g.memberRoles[1];
        const bool tweeter = a == 1 || a == 7 || b == 1 || b == 7;
        const bool woofer = a == 3 || a == 9 || b == 3 || b == 9;
        g.way = tweeter ? (woofer ? 2 : 1) : 3;
    } else if (members == 3) {
        g.way = 4;
    }
}

} // namespace

int CSpeakerGroups::CountMembers(const int (&slots)[8])
{
    int n = 0;
    for (int s : slots) {
        if (s >= 0)
            ++n;
    }
    return n;
}

void CSpeakerGroups::Reset()
{
    ResetGroup(centre);
    ResetFront(frontLeft);
    ResetFront(frontRight);
    ResetGroup(rearLeft);
    ResetGroup(rearRight);
    ResetGroup(subwoofer);
}

void CSpeakerGroups::Build(const std::function<void()>& hideWindow)
{
    Reset();
    for (int o = 0; o < kOutputChannelCount; ++o) {
        const int code = GetOutputRole(o);
        if (code == 19 || code == 20)
            centre.members[o] = o;
        else if (code >= 1 && code <= 5)
            AddFrontMember(frontLeft, o, code);
        else if (code >= 7 && code <= 11)
            AddFrontMember(frontRight, o, code);
        else if (code == 13 || code == 14)
            rearLeft.members[o] = o;
        else if (code == 16 || code == 17)
            rearRight.members[o] = o;
        else if (code == 22 || code == 23)
            subwoofer.members[o] = o;
    }
    for (SGroup* g : {&centre, &rearLeft, &rearRight, &subwoofer})
        g->link = LinkStateFor(CountMembers(g->members));
    FinishFront(frontLeft);
    FinishFront(frontRight);
    // Last, so that the callback sees the finished groups.
    if (hideWindow)
        hideWindow();
}
