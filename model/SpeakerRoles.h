#pragma once
// Speaker roles of the eight outputs and the rules that keep them a sensible
// layout: which roles are free, taken or blocked, and the pairs of outputs
// with mirror roles. Codes: 0 none; 1-6 front left (tweeter, midrange,
// woofer, midrange tweeter, midrange woofer, full); 7-12 front right; 13-15
// rear left (tweeter, woofer, full); 16-18 rear right; 19-21 centre; 22-24
// subwoofer (left, right, mono). User-interface thread only.
#include "platform/base/Types.h"

constexpr int kRoleTableSize = 34;
constexpr int kRoleCodeCount = 25;     // codes 0..24
constexpr int kRoleTableOutputs = 26;  // entries 26..33: role code of outputs 1..8

// Availability states of g_roleTable[0..24].
enum : BYTE { kRoleBlocked = 1, kRoleTaken = 2, kRoleFree = 3 };

extern BYTE g_roleTable[kRoleTableSize];

struct SRolePair {
    int first;  // left output in the ordered table
    int second; // right output in the ordered table
    int used;
};
extern SRolePair g_rolePairs[4];
extern SRolePair g_orderedRolePairs[4];

// Role code of output 0..7 as the role table holds it.
int GetOutputRole(int output);
// The tweeters of front left, front right, rear left, rear right and
// centre: their high-pass stays at 1000 Hz or above.
BOOL IsTweeterRole(int code);

// Every byte 3 (free); the caller then writes the output roles.
void ResetRoleTable();
// The assign rule of every output's role, outputs 0..7 in order.
void ApplyOutputRoles();
// The rules for a role being taken or released. The caller writes the
// output's role byte itself; output matters for role 0 only.
void AssignRole(int code, int output);
void ReleaseRole(int code, int output);
// Gives code 0 to every later output that repeats an earlier output's role.
BOOL RemoveDuplicateRoles();
BOOL HasAssignedRole();
// TRUE when both outputs carry way roles of the same speaker position.
BOOL IsSameSpeakerGroup(int output, int other);
BOOL PairMirrorRoles();
BOOL PairMirrorRolesOrdered();
BOOL HasRolePairs();
BOOL HasOrderedRolePairs();
// 0 left role, 1 right role, -1 none, centre or mono subwoofer.
int GetRoleSide(int output);

// Menu text of a role code (English or Chinese); "" for an unknown code.
const char* GetRoleText(int code, BOOL chinese);
