#pragma once
// The help dialog: the software's and the device's versions, the language
// switch and the way to the firmware update. It ends with IDOK when the
// firmware key was pressed, else IDCANCEL. The version texts are built once
// as it opens; a version arriving meanwhile shows the next time.
#include "controls/TransparentStatic.h"
#include "frame/UiLanguageTarget.h"
#include "platform/gdi/Bitmap.h"
#include "platform/ui/Button.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/Static.h"

class CVersionDlg : public CDialog {
public:
    static constexpr UINT IDD = 269;
    static constexpr UINT kLanguageButton = 2858;
    static constexpr UINT kQuitButton = 8802;
    static constexpr UINT kFirmwareButton = 1874;
    // The software identity of this program.
    static constexpr const char* kSoftwareVersion = "PPKA-DV1.00";

    // target: told after a language switch (may be null).
    explicit CVersionDlg(IUiLanguageTarget* target, CWnd* pParent = nullptr)
        : CDialog(IDD, pParent), m_pLanguageTarget(target)
    {
    }

    CButton m_btnLanguage;               // 2858
    CStatic m_picture;                   // 2065
    CTransparentStatic m_staticLine1, m_staticLine2;  // 1895, 1894
    CButton m_btnQuit;                   // 8802
    CTransparentStatic m_staticSoftware;  // 1875
    CTransparentStatic m_staticDevice;    // 1877
    CTransparentStatic m_staticSpare;     // 1876
    CButton m_btnFirmware;               // 1874
    CString m_strDeviceCn, m_strDeviceEn, m_strSoftwareCn, m_strSoftwareEn;

    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    HBRUSH OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor) override;
    void OnLanguageButton();
    void OnQuitButton();
    void OnFirmwareButton();

protected:
    DECLARE_MESSAGE_MAP()

    // The picture bitmap into the picture static.
    void ShowPicture();
    // Binds the picture, the text lines and the quit and firmware keys every
    // editor's About box has.
    void BindSharedControls(CDataExchange* pDX);
    // Title, keys and lines in the current language; chineseTitle is the
    // Chinese title to use. A box without software texts leaves that line's
    // template text.
    void ShowTexts(const char* chineseTitle);

    UINT m_nPictureId = 275;

private:
    IUiLanguageTarget* m_pLanguageTarget;
    CBitmap m_bmpPicture;
};
