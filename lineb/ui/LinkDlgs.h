#pragma once
// Line B's link questions: the Grouping dialog picks which of the six
// outputs the others take over when all are linked; the Link dialog which
// output of a pair (front, rear, centre and sub) the other takes over. Line
// A's dialogs with line B's templates and texts.
#include "controls/LinkDlgs.h"

namespace lineb {

const SAllLinkProfile& LineBAllLinkProfile();
const SPairLinkProfile& LineBPairLinkProfile();

class CAll_Link_Dlg : public ::CAll_Link_Dlg {
public:
    static constexpr UINT kPrompt = 2277;
    static constexpr UINT kFirstOutput = 2251;

    explicit CAll_Link_Dlg(CWnd* pParent = nullptr) : ::CAll_Link_Dlg(LineBAllLinkProfile(), pParent) {}

    // After OK: the reference output, 0..5.
    int GetReferenceOutput() const { return m_nDirection; }
};

class CCH_Link_Dlg : public ::CCH_Link_Dlg {
public:
    static constexpr UINT kPrompt = 2279;

    explicit CCH_Link_Dlg(CWnd* pParent = nullptr) : ::CCH_Link_Dlg(LineBPairLinkProfile(), pParent) {}

    // Before running: 0 outputs 0 and 1, 1 outputs 2 and 3, 2 outputs 4 and 5.
    void SetPairIndex(int pair) { m_nPairKind = pair; }
    // After OK: 0 the pair's first output, 1 its second.
    int GetReferenceSide() const { return m_nChoice; }
};

}  // namespace lineb
