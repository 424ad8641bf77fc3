// The editors' heap set-up: large blocks from the heap and back to it, the
// grown part in large pages where the system has them. ctest runs this suite
// alone in a process of its own (DSP_ALONE_SUITES), so the settings reach no
// other test.
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <malloc.h>
#include <sstream>
#include <string>
#include <sys/mman.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include <gtest/gtest.h>

#include "platform/base/ProcessHeap.h"

namespace {

bool LargePagesOffered()
{
    std::ifstream f("/sys/kernel/mm/transparent_hugepage/enabled");
    std::string text((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    return !text.empty() && text.find("[never]") == std::string::npos;
}

// The flags of the mapping holding address, from /proc/self/smaps.
std::string MappingFlags(const void* address)
{
    const auto at = reinterpret_cast<unsigned long>(address);
    std::ifstream f("/proc/self/smaps");
    std::string line;
    bool inside = false;
    while (std::getline(f, line)) {
        unsigned long lo = 0, hi = 0;
        char dash = 0;
        std::istringstream range(line);
        if (line.find("VmFlags:") == 0) {
            if (inside)
                return line;
            continue;
        }
        if (range >> std::hex >> lo >> dash >> hi && dash == '-' && line.find(':') > line.find(' '))
            inside = lo <= at && at < hi;
    }
    return {};
}

}  // namespace

// The first large pages, asked for ahead, are made on a thread of their
// own without their data changing: the last of them turns resident while
// nobody touches it and reads as fresh memory, and a byte the program wrote
// first on another keeps its value. (First in the suite: the case after it
// writes these pages. The first of them holds the allocator's own words.)
TEST(ProcessHeapTest, LargePagesAskedForAheadAreMadeUnwritten)
{
    const SProcessHeapSetup setup = PrepareProcessHeap();
    if (!setup.largePages)
        GTEST_SKIP() << "the system offers no large pages here";
    constexpr std::size_t kLarge = std::size_t(2) << 20;
    constexpr std::size_t kAhead = 3 * kLarge;
    // The first block after the set-up starts within the first large page.
    auto* block = static_cast<unsigned char*>(std::malloc(kAhead));
    ASSERT_NE(block, nullptr);
    const auto at = reinterpret_cast<std::uintptr_t>(block);
    const std::uintptr_t lastFrom = (at + kLarge - 1) / kLarge * kLarge + kLarge;
    // The last byte of the page before: the one the thread makes the page by.
    auto* written = reinterpret_cast<volatile unsigned char*>(lastFrom - 1);
    *written = 0xA5;
    ReadyLargePagesAhead(kAhead);
    const auto page = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
    const std::size_t span = std::min<std::uintptr_t>(lastFrom + kLarge, at + kAhead) - lastFrom;
    std::vector<unsigned char> resident(span / page);
    const auto allResident = [&] {
        if (mincore(reinterpret_cast<void*>(lastFrom), span, resident.data()) != 0)
            return false;
        for (unsigned char r : resident) {
            if (!(r & 1))
                return false;
        }
        return true;
    };
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!allResident() && std::chrono::steady_clock::now() < giveUp)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    EXPECT_TRUE(allResident());
    bool zero = true;
    for (std::size_t i = 0; i < span; ++i)
        zero = zero && reinterpret_cast<const unsigned char*>(lastFrom)[i] == 0;
    EXPECT_TRUE(zero);
    EXPECT_EQ(*written, 0xA5);
    std::free(block);
}

TEST(ProcessHeapTest, LargeBlocksComeFromTheGrownHeapAndAreReused)
{
    const SProcessHeapSetup setup = PrepareProcessHeap();
    if (setup.growBy == 0)
        GTEST_SKIP() << "the allocator in use takes no heap settings";
    EXPECT_EQ(setup.growBy, std::size_t(64) << 20);

    // A window-sized pixel buffer: no mapping of its own, and asked for again
    // after being freed it is the same memory, already paged in.
    const int mappedBefore = mallinfo2().hblks;
    constexpr std::size_t kPixels = 8u << 20;
    char* first = static_cast<char*>(std::malloc(kPixels));
    ASSERT_NE(first, nullptr);
    std::memset(first, 0x5A, kPixels);
    EXPECT_EQ(mallinfo2().hblks, mappedBefore);
    std::free(first);
    char* second = static_cast<char*>(std::malloc(kPixels));
    EXPECT_EQ(second, first);
    EXPECT_EQ(mallinfo2().hblks, mappedBefore);

    // The grown part asks for large pages where the system offers them, and
    // new blocks start there, not on the small pages below it.
    if (LargePagesOffered()) {
        EXPECT_TRUE(setup.largePages);
        EXPECT_NE(MappingFlags(second + kPixels / 2).find(" hg"), std::string::npos) << MappingFlags(second);
        EXPECT_NE(MappingFlags(second).find(" hg"), std::string::npos) << MappingFlags(second);
        void* small = std::malloc(std::size_t(256) << 10);
        EXPECT_NE(MappingFlags(small).find(" hg"), std::string::npos) << MappingFlags(small);
        std::free(small);
    }
    std::free(second);

    // Once is enough: a second call reports the first's outcome.
    const SProcessHeapSetup again = PrepareProcessHeap(std::size_t(4) << 20);
    EXPECT_EQ(again.growBy, setup.growBy);
    EXPECT_EQ(again.largePages, setup.largePages);
}
