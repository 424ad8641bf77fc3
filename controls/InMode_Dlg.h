#pragma once
// The input channel bar: a strip of connector pictures, one per music
// input, over a panel picture, inside the music input page. A click chooses
// that channel: the bar latches the picture at once and posts 1425 (0,
// channel) to its page, which does the rest. Which pictures show follows
// the AUX mode (g_inputMode); the page hides the digital and Bluetooth
// pictures by its channel options.
#include <memory>

#include "controls/BtnPng.h"
#include "platform/gdi/Bitmap.h"
#include "platform/gdi/DC.h"
#include "platform/gdi/PngImage.h"
#include "platform/ui/Dialog.h"

constexpr UINT WM_INPUT_CHANNEL_CHOSEN = 1425;

class CInMode_Dlg : public CDialog {
public:
    enum { IDD = 653 };
    enum : UINT { kPanelImage = 654 };

    explicit CInMode_Dlg(CWnd* pParent = nullptr);
    ~CInMode_Dlg() override;

    // Where 1425 goes; none (nothing posted) until the page sets itself.
    CWnd* m_pPage = nullptr;

    // From the page's paint: keeps the pixels under the bar of the page's
    // background picture, which pPicture holds at the page's client origin.
    // Taken from the picture, not from the page's paint: a paint that
    // reached only part of the bar, or none of it, would hand over the
    // bar's own pixels, and the panel would be blended over itself.
    void CaptureBackground(CDC* pPicture);
    // Shows the pictures of the current AUX mode and hides the others'.
    void LayoutForMode();
    // Latches the picture of the shown channel (none for channel 6).
    void SelectCurrent();
    void UnselectCurrent();
    void ClearSelection();
    // After a language change: the buttons paint their other set.
    void RedrawButtons();
    void ShowChannel0Button(int nCmdShow);
    void ShowChannel2Button(int nCmdShow);

    // The picture button of channel c in AUX mode m; null when the mode has
    // no such channel.
    CBtnPng* ButtonFor(int channel, int mode);
    CBtnPng* ButtonById(UINT id);
    CSize GetImageSize() const { return CSize(m_nImageWidth, m_nImageHeight); }

    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    void OnPaint() override;
    BOOL OnEraseBkgnd(CDC* pDC) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    BOOL PreTranslateMessage(MSG* pMsg) override;

private:
    void LoadButtonImages();
    void OnChannelButton(int channel, CBtnPng& button);

    static constexpr int kButtons = 11;
    CBtnPng m_buttons[kButtons];  // in the order of the picture table
    CBitmap m_bgBitmap;           // declared first: the context goes before it
    CDC m_bgCopy;
    CPngResourceBitmap m_panel;
    int m_nImageHeight = 0;
    int m_nImageWidth = 0;
};
