#include <gtest/gtest.h>

#include <string>

#include "model/ImageDefaults.h"
#include "model/ModelProfile.h"
#include "model/SpeakerGroups.h"
#include "model/SpeakerRoles.h"

namespace {

// States of codes 1..24 as letters: B blocked, T taken, F free.
std::string States(int first, int last)
{
    std::string s;
    for (int c = first; c <= last; ++c)
        s += g_roleTable[c] == kRoleBlocked ? 'B' : g_roleTable[c] == kRoleTaken ? 'T' : g_roleTable[c] == kRoleFree ? 'F' : '?';
    return s;
}

void SetRoles(std::initializer_list<int> roles)
{
    int o = 0;
    for (int r : roles)
        g_roleTable[kRoleTableOutputs + o++] = static_cast<BYTE>(r);
    for (; o < 8; ++o)
        g_roleTable[kRoleTableOutputs + o] = 0;
}

// Empty layout: every state free, every output without a role.
void EmptyLayout()
{
    ResetRoleTable();
    SetRoles({});
}

// The way an output page gives output o the role r.
void Give(int o, int r)
{
    ReleaseRole(GetOutputRole(o), o);
    g_roleTable[kRoleTableOutputs + o] = static_cast<BYTE>(r);
    AssignRole(r, 0);
}

} // namespace

TEST(SpeakerRoles, StatesAfterTheDefaults)
{
    ModelProfile() = SModelProfile{};
    ResetParameterImage();
    EXPECT_EQ(States(1, 6), "BBBBBT");
    EXPECT_EQ(States(7, 12), "BBBBBT");
    EXPECT_EQ(States(13, 15), "BBT");
    EXPECT_EQ(States(16, 18), "BBT");
    EXPECT_EQ(States(19, 21), "FFF");
    EXPECT_EQ(States(22, 24), "TTB");
    EXPECT_EQ(g_roleTable[0], kRoleTaken);
    EXPECT_EQ(g_roleTable[25], kRoleFree);
}

TEST(SpeakerRoles, FrontAssignAndReleaseRules)
{
    // Each row: roles given in order on an empty layout → left / right states.
    const struct { std::vector<std::pair<int, int>> gives; const char* left; const char* right; } cases[] = {
        {{{0, 1}}, "TFFBFB", "FFFBFB"},                 // left tweeter
        {{{0, 2}}, "FTFBBB", "FFFBBB"},                 // left midrange
        {{{0, 3}}, "FFTFBB", "FFFFBB"},                 // left woofer
        {{{0, 4}}, "BBFTBB", "BBFFBB"},                 // left midrange tweeter
        {{{0, 5}}, "FBBBTB", "FBBBFB"},                 // left midrange woofer
        {{{0, 6}}, "BBBBBT", "BBBBBF"},                 // left full
        {{{0, 12}}, "BBBBBF", "BBBBBT"},                // right full mirrors
        {{{0, 1}, {1, 3}}, "TFTBBB", "FFFBBB"},         // tweeter then woofer
        {{{0, 1}, {1, 7}}, "TFFBFB", "TFFBFB"},         // both tweeters
        {{{0, 3}, {1, 4}}, "BBTTBB", "BBFFBB"},         // woofer + midrange tweeter
    };
    for (const auto& c : cases) {
        EmptyLayout();
        for (const auto& g : c.gives)
            Give(g.first, g.second);
        EXPECT_EQ(States(1, 6), c.left) << c.left;
        EXPECT_EQ(States(7, 12), c.right) << c.right;
    }
}

TEST(SpeakerRoles, ReleasingRestoresTheLayout)
{
    for (int code = 1; code <= 24; ++code) {
        EmptyLayout();
        Give(0, code);
        Give(0, 0);
        EXPECT_EQ(States(1, 24), std::string(24, 'F')) << code;
        EXPECT_EQ(g_roleTable[0], kRoleTaken);
    }

    // Left full released while the right full is taken: only it is freed.
    EmptyLayout();
    Give(0, 6);
    Give(1, 12);
    Give(0, 0);
    EXPECT_EQ(States(1, 6), "BBBBBF");
    EXPECT_EQ(States(7, 12), "BBBBBT");

    // Tweeter and woofer, tweeter released: the midrange tweeter may join the
    // woofer again; full stays blocked while the woofer is taken.
    EmptyLayout();
    Give(0, 1);
    Give(1, 3);
    Give(0, 0);
    EXPECT_EQ(States(1, 6), "FFTFBB");
}

TEST(SpeakerRoles, RearCentreAndSubwoofer)
{
    EmptyLayout();
    Give(0, 13);
    EXPECT_EQ(States(13, 18), "TFBFFB");
    Give(1, 17);
    EXPECT_EQ(States(13, 18), "TFBFTB");
    Give(0, 0);
    EXPECT_EQ(States(13, 18), "FFBFTB"); // right woofer still taken: fulls blocked

    EmptyLayout();
    Give(0, 19);
    EXPECT_EQ(States(19, 21), "TFB");
    Give(1, 20);
    EXPECT_EQ(States(19, 21), "TTB");
    Give(0, 0);
    EXPECT_EQ(States(19, 21), "FTB");
    Give(1, 21);
    EXPECT_EQ(States(19, 21), "BBT");
    Give(1, 0);
    EXPECT_EQ(States(19, 21), "FFF");

    EmptyLayout();
    Give(0, 24);
    EXPECT_EQ(States(22, 24), "BBT");

    // Codes above 24 change nothing.
    EmptyLayout();
    AssignRole(25, 0);
    ReleaseRole(30, 0);
    EXPECT_EQ(States(1, 25), std::string(25, 'F'));
}

TEST(SpeakerRoles, RoleZeroStaysTakenWhileAnotherOutputHasIt)
{
    EmptyLayout();
    SetRoles({0, 0, 5, 5, 5, 5, 5, 5});
    ReleaseRole(0, 0);
    EXPECT_EQ(g_roleTable[0], kRoleTaken); // output 1 still has none
    SetRoles({0, 5, 5, 5, 5, 5, 5, 5});
    ReleaseRole(0, 0);
    EXPECT_EQ(g_roleTable[0], kRoleFree);
}

TEST(SpeakerRoles, DuplicatesAssignedAndSides)
{
    SetRoles({22, 22, 0, 0, 0, 0, 0, 0});
    EXPECT_TRUE(RemoveDuplicateRoles());
    EXPECT_EQ(GetOutputRole(0), 22);
    EXPECT_EQ(GetOutputRole(1), 0);
    SetRoles({});
    EXPECT_FALSE(RemoveDuplicateRoles());
    EXPECT_FALSE(HasAssignedRole());
    SetRoles({0, 0, 0, 0, 0, 0, 0, 3});
    EXPECT_TRUE(HasAssignedRole());

    SetRoles({1, 12, 15, 16, 22, 23, 19, 24});
    const int sides[8] = {0, 1, 0, 1, 0, 1, -1, -1};
    for (int o = 0; o < 8; ++o)
        EXPECT_EQ(GetRoleSide(o), sides[o]) << o;

    SetRoles({1, 5, 7, 6, 13, 14, 19, 20});
    EXPECT_TRUE(IsSameSpeakerGroup(0, 1));
    EXPECT_FALSE(IsSameSpeakerGroup(0, 2));  // left and right
    EXPECT_FALSE(IsSameSpeakerGroup(0, 3));  // full role
    EXPECT_TRUE(IsSameSpeakerGroup(4, 5));
    EXPECT_TRUE(IsSameSpeakerGroup(6, 7));
    SetRoles({22, 23});
    EXPECT_FALSE(IsSameSpeakerGroup(0, 1));  // subwoofers never
    EXPECT_FALSE(IsSameSpeakerGroup(2, 3));  // no role
}

TEST(SpeakerRoles, MirrorPairs)
{
    SetRoles({7, 1, 13, 16, 24, 0, 0, 0});
    EXPECT_TRUE(PairMirrorRoles());
    EXPECT_TRUE(HasRolePairs());
    EXPECT_EQ(g_rolePairs[0].first, 0);
    EXPECT_EQ(g_rolePairs[0].second, 1);
    EXPECT_EQ(g_rolePairs[1].first, 2);
    EXPECT_EQ(g_rolePairs[1].second, 3);
    EXPECT_EQ(g_rolePairs[2].used, 0);
    EXPECT_TRUE(PairMirrorRolesOrdered());
    EXPECT_EQ(g_orderedRolePairs[0].first, 1); // left output first
    EXPECT_EQ(g_orderedRolePairs[0].second, 0);
    EXPECT_EQ(g_orderedRolePairs[1].first, 2);
    EXPECT_EQ(g_orderedRolePairs[1].second, 3);

    SetRoles({1, 7, 7});
    EXPECT_TRUE(PairMirrorRoles());
    EXPECT_EQ(g_rolePairs[0].used, 1);
    EXPECT_EQ(g_rolePairs[1].used, 0);

    SetRoles({19, 24, 0, 21});
    EXPECT_FALSE(PairMirrorRoles());
    EXPECT_FALSE(HasRolePairs());
    EXPECT_FALSE(PairMirrorRolesOrdered());
    EXPECT_FALSE(HasOrderedRolePairs());

    // Four pairs fill the table; a fifth is not stored.
    SetRoles({1, 7, 1, 7, 1, 7});
    EXPECT_TRUE(PairMirrorRoles());
    EXPECT_EQ(g_rolePairs[3].first, 3);
    EXPECT_EQ(g_rolePairs[3].second, 4);
}

TEST(SpeakerGroupsTest, FrontWayCodesAndLinkStates)
{
    const struct { std::initializer_list<int> roles; int link; int way; } cases[] = {
        {{1, 5}, 0, 1},     // tweeter + midrange woofer
        {{1, 3}, 0, 2},     // tweeter + woofer
        {{2, 3}, 0, 3},     // midrange + woofer
        {{1, 2, 3}, 0, 4},  // three ways
        {{1}, -1, -1},      // a single member is not linkable
        {{1, 2, 3, 4}, -1, -1},
    };
    for (const auto& c : cases) {
        SetRoles(c.roles);
        bool hidden = false;
        g_speakerGroups.Build([&] { hidden = true; });
        EXPECT_TRUE(hidden);
        EXPECT_EQ(g_speakerGroups.frontLeft.link, c.link);
        EXPECT_EQ(g_speakerGroups.frontLeft.way, c.way);
        EXPECT_EQ(g_speakerGroups.frontRight.link, -1);
    }

    SetRoles({0, 9, 7, 19, 20, 13, 17, 14});
    g_speakerGroups.Build();
    EXPECT_EQ(g_speakerGroups.frontRight.way, 2);
    EXPECT_EQ(g_speakerGroups.frontRight.memberRoles[0], 9);
    EXPECT_EQ(g_speakerGroups.frontRight.memberRoles[1], 7);
    EXPECT_EQ(g_speakerGroups.frontRight.memberRoles[2], -1);
    EXPECT_EQ(g_speakerGroups.frontRight.members[1], 1);
    EXPECT_EQ(g_speakerGroups.frontRight.members[0], -1);
    EXPECT_EQ(g_speakerGroups.centre.link, 0);
    EXPECT_EQ(g_speakerGroups.rearLeft.link, 0);
    EXPECT_EQ(g_speakerGroups.rearLeft.members[7], 7);
    EXPECT_EQ(g_speakerGroups.rearRight.link, -1);
    EXPECT_EQ(g_speakerGroups.subwoofer.link, -1);
}

TEST(SpeakerRoles, Texts)
{
    EXPECT_STREQ(GetRoleText(0, FALSE), "NULL");
    EXPECT_STREQ(GetRoleText(4, FALSE), "Midrange Tweeter");
    EXPECT_STREQ(GetRoleText(22, TRUE), "左超低");
    EXPECT_STREQ(GetRoleText(25, FALSE), "");
}
