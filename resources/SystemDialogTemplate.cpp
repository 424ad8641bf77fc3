// The System dialog's template: the source list and the noise gate at the
// top, then one box per output in two rows of four, each with its limiter
// fields on the left, its compressor fields on the right and its transfer
// curve between them; the row captions stand left of the first column.
// A caption with a close box and no OK or Cancel button.
#include "platform/ui/ComboBox.h"
#include "platform/ui/ControlDefs.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/DialogTemplate.h"
#include "resources/TemplateFrame.h"

namespace {

constexpr DWORD kShown = WS_VISIBLE;
constexpr DWORD kField = kShown | WS_TABSTOP | ES_CENTER | ES_AUTOHSCROLL;
constexpr DWORD kSpin = kShown | UDS_ALIGNRIGHT | UDS_ARROWKEYS;
constexpr DWORD kCaption = kShown | SS_LEFT;
constexpr int kFieldW = 44, kFieldH = 12, kSpinW = 10;

}  // namespace

const SDialogTemplate& SystemDialogTemplate()
{
    static const SDialogTemplate t = [] {
        SDialogTemplate d = MakeTemplate(kPopupDialog | DS_CENTER, 730, 271, "System", "Arial", 8);

        d.Add(WC_STATIC, "Source", 2061, 42, 7, 40, 10, kCaption)
            .Add(WC_COMBOBOX, "", 2063, 39, 18, 48, 60, kShown | WS_TABSTOP | CBS_DROPDOWNLIST)
            .Add(WC_STATIC, "NoiseGate", 2062, 130, 2, 50, 10, kCaption)
            .Add(WC_EDIT, "", 2059, 127, 13, 48, kFieldH, kField)
            .Add(UPDOWN_CLASS, "", 2060, 170, 11, kSpinW, kFieldH, kSpin);

        static const char* const kBoxCaptions[8] = {
            "CH1  Limiter &&Compression",  "CH2  Limiter && Compression", "CH3  Limiter && Compression",
            "CH4  Limiter && Compression", "CH5  Limiter && Compression", "CH6  Limiter && Compression",
            "CH7  Limiter && Compression", "CH8  Limiter && Compression"};
        constexpr int kColumns[4] = {39, 210, 382, 554};
        constexpr int kRows[2] = {35, 153};
        // Rows inside a box: threshold, ratio (compressor only), attack, release.
        constexpr int kThresholdRow = 13, kRatioRow = 39, kAttackRow = 65, kReleaseRow = 91;
        for (int i = 0; i < 8; ++i) {
            const int x = kColumns[i % 4], y = kRows[i / 4];
            const UINT n = static_cast<UINT>(i);
            d.Add(WC_BUTTON, kBoxCaptions[i], 5610 + n, x, y, i % 4 == 3 ? 168 : 166, 108, kShown | BS_GROUPBOX);
            struct SPair {
                UINT field, spin;
                int dx, dy;
            };
            const SPair pairs[7] = {
                {5620, 5650, 3, kThresholdRow},   {5630, 5660, 3, kAttackRow},   {5700, 5710, 3, kReleaseRow},
                {9500, 9540, 119, kThresholdRow}, {9510, 9550, 119, kRatioRow},  {9520, 9560, 119, kAttackRow},
                {9530, 9570, 119, kReleaseRow},
            };
            for (const SPair& p : pairs)
                d.Add(WC_EDIT, "", p.field + n, x + p.dx, y + p.dy, kFieldW, kFieldH, kField)
                    .Add(UPDOWN_CLASS, "", p.spin + n, x + p.dx + kFieldW, y + p.dy, kSpinW, kFieldH, kSpin);
            d.Add(WC_STATIC, "", 2513 + n, x + 49, y + 14, 116 - 49, 104 - 14, kShown | SS_NOTIFY);
        }
        for (int r = 0; r < 2; ++r) {
            const int y = kRows[r];
            const UINT k = static_cast<UINT>(3 * r);
            d.Add(WC_STATIC, "Level", 5600 + k, 8, y + kThresholdRow, 28, 12, kCaption)
                .Add(WC_STATIC, "Ratio", 9136 + static_cast<UINT>(r), 8, y + kRatioRow, 28, 12, kCaption)
                .Add(WC_STATIC, "At.Time", 5601 + k, 8, y + kAttackRow, 28, 12, kCaption)
                .Add(WC_STATIC, "Re.Time", 5602 + k, 8, y + kReleaseRow, 28, 12, kCaption);
        }
        return d;
    }();
    return t;
}
