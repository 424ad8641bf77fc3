// Dialogs from templates: geometry in dialog units, the keyboard, modal
// runs with their owner, data exchange, modeless dialogs.
#include <gmock/gmock.h>

#include <QImage>
#include <optional>
#include <string>
#include <vector>

#include "platform/gdi/Bitmap.h"
#include "platform/ui/AfxMessageBox.h"
#include "platform/ui/Button.h"
#include "platform/ui/DataExchange.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/Edit.h"
#include "platform/ui/Static.h"
#include "platform/ui/WinApp.h"
#include "platform/ui/WndState.h"
#include "support/UiHarness.h"
#include "TestWnd.h"

using ::testing::ElementsAre;

namespace {

// Builds dialogs from templates made in code and checks their layout, keyboard handling, modal
// runs, data exchange and opening place. A template reaches a dialog directly through
// CreateIndirect, or is registered under an id that DoModal and Create then look up. DoModal
// returns only after the dialog has ended, so modal tests queue their input with WhenIdle
// beforehand; those steps run inside the modal loop and leave their findings in captured locals.
// The dialogs' overrides write to a shared log, which gives the order of calls.
constexpr UINT kKeyboardId = 9001;
// WS_VISIBLE is left out, so a modeless dialog made with this style stays hidden until a test
// shows it.
constexpr DWORD kPopup = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_SETFONT | DS_MODALFRAME;

// cx and cy are dialog units, not pixels. The place stays at (0, 0), which makes a modal run
// centre the dialog on its owner.
SDialogTemplate MakeTemplate(const char* face, int points, int cx, int cy, DWORD style = kPopup)
{
    SDialogTemplate t;
    t.style = style;
    t.units = CRect(0, 0, cx, cy);
    t.caption = "Test";
    t.fontFace = face;
    t.pointSize = points;
    return t;
}

// A form with two push buttons, an edit, a group of three radios and a
// multi-line edit that keeps Enter.
SDialogTemplate KeyboardTemplate()
{
    // The order of the Add calls is the order of Tab and arrow keys. WS_GROUP on 20 and again on
    // 30 closes the radio group round 20, 21 and 22, and of those only 20 is a tab stop.
    SDialogTemplate t = MakeTemplate("Arial", 9, 200, 120);
    t.Add("Edit", "", 10, 5, 5, 80, 12, WS_VISIBLE | WS_TABSTOP | WS_BORDER | WS_GROUP)
        .Add("Button", "A", 20, 5, 20, 40, 10, WS_VISIBLE | BS_AUTORADIOBUTTON | WS_TABSTOP | WS_GROUP)
        .Add("Button", "B", 21, 5, 32, 40, 10, WS_VISIBLE | BS_AUTORADIOBUTTON)
        .Add("Button", "C", 22, 5, 44, 40, 10, WS_VISIBLE | BS_AUTORADIOBUTTON)
        .Add("Edit", "", 30, 100, 5, 90, 40, WS_VISIBLE | WS_TABSTOP | WS_GROUP | ES_MULTILINE | ES_WANTRETURN)
        .Add("Button", "Hidden", 40, 100, 50, 40, 14, WS_VISIBLE | WS_TABSTOP)
        .Add("Button", "OK", IDOK, 100, 90, 40, 14, WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON)
        .Add("Button", "Cancel", IDCANCEL, 150, 90, 40, 14, WS_VISIBLE | WS_TABSTOP);
    return t;
}

// Logs each step before calling the base class, so whatever the base triggers appears after it: OK
// gives "ok", then "dx save". It expects the ids of KeyboardTemplate.
class CLogDialog : public CDialog {
public:
    explicit CLogDialog(Log* log, CWnd* parent = nullptr) : CDialog(kKeyboardId, parent), m_log(log) {}
    BOOL OnInitDialog() override
    {
        m_log->push_back("init");
        // The base call runs the loading exchange, which binds m_edit and m_ok and logs "dx load".
        CDialog::OnInitDialog();
        // The button keeps its WS_TABSTOP style, so Tab has to pass over it for being hidden.
        if (CWnd* hidden = GetDlgItem(40))
            hidden->ShowWindow(SW_HIDE);
        return TRUE;
    }
    void OnOK() override
    {
        m_log->push_back("ok");
        CDialog::OnOK();
    }
    void OnCancel() override
    {
        m_log->push_back("cancel");
        CDialog::OnCancel();
    }
    void DoDataExchange(CDataExchange* pDX) override
    {
        // Binding makes the member the object for that window: GetDlgItem(10) then returns
        // &m_edit.
        DDX_Control(pDX, 10, m_edit);
        DDX_Control(pDX, IDOK, m_ok);
        m_log->push_back(pDX->m_bSaveAndValidate ? "dx save" : "dx load");
    }
    CEdit m_edit;
    CButton m_ok;
    // Not owned; it points to the fixture's log, which outlives the dialogs declared inside a
    // test.
    Log* m_log;
};

class CUiDialogTest : public ::testing::Test {
protected:
    // A null template removes the registration, so no test starts with another's template under
    // the shared id.
    ~CUiDialogTest() override { AfxRegisterDialogTemplate(kKeyboardId, nullptr); }
    CUiHarness h;
    Log log;
};

TEST_F(CUiDialogTest, TemplateUnitsBecomePixelsByThePinnedTableWithSizesMappedOnTheirOwn)
{
    // The transfer window: Arial 10, 191 x 50 units, caption static 22,10 136 x 12.
    SDialogTemplate t104 = MakeTemplate("Arial", 10, 191, 50);
    t104.Add("Static", "caption", 1433, 22, 10, 136, 12, SS_CENTER);
    CDialog d104;
    ASSERT_TRUE(d104.CreateIndirect(&t104));
    CRect rc;
    d104.GetClientRect(&rc);
    // Arial 10 has base units of 8 by 15, with 4 horizontal and 8 vertical dialog units to each:
    // 191 * 8 / 4 = 382, and 50 * 15 / 8 = 93.75 becomes 94.
    EXPECT_EQ(rc.Size(), CSize(382, 94));
    CWnd* caption = d104.GetDlgItem(1433);
    ASSERT_NE(caption, nullptr);
    caption->GetClientRect(&rc);
    // The height is converted on its own: 12 * 15 / 8 = 22.5 becomes 23. Taking the difference of
    // the converted edges would give 41 - 19 = 22.
    EXPECT_EQ(rc.Size(), CSize(272, 23));
    CRect wr;
    caption->GetWindowRect(&wr);
    // GetWindowRect gives screen coordinates, which must be brought into the dialog's client area
    // before they can be compared with the template's place.
    d104.ScreenToClient(&wr);
    EXPECT_EQ(wr.TopLeft(), CPoint(44, 19));  // 10 * 15 / 8 = 18.75

    // The message box: Arial 9, 183 x 78 units.
    SDialogTemplate t116 = MakeTemplate("Arial", 9, 183, 78);
    CDialog d116;
    ASSERT_TRUE(d116.CreateIndirect(&t116));
    d116.GetClientRect(&rc);
    // With base units of 7 by 14, 183 * 7 / 4 = 320.25 becomes 320 and 78 * 14 / 8 = 136.5 becomes
    // 137.
    EXPECT_EQ(rc.Size(), CSize(320, 137));

    // The System face has one size: 8 x 16 whatever the points.
    SDialogTemplate sys = MakeTemplate("System", 10, 100, 50);
    EXPECT_EQ(sys.BaseUnits(), CSize(8, 16));
    CDialog dSys;
    ASSERT_TRUE(dSys.CreateIndirect(&sys));
    dSys.GetClientRect(&rc);
    // 100 * 8 / 4 = 200 and 50 * 16 / 8 = 100.
    EXPECT_EQ(rc.Size(), CSize(200, 100));

    // Every control carries the template font.
    LOGFONT lf{};
    ASSERT_NE(caption->GetFont(), nullptr);
    caption->GetFont()->GetLogFont(&lf);
    // 10 points at 96 dots per inch are 10 * 96 / 72 = 13.3 pixels. The minus sign marks a
    // character height rather than a cell height.
    EXPECT_EQ(lf.lfHeight, -13);
    EXPECT_STREQ(lf.lfFaceName, "Arial");
}

TEST_F(CUiDialogTest, TabWalksVisibleEnabledTabStopsAndWrapsBothWays)
{
    SDialogTemplate t = KeyboardTemplate();
    CLogDialog dlg(&log);
    ASSERT_TRUE(dlg.CreateIndirect(&t));
    dlg.ShowWindow(SW_SHOW);
    dlg.SetActiveWindow();
    h.RunUntilIdle();
    // Focus starts at the first tab stop.
    EXPECT_EQ(CWnd::GetFocus(), dlg.GetDlgItem(10));
    // Disabled only now, after the dialog has taken its initial focus.
    dlg.GetDlgItem(IDCANCEL)->EnableWindow(FALSE);

    std::vector<int> order;
    // Each Tab is pumped before the focus is read. Radios 21 and 22 do not show up, having no
    // WS_TABSTOP, and the multi-line edit lets Tab go although it keeps Enter.
    for (int i = 0; i < 5; ++i) {
        h.Key(&dlg, VK_TAB, '\t');
        h.RunUntilIdle();
        order.push_back(CWnd::GetFocus() ? CWnd::GetFocus()->GetDlgCtrlID() : 0);
    }
    // The hidden button and the disabled Cancel are passed over; after OK
    // it wraps to the first.
    EXPECT_THAT(order, ElementsAre(20, 30, IDOK, 10, 20));

    ::UiPostKey(dlg.m_hWnd, WM_KEYDOWN, VK_SHIFT);
    // Shift was posted as down and is released only after the second Tab, so both walk backwards:
    // from 20 to 10, then round the start to OK, as Cancel is disabled.
    h.Key(&dlg, VK_TAB, '\t');
    h.RunUntilIdle();
    EXPECT_EQ(CWnd::GetFocus()->GetDlgCtrlID(), 10);
    h.Key(&dlg, VK_TAB, '\t');
    h.RunUntilIdle();
    EXPECT_EQ(CWnd::GetFocus()->GetDlgCtrlID(), IDOK);
    ::UiPostKey(dlg.m_hWnd, WM_KEYUP, VK_SHIFT);
    h.RunUntilIdle();
    // No Tab reached a control as a character.
    auto* edit = static_cast<CEdit*>(dlg.GetDlgItem(10));
    CString text;
    edit->GetWindowText(text);
    EXPECT_EQ(text, "");
}

TEST_F(CUiDialogTest, ArrowsMoveInsideAGroupAndCheckAutomaticRadios)
{
    SDialogTemplate t = KeyboardTemplate();
    CLogDialog dlg(&log);
    ASSERT_TRUE(dlg.CreateIndirect(&t));
    dlg.ShowWindow(SW_SHOW);
    dlg.GetDlgItem(20)->SetFocus();
    // With B disabled, Down from A has to skip a member of the group instead of stopping there.
    dlg.GetDlgItem(21)->EnableWindow(FALSE);
    h.Key(&dlg, VK_DOWN);
    h.RunUntilIdle();
    // B is disabled: C, then wrapping to A inside the group.
    EXPECT_EQ(CWnd::GetFocus()->GetDlgCtrlID(), 22);
    EXPECT_EQ(static_cast<CButton*>(dlg.GetDlgItem(22))->GetCheck(), BST_CHECKED);
    // C is the last of its group, since control 30 starts the next, so Down goes round to A.
    // Checking A clears C.
    h.Key(&dlg, VK_DOWN);
    h.RunUntilIdle();
    EXPECT_EQ(CWnd::GetFocus()->GetDlgCtrlID(), 20);
    EXPECT_EQ(static_cast<CButton*>(dlg.GetDlgItem(22))->GetCheck(), BST_UNCHECKED);
    // Up from the first member wraps the other way, to C and again past the disabled B.
    h.Key(&dlg, VK_UP);
    h.RunUntilIdle();
    EXPECT_EQ(CWnd::GetFocus()->GetDlgCtrlID(), 22);
}

TEST_F(CUiDialogTest, EnterPressesTheDefaultButtonEscapeCancelsAndAMultiLineEditKeepsEnter)
{
    SDialogTemplate t = KeyboardTemplate();
    CLogDialog dlg(&log);
    ASSERT_TRUE(dlg.CreateIndirect(&t));
    dlg.ShowWindow(SW_SHOW);
    h.RunUntilIdle();
    // GetDefID packs the id into the low word; the high word is a flag.
    EXPECT_EQ(LOWORD(dlg.GetDefID()), IDOK);

    // In the multi-line edit Enter is a line break.
    dlg.GetDlgItem(30)->SetFocus();
    h.Type(&dlg, "ab");
    h.Key(&dlg, VK_RETURN, '\r');
    h.Type(&dlg, "c");
    h.RunUntilIdle();
    CString text;
    dlg.GetDlgItem(30)->GetWindowText(text);
    // One Enter is stored as a carriage return and a line feed, and the default button was not
    // pressed.
    EXPECT_EQ(text, "ab\r\nc");

    // Drops the "init" and "dx load" entries that creation left.
    log.clear();
    // This edit has a single line and no use for Enter, so the key goes to the default button.
    dlg.GetDlgItem(10)->SetFocus();
    h.Key(&dlg, VK_RETURN, '\r');
    h.RunUntilIdle();
    h.Key(&dlg, VK_ESCAPE, 0x1B);
    h.RunUntilIdle();
    // A focused push button takes Enter itself.
    dlg.GetDlgItem(IDCANCEL)->SetFocus();
    h.Key(&dlg, VK_RETURN, '\r');
    h.RunUntilIdle();
    // The first Enter gives "ok" and its save, Escape the first "cancel", and Enter on the focused
    // Cancel button the second. Had the default button taken that last key, "ok" would stand
    // there.
    EXPECT_THAT(log, ElementsAre("ok", "dx save", "cancel", "cancel"));
    // Modeless: ending hides the dialog.
    EXPECT_FALSE(dlg.IsWindowVisible());
}

TEST_F(CUiDialogTest, ASwallowingPreTranslateOfAControlWinsOverTheDialogKeys)
{
    SDialogTemplate t = KeyboardTemplate();
    CLogDialog dlg(&log);
    ASSERT_TRUE(dlg.CreateIndirect(&t));
    CTestWnd eater("eater", &log);
    eater.m_logPaint = false;
    // Returning true marks the key as handled, which ends its processing.
    eater.m_preTranslate = [](MSG* m) { return m->message == WM_KEYDOWN && m->wParam == VK_ESCAPE; };
    // The eater takes over the edit with id 10, so keys aimed at that edit pass through its
    // PreTranslateMessage hook first.
    ASSERT_TRUE(eater.SubclassDlgItem(10, &dlg));
    dlg.ShowWindow(SW_SHOW);
    eater.SetFocus();
    log.clear();
    h.Key(&dlg, VK_ESCAPE, 0x1B);
    h.RunUntilIdle();
    // 27 is VK_ESCAPE. The missing "cancel" shows that the dialog's own key handling did not get
    // the key.
    EXPECT_THAT(log, ElementsAre("eater:pre-key 27"));
    EXPECT_TRUE(dlg.IsWindowVisible());
}

TEST_F(CUiDialogTest, DoModalDisablesTheOwnerRunsNestedAndComesBackWithTheResult)
{
    CTestWnd main("main", &log);
    ASSERT_TRUE(main.CreateTop(CRect(0, 0, 400, 300), WS_CAPTION));
    CWinApp app("Test");
    app.m_pMainWnd = &main;
    CTestWnd other("other", &log);
    ASSERT_TRUE(other.CreateTop(CRect(0, 0, 50, 50)));
    // Disabled before the run, so a modal end that enabled windows wholesale would be noticed.
    other.EnableWindow(FALSE);

    SDialogTemplate t = KeyboardTemplate();
    CLogDialog outer(&log);  // no parent: the main window owns it
    AfxRegisterDialogTemplate(kKeyboardId, &t);
    INT_PTR innerResult = 0;
    bool mainDisabledInside = false;
    bool outerDisabledInside = false;
    // Queued before outer.DoModal() and run inside its loop, where the owner's state can be seen
    // while it is disabled.
    h.WhenIdle([&] {
        mainDisabledInside = !main.IsWindowEnabled();
        // A second dialog from inside the first: owned by the first.
        CLogDialog inner(&log, &outer);
        // The inner run needs its closing step queued first as well, for inner.DoModal() blocks
        // this outer step until the inner dialog ends.
        h.WhenIdle([&] {
            outerDisabledInside = !outer.IsWindowEnabled();
            h.Key(&inner, VK_ESCAPE, 0x1B);
        });
        innerResult = inner.DoModal();
        // The inner dialog gave the outer one back.
        EXPECT_TRUE(outer.IsWindowEnabled());
        h.WhenIdle([&] { UiPostHostClose(outer.m_hWnd); });  // a close request is Cancel
    });
    const INT_PTR result = outer.DoModal();
    EXPECT_FALSE(h.Stalled());
    EXPECT_EQ(result, IDCANCEL);
    EXPECT_EQ(innerResult, IDCANCEL);
    EXPECT_TRUE(mainDisabledInside);
    EXPECT_TRUE(outerDisabledInside);
    EXPECT_TRUE(main.IsWindowEnabled());
    EXPECT_FALSE(other.IsWindowEnabled());  // never touched
    // DoModal destroys the window before it returns; the C++ object lives on without a handle.
    EXPECT_EQ(outer.m_hWnd, nullptr);
    app.m_pMainWnd = nullptr;
}

TEST_F(CUiDialogTest, ModalTimersOfTheMainWindowKeepRunningAndAnEarlyEndSkipsTheLoop)
{
    CTestWnd main("main", &log);
    ASSERT_TRUE(main.CreateTop(CRect(0, 0, 400, 300)));
    main.SetTimer(5, 100);
    SDialogTemplate t = KeyboardTemplate();
    CLogDialog dlg(&log, &main);
    AfxRegisterDialogTemplate(kKeyboardId, &t);
    // The steps run in the order they were queued, so the clock moves twice before Enter ends the
    // dialog.
    h.WhenIdleAdvance(150);
    h.WhenIdleAdvance(150);
    h.WhenIdle([&] { h.Key(&dlg, VK_RETURN, '\r'); });
    EXPECT_EQ(dlg.DoModal(), IDOK);
    // Each jump of 150 ms passes the 100 ms period and brings one tick, so two jumps make two.
    EXPECT_EQ(main.m_timers.size(), 2u);

    // Ends itself before the modal loop begins. No idle step is queued for it, so a loop that
    // started anyway would have nothing to end it.
    class CEndsAtOnce : public CDialog {
    public:
        CEndsAtOnce() : CDialog(kKeyboardId) {}
        BOOL OnInitDialog() override
        {
            EndDialog(42);
            return TRUE;
        }
    } quick;
    EXPECT_EQ(quick.DoModal(), 42);
    EXPECT_FALSE(h.Stalled());
}

TEST_F(CUiDialogTest, HiddenModelessDialogLeavesTheFocusAloneUntilShown)
{
    CTestWnd main("main", &log);
    ASSERT_TRUE(main.CreateTop(CRect(0, 0, 400, 300)));
    CEdit edit;
    ASSERT_TRUE(edit.Create(WS_CHILD | WS_VISIBLE, CRect(0, 0, 100, 20), &main, 5));
    edit.SetFocus();
    SDialogTemplate t = KeyboardTemplate();
    CLogDialog dlg(&log, &main);
    // Created without WS_VISIBLE, the dialog must not take the focus from the edit in the main
    // window.
    ASSERT_TRUE(dlg.CreateIndirect(&t, &main));
    EXPECT_EQ(CWnd::GetFocus(), &edit);
    EXPECT_EQ(dlg.m_edit.GetDlgCtrlID(), 10);  // bound by the data exchange
    dlg.ShowWindow(SW_SHOW);
    dlg.SetActiveWindow();
    h.RunUntilIdle();
    // Showing and activating it moves the focus to its first tab stop, which is the bound member
    // itself.
    EXPECT_EQ(CWnd::GetFocus(), &dlg.m_edit);
}

// A dialog exchanging one number with an edit, tested 1..65535.
class CPortDialog : public CDialog {
public:
    CPortDialog() : CDialog(kKeyboardId) {}
    void DoDataExchange(CDataExchange* pDX) override
    {
        // The range test must directly follow the exchange of its own field, because a failure
        // sends the focus back to the control exchanged last.
        DDX_Text(pDX, 10, m_port);
        DDV_MinMaxInt(pDX, m_port, 1, 65535);
    }
    int m_port = 8899;
};

TEST_F(CUiDialogTest, TextExchangeOfAnIntegerWithItsRangeTestAndTheLibraryMessages)
{
    std::vector<CString> boxes;
    // Collects the message texts and answers OK in place of a real box. The old handler is kept so
    // that it can be put back.
    const MessageBoxHandler previous = AfxSetMessageBoxHandler([&](const CString& text, UINT, UINT) {
        boxes.push_back(text);
        return IDOK;
    });
    SDialogTemplate t = KeyboardTemplate();
    CPortDialog dlg;
    ASSERT_TRUE(dlg.CreateIndirect(&t, nullptr));
    CString s;
    dlg.GetDlgItem(10)->GetWindowText(s);
    EXPECT_EQ(s, "8899");  // loaded at creation
    // A number that parses is stored before its range is tested, so 65536 and 0 end up in m_port
    // although UpdateData fails. Text that does not parse, or is too big for an int, leaves the
    // 8899 in place. Blanks around a number are accepted.
    struct {
        const char* text;
        BOOL ok;
        int port;
        const char* box;
    } const cases[] = {
        {" 502 ", TRUE, 502, nullptr},
        {"65535", TRUE, 65535, nullptr},
        {"65536", FALSE, 65536, "Please enter an integer between 1 and 65535."},
        {"0", FALSE, 0, "Please enter an integer between 1 and 65535."},
        {"", FALSE, 8899, "Please enter an integer."},
        {"12a", FALSE, 8899, "Please enter an integer."},
        {"99999999999", FALSE, 8899, "Please enter an integer."},
    };
    for (const auto& c : cases) {
        boxes.clear();
        // Reset for each row, so that an untouched member can be recognised by its 8899.
        dlg.m_port = 8899;
        // The focus is moved away first; otherwise its return to the field after an error could
        // not be seen.
        dlg.GetDlgItem(30)->SetFocus();
        dlg.GetDlgItem(10)->SetWindowText(c.text);
        EXPECT_EQ(dlg.UpdateData(TRUE), c.ok) << c.text;
        EXPECT_EQ(dlg.m_port, c.port) << c.text;
        if (c.box) {
            EXPECT_THAT(boxes, ElementsAre(CString(c.box))) << c.text;
            EXPECT_EQ(CWnd::GetFocus(), dlg.GetDlgItem(10)) << c.text;  // back to the field to mend
        } else {
            EXPECT_TRUE(boxes.empty()) << c.text;
        }
    }
    dlg.m_port = 7;
    // FALSE runs the exchange the other way, from the member into the edit.
    EXPECT_TRUE(dlg.UpdateData(FALSE));
    dlg.GetDlgItem(10)->GetWindowText(s);
    EXPECT_EQ(s, "7");
    // The handler refers to the local list of boxes, so it must be gone before the test returns.
    AfxSetMessageBoxHandler(previous);
}

}  // namespace

TEST_F(CUiDialogTest, CaptionCloseBoxClosesOnAReleaseOverItOnly)
{
    SDialogTemplate t = KeyboardTemplate();
    AfxRegisterDialogTemplate(kKeyboardId, &t);
    CLogDialog dlg(&log);
    // These are filled in by the idle steps and compared after DoModal, when there is no window
    // left to ask.
    CRect box;
    CPoint centre;
    bool openAfterStrayRelease = false;
    COLORREF cross = 0, face = 0;
    h.WhenIdle([&] {
        box = CaptionHitBox(&dlg, HTCLOSE);
        centre = box.CenterPoint();  // client coordinates, above the client
        // Drawn: a face with a dark cross through its middle.
        cross = CUiHarness::Pixel(&dlg, centre.x, centre.y);
        // Two pixels in from the corner, clear of the cross in the middle.
        face = CUiHarness::Pixel(&dlg, box.left + 2, box.top + 2);
        // Pressed on the box, released beside it: nothing.
        h.MouseMove(&dlg, centre);
        h.MouseDown(&dlg, centre);
        h.MouseUp(&dlg, CPoint(centre.x - 60, centre.y));
    });
    // A step of its own, so the stray release has been processed before the dialog is looked at
    // and the real click is sent.
    h.WhenIdle([&] {
        openAfterStrayRelease = dlg.GetSafeHwnd() && dlg.IsWindowVisible();
        h.MouseMove(&dlg, centre);
        h.MouseDown(&dlg, centre);
        h.MouseUp(&dlg, centre);
    });
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    EXPECT_FALSE(h.Stalled());
    EXPECT_TRUE(openAfterStrayRelease);
    EXPECT_GE(box.Width(), 10);
    EXPECT_GE(box.Height(), 10);
    EXPECT_EQ(cross, GetSysColor(COLOR_BTNTEXT));
    EXPECT_EQ(face, GetSysColor(COLOR_BTNFACE));
    // A single "cancel" shows that one release closed the dialog, and the absence of "dx save"
    // that closing does not store the fields.
    EXPECT_THAT(log, ElementsAre("init", "dx load", "cancel"));

    // No system menu, no box.
    SDialogTemplate plain = MakeTemplate("Arial", 9, 100, 50, kPopup & ~WS_SYSMENU);
    CDialog d;
    ASSERT_TRUE(d.CreateIndirect(&plain));
    EXPECT_TRUE(CaptionHitBox(&d, HTCLOSE).IsRectEmpty());
    d.DestroyWindow();
}

// Bitmap resource 7001 is 12 x 8 pixels of red; no other id loads.
bool NamedPictureLoader(UINT id, CBitmap::SPicture& out)
{
    // On refusal the output is left untouched, and the false return tells the caller that there is
    // no picture.
    if (id != 7001)
        return false;
    out.width = 12;
    out.height = 8;
    // The image is made when this function is called, and its size must agree with the width and
    // height given above.
    out.pixels = [] {
        QImage red(12, 8, QImage::Format_RGB32);
        red.fill(QColor(255, 0, 0));
        return red;
    };
    return true;
}

// Binds control 52 alone, so 51 keeps the object the dialog made for it and both kinds can be
// compared.
class CNamedPictureDialog : public CDialog {
public:
    void DoDataExchange(CDataExchange* pDX) override { DDX_Control(pDX, 52, m_taken); }
    CStatic m_taken;
};

TEST_F(CUiDialogTest, BitmapStaticsTakeThePictureTheirTemplateTextNames)
{
    // Set before the dialog is created, so the loader is in place when the statics look up the
    // pictures their texts name.
    CBitmap::SetResourceLoader(&NamedPictureLoader);
    SDialogTemplate t = MakeTemplate("Arial", 9, 120, 60, kPopup | WS_VISIBLE);
    // Four cases: a plain picture static, one taken over by a member, an id the loader refuses,
    // and a text static whose text merely looks like a picture name.
    t.Add("Static", "#7001", 51, 5, 5, 30, 20, WS_VISIBLE | SS_BITMAP)
        .Add("Static", "#7001", 52, 45, 5, 30, 20, WS_VISIBLE | SS_BITMAP)
        .Add("Static", "#7002", 53, 5, 30, 30, 20, WS_VISIBLE | SS_BITMAP)
        .Add("Static", "#7001", 54, 45, 30, 30, 20, WS_VISIBLE | SS_LEFT);
    CNamedPictureDialog dlg;
    ASSERT_TRUE(dlg.CreateIndirect(&t));
    h.RunUntilIdle();
    CUiHarness::SavePng(&dlg, SCREENSHOT_DIR "/static_named_picture.png");
    const auto* plain = dynamic_cast<CStatic*>(dlg.GetDlgItem(51));
    ASSERT_NE(plain, nullptr);
    CRect rc;
    // Drawn with its picture at the top left of its template place; so is
    // the one a member took over.
    for (CWnd* w : {dlg.GetDlgItem(51), static_cast<CWnd*>(&dlg.m_taken)}) {
        w->GetClientRect(&rc);
        // The static keeps its template size and does not shrink to the picture: 30 * 7 / 4 = 52.5
        // becomes 53, and 20 * 14 / 8 = 35.
        EXPECT_EQ(rc.Size(), CSize(53, 35));
        EXPECT_EQ(CUiHarness::Pixel(w, 0, 0), RGB(255, 0, 0));
        // (11, 7) is the last pixel of the 12 by 8 picture and (12, 8) the first diagonally
        // outside it, so the picture is not stretched.
        EXPECT_EQ(CUiHarness::Pixel(w, 11, 7), RGB(255, 0, 0));
        EXPECT_NE(CUiHarness::Pixel(w, 12, 8), RGB(255, 0, 0));
    }
    EXPECT_NE(plain->GetBitmap(), nullptr);
    EXPECT_NE(dlg.m_taken.GetBitmap(), nullptr);
    // An id without a picture, and a text static, draw no picture.
    for (UINT id : {53u, 54u}) {
        auto* w = dynamic_cast<CStatic*>(dlg.GetDlgItem(static_cast<int>(id)));
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(w->GetBitmap(), nullptr) << id;
        // (2, 2) would be red if a picture had been drawn at the top left.
        EXPECT_NE(CUiHarness::Pixel(w, 2, 2), RGB(255, 0, 0)) << id;
    }
    dlg.DestroyWindow();
    // The loader is shared by all bitmaps, so it is removed for the tests that follow.
    CBitmap::SetResourceLoader(nullptr);
}

namespace {

// The fixture's destructor clears kKeyboardId only, so the test using this id unregisters it at
// its own end.
constexpr UINT kPlacedId = 9002;

// A dialog that may place itself while it is initialised.
class CPlacedDialog : public CDialog {
public:
    CPlacedDialog(CWnd* owner, std::optional<CPoint> placeAt) : CDialog(kPlacedId, owner), m_placeAt(placeAt) {}
    BOOL OnInitDialog() override
    {
        CDialog::OnInitDialog();
        // Runs after the base initialisation and moves the window without resizing it; SWP_NOSIZE
        // makes the two zeros count for nothing. The coordinates are screen coordinates, as the
        // dialog is a popup.
        if (m_placeAt)
            SetWindowPos(nullptr, m_placeAt->x, m_placeAt->y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        return TRUE;
    }

private:
    std::optional<CPoint> m_placeAt;
};

}  // namespace

// Where a dialog opens: the template's place counts from the owner's client
// area, from the screen with DS_ABSALIGN; DS_CENTER centres it on its owner,
// and so does a modal run of a template that leaves its place at (0, 0),
// unless the dialog placed itself while it was initialised.
TEST_F(CUiDialogTest, ADialogOpensWhereItsTemplateAndItsOwnerPutIt)
{
    CWnd owner;
    ASSERT_TRUE(owner.CreateEx(0, nullptr, "owner", WS_POPUP | WS_CAPTION | WS_VISIBLE, CRect(200, 150, 700, 550),
                               nullptr, 0));
    h.RunUntilIdle();
    CRect ownerRect;
    owner.GetWindowRect(&ownerRect);
    CPoint ownerClient(0, 0);
    owner.ClientToScreen(&ownerClient);
    // If the two corners were the same, a place counted from the window could not be told from one
    // counted from its client area.
    ASSERT_NE(ownerClient, ownerRect.TopLeft());  // below the caption

    enum class EWhere { ownerClient, screen, centred, itsOwn };
    // The first eight rows are modeless and modal pairs, and only the pair at (0, 0) differs:
    // modeless it opens at the owner's client corner, modal it is centred.
    struct {
        const char* name;
        DWORD style;
        CPoint units;
        bool modal;
        bool placesItself;
        EWhere where;
    } const cases[] = {
        {"placed, modeless", 0, {10, 20}, false, false, EWhere::ownerClient},
        {"placed, modal", 0, {10, 20}, true, false, EWhere::ownerClient},
        {"placed absolutely, modeless", DS_ABSALIGN, {10, 20}, false, false, EWhere::screen},
        {"placed absolutely, modal", DS_ABSALIGN, {10, 20}, true, false, EWhere::screen},
        {"centred, modeless", DS_CENTER, {10, 20}, false, false, EWhere::centred},
        {"centred, modal", DS_CENTER, {10, 20}, true, false, EWhere::centred},
        {"at the origin, modeless", 0, {0, 0}, false, false, EWhere::ownerClient},
        {"at the origin, modal", 0, {0, 0}, true, false, EWhere::centred},
        {"at the origin absolutely, modal", DS_ABSALIGN, {0, 0}, true, false, EWhere::screen},
        {"at the origin, modal, placing itself", 0, {0, 0}, true, true, EWhere::itsOwn},
    };
    const CPoint ownPlace(40, 30);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SDialogTemplate t = MakeTemplate("Arial", 9, 100, 50, kPopup | c.style);
        // Moves the place and keeps the size of 100 by 50 units.
        t.units.OffsetRect(c.units.x, c.units.y);
        t.Add("Button", "OK", IDOK, 25, 30, 50, 14, WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON);
        // Registered afresh for each row, replacing the template of the row before.
        AfxRegisterDialogTemplate(kPlacedId, &t);
        CPlacedDialog dlg(&owner, c.placesItself ? std::optional<CPoint>(ownPlace) : std::nullopt);
        CRect placed;
        if (c.modal) {
            // The place has to be read inside the run, before EndDialog, since the window no
            // longer exists once DoModal returns.
            h.WhenIdle([&] {
                dlg.GetWindowRect(&placed);
                dlg.EndDialog(IDOK);
            });
            EXPECT_EQ(dlg.DoModal(), IDOK);
            EXPECT_FALSE(h.Stalled());
            // Idle steps hold references to this row's dlg and placed, so any left over must go
            // before those two do.
            h.DropIdleSteps();
        } else {
            ASSERT_TRUE(dlg.Create(kPlacedId, &owner));
            dlg.GetWindowRect(&placed);
            dlg.DestroyWindow();
        }
        const CRect units = t.ToPixels(t.units);
        CPoint expected;
        switch (c.where) {
        case EWhere::ownerClient:
            expected = ownerClient + units.TopLeft();
            break;
        case EWhere::screen:
            expected = units.TopLeft();
            break;
        case EWhere::centred:
            // Centring uses the owner's whole window, caption included, and the dialog's real
            // outer size.
            expected = CPoint(ownerRect.left + (ownerRect.Width() - placed.Width()) / 2,
                              ownerRect.top + (ownerRect.Height() - placed.Height()) / 2);
            break;
        case EWhere::itsOwn:
            expected = ownPlace;
            break;
        }
        EXPECT_EQ(placed.TopLeft(), expected);
    }
    AfxRegisterDialogTemplate(kPlacedId, nullptr);
    owner.DestroyWindow();
}

namespace {

// Binds its controls out of template order, the way a page's data
// exchange lists them.
class CBindingDialog : public CDialog {
public:
    void DoDataExchange(CDataExchange* pDX) override
    {
        // Control 63 is bound first although it comes last in the template; binding that moved a
        // window within the child list would show up in the names.
        DDX_Control(pDX, 63, m_third);
        DDX_Control(pDX, 61, m_first);
        DDX_Control(pDX, 62, m_second);
    }
    CStatic m_first, m_second, m_third;
};

}  // namespace

TEST_F(CUiDialogTest, BindingControlsKeepsTheirPlacesAndADuplicateIdBindsTheFirst)
{
    SDialogTemplate t = MakeTemplate("Arial", 9, 120, 80, kPopup);
    // Id 60 is used twice, with another control between the two, so the texts tell which of them a
    // lookup found.
    t.Add("Static", "one", 61, 5, 5, 40, 10, WS_VISIBLE)
        .Add("Static", "twin a", 60, 5, 20, 40, 10, WS_VISIBLE)
        .Add("Static", "two", 62, 5, 35, 40, 10, WS_VISIBLE)
        .Add("Static", "twin b", 60, 60, 20, 40, 10, WS_VISIBLE)
        .Add("Static", "three", 63, 5, 50, 40, 10, WS_VISIBLE);
    CBindingDialog dlg;
    ASSERT_TRUE(dlg.CreateIndirect(&t));
    // Reads the child list in order by window text, which stays with the window whichever object
    // is bound to it.
    const auto names = [&dlg] {
        std::vector<std::string> out;
        for (CWnd* c : dlg.State().children) {
            CString s;
            c->GetWindowText(s);
            out.emplace_back(s.GetString());
        }
        return out;
    };
    EXPECT_THAT(names(), ElementsAre("one", "twin a", "two", "twin b", "three"));
    EXPECT_EQ(dlg.GetDlgItem(61), &dlg.m_first);
    EXPECT_EQ(dlg.GetDlgItem(62), &dlg.m_second);
    EXPECT_EQ(dlg.GetDlgItem(63), &dlg.m_third);
    EXPECT_EQ(CWnd::FromHandlePermanent(dlg.m_third.m_hWnd), &dlg.m_third);

    CStatic twin;
    ASSERT_TRUE(twin.SubclassDlgItem(60, &dlg));
    CString text;
    twin.GetWindowText(text);
    EXPECT_STREQ(text.GetString(), "twin a") << "the first of two windows with one id";
    // The bound object takes the slot of the one it replaces, index 1, instead of going to the end
    // of the list.
    EXPECT_EQ(dlg.State().children[1], &twin);
    EXPECT_EQ(dlg.GetDlgItem(60), &twin);
    CStatic none;
    // No control has id 64, so the call fails, and the list checked next is unchanged.
    EXPECT_FALSE(none.SubclassDlgItem(64, &dlg));
    EXPECT_THAT(names(), ElementsAre("one", "twin a", "two", "twin b", "three"));

    // A window given back goes on with a plain object in the same place.
    const HWND h = twin.UnsubclassWindow();
    // The window outlives its release from twin, so its handle must now lead to another permanent
    // object, found in slot 1 again.
    CWnd* plain = CWnd::FromHandlePermanent(h);
    ASSERT_NE(plain, nullptr);
    EXPECT_NE(plain, &twin);
    EXPECT_EQ(dlg.State().children[1], plain);
    dlg.DestroyWindow();
}
