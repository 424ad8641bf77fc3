/*
 * Checks conversion between UTF-8 and GBK, for whole strings and fixed-size byte fields, and the
 * cutting of text to a byte limit. Source literals are UTF-8 unless written as hex escapes, while
 * lengths and limits count GBK bytes, so 中 counts as two here though its literal holds three.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "platform/base/Gbk.h"

TEST(Gbk, RoundTripOfChineseAndAscii)
{
    for (const char* text : {"Music 1", "音乐一", "麦克风Mic", ""}) {
        std::string gbk;
        ASSERT_TRUE(Utf8ToGbk(text, gbk)) << text;
        CString back;
        ASSERT_TRUE(GbkToUtf8(gbk, back)) << text;
        EXPECT_EQ(back, text);
    }
    std::string gbk;
    ASSERT_TRUE(Utf8ToGbk("中", gbk));
    EXPECT_EQ(gbk, "\xD6\xD0");  // two bytes per Chinese character
    EXPECT_EQ(GbkByteLength("中文ab"), 6);
}

TEST(Gbk, InvalidInputFailsCleanly)
{
    // Starts as junk so that the empty check below proves a failed conversion clears its output.
    std::string gbk = "junk";
    EXPECT_FALSE(Utf8ToGbk("\xFF\xFE bad utf-8", gbk));
    EXPECT_TRUE(gbk.empty());
    EXPECT_FALSE(Utf8ToGbk("emoji \xF0\x9F\x98\x80", gbk));  // no such character in GBK
    EXPECT_EQ(GbkByteLength("\xF0\x9F\x98\x80"), -1);

    CString out("junk");
    EXPECT_FALSE(GbkToUtf8("\xD6", out));  // lead byte without its trail
    EXPECT_TRUE(out.IsEmpty());
    EXPECT_EQ(GbkToUtf8Lossy("A\xD6"), "A?");
    // The literal is split because a hex escape takes in every hex digit after it, and B is one.
    EXPECT_EQ(GbkToUtf8Lossy("\xD6\xD0" "B"), "中B");
}

TEST(Gbk, TruncationNeverSplitsACharacter)
{
    struct Case {
        const char* text;
        size_t limit;
        const char* expected;
    } cases[] = {
        {"abcdefghij", 8, "abcdefgh"},
        {"abc中文", 4, "abc"},     // the second byte of 中 would be cut: drop it whole
        {"abc中文", 5, "abc中"},
        {"中文中文中文", 7, "中文中"},
        {"中文", 0, ""},
        {"ab", 8, "ab"},
    };
    // With limit 7, three characters of 中文中文中文 fill 6 bytes and the fourth would need bytes 7 and
    // 8, so 6 are kept.
    for (const auto& c : cases) {
        CString out;
        ASSERT_TRUE(TruncateToGbkBytes(c.text, c.limit, out)) << c.text;
        EXPECT_EQ(out, c.expected) << c.text << " / " << c.limit;
        EXPECT_LE(static_cast<size_t>(GbkByteLength(out)), c.limit);
    }
    EXPECT_EQ(GbkPrefixLength("\xD6\xD0\xD6", 3), 2u);
}

TEST(Gbk, FieldsAreNulPaddedAndRefuseOverflow)
{
    BYTE field[8];
    // A non-zero fill, so the zeros after the text can only come from the call.
    std::memset(field, 0xEE, sizeof field);
    ASSERT_TRUE(StringToGbkField("中a", field, sizeof field));
    const BYTE expected[8] = {0xD6, 0xD0, 'a', 0, 0, 0, 0, 0};
    EXPECT_EQ(0, std::memcmp(field, expected, 8));
    EXPECT_EQ(GbkFieldToString(field, sizeof field), "中a");

    EXPECT_FALSE(StringToGbkField("123456789", field, sizeof field));
    EXPECT_EQ(0, std::memcmp(field, expected, 8));  // untouched on refusal
    ASSERT_TRUE(StringToGbkField("12345678", field, sizeof field));  // a full field has no terminator
    EXPECT_EQ(GbkFieldToString(field, sizeof field), "12345678");
}

TEST(Gbk, CharacterLengths)
{
    // Zero bytes means no GBK form: an emoji, a surrogate, and the first value past the Unicode
    // range.
    const struct {
        char32_t c;
        int bytes;
    } cases[] = {
        {U'A', 1}, {U'\b', 1}, {U'\u20AC', 1},  // the euro sign is GBK's one-byte 0x80
        {U'\u4E2D', 2}, {U'\u4E02', 2}, {U'\u00E9', 2},
        {U'\U0001F600', 0}, {0xD800, 0}, {0x110000, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(GbkCharLength(c.c), c.bytes) << static_cast<unsigned>(c.c);
}
