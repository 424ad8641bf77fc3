#pragma once
// The processor's six stored presets ("machine presets"): the question for
// the name one is stored under, and the output page's slot panel that loads
// or stores one of them (or all of them through a file).
#include "controls/BitButton.h"
#include "controls/ChEnEdit.h"
#include "platform/gdi/Bitmap.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/Static.h"

// The name a stored preset is to be stored under, filled with its current
// name; m_strName holds the answer after IDOK.
class CSaveDlg : public CDialog {
public:
    enum { IDD = 666 };
    static constexpr UINT kLabel = 2725;
    static constexpr UINT kNameEdit = 2726;
    static constexpr int kNameLimit = 13;

    explicit CSaveDlg(CWnd* pParent = nullptr) : CDialog(IDD, pParent) {}

    // Set by the caller: the stored preset 1..6.
    int m_nPreset = 1;
    CString m_strName;
    CString m_strLabel;
    CChEnEdit m_editName;
    CStatic m_staticLabel;

    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    void OnOK() override;
};

// The slot panel: two mode keys (load from or store to the processor), a
// key per stored preset and two file keys. It posts its choices to its
// owner: kSlotMessage (mode, slot), kLoadFileMessage, kSaveFileMessage.
class CLoadSaveDlg : public CDialog {
public:
    enum { IDD = 782 };
    static constexpr UINT kLoadMode = 2831, kStoreMode = 2832, kFirstSlot = 2833, kLastSlot = 2839;
    static constexpr UINT kLoadFile = 2840, kSaveFile = 2841;
    static constexpr int kButtonCount = 11;
    static constexpr UINT kSlotMessage = WM_USER + 300;      // 1324
    static constexpr UINT kLoadFileMessage = WM_USER + 301;  // 1325
    static constexpr UINT kSaveFileMessage = WM_USER + 302;  // 1326
    enum { kModeLoad = 1, kModeStore = 2 };

    explicit CLoadSaveDlg(CWnd* pParent = nullptr) : CDialog(IDD, pParent) {}

    // Made hidden as a child of the owner, which gets its messages.
    BOOL CreatePanel(CWnd* pOwner);
    // The language's images: the save-file key's, the load-file key's and
    // the background.
    void SetSaveFileBitmaps(UINT normal, UINT hover, UINT pressed);
    void SetLoadFileBitmaps(UINT normal, UINT hover, UINT pressed);
    void SetBackground(UINT bitmap);

    int GetMode() const { return m_nMode; }
    int GetLastSlot() const { return m_nLastSlot; }
    CBitButton& Button(UINT id) { return m_buttons[id - kLoadMode]; }

    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    void OnPaint() override;
    BOOL OnEraseBkgnd(CDC* pDC) override;
    // Enter and Escape reach no default button of a panel.
    void OnOK() override {}
    void OnCancel() override {}

protected:
    void OnButton(UINT nID);
    void SetMode(int mode);
    DECLARE_MESSAGE_MAP()

private:
    CBitButton m_buttons[kButtonCount];
    CBitmap m_bmBackground;
    UINT m_nBackground = 0;
    int m_nMode = kModeLoad;
    int m_nLastSlot = 0;
    CWnd* m_pOwner = nullptr;
};
