/*
 * Checks the string class on small literals, each test on its own and without shared state.
 * Formatting, comparing and searching come first, then slices with counts outside the text, then
 * the calls that trim, change case, replace and split.
 */
#include <gtest/gtest.h>

#include "platform/base/String.h"

TEST(String, FormatCompareFind)
{
    CString s;
    s.Format("%d dB %.1f", -12, 3.25);
    // 3.25 is exact in binary, so the tie rounds to the even digit: 3.2, not 3.3.
    EXPECT_EQ(s, "-12 dB 3.2");
    s.AppendFormat("%s", "!");
    EXPECT_EQ(s, "-12 dB 3.2!");

    EXPECT_EQ(CString("abc").Compare("abd"), -1);
    EXPECT_EQ(CString("ABC").CompareNoCase("abc"), 0);
    EXPECT_EQ(CString("abc").CompareNoCase("ABD"), -1);

    const CString t("one two one");
    EXPECT_EQ(t.Find("one"), 0);
    EXPECT_EQ(t.Find("one", 1), 8);
    EXPECT_EQ(t.Find('x'), -1);
    // A start beyond the end finds nothing.
    EXPECT_EQ(t.Find("one", 99), -1);
    EXPECT_EQ(t.ReverseFind('o'), 8);
}

TEST(String, SlicesClampToTheText)
{
    const CString s("abcdef");
    EXPECT_EQ(s.Left(2), "ab");
    EXPECT_EQ(s.Left(99), "abcdef");
    EXPECT_EQ(s.Left(-1), "");
    EXPECT_EQ(s.Mid(2), "cdef");
    EXPECT_EQ(s.Mid(2, 2), "cd");
    EXPECT_EQ(s.Mid(9, 2), "");
    EXPECT_EQ(s.Right(2), "ef");
    EXPECT_EQ(s.Right(99), "abcdef");
    EXPECT_EQ(s.GetAt(99), '\0');
}

TEST(String, TrimCaseReplaceTokenize)
{
    CString s("  \tname \r\n");
    EXPECT_EQ(s.Trim(), "name");
    CString z("00120");
    EXPECT_EQ(z.TrimLeft('0'), "120");
    CString u("Abc-Def");
    // Each call gets a copy, so u keeps its mixed case for the next check.
    EXPECT_EQ(CString(u).MakeUpper(), "ABC-DEF");
    EXPECT_EQ(CString(u).MakeLower(), "abc-def");
    CString r("a.b.c");
    EXPECT_EQ(r.Replace(".", "::"), 2);
    EXPECT_EQ(r, "a::b::c");

    const CString list("a, b,,c");
    int pos = 0;
    std::vector<std::string> tokens;
    // pos carries the place between calls and becomes -1 when no token is left. Separators in a
    // row count as one, so ",," yields no empty token.
    for (CString t = list.Tokenize(", ", pos); pos != -1; t = list.Tokenize(", ", pos))
        tokens.push_back(t.Str());
    EXPECT_EQ(tokens, (std::vector<std::string>{"a", "b", "c"}));
}
