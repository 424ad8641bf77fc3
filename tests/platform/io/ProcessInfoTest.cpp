/*
 * Checks that a process tag, made of an id and a start time, counts as running just as long as
 * that very process exists, tried on the test's own process, on malformed text and on a spawned
 * child.
 */
#include <gtest/gtest.h>

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cstdio>

#include "platform/io/ProcessInfo.h"

extern char** environ;

TEST(ProcessInfo, ATagNamesARunningProcessUntilItEnds)
{
    EXPECT_TRUE(IsProcessTagRunning(CurrentProcessTag().GetString()));
    EXPECT_FALSE(IsProcessTagRunning(nullptr));
    EXPECT_FALSE(IsProcessTagRunning("0"));
    EXPECT_FALSE(IsProcessTagRunning("garbage"));

    pid_t child = 0;
    char sleepName[] = "sleep";
    char seconds[] = "60";
    char* argv[] = {sleepName, seconds, nullptr};
    ASSERT_EQ(posix_spawnp(&child, "sleep", nullptr, nullptr, argv, environ), 0);
    char tag[64];
    std::snprintf(tag, sizeof tag, "%d %llu", child, static_cast<unsigned long long>(GetProcessStartTime(static_cast<DWORD>(child))));
    EXPECT_TRUE(IsProcessTagRunning(tag));
    // The same id with another start time is another process.
    char other[64];
    std::snprintf(other, sizeof other, "%d %llu", child, static_cast<unsigned long long>(GetProcessStartTime(static_cast<DWORD>(child))) + 1);
    EXPECT_FALSE(IsProcessTagRunning(other));

    kill(child, SIGKILL);
    // A killed child keeps its id and its entry in the process table until it is reaped, so the
    // tag is asked about again only after waitpid.
    waitpid(child, nullptr, 0);
    EXPECT_FALSE(IsProcessTagRunning(tag));
}
