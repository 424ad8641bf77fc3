#pragma once
// Two small questions asked before channels are linked, so that the linked
// channels start from the same settings. Each is run modally by its caller,
// which reads the answer after OK and nothing after Cancel. What an editor
// shows in them (the prompt's id, how many choices, their texts) is its
// profile; the defaults are the first editor's.
#include "controls/ButtonRadio.h"
#include "controls/TransparentStatic.h"
#include "platform/ui/Dialog.h"

// The pair question's texts for one pair kind: the two choices and the
// caption.
struct SPairLinkTexts {
    const char* first;
    const char* second;
    const char* caption;
};

// What an editor's pair question shows: the prompt's id, and per pair kind
// (0..kinds-1) the English and the Chinese texts.
struct SPairLinkProfile {
    UINT prompt;
    int kinds;
    const SPairLinkTexts* english;
    const SPairLinkTexts* chinese;
};

// What an editor's reference question shows: the prompt's id, how many
// radios (from 2251 on) and their texts, the prompt and the caption, each in
// English and Chinese. A null text leaves the template's.
struct SAllLinkProfile {
    UINT prompt;
    int choices;
    const char* const* choicesEn;
    const char* const* choicesCn;
    const char* promptEn;
    const char* promptCn;
    const char* captionEn;
    const char* captionCn;
};

const SPairLinkProfile& LineAPairLinkProfile();
const SAllLinkProfile& LineAAllLinkProfile();

// Which side of a speaker pair is the reference the other side takes over.
class CCH_Link_Dlg : public CDialog {
public:
    enum { IDD = 370 };
    static constexpr UINT kPrompt = 2859;
    static constexpr UINT kFirstChoice = 2259;
    static constexpr UINT kSecondChoice = 2258;

    explicit CCH_Link_Dlg(CWnd* pParent = nullptr) : CCH_Link_Dlg(LineAPairLinkProfile(), pParent) {}
    CCH_Link_Dlg(const SPairLinkProfile& profile, CWnd* pParent);

    // 0 the pair's first (left) output, 1 its second (right) one.
    int m_nChoice = 0;
    // Set by the caller before running: the pair kind, 0..kinds-1.
    int m_nPairKind = 0;

    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    UINT PromptId() const { return m_profile.prompt; }

protected:
    void OnChoice();
    DECLARE_MESSAGE_MAP()

private:
    const SPairLinkProfile& m_profile;
};

// Which of several channels is the reference the others take over (the
// first editor: which way the left/right pairs are copied).
class CAll_Link_Dlg : public CDialog {
public:
    enum { IDD = 369 };
    static constexpr UINT kPrompt = 2754;
    static constexpr UINT kLeftToRight = 2251;
    static constexpr UINT kRightToLeft = 2252;
    static constexpr int kMaxChoices = 6;

    explicit CAll_Link_Dlg(CWnd* pParent = nullptr) : CAll_Link_Dlg(LineAAllLinkProfile(), pParent) {}
    CAll_Link_Dlg(const SAllLinkProfile& profile, CWnd* pParent);

    // The marked radio: 0 from left to right, 1 from right to left (an
    // editor with more choices: 0..choices-1).
    int m_nDirection = 0;

    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    UINT PromptId() const { return m_profile.prompt; }

    CTransparentStatic m_staticPrompt;
    CButtonRadio m_radios[kMaxChoices];
    CButtonRadio& m_radioLeftToRight = m_radios[0];
    CButtonRadio& m_radioRightToLeft = m_radios[1];

protected:
    void OnChoice(UINT id);
    DECLARE_MESSAGE_MAP()

private:
    const SAllLinkProfile& m_profile;
};
