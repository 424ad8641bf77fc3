/*
 * Lists the machine's IPv4 adapters twice and compares the two lists entry by entry, checking that
 * addresses and masks parse, that names are unique and that loopback is there.
 */
#include <gtest/gtest.h>

#include <arpa/inet.h>

#include "platform/io/SystemNetAdapters.h"

TEST(SystemNetAdaptersTest, ListsLoopbackWithItsMaskInAStableOrder)
{
    CSystemNetAdapters system;
    std::vector<SNetAdapter> first, second;
    ASSERT_TRUE(system.List(first));
    ASSERT_TRUE(system.List(second));
    ASSERT_EQ(first.size(), second.size());
    bool loopback = false;
    for (std::size_t i = 0; i < first.size(); ++i) {
        EXPECT_EQ(first[i].name, second[i].name);
        EXPECT_EQ(first[i].address, second[i].address);
        in_addr a{}, m{};
        EXPECT_EQ(::inet_pton(AF_INET, first[i].address, &a), 1);
        EXPECT_EQ(::inet_pton(AF_INET, first[i].mask, &m), 1);
        if (first[i].address == CString("127.0.0.1")) {
            loopback = true;
            EXPECT_EQ(first[i].mask, CString("255.0.0.0"));
        }
        // Comparing with the earlier entries is enough to meet each pair once, so a name listed
        // twice fails here.
        for (std::size_t j = 0; j < i; ++j)
            EXPECT_NE(first[i].name, first[j].name);
    }
    EXPECT_TRUE(loopback);
}
