/*
 * Supplies the texts and prompt ids that make line B's dialogs out of the shared ones: the
 * constructors in the header fetch a profile here, and each profile points into constant tables
 * that have to outlive the dialogs.
 */
#include "lineb/ui/LinkDlgs.h"

namespace lineb {

namespace {

constexpr const char* kLineBOutputsCn[6] = {"以CH1前左为基准?", "以CH2前右为基准?", "以CH3后左为基准?",
                                            "以CH4后右为基准?", "以CH5中置为基准?", "以CH6超低为基准?"};

// The third pair keeps its English texts in the Chinese interface too.
constexpr SPairLinkTexts kLineBPairsEn[3] = {
    {"CH1.Front Left be applied?", "CH2.Front Right be applied? ", "Grouping of Front channel"},
    {"CH3.Rear Left be applied? ", "CH4.Rear Right be applied? ", "Grouping of Rear channel"},
    {"CH5 be applied? ", "CH6 be applied? ", "Grouping of CH5 and CH6 channel"},
};

// Both pair tables are ordered by pair index, as given to SetPairIndex: 0 is CH1 with CH2, 2 is
// CH5 with CH6. Reordering one alone would make the languages ask about different outputs.
constexpr SPairLinkTexts kLineBPairsCn[3] = {
    {"以CH1前左为基准?", "以CH2前右为基准? ", "前声场联调"},
    {"以CH3后左为基准? ", "以CH4后右为基准? ", "后声场联调"},
    {"CH5 be applied? ", "CH6 be applied? ", "Grouping of CH5 and CH6 channel"},
};

}  // namespace

const SAllLinkProfile& LineBAllLinkProfile()
{
    // In English the template's texts stay.
    static const SAllLinkProfile profile{CAll_Link_Dlg::kPrompt, 6,       nullptr, kLineBOutputsCn, nullptr,
                                         "选择哪个通道为基准?", nullptr, "整车联调"};
    return profile;
}

const SPairLinkProfile& LineBPairLinkProfile()
{
    static const SPairLinkProfile profile{CCH_Link_Dlg::kPrompt, 3, kLineBPairsEn, kLineBPairsCn};
    return profile;
}

}  // namespace lineb
