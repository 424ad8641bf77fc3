#pragma once
// What every output strip of the line-A editors shares, whatever else it
// carries: the speaker-role button with its menu, the on button, the copy
// and paste of a whole output (with its question and its refusal, from the
// menu or by Ctrl+C and Ctrl+V), the role label, the background images by
// state and the lock. Role choices, pastes and selections are posted to the
// page, which applies them.
#include "controls/BitButton.h"
#include "platform/gdi/Bitmap.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/Menu.h"

class IOutStripOwner;

// Posted to the page (wParam, lParam):
constexpr UINT WM_OUTSTRIP_SELECT = 0x4C8;  // output, 0: show this output
constexpr UINT WM_OUTSTRIP_ROLE = 0x4CB;    // output, role: a role chosen
constexpr UINT WM_OUTSTRIP_COPY = 0x4CC;    // to the strip itself: Ctrl+C
constexpr UINT WM_OUTSTRIP_PASTE = 0x4CD;   // source, target: a confirmed paste (to itself: Ctrl+V)

class COutStripBase : public CDialog {
public:
    enum : UINT {
        kOnId = 1001,
        kRoleId = 2636,
        kRoleCommand = 4100,  // + role code 0..24
        kCopyCommand = 200,
        kPasteCommand = 201,
    };
    static constexpr int kBackgroundSlots = 7;

    COutStripBase(UINT nIDTemplate, CWnd* pOwner);
    ~COutStripBase() override;

    // Written by the page after creating the strip, before anything else.
    void SetOwner(CWnd* pOwner, IOutStripOwner* pPage);
    void SetOutputIndex(int output) { m_nOutput = output; }
    int GetOutputIndex() const { return m_nOutput; }

    // Background slots: 0 normal, 1 and 2 hover, 3 selected (its size is
    // the strip's), 4 disabled, 5 linked, 6 linked and hovered.
    virtual void SetBackgroundBitmaps(UINT normal, UINT hover, UINT ignored, UINT selected);
    void SetLinkedBitmaps(UINT linked, UINT linkedHover);
    void SetDisabledBitmap(UINT disabled);
    int GetBackgroundHeight() const { return m_nBkHeight; }
    int GetBackgroundWidth() const { return m_nBkWidth; }

    // The role button's caption names the output's role (a damaged code
    // names none).
    void ShowRoleName();
    // Locks or unlocks the strip. An output without a role: everything and
    // the strip window take the state. With a role only the role button is
    // locked, so its levels stay editable; unlocking brings back the rest.
    virtual void EnableStrip(BOOL enable);

    // The snapshot of the role table the role menu was last built from.
    const BYTE* GetRoleSnapshot() const { return m_roleSnapshot; }

    CBitButton& GetOnButton() { return m_btnOn; }
    CBitButton& GetRoleButton() { return m_btnRole; }
    CMenu& GetCopyPasteMenu() { return m_menuCopyPaste; }

    void DoDataExchange(CDataExchange* pDX) override;
    BOOL PreTranslateMessage(MSG* pMsg) override;
    BOOL OnEraseBkgnd(CDC* pDC) override;
    void OnRButtonDown(UINT nFlags, CPoint point) override;

    virtual void OnMuteButton() = 0;
    void OnRoleButton();
    void OnRoleCommand(UINT nID);
    void OnCopyCommand();
    void OnPasteCommand();

protected:
    // The role button's images, colours and font, and the copy/paste menu.
    void SetUpRoleButtonAndMenu();
    // The role button's normal look (images 594-596, light text).
    void SetPlainRoleLook();
    // The strip's own controls besides the role and on buttons follow a
    // lock (none by default).
    virtual void EnableOwnControls(BOOL enable);
    // The strip stands for the page's selection (its output then needs no
    // select message when it is already the selected one).
    virtual BOOL CarriesSelection() const = 0;
    // Keys after the shared ones (a press focuses the strip, Ctrl+C and
    // Ctrl+V); the dialog's own pre-translation unless overridden.
    virtual BOOL TranslateStripKey(MSG* pMsg);
    // Draws background slot `slot` at 0,0 in the size of slot sizeSlot's
    // image; nothing when either has none.
    void PaintBackground(int slot, int sizeSlot);
    // Posts 0x4C8 unless the strip carries the selection of its output.
    void PostSelect();
    void Post(UINT message, WPARAM wParam, LPARAM lParam);

    LRESULT OnCopy(WPARAM wParam, LPARAM lParam);
    LRESULT OnPaste(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()

    CWnd* m_pOwner = nullptr;
    IOutStripOwner* m_pOwnerPage = nullptr;
    CBitButton m_btnRole;
    CBitButton m_btnOn;
    CBitmap m_bmBackground[kBackgroundSlots];
    int m_nBkHeight = 0;
    int m_nBkWidth = 0;
    int m_nOutput = 0;
    BYTE m_roleSnapshot[34] = {};
    CMenu m_menuCopyPaste;

private:
    void UpdateRoleMenu();
    BOOL ConfirmPaste(int source, int target);
};
