// The main view's language: one process-wide flag, and the view's images,
// menu texts, link text and preset name labelled again when it changes.
#include "model/LinkState.h"
#include "model/PresetImage.h"
#include "model/SharedTexts.h"
#include "pages/InPutDlg.h"
#include "pages/Level_Delay_Dlg.h"
#include "pages/OutputDlg.h"
#include "platform/base/Locale.h"
#include "shell/QE305View.h"

namespace {

// Bitmap resource numbers for one key. SetKeyLook passes the pressed number four times, so it also
// fills the three states that have no field here.
struct SKeyLook {
    UINT normal, hover, pressed;
};

// Page keys 2561, 2562, 2563; selected looks are the pressed one.
constexpr SKeyLook kPageKeysCn[3] = {{4310, 4311, 4312}, {4313, 4314, 4315}, {4316, 4317, 4318}};
constexpr SKeyLook kPageKeysEn[3] = {{4300, 4301, 4302}, {4303, 4304, 4305}, {4306, 4307, 4308}};
// Source keys 2826, 2827, 2818.
constexpr SKeyLook kSourceKeysCn[3] = {{8131, 8141, 8151}, {8132, 8142, 8152}, {8133, 8143, 8153}};
constexpr SKeyLook kSourceKeysEn[3] = {{8101, 8111, 8121}, {8102, 8112, 8122}, {8103, 8113, 8123}};

// Menu entries by command: Chinese and English string resources (0: the
// English text is chosen by the system locale).
struct SMenuText {
    UINT command;
    int menu;  // 0 presets (112), 1 tools (113)
    UINT chinese, english;
};
// ApplyLanguage finds entries by command, so the row order is free. The menu field indexes its
// array of two popups and must stay 0 or 1.
constexpr SMenuText kMenuTexts[] = {
    {720, 0, 6100, 6120}, {721, 0, 6101, 6121}, {722, 0, 6102, 6122}, {723, 0, 6103, 6123},
    {724, 0, 6104, 6124}, {725, 0, 6105, 6125}, {726, 0, 6106, 6126}, {727, 1, 6110, 6130},
    {728, 1, 6111, 6131}, {729, 1, 6112, 0},    {730, 1, 6113, 6133}, {731, 1, 6114, 6134},
};


void SetKeyLook(CBitButton& key, const SKeyLook& look)
{
    if (key.m_hWnd)
        key.SetBitmaps(look.normal, look.hover, look.pressed, look.pressed, look.pressed, look.pressed);
}

}  // namespace

// Used for entry 729 while the interface is English: system locale 0x0804 (Chinese, PRC) gets the
// Chinese word, any other gets string 6132.
CString CQE305View::LanguageEntryText(DWORD systemLcid)
{
    if (systemLcid == 0x0804)
        return "中文";
    CString text;
    text.LoadString(6132);
    return text;
}

// With FALSE the flag stays as it is and the current language is applied again. The flag is
// flipped first because ApplyLanguage reads it.
void CQE305View::ToggleLanguage(BOOL toggle)
{
    if (toggle)
        SetChineseUi(!IsChineseUi());
    ApplyLanguage();
}

void CQE305View::OnLanguageButton()
{
    // Toggled first, so the test below sees the new language. ApplyLanguage does not touch this
    // button's own images, so they are chosen here.
    ToggleLanguage(TRUE);
    if (IsChineseUi())
        m_btnLanguage.SetBitmaps(846, 845, 848, 0, 0, 0);
    else
        m_btnLanguage.SetBitmaps(847, 848, 845, 0, 0, 0);
}

// Can be run repeatedly: it sets everything from the flag, and controls or pages without a window
// yet are skipped.
void CQE305View::ApplyLanguage()
{
    const DWORD systemLcid = GetSystemDefaultLCID();
    const bool chinese = IsChineseUi();

    if (m_staticSourceLabel.m_hWnd)
        m_staticSourceLabel.SetBitmap(static_cast<HBITMAP>(
            (chinese ? m_bmpSourceLabelCn : m_bmpSourceLabelEn).GetSafeHandle()));

    // The order must match the table rows: index 0, the output page's key, takes 4310 to 4312 in
    // Chinese and 4300 to 4302 in English.
    CBitButton* pageKeys[3] = {&m_btnPageOutput, &m_btnPageInput, &m_btnPageLevel};
    for (int i = 0; i < 3; ++i)
        SetKeyLook(*pageKeys[i], chinese ? kPageKeysCn[i] : kPageKeysEn[i]);
    CBitButton* sourceKeys[3] = {&m_btnSource1, &m_btnSource2, &m_btnSource3};
    for (int i = 0; i < 3; ++i)
        SetKeyLook(*sourceKeys[i], chinese ? kSourceKeysCn[i] : kSourceKeysEn[i]);

    if (m_btnModeMenu.m_hWnd) {
        // The second image serves all five states after the normal one.
        const UINT first = chinese ? 8701 : 8720, second = chinese ? 8710 : 8730;
        m_btnModeMenu.SetBitmaps(first, second, second, second, second, second);
    }
    if (m_btnHelp.m_hWnd) {
        const UINT first = chinese ? 8702 : 8721, second = chinese ? 8711 : 8731;
        m_btnHelp.SetBitmaps(first, second, second, second, second, second);
    }

    // The link state as the processor's version check left it.
    ShowLinkState(g_deviceConnected ? TRUE : FALSE);

    // A popup that is not there gives null, and the loop passes over its entries.
    CMenu* menus[2] = {m_menuPresets.GetSubMenu(0), m_menuTools.GetSubMenu(0)};
    for (const SMenuText& entry : kMenuTexts) {
        CMenu* menu = menus[entry.menu];
        if (!menu)
            continue;
        CString text;
        if (chinese)
            text.LoadString(entry.chinese);
        else if (entry.english)
            text.LoadString(entry.english);
        else
            text = LanguageEntryText(systemLcid);
        // An entry removed from its menu is not found and changes nothing.
        menu->ModifyMenu(entry.command, MF_BYCOMMAND | MF_STRING, entry.command, text);
    }

    // Only the stock word of the other language is swapped, and only while connected with preset 0
    // current. In Chinese, "Custom" becomes "自定义", while a name such as "Rock" matches neither
    // test and stays.
    if (g_deviceConnected && g_systemSettings[kSysCurrentPreset] == 0 && m_btnPresetName.m_hWnd) {
        CString name;
        m_btnPresetName.GetWindowText(name);
        if (chinese && name == "Custom")
            m_btnPresetName.SetWindowText("自定义");
        else if (!chinese && name == "自定义")
            m_btnPresetName.SetWindowText("Custom");
    }

    // The pages label themselves.
    if (m_pageOutput && m_pageOutput->m_hWnd)
        m_pageOutput->ApplyLanguage();
    if (m_pageInput && m_pageInput->m_hWnd)
        m_pageInput->ApplyLanguage();
    if (m_pageLevel && m_pageLevel->m_hWnd)
        m_pageLevel->RefreshLanguage();

    // Invalidate only marks the view, background included; the painting comes later, once the new
    // labels are all in place.
    if (InvalidatesAfterLanguage())
        Invalidate(TRUE);
}
