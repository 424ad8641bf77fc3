// The older forms of the skinned controls this editor installs, beside line
// A's in the same program: the bitmap button's looks and captions, the
// drop-down selector's disabled text and out-of-range choice, and the link
// field, lamp row and spin button by their pixels.
#include "tests/controls/ButtonTestSupport.h"
#include "controls/BitButton.h"
#include "controls/ComBoxBtn.h"
#include "controls/ControlForms.h"
#include "controls/SLamp.h"
#include "controls/Show_Link.h"
#include "controls/SpinBtn.h"
#include "platform/gdi/SysColors.h"
#include "w740/ControlProfiles.h"

namespace w740test {
namespace {

using namespace buttontest;

// Every bitmap gets an id and a solid colour of its own, so a single pixel tells which one a
// control has drawn. TearDown lists the ids again; a new one has to be added in both places.
enum : UINT { kFormN = 9401, kFormH, kFormP, kFormHL, kFormSN, kFormSH, kFormSP, kFormSHL, kFormD, kFormDS, kFormWide };
constexpr COLORREF cFormN = RGB(200, 0, 0), cFormH = RGB(0, 200, 0), cFormP = RGB(0, 0, 200),
                   cFormHL = RGB(200, 200, 0), cFormSN = RGB(0, 200, 200), cFormSH = RGB(200, 0, 200),
                   cFormSP = RGB(100, 100, 100), cFormSHL = RGB(50, 150, 250), cFormD = RGB(128, 0, 128),
                   cFormDS = RGB(0, 128, 128), cFormWide = RGB(30, 60, 90), cInk = RGB(255, 255, 255);
constexpr int kFormW = 40, kFormHt = 20;

// Puts this editor's forms in force for each test and gives the controls a visible host window.
// The forms are a program-wide setting: a test may switch them through SetControlForms, where
// nullptr selects line A's, and TearDown puts nullptr back so that the choice doesn't leak into
// other tests.
class W740ControlFormsTest : public CButtonTestBase {
protected:
    void SetUp() override
    {
        InstallResources();
        for (auto [id, c] : {std::pair{kFormN, cFormN}, {kFormH, cFormH}, {kFormP, cFormP}, {kFormHL, cFormHL},
                             {kFormSN, cFormSN}, {kFormSH, cFormSH}, {kFormSP, cFormSP}, {kFormSHL, cFormSHL},
                             {kFormD, cFormD}, {kFormDS, cFormDS}})
            AddSolid(id, c, kFormW, kFormHt);
        AddSolid(kFormWide, cFormWide, 160, 60);
        // Set before any control exists, so that whatever a control takes from the forms when it
        // is built or created is already this editor's.
        SetControlForms(&w740::W740ControlForms());
        ASSERT_TRUE(host.CreateEx(0, nullptr, "host", WS_POPUP | WS_VISIBLE, CRect(0, 0, 500, 300), nullptr, 0));
        ui.RunUntilIdle();
    }
    void TearDown() override
    {
        // SetUp can stop at its assertion with no host window, and TearDown runs even then.
        if (host.GetSafeHwnd())
            host.DestroyWindow();
        SetControlForms(nullptr);
        for (UINT id : {kFormN, kFormH, kFormP, kFormHL, kFormSN, kFormSH, kFormSP, kFormSHL, kFormD, kFormDS,
                        kFormWide})
            RemoveResource(RT_BITMAP, id);
    }
    // Creates the control as a child of host and lets the message loop settle, so that later pixel
    // reads don't meet a half-created window. The assertion leaves just this helper when it fails;
    // the calling test goes on.
    template <class T>
    void Make(T& w, UINT id, CRect r, LPCTSTR text = "", DWORD style = BS_PUSHBUTTON)
    {
        ASSERT_TRUE(w.Create(text, WS_CHILD | WS_VISIBLE | style, r, &host, id));
        ui.RunUntilIdle();
    }
    static CPoint Middle(const CRect& r) { return CPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2); }
};

// Walks through the order of precedence: a press with the pointer on the button beats hover, and
// hover beats highlight, which shows just when the pointer is elsewhere. A press dragged off the
// button falls back to the normal look, as in the row that expects cFormSN. Selected buttons
// follow the same order with their own set of bitmaps.
TEST_F(W740ControlFormsTest, TheBitmapButtonsLooksByStateAndWithoutBitmaps)
{
    struct SRow {
        BOOL selected, hover, pressed, highlight;
        COLORREF look;
    } rows[] = {
        {FALSE, FALSE, FALSE, FALSE, cFormN}, {FALSE, FALSE, FALSE, TRUE, cFormHL}, {FALSE, TRUE, FALSE, TRUE, cFormH},
        {FALSE, TRUE, TRUE, TRUE, cFormP},    {TRUE, FALSE, TRUE, FALSE, cFormSN},  {TRUE, FALSE, FALSE, TRUE, cFormSHL},
        {TRUE, TRUE, FALSE, FALSE, cFormSH},  {TRUE, TRUE, TRUE, TRUE, cFormSP},
    };
    const CPoint away(450, 250);
    for (const SRow& row : rows) {
        CBitButton b;
        Make(b, 310, CRect(10, 10, 10 + kFormW, 10 + kFormHt));
        b.SetBitmaps(kFormN, kFormH, kFormP, kFormSN, kFormSH, kFormSP);
        b.SetHighlightBitmaps(kFormHL, kFormSHL);
        b.SetDisabledBitmaps(kFormD, kFormDS);
        b.SetSelected(row.selected);
        b.SetHighlight(row.highlight);
        // The pointer has to be on the button before it can be pressed, so a row with pressed but
        // no hover also starts here and is dragged off afterwards.
        if (row.hover || row.pressed)
            Move(&b, CPoint(5, 5));
        if (row.pressed)
            Down(&b, CPoint(5, 5));
        // MK_LBUTTON keeps the button down during the move, which makes it a drag and not a plain
        // leave.
        if (!row.hover)
            Move(&host, away, row.pressed ? MK_LBUTTON : 0);
        EXPECT_EQ(Px(b), row.look) << row.selected << row.hover << row.pressed << row.highlight;
        // Ends the press before the window is disabled and destroyed, so no held mouse button is
        // carried into the next row.
        if (row.pressed)
            Up(&host, away);
        b.EnableWindow(FALSE);
        ui.RunUntilIdle();
        // Once disabled, just the selection counts: hover, press and highlight from the row no
        // longer show.
        EXPECT_EQ(Px(b), row.selected ? cFormDS : cFormD);
        b.DestroyWindow();
    }
    // No bitmap ids: the button face and the caption over it.
    CBitButton bare;
    Make(bare, 311, CRect(10, 10, 110, 40), "Caption");
    EXPECT_EQ(Px(bare), GetSysColor(COLOR_BTNFACE));
    // A few black pixels are enough to prove that the caption was drawn, without tying the test to
    // a font.
    EXPECT_GT(CountColour(&bare, CRect(0, 0, 100, 30), RGB(0, 0, 0)), 10);
}

TEST_F(W740ControlFormsTest, ADisabledCaptionMovesOnlySidewaysHereAndAlsoDownInLineAsForm)
{
    // The same settings in both forms: only line A's moves it down.
    struct SCase {
        const SControlForms* forms;
        int minTop;
        int maxTop;
    };
    const SCase cases[] = {{&w740::W740ControlForms(), 0, 30}, {nullptr, 30, 60}};
    CRect tops[2];
    int k = 0;
    for (const SCase& c : cases) {
        SetControlForms(c.forms);
        CBitButton b;
        Make(b, 320, CRect(10, 60, 170, 120), "Off");
        // One bitmap for all states, as large as the button, gives Ink a single background colour;
        // what it finds is then the caption.
        b.SetBitmaps(kFormWide, kFormWide, kFormWide, 0, 0, 0);
        b.SetDisabledBitmaps(kFormWide, kFormWide);
        b.SetDisabledTextColor(cInk);
        b.SetDisabledTextAlign(DT_LEFT);
        b.SetDisabledTextOffsetX(80);
        b.SetDisabledTextOffsetY(30);
        b.EnableWindow(FALSE);
        ui.RunUntilIdle();
        tops[k] = Ink(&b, CRect(0, 0, 160, 60), cFormWide);
        // The caption is left-aligned at offset 80; the three pixels of slack allow for the blank
        // margin of the first letter.
        EXPECT_GE(tops[k].left, 80);
        EXPECT_LE(tops[k].left, 83);
        b.DestroyWindow();
        ++k;
    }
    // Centred in the whole height here; in the height below 30 in line A's.
    EXPECT_NEAR(tops[0].top + tops[0].bottom, 60, 3);
    // Top plus bottom is twice the centre. Centred in 0 to 60 the sum is 60; centred in 30 to 60
    // it is 90. The slack of 3 in the sum is one and a half pixels of position.
    EXPECT_NEAR(tops[1].top + tops[1].bottom, 90, 3);
}

TEST_F(W740ControlFormsTest, TheTextOffsetModeStartsFourBelowTheTopOnSeveralLines)
{
    // A bitmap of the button's exact size, 60 by 120, so no other background colour can count as
    // ink.
    AddSolid(9451, cFormWide, 60, 120);
    CBitButton tall;
    Make(tall, 322, CRect(200, 10, 260, 130), "AAAA\nBBBB\nCCCC");
    tall.SetBitmaps(9451, 9451, 9451, 0, 0, 0);
    tall.SetTextColors(cInk, 0, 0, 0, 0, 0);
    tall.SetTextOffset(TRUE, 4);
    // Make has already let the button paint without these settings, so it is asked to paint again
    // before its pixels are read.
    tall.Invalidate();
    ui.RunUntilIdle();
    const CRect t = Ink(&tall, CRect(0, 0, 60, 120), cFormWide);
    // The offset of 4 plus at most 4 blank rows above the capitals.
    EXPECT_GE(t.top, 4);
    EXPECT_LE(t.top, 8);
    EXPECT_GT(t.Height(), 30);  // more than one line
    tall.DestroyWindow();
    RemoveResource(RT_BITMAP, 9451);
}

TEST_F(W740ControlFormsTest, TheSelectorKeepsItsTextWhileDisabledAndClearsOnAChoiceOutsideItsList)
{
    const CRect at(20, 150, 140, 170);
    AddSolid(9452, RGB(60, 60, 60), 120, 20);
    AddSolid(9453, RGB(40, 40, 40), 120, 20);
    // Shared by both parts of the test, so each box has the same three items, 0 to 2. The enabled
    // and disabled bitmaps differ in colour, and Ink must be given the one that is showing.
    const auto MakeBox = [&](CComBoxBtn& box) {
        Make(box, 4704, at);
        box.SetBitmaps(9452, 9452);
        box.SetDisabledBitmap(9453);
        box.SetNullWhenDisabled(TRUE);  // not in this form
        ASSERT_TRUE(box.CreateDropList(&host, 2060));
        for (const char* s : {"12dB/Oct", "18dB/Oct", "24dB/Oct"})
            box.AddString(s);
    };
    const auto Text = [](CComBoxBtn& box) {
        CString t;
        box.GetWindowText(t);
        return std::string(t.GetString());
    };
    CComBoxBtn box;
    MakeBox(box);
    // Disabled first, then given a choice: the order shows that a disabled box still takes a new
    // item and displays its text.
    box.EnableWindow(FALSE);
    box.SetCurSel(2);  // while disabled: the item's own text
    ui.RunUntilIdle();
    EXPECT_EQ(Text(box), "24dB/Oct");
    const CRect grey = Ink(&box, CRect(0, 0, 120, 20), RGB(40, 40, 40));
    // The caption is grey while disabled. All three bytes are equal, so the plain number is the
    // same colour in either byte order.
    EXPECT_GT(CountColour(&box, CRect(0, 0, 120, 20), 0x9B9B9B), 5);
    EXPECT_EQ(CountColour(&box, CRect(0, 0, 120, 20), cInk), 0);
    box.EnableWindow(TRUE);  // only the colour changes
    ui.RunUntilIdle();
    EXPECT_EQ(Text(box), "24dB/Oct");
    EXPECT_GT(CountColour(&box, CRect(0, 0, 120, 20), cInk), 5);
    const CRect lit = Ink(&box, CRect(0, 0, 120, 20), RGB(60, 60, 60));
    // Compares centres and not edges, since the two captions are drawn in different colours on
    // different backgrounds and their outlines may differ slightly.
    EXPECT_NEAR(Middle(lit).x, Middle(grey).x, 2);
    EXPECT_NEAR(Middle(lit).y, Middle(grey).y, 2);

    // An index outside the list: no choice and no text here, nothing
    // changes in line A's form.
    struct SCase {
        const SControlForms* forms;
        int index;
        int sel;
        const char* text;
    };
    // Valid indexes are 0 to 2. The values above and below that range, 255 among them, clear the
    // choice here, while line A's form stays at item 1.
    const SCase cases[] = {{&w740::W740ControlForms(), 8, -1, ""}, {&w740::W740ControlForms(), -3, -1, ""},
                           {&w740::W740ControlForms(), 255, -1, ""}, {nullptr, 8, 1, "18dB/Oct"},
                           {nullptr, -1, 1, "18dB/Oct"}};
    box.DestroyWindow();
    for (const SCase& c : cases) {
        SetControlForms(c.forms);
        CComBoxBtn b;
        MakeBox(b);
        // A valid choice comes first, so that keeping it and clearing it give different results.
        b.SetCurSel(1);
        b.SetCurSel(c.index);
        ui.RunUntilIdle();
        SCOPED_TRACE(testing::Message() << (c.forms ? "W740 " : "line A ") << c.index);
        EXPECT_EQ(b.GetCurSel(), c.sel);
        EXPECT_EQ(Text(b), c.text);
        // Without text the face is the bare bitmap, all 120 * 20 = 2400 pixels in its colour; with
        // text some must differ. Comparing the two truth values checks both directions in one
        // line.
        EXPECT_EQ(CountColour(&b, CRect(0, 0, 120, 20), RGB(60, 60, 60)) == 120 * 20, c.text[0] == '\0');
        b.DestroyWindow();
    }
    // The fixture removes just its own ids, so bitmaps added by a test are taken out by that test.
    RemoveResource(RT_BITMAP, 9452);
    RemoveResource(RT_BITMAP, 9453);
}

TEST_F(W740ControlFormsTest, LinkFieldLampRowAndSpinButtonInEitherForm)
{
    struct SCase {
        const SControlForms* forms;
        COLORREF linkFace, lampBack, lampUnlit;
        int captionRaise;
    };
    const SCase cases[] = {{&w740::W740ControlForms(), RGB(0x1E, 0x2C, 0x3E), RGB(0x25, 0x3A, 0x6D),
                            RGB(0x5E, 0x71, 0xA0), 5},
                           {nullptr, RGB(0x49, 0x48, 0x48), RGB(0x7F, 0x7F, 0x7F), RGB(102, 102, 102), 0}};
    CRect spinInk[2][2];  // [form][disabled]
    int k = 0;
    for (const SCase& c : cases) {
        SetControlForms(c.forms);
        // The raise differs between the forms, so it also labels a failure: 5 is this editor's
        // form, 0 line A's.
        SCOPED_TRACE(c.captionRaise);
        CShow_Link link;
        Make(link, 2776, CRect(10, 10, 160, 30), "Link");
        EXPECT_EQ(Px(link, 2, 2), c.linkFace);

        CSLamp lamp;
        Make(lamp, 3001, CRect(10, 40, 140, 52), "", 0);
        lamp.CalcLayout();
        lamp.Clear();
        ui.RunUntilIdle();
        // Read after CalcLayout. The first lamp covers the columns from 0 to w - 1, so column w is
        // the first one beyond it.
        const int w = lamp.GetLampWidth();
        EXPECT_EQ(Px(lamp, w, 5), c.lampBack);   // the gap after the first lamp
        EXPECT_EQ(Px(lamp, 1, 0), c.lampBack);   // the row above the lamps
        EXPECT_EQ(Px(lamp, 1, 5), c.lampUnlit);
        lamp.SetLevel(0x09 | 0x70);              // every lamp lit: their own colours
        // The lit colour is written out and not taken from the case, because both forms must give
        // the same one; just the background and the unlit colour differ.
        EXPECT_EQ(Px(lamp, 1, 5), RGB(0, 200, 51));
        EXPECT_EQ(Px(lamp, w, 5), c.lampBack);

        for (int disabled : {0, 1}) {
            CSpinBtn spin;
            Make(spin, 6020, CRect(200, 10, 266, 40), "20.000");
            spin.EnableWindow(!disabled);
            spin.Invalidate();
            ui.RunUntilIdle();
            // Kept for both forms and compared after the loop, since the raise shows just as a
            // difference between them.
            spinInk[k][disabled] = Ink(&spin, CRect(0, 0, 66, 30), GetSysColor(COLOR_BTNFACE));
            spin.DestroyWindow();
        }
        link.DestroyWindow();
        lamp.DestroyWindow();
        ++k;
    }
    // The enabled caption sits higher by half the raise; disabled alike.
    EXPECT_NEAR(Middle(spinInk[1][0]).y - Middle(spinInk[0][0]).y, 2.5, 1);
    // Whole rectangles must match here: a disabled caption ignores the raise completely.
    EXPECT_EQ(spinInk[0][1], spinInk[1][1]);
    // The raise is vertical only, so the left edge stays where it is.
    EXPECT_EQ(spinInk[0][0].left, spinInk[1][0].left);
}

}  // namespace
}  // namespace w740test
