#pragma once
// A small child dialog: a horizontal bitmap slider between a minus and a
// plus button on a bitmap background. Every change of the slider reaches
// the parent as one message 2026 (the dialog's index, the slider's
// position); the owner tells its dialogs apart by the index it sets.
#include "controls/BitButton.h"
#include "controls/BitmapSlider.h"
#include "platform/gdi/Bitmap.h"
#include "platform/ui/Dialog.h"

constexpr UINT WM_SLIDERDLG_CHANGED = 2026;

class CSliderDlg : public CDialog {
public:
    enum { IDD = 759 };
    enum : UINT { kPlusId = 2843, kMinusId = 2844, kSliderId = 2845 };
    static constexpr int kMaximum = 259;

    explicit CSliderDlg(CWnd* pParent = nullptr);
    ~CSliderDlg() override;

    // The dialog keeps the value as given; the slider shows it within its range.
    void SetPos(int value);
    int GetPos() const { return m_nPos; }
    CBitmapSlider& GetSlider() { return m_slider; }
    CBitButton& GetMinusButton() { return m_btnMinus; }
    CBitButton& GetPlusButton() { return m_btnPlus; }

    int m_nIndex = 0;

    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    void OnPaint() override;

protected:
    LRESULT OnSliderMoving(WPARAM wParam, LPARAM lParam);
    LRESULT OnSliderMoved(WPARAM wParam, LPARAM lParam);
    void OnButtonMinus();
    void OnButtonPlus();
    DECLARE_MESSAGE_MAP()

private:
    LRESULT FromSlider(WPARAM wParam);
    void Report();

    CBitmap m_bmBackground;
    CBitmapSlider m_slider;
    CBitButton m_btnMinus;
    CBitButton m_btnPlus;
    int m_nPos = 0;
    int m_nMin = 0;
    int m_nMax = kMaximum;
};
