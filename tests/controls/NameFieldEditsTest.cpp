// The name field that keeps double-byte characters on even GBK offsets (or
// refuses them), and the edit that takes only letters and digits: typed
// through the window layer, focus moved away to pad.
#include <gtest/gtest.h>

#include <string>

#include "controls/ChEnEdit.h"
#include "controls/PassWordEdit.h"
#include "ControlWindowFixture.h"
#include "platform/base/Gbk.h"

namespace {

// Two special edits and a plain one on the same page. The plain edit exists to take the focus,
// since the name field pads its text when it loses it.
class CNameFieldEditsTest : public CControlWindowTest {
protected:
    void SetUp() override
    {
        CControlWindowTest::SetUp();
        ASSERT_TRUE(name.Create(WS_CHILD | WS_VISIBLE | WS_BORDER, CRect(10, 10, 210, 34), &page, 1001));
        ASSERT_TRUE(password.Create(WS_CHILD | WS_VISIBLE | WS_BORDER, CRect(10, 50, 210, 74), &page, 1002));
        ASSERT_TRUE(other.Create(WS_CHILD | WS_VISIBLE | WS_BORDER, CRect(10, 90, 210, 114), &page, 1003));
        h.RunUntilIdle();
    }
    static CString Text(const CWnd& w)
    {
        CString s;
        w.GetWindowText(s);
        return s;
    }
    void Focus(CWnd& w)
    {
        w.SetFocus();
        h.RunUntilIdle();
    }

    CChEnEdit name;
    CPassWordEdit password;
    CEdit other;
};

// Converts the field's UTF-8 text to GBK so a test can check byte offsets. A failed conversion is
// reported with EXPECT, as ASSERT cannot be used in a function that returns a value.
std::string Gbk(const CString& text)
{
    std::string gbk;
    EXPECT_TRUE(Utf8ToGbk(text.Str(), gbk)) << text.GetString();
    return gbk;
}

}  // namespace

TEST_F(CNameFieldEditsTest, NameFieldTypingAndLeavingByAlignment)
{
    // € is the one-byte 0x80; 丂 is 0x81 0x40 (a trail below 129); 中 is
    // 0xD6 0xD0; the emoji has no GBK form.
    struct Case {
        const char* what;
        int align;
        const char* start;
        // Selection counts characters, not GBK bytes: 丂 is one position here although it takes two
        // bytes.
        int selStart, selEnd;  // characters
        const char* typed;
        bool leave;
        const char* want;
    };
    // A double-byte character typed after an odd number of GBK bytes gets a space first. For "ABC"
    // with B selected two bytes remain, so no space; with BC selected one remains, so a space goes
    // in. Typing and leaving count differently: after 丂 typing sees two bytes and adds nothing,
    // while leaving sees the single low trail 0x40 and pads.
    const Case cases[] = {
        {"odd line: a space first", 1, "A", 1, 1, "中", false, "A 中"},
        {"even line: directly", 1, "AB", 2, 2, "中", false, "AB中"},
        {"empty line", 1, "", 0, 0, "中", false, "中"},
        {"the whole line counts, not the caret's offset", 1, "ABC", 1, 1, "中", false, "A 中BC"},
        {"a selection: its unselected bytes (2)", 1, "ABC", 1, 2, "中", false, "A中C"},
        {"a selection: its unselected bytes (1)", 1, "ABC", 1, 3, "中", false, "A 中"},
        {"a one-byte character above ASCII is single", 1, "€", 1, 1, "中", false, "€ 中"},
        {"typing counts a double-byte character as two", 1, "丂", 1, 1, "中", false, "丂中"},
        {"no GBK form: dropped", 1, "A", 1, 1, "\xF0\x9F\x98\x80", false, "A"},
        {"leaving pads", 1, "A中", 0, 0, "", true, "A 中"},
        {"leaving pads each odd run", 1, "A中B中C中", 0, 0, "", true, "A 中B 中C 中"},
        {"leaving: byte 128 counts single", 1, "€中", 0, 0, "", true, "€ 中"},
        {"leaving: a trail below 129 counts single", 1, "丂中", 0, 0, "", true, "丂 中"},
        {"leaving an aligned text changes nothing", 1, "A 中B 中", 0, 0, "", true, "A 中B 中"},
        {"off: other characters pass", 0, "A", 1, 1, "b€-_ 9", false, "Ab€-_ 9"},
        {"off: double-byte characters are dropped", 0, "A", 1, 1, "中B丂", false, "AB"},
        {"off: no GBK form: dropped", 0, "A", 1, 1, "\xF0\x9F\x98\x80", false, "A"},
        {"off: leaving changes nothing", 0, "A中", 0, 0, "", true, "A中"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        name.EnableDbcsAlign(c.align);
        name.SetWindowText(c.start);
        Focus(name);
        // The selection is set last, after the text and the focus, so that neither can replace it.
        name.SetSel(c.selStart, c.selEnd);
        h.Type(&name, c.typed);
        h.RunUntilIdle();
        // Only the leaving rows move the focus before the check; the others are read while still
        // focused, as leaving could pad the text and hide what typing did. The last Focus(other)
        // makes the next row's Focus(name) a real change.
        if (c.leave)
            Focus(other);
        EXPECT_EQ(Text(name), c.want);
        Focus(other);
    }
}

TEST_F(CNameFieldEditsTest, NameFieldAlignsFromTheStartAndPadsOnce)
{
    Focus(name);
    h.Type(&name, "A中");
    h.RunUntilIdle();
    // A, the space, then the two bytes of 中, which now starts at offset 2.
    EXPECT_EQ(Gbk(Text(name)), "A \xD6\xD0");  // four bytes
    // The typed pad went straight to the edit: still one space.
    name.SetWindowText("A中");
    // SetWindowText adds no space, so the first leaving has to. The second finds 中 already on an
    // even offset and must not add another.
    Focus(name);
    Focus(other);
    EXPECT_EQ(Text(name), "A 中");
    Focus(name);
    Focus(other);
    EXPECT_EQ(Text(name), "A 中");
}

TEST_F(CNameFieldEditsTest, NameFieldAsThePresetNameDialogUsesIt)
{
    name.EnableDbcsAlign(FALSE);
    // With alignment off 中 is dropped and takes no room: "Preset", two spaces and "name-" make 13
    // characters, and the rest of the typed text is refused.
    name.SetLimitText(13);
    Focus(name);
    h.Type(&name, "Preset 中 name-2_long");
    h.RunUntilIdle();
    EXPECT_EQ(Text(name), "Preset  name-");
    Focus(other);
    EXPECT_EQ(Text(name), "Preset  name-");
}

TEST(ChEnEditWalk, SpacesGoBeforeHighBytesAfterAnOddRunOfLowOnes)
{
    // Runs the padding on raw bytes, without a window. The literals ending in "B" are split
    // because B is a hex digit and would otherwise be read as part of the \xA1 escape.
    const struct {
        std::string in, want;
    } cases[] = {
        {"", ""},
        {"A\xB0\xA1", "A \xB0\xA1"},
        {"AB\xB0\xA1", "AB\xB0\xA1"},
        {"\x80\xB0\xA1", "\x80 \xB0\xA1"},                    // 128 is a single byte
        {"\x81\x40\xB0\xA1", "\x81\x40 \xB0\xA1"},            // so is a trail below 129
        {"A\xB0\xA1\xB0\xA1" "B", "A \xB0\xA1\xB0\xA1" "B"},  // one pad for a run of leads
        {"ABC", "ABC"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CChEnEdit::AlignDbcs(c.in), c.want) << c.in;
}

TEST_F(CNameFieldEditsTest, PasswordFieldTakesOnlyLettersDigitsAndBackspace)
{
    Focus(password);
    // Spaces, punctuation, the underscore and letters beyond ASCII are all dropped, leaving five
    // characters.
    h.Type(&password, "a Z-0_9!中é.z");
    h.RunUntilIdle();
    EXPECT_EQ(Text(password), "aZ09z");
    // Backspace arrives as a character too, and the filter must let it through although it is
    // neither letter nor digit.
    h.Key(&password, VK_BACK, '\b');
    h.RunUntilIdle();
    EXPECT_EQ(Text(password), "aZ09");
}
