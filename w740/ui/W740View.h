#pragma once
// W740's main view: line A's form on W740's template 101 (no language,
// work-mode or spare keys, no source picture), whose settings key opens the
// tools menu with all five entries, whose page keys refresh the page they
// show, whose Enter, Escape and Tab keys follow the shown page, and which
// takes the music input selection from the device's and the files' item 2.
#include "shell/QE305View.h"
#include "w740/ui/OutputMapHost.h"

namespace w740 {

class CW740View : public CQE305View, public IOutputMapHost {
    DECLARE_DYNCREATE(CW740View)

public:
    // The tools menu's entries.
    static constexpr UINT kCmdLanguage = 729;
    static constexpr UINT kCmdHelpFile = 730;
    static constexpr UINT kCmdAbout = 731;
    static constexpr UINT kSettingsButton = 8802;

    CW740View() = default;

    void DoDataExchange(CDataExchange* pDX) override;
    BOOL PreTranslateMessage(MSG* pMsg) override;
    void ShowPage(int page, BOOL hideCurrent) override;
    // Key 8802: the tools menu below the key.
    void OnSettingsButton();
    void OnLanguageCommand();
    // The help file of the language, when there is one.
    void OnHelpFileCommand();
    void OnAboutCommand();
    // The output page's map file and left/right link: line A's view steps.
    BOOL SaveOutputMapFile() override { return CQE305View::SaveOutputMapFile(); }
    BOOL CopyLinkedPairs(int direction) override { return CQE305View::CopyLinkedPairs(direction); }

protected:
    void OnInitialUpdate() override;
    void LoadMenus() override;
    // This editor's output page.
    std::unique_ptr<::COutputDlg> NewOutputPage() override;
    void ShowInputSelection(int input) override;
    BOOL InvalidatesAfterLanguage() const override { return FALSE; }
    BOOL CopiesLinkStateToOutputPage() const override { return FALSE; }
    // System item 6 or 64 arrived: the music input's source row and source
    // from item 2 first, then line A's handling.
    LRESULT OnRolesReceived(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()
};

}  // namespace w740
