#pragma once
// The window layer's standard message box, as a desktop shows it: a modal
// dialog owned by the active window, captioned with the application's
// name, the icon that MB_ICON* names, the prompt wrapped to a readable
// width and the buttons of the box's type (MB_DEFBUTTON* says which one is
// the default). Enter presses the default button (or the focused one),
// Escape and the close box press Cancel, or close a box with one button;
// a box with neither (Yes/No, Abort/Retry/Ignore) stays until a button is
// pressed. The button texts are the system's language (Chinese under a
// Chinese locale, English otherwise). The answer is the pressed button's
// code (IDOK, IDCANCEL, IDYES, IDNO, IDRETRY, IDABORT, IDIGNORE).
#include <memory>
#include <vector>

#include "platform/ui/AfxMessageBox.h"
#include "platform/ui/Button.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/Static.h"

constexpr UINT MB_DEFBUTTON1 = 0x00000000;
constexpr UINT MB_DEFBUTTON2 = 0x00000100;
constexpr UINT MB_DEFBUTTON3 = 0x00000200;
constexpr UINT MB_DEFMASK = 0x00000F00;

class CStdMessageBox : public CDialog {
public:
    // The icon's control id; the text's. Buttons have their answer as id.
    static constexpr UINT kIconId = 0xFFF0;
    static constexpr UINT kTextId = 0xFFF1;

    CStdMessageBox(LPCTSTR lpszText, UINT nType, CWnd* pOwner = nullptr);
    ~CStdMessageBox() override;

    // Shows the box modally: the owner (the active window's top level when
    // none is given) and the program's other shown top-level windows are
    // disabled while it is up and come back enabled after. The answer; 0
    // when the box could not be made.
    int Show();

    // The boxes up now, innermost last.
    static int OpenCount();
    static CStdMessageBox* OpenBox(int index);

    // The button answers of a type, left to right.
    static std::vector<int> ButtonsOf(UINT nType);
    // A button's text in the system's language.
    static CString ButtonText(int answer, bool chinese);
    // TRUE when the system's language (the locale's) is Chinese.
    static bool SystemIsChinese();

    // Presses the default button, as Enter does.
    void PressDefault();
    CButton* Button(int answer);
    const std::vector<int>& Buttons() const { return m_answers; }
    int DefaultAnswer() const;
    CString Text() const { return m_text; }
    UINT Type() const { return m_type; }

    BOOL OnInitDialog() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    void OnOK() override;
    void OnCancel() override;
    void OnDestroy() override;

private:
    class CIconView;

    void LayOut();
    SDialogTemplate m_template;
    CString m_text;
    UINT m_type = 0;
    CWnd* m_pOwner = nullptr;
    std::vector<int> m_answers;
    std::vector<std::unique_ptr<CButton>> m_buttons;
    CStatic m_textCtl;
    std::unique_ptr<CIconView> m_icon;
};

// The standard box from anywhere in the program: AfxMessageBox's handler
// and the application's DoMessageBox end here when the program has no box
// of its own. Off the user-interface thread (or where no window was ever
// made) no box can be shown: the text goes to the trace and the answer is
// IDOK.
int AfxShowStandardMessageBox(LPCTSTR lpszText, UINT nType);
