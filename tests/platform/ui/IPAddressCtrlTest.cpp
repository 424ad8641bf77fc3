// The IPv4 address control: typing and moving between fields, the 255
// limit, the dotted text both ways and the parent's field notices.
#include <gmock/gmock.h>

#include "platform/ui/IPAddressCtrl.h"
#include "support/UiHarness.h"
#include "TestWnd.h"

using ::testing::ElementsAre;

namespace {

class CIPParent : public CTestWnd {
public:
    using CTestWnd::CTestWnd;
    int m_override = -2;  // >= -1: the value the parent puts in a left field

protected:
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) override
    {
        auto* nm = reinterpret_cast<NMIPADDRESS*>(lParam);
        if (nm->hdr.code == IPN_FIELDCHANGED) {
            Note("field " + std::to_string(nm->iField) + "=" + std::to_string(nm->iValue));
            if (m_override >= -1)
                nm->iValue = m_override;
        }
        return CTestWnd::OnNotify(wParam, lParam, pResult);
    }
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override
    {
        if (HIWORD(wParam) == EN_CHANGE)
            Note("change");
        return CTestWnd::OnCommand(wParam, lParam);
    }
};

class CUiIPAddressTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(parent.CreateTop(CRect(0, 0, 300, 100)));
        ASSERT_TRUE(other.CreateChild(&parent, CRect(0, 60, 40, 90), 2));
        ASSERT_TRUE(ip.Create(WS_CHILD | WS_VISIBLE | WS_BORDER, CRect(10, 10, 160, 34), &parent, 7));
        ip.SetFocus();
        h.RunUntilIdle();
        log.clear();
    }
    CString Text() const
    {
        CString s;
        ip.GetWindowText(s);
        return s;
    }
    std::vector<std::string> Fields() const
    {
        std::vector<std::string> r;
        for (const auto& s : log)
            if (s.rfind("p:field", 0) == 0)
                r.push_back(s.substr(2));
        return r;
    }

    CUiHarness h;
    Log log;
    CIPParent parent{"p", &log};
    CTestWnd other{"o", &log};
    CIPAddressCtrl ip;
};

TEST_F(CUiIPAddressTest, TypingFillsTheFieldsAThirdDigitOrADotMovesOnAndTheControlKeepsTheFocus)
{
    EXPECT_TRUE(ip.IsBlank());
    EXPECT_EQ(Text(), "0.0.0.0");  // blank fields read 0
    h.Type(&ip, "192168.1.20");
    h.RunUntilIdle();
    EXPECT_EQ(Text(), "192.168.1.20");
    EXPECT_EQ(CWnd::GetFocus(), &ip);
    EXPECT_EQ(ip.GetFieldFocus(), 3);
    EXPECT_THAT(Fields(), ElementsAre("field 0=192", "field 1=168", "field 2=1"));
    DWORD a = 0;
    EXPECT_EQ(ip.GetAddress(a), 4);
    EXPECT_EQ(a, MAKEIPADDRESS(192, 168, 1, 20));
    // Leaving the control reports the last field.
    other.SetFocus();
    h.RunUntilIdle();
    EXPECT_EQ(Fields().back(), "field 3=20");
    // A dot in an empty field does not move on.
    ip.ClearAddress();
    ip.SetFieldFocus(0);
    h.Type(&ip, ".7");
    h.RunUntilIdle();
    EXPECT_EQ(Text(), "7.0.0.0");
    EXPECT_EQ(ip.GetFieldFocus(), 0);
}

TEST_F(CUiIPAddressTest, AFieldAbove255Holds255AndTheParentMayChangeALeftField)
{
    h.Type(&ip, "300");
    h.RunUntilIdle();
    EXPECT_EQ(Text(), "255.0.0.0");
    EXPECT_THAT(Fields(), ElementsAre("field 0=300"));
    h.Type(&ip, "999");  // the middle fields too, and the last at once
    h.Type(&ip, "1.");
    h.Type(&ip, "256");
    h.RunUntilIdle();
    EXPECT_EQ(Text(), "255.255.1.255");
    parent.m_override = 10;
    ip.SetFieldFocus(1);  // selects the field: a digit replaces it
    h.Type(&ip, "5.");
    h.RunUntilIdle();
    EXPECT_EQ(Text(), "255.10.1.255");
}

TEST_F(CUiIPAddressTest, TextRoundTripsAndEditingKeysWorkAcrossFields)
{
    ip.SetWindowText("10.0.0.138");
    EXPECT_EQ(Text(), "10.0.0.138");
    ip.SetWindowText("1.2.999.x");
    EXPECT_EQ(Text(), "1.2.255.0");
    EXPECT_FALSE(ip.IsBlank());
    ip.SetAddress(172, 16, 0, 9);
    EXPECT_EQ(Text(), "172.16.0.9");
    BYTE b0, b1, b2, b3;
    ip.GetAddress(b0, b1, b2, b3);
    EXPECT_EQ(b1, 16);
    EXPECT_TRUE(Fields().empty());  // set by the program: no notices
    // Backspace from the start of a field goes back into the one before.
    ip.SetFieldFocus(3);
    h.Key(&ip, VK_BACK, U'\b');
    h.Key(&ip, VK_BACK, U'\b');
    h.Key(&ip, VK_BACK, U'\b');
    h.Type(&ip, "8");
    h.RunUntilIdle();
    EXPECT_EQ(Text(), "172.16.8.0");
    // A move into a filled field selects it: a digit replaces it.
    ip.SetFieldFocus(0);
    h.Key(&ip, VK_END);
    h.Type(&ip, "1");
    h.RunUntilIdle();
    EXPECT_EQ(Text(), "172.16.8.1");
    EXPECT_THAT(std::count(log.begin(), log.end(), "p:change"), ::testing::Gt(3));
}

TEST_F(CUiIPAddressTest, ClickPicksTheFieldAndTheControlDrawsItsDigitsAndDots)
{
    ip.SetWindowText("1.2.3.4");
    other.SetFocus();
    h.Click(&ip, CPoint(140, 10));  // in the last quarter
    h.Type(&ip, "5");
    h.RunUntilIdle();
    EXPECT_EQ(Text(), "1.2.3.45");
    // Some dark text pixels in each quarter of the white control.
    CRect rc;
    ip.GetClientRect(&rc);
    for (int q = 0; q < 4; ++q) {
        int dark = 0;
        for (int x = rc.Width() * q / 4; x < rc.Width() * (q + 1) / 4; ++x)
            for (int y = 0; y < rc.Height(); ++y)
                if (GetRValue(CUiHarness::Pixel(&ip, x, y)) < 100)
                    ++dark;
        EXPECT_GT(dark, 5) << q;
    }
    CUiHarness::SavePng(&parent, SCREENSHOT_DIR "/ip_address_ctrl.png");
}

}  // namespace
