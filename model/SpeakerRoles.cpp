/*
 * Keeps track of which speaker roles the outputs hold and which roles can still be chosen. One
 * table holds a state per role code (free, blocked or taken) and, from kRoleTableOutputs on, the
 * role code of each output. Assigning or releasing a role changes the states of the roles it
 * conflicts with, and for front and rear then carries the result over to the opposite side, so
 * that both sides keep the same way split. The pair functions read only the output entries and
 * store left/right partners in two separate arrays.
 */
#include "model/SpeakerRoles.h"

#include "model/PresetImage.h"

BYTE g_roleTable[kRoleTableSize]{};
SRolePair g_rolePairs[4]{};
SRolePair g_orderedRolePairs[4]{};

namespace {

BYTE& State(int code)
{
    return g_roleTable[code];
}

bool Taken(int code)
{
    return State(code) == kRoleTaken;
}

// Lifts a block only; a taken role stays taken.
void Unblock(int code)
{
    if (State(code) == kRoleBlocked)
        State(code) = kRoleFree;
}

// A false condition writes blocked over any state, even taken, so the condition must not fail for
// a role that is still in use.
void UnblockIf(int code, bool condition)
{
    if (condition)
        Unblock(code);
    else
        State(code) = kRoleBlocked;
}

// Front way roles, counted from the side's base (0 left, 6 right).
enum { T = 1, M = 2, W = 3, MT = 4, MW = 5, F = 6 };

// Takes a left-side role number, 1 to 6, whichever side is being changed, and is true only if
// neither side has that role taken.
bool FrontFree(int role)
{
    return !Taken(role) && !Taken(role + 6);
}

// Full range excludes a way split on either side, so one taken way role left or right is enough to
// refuse it.
bool FrontFullAllowed()
{
    for (int r = T; r <= MW; ++r) {
        if (Taken(r) || Taken(r + 6))
            return false;
    }
    return true;
}

bool RearFullAllowed()
{
    return !Taken(13) && !Taken(14) && !Taken(16) && !Taken(17);
}

// Roles of one side not taken there follow the other side's states; a role
// taken on the other side is free here.
void SyncSide(int toBase, int fromBase, int count)
{
    for (int k = 1; k <= count; ++k) {
        // An output on the target side holds this role, and copying over it would lose that.
        if (Taken(toBase + k))
            continue;
        const BYTE from = State(fromBase + k);
        State(toBase + k) = from == kRoleTaken ? static_cast<BYTE>(kRoleFree) : from;
    }
}

// Marks one front role taken and blocks those that cover the same range. From an all-free table,
// code 1 makes 1 taken, leaves 2, 3 and 5 free and blocks 4 and 6. SyncSide then leaves 7, 8, 9
// and 11 free and blocks 10 and 12, so the right side can still take its own tweeter but neither
// 10 nor full range.
void AssignFront(int base, int role)
{
    auto s = [base](int r) { return base + r; };
    switch (role) {
    case T:
        State(s(T)) = kRoleTaken;
        // M and W are each covered by MW, so they open up only while neither side uses MW.
        UnblockIf(s(M), FrontFree(MW));
        UnblockIf(s(W), FrontFree(MW));
        State(s(MT)) = kRoleBlocked;
        // MW stands for M and W together and needs both unused on both sides.
        UnblockIf(s(MW), FrontFree(M) && FrontFree(W));
        break;
    case M:
        // M rules out both combined roles, so T and W are its only possible partners and need no
        // further check.
        Unblock(s(T));
        State(s(M)) = kRoleTaken;
        Unblock(s(W));
        State(s(MT)) = kRoleBlocked;
        State(s(MW)) = kRoleBlocked;
        break;
    case W:
        UnblockIf(s(T), FrontFree(MT));
        UnblockIf(s(M), FrontFree(MT));
        State(s(W)) = kRoleTaken;
        // The mirror image of the T case: MT needs M and T unused on both sides.
        UnblockIf(s(MT), FrontFree(M) && FrontFree(T));
        State(s(MW)) = kRoleBlocked;
        break;
    case MT:
        State(s(T)) = kRoleBlocked;
        State(s(M)) = kRoleBlocked;
        Unblock(s(W));
        State(s(MT)) = kRoleTaken;
        State(s(MW)) = kRoleBlocked;
        break;
    case MW:
        Unblock(s(T));
        State(s(M)) = kRoleBlocked;
        State(s(W)) = kRoleBlocked;
        State(s(MT)) = kRoleBlocked;
        State(s(MW)) = kRoleTaken;
        break;
    case F:
        for (int r = T; r <= MW; ++r)
            State(s(r)) = kRoleBlocked;
        State(s(F)) = kRoleTaken;
        break;
    }
    if (role != F)
        State(s(F)) = kRoleBlocked;
    // 6 - base is the base of the opposite side: 6 for left, 0 for right.
    SyncSide(6 - base, base, 6);
}

// Frees one front role and reopens what it alone was blocking. The role's own state is cleared
// first because the checks that follow read the table. With 1 and 7 both taken, releasing 1 frees
// it, but 7 still keeps 4 and 6 blocked.
void ReleaseFront(int base, int role)
{
    auto s = [base](int r) { return base + r; };
    // Evaluated when called, after the released role has been set free.
    auto fullRule = [&] { State(s(F)) = FrontFullAllowed() ? kRoleFree : kRoleBlocked; };
    switch (role) {
    case T:
        State(s(T)) = kRoleFree;
        if (FrontFree(M) && FrontFree(T) && FrontFree(MW))
            State(s(MT)) = kRoleFree;
        fullRule();
        break;
    case M:
        State(s(M)) = kRoleFree;
        if (FrontFree(M)) {
            if (State(s(T)) == kRoleFree)
                State(s(MT)) = kRoleFree;
            if (State(s(W)) == kRoleFree)
                State(s(MW)) = kRoleFree;
        }
        fullRule();
        break;
    case W:
        State(s(W)) = kRoleFree;
        if (FrontFree(M) && FrontFree(W) && FrontFree(MT))
            State(s(MW)) = kRoleFree;
        fullRule();
        break;
    case MT:
        State(s(MT)) = kRoleFree;
        // The other side may still hold MT, in which case T and M stay blocked here too.
        if (FrontFree(MT)) {
            State(s(T)) = kRoleFree;
            State(s(M)) = kRoleFree;
        }
        if (FrontFree(MT) && FrontFree(W))
            State(s(MW)) = kRoleFree;
        fullRule();
        break;
    case MW:
        State(s(MW)) = kRoleFree;
        if (FrontFree(MW)) {
            State(s(M)) = kRoleFree;
            State(s(W)) = kRoleFree;
        }
        if (FrontFree(MW) && FrontFree(T))
            State(s(MT)) = kRoleFree;
        fullRule();
        break;
    case F: {
        const int otherFull = (6 - base) + F;
        // While the other side is still full range, the way roles stay blocked; only this side's
        // full role becomes free again.
        if (!Taken(otherFull)) {
            for (int r = T; r <= MW; ++r)
                State(s(r)) = kRoleFree;
        }
        State(s(F)) = kRoleFree;
        break;
    }
    }
    SyncSide(6 - base, base, 6);
}

// Rear sides: base 12 (left, 13-15) or 15 (right, 16-18); 1 T, 2 W, 3 F.
void AssignRear(int base, int role)
{
    const int t = base + 1, w = base + 2, f = base + 3;
    switch (role) {
    case 1: State(t) = kRoleTaken; Unblock(w); State(f) = kRoleBlocked; break;
    case 2: State(w) = kRoleTaken; Unblock(t); State(f) = kRoleBlocked; break;
    case 3: State(t) = kRoleBlocked; State(w) = kRoleBlocked; State(f) = kRoleTaken; break;
    }
    SyncSide(base == 12 ? 15 : 12, base, 3);
}

void ReleaseRear(int base, int role)
{
    const int t = base + 1, w = base + 2, f = base + 3;
    switch (role) {
    case 1:
    case 2:
        State(role == 1 ? t : w) = kRoleFree;
        // Tests both sides, so a way role still taken on the other side keeps full range blocked.
        State(f) = RearFullAllowed() ? kRoleFree : kRoleBlocked;
        break;
    case 3: {
        const int otherFull = (base == 12 ? 15 : 12) + 3;
        if (!Taken(otherFull)) {
            State(t) = kRoleFree;
            State(w) = kRoleFree;
        }
        State(f) = kRoleFree;
        break;
    }
    }
    SyncSide(base == 12 ? 15 : 12, base, 3);
}

// Centre (19-21) and subwoofer (22-24): left/tweeter, right/woofer, mono/full.
void AssignTriple(int base, int role)
{
    const int a = base + 1, b = base + 2, f = base + 3;
    switch (role) {
    case 1: State(a) = kRoleTaken; Unblock(b); State(f) = kRoleBlocked; break;
    case 2: State(b) = kRoleTaken; Unblock(a); State(f) = kRoleBlocked; break;
    case 3: State(a) = kRoleBlocked; State(b) = kRoleBlocked; State(f) = kRoleTaken; break;
    }
}

void ReleaseTriple(int base, int role)
{
    const int a = base + 1, b = base + 2, f = base + 3;
    switch (role) {
    case 1: State(a) = kRoleFree; State(f) = Taken(b) ? kRoleBlocked : kRoleFree; break;
    case 2: State(b) = kRoleFree; State(f) = Taken(a) ? kRoleBlocked : kRoleFree; break;
    // Full range was the only role in use here, so both others can be freed unconditionally.
    case 3: State(a) = kRoleFree; State(b) = kRoleFree; State(f) = kRoleFree; break;
    }
}

// Left and right codes lie 6 apart in front and 3 apart at the rear: 4 gives 10, and 17 gives 14.
// Centre codes, 24 and 0 have no mirror and give -1.
int MirrorRole(int code)
{
    if (code >= 1 && code <= 6)
        return code + 6;
    if (code >= 7 && code <= 12)
        return code - 6;
    if (code >= 13 && code <= 15)
        return code + 3;
    if (code >= 16 && code <= 18)
        return code - 3;
    if (code == 22)
        return 23;
    if (code == 23)
        return 22;
    return -1;
}

// Way-role position of a code: 1 front left, 2 front right, 3 rear left,
// 4 rear right, 5 centre; 0 for full roles, subwoofers and none.
int WayGroup(int code)
{
    if (code >= 1 && code <= 5) return 1;
    if (code >= 7 && code <= 11) return 2;
    if (code == 13 || code == 14) return 3;
    if (code == 16 || code == 17) return 4;
    if (code == 19 || code == 20) return 5;
    return 0;
}

bool ValidOutput(int output)
{
    return output >= 0 && output < kOutputChannelCount;
}

// Pairs each output with the first later one that has the mirror role, so a pair is found once,
// from its lower output. This relies on unique roles: with roles 1, 1, 7 on outputs 0 to 2, output
// 2 would land in two pairs. Run RemoveDuplicateRoles before it.
BOOL BuildPairs(SRolePair (&pairs)[4])
{
    // Clears only the flag; the output numbers of an unused entry are stale and must not be read.
    for (auto& p : pairs)
        p.used = 0;
    BOOL stored = FALSE;
    for (int i = 0; i < kOutputChannelCount - 1; ++i) {
        const int mirror = MirrorRole(GetOutputRole(i));
        if (mirror < 0)
            continue;
        for (int j = i + 1; j < kOutputChannelCount; ++j) {
            if (GetOutputRole(j) != mirror)
                continue;
            // Takes the first unused entry; a pair found when all four are in use is dropped.
            for (auto& p : pairs) {
                if (!p.used) {
                    p = {i, j, 1};
                    stored = TRUE;
                    break;
                }
            }
            break;
        }
    }
    return stored;
}

BOOL AnyUsed(const SRolePair (&pairs)[4])
{
    for (const auto& p : pairs) {
        if (p.used)
            return TRUE;
    }
    return FALSE;
}

} // namespace

// An output number out of range reads as 0, the same as an output without a role.
int GetOutputRole(int output)
{
    return ValidOutput(output) ? g_roleTable[kRoleTableOutputs + output] : 0;
}

BOOL IsTweeterRole(int code)
{
    return code == 1 || code == 7 || code == 13 || code == 16 || code == 19;
}

// Clears the whole table, so the output entries are lost along with the states and must be filled
// again before ApplyOutputRoles.
void ResetRoleTable()
{
    for (auto& b : g_roleTable)
        b = kRoleFree;
}

// Replays the stored roles in output order on top of the present states, which it does not clear.
// Codes above 24 are skipped.
void ApplyOutputRoles()
{
    for (int o = 0; o < kOutputChannelCount; ++o) {
        const int code = GetOutputRole(o);
        if (code <= 24)
            AssignRole(code, o);
    }
}

// Updates the states only. The caller writes the role into the output's own table entry.
void AssignRole(int code, int /*output*/)
{
    if (code == 0)
        State(0) = kRoleTaken;
    else if (code >= 1 && code <= 6)
        AssignFront(0, code);
    else if (code >= 7 && code <= 12)
        AssignFront(6, code - 6);
    else if (code >= 13 && code <= 15)
        AssignRear(12, code - 12);
    else if (code >= 16 && code <= 18)
        AssignRear(15, code - 15);
    else if (code >= 19 && code <= 21)
        AssignTriple(18, code - 18);
    else if (code >= 22 && code <= 24)
        AssignTriple(21, code - 21);
}

// Code 0 can be shared by many outputs, so it stays taken while an output other than the given one
// still has it. Any other code is freed without looking for a second holder, which assumes that
// roles are unique.
void ReleaseRole(int code, int output)
{
    if (code == 0) {
        bool other = false;
        for (int o = 0; o < kOutputChannelCount; ++o) {
            if (o != output && GetOutputRole(o) == 0)
                other = true;
        }
        State(0) = other ? kRoleTaken : kRoleFree;
    } else if (code >= 1 && code <= 6) {
        ReleaseFront(0, code);
    } else if (code >= 7 && code <= 12) {
        ReleaseFront(6, code - 6);
    } else if (code >= 13 && code <= 15) {
        ReleaseRear(12, code - 12);
    } else if (code >= 16 && code <= 18) {
        ReleaseRear(15, code - 15);
    } else if (code >= 19 && code <= 21) {
        ReleaseTriple(18, code - 18);
    } else if (code >= 22 && code <= 24) {
        ReleaseTriple(21, code - 21);
    }
}

// The lowest output keeps the role and later ones drop to 0: roles 3, 3, 5, 3 become 3, 0, 5, 0.
// Role states are not updated, so this belongs before ApplyOutputRoles.
BOOL RemoveDuplicateRoles()
{
    BOOL changed = FALSE;
    for (int i = 0; i < kOutputChannelCount - 1; ++i) {
        const int code = GetOutputRole(i);
        if (code == 0)
            continue;
        for (int j = i + 1; j < kOutputChannelCount; ++j) {
            if (GetOutputRole(j) == code) {
                g_roleTable[kRoleTableOutputs + j] = 0;
                changed = TRUE;
            }
        }
    }
    return changed;
}

BOOL HasAssignedRole()
{
    for (int o = 0; o < kOutputChannelCount; ++o) {
        if (GetOutputRole(o) != 0)
            return TRUE;
    }
    return FALSE;
}

// Two outputs without a role are not a group, hence the test for 0. Subwoofer codes 22 and 23 also
// give FALSE, although CSpeakerGroups puts them in one group.
BOOL IsSameSpeakerGroup(int output, int other)
{
    if (!ValidOutput(output) || !ValidOutput(other))
        return FALSE;
    const int g = WayGroup(GetOutputRole(output));
    return (g != 0 && g == WayGroup(GetOutputRole(other))) ? TRUE : FALSE;
}

BOOL PairMirrorRoles()
{
    return BuildPairs(g_rolePairs);
}

BOOL PairMirrorRolesOrdered()
{
    if (!BuildPairs(g_orderedRolePairs))
        return FALSE;
    for (auto& p : g_orderedRolePairs) {
        // Mirror roles lie on opposite sides, so looking at the first output is enough. With role
        // 7 on output 0 and role 1 on output 3, the pair 0, 3 becomes 3, 0, left first.
        if (p.used && GetRoleSide(p.first) == 1) {
            const int t = p.first;
            p.first = p.second;
            p.second = t;
        }
    }
    return TRUE;
}

// Reports what the last PairMirrorRoles stored; a role changed since then does not show until it
// runs again.
BOOL HasRolePairs()
{
    return AnyUsed(g_rolePairs);
}

BOOL HasOrderedRolePairs()
{
    return AnyUsed(g_orderedRolePairs);
}

// 0 is left and 1 is right; centre codes, 24 and 0 belong to neither side and give -1.
int GetRoleSide(int output)
{
    const int code = GetOutputRole(output);
    if ((code >= 1 && code <= 6) || (code >= 13 && code <= 15) || code == 22)
        return 0;
    if ((code >= 7 && code <= 12) || (code >= 16 && code <= 18) || code == 23)
        return 1;
    return -1;
}

// Both tables are indexed by role code, so their order must match the codes. The side is named
// only for subwoofers: 1 and 7 share one text, so a text cannot be turned back into a code. The
// result points to static storage and must not be freed.
const char* GetRoleText(int code, BOOL chinese)
{
    static const char* const en[kRoleCodeCount] = {
        "NULL",
        "Tweeter", "Midrange", "Woofer", "Midrange Tweeter", "Midrange Woofer", "Full",
        "Tweeter", "Midrange", "Woofer", "Midrange Tweeter", "Midrange Woofer", "Full",
        "Tweeter", "Woofer", "Full",
        "Tweeter", "Woofer", "Full",
        "Tweeter", "Woofer", "Full",
        "L-Subwoofer", "R-Subwoofer", "Subwoofer",
    };
    static const char* const cn[kRoleCodeCount] = {
        "空",
        "高频", "中频", "低频", "中高频", "中低频", "全频",
        "高频", "中频", "低频", "中高频", "中低频", "全频",
        "高频", "低频", "全频",
        "高频", "低频", "全频",
        "高频", "低频", "全频",
        "左超低", "右超低", "超低",
    };
    if (code < 0 || code >= kRoleCodeCount)
        return "";
    return chinese ? cn[code] : en[code];
}
