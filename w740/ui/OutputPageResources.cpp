#include "w740/ui/OutputPageResources.h"

#include "platform/base/String.h"
#include "platform/ui/ControlDefs.h"
#include "resources/TemplateFrame.h"

namespace w740 {

namespace {

constexpr DWORD kPageShown = WS_VISIBLE;
constexpr DWORD kPageButton = kPageShown | WS_TABSTOP | BS_PUSHBUTTON;
// The sounding buttons draw only as owner-drawn controls.
constexpr DWORD kPageOwnerDrawn = kPageShown | WS_TABSTOP | BS_OWNERDRAW;
constexpr DWORD kPageField = kPageShown | WS_TABSTOP | ES_CENTER | ES_AUTOHSCROLL;
constexpr DWORD kPagePicture = SS_BITMAP;

// Band columns, in dialog units: band 1's fader at the left edge, every
// further column one fader width on; the page places columns 2..31 from
// the first two.
constexpr int kColumnLeft = 10;
constexpr int kColumnPitch = 26;
constexpr int kLabelTop = 157, kFreqTop = 167, kQTop = 179, kGainTop = 191, kFaderTop = 204, kBypassTop = 268;
constexpr int kFieldWidth = 24, kFieldHeight = 11;
constexpr int kFaderHeight = 62;
// Under the columns: crossover, gain, delay, polarity, equaliser and map keys.
constexpr int kLowerTop = 290;

const SDialogTemplate& OutputPageTemplate740()
{
    static const SDialogTemplate t = [] {
        // Created hidden; the view shows it.
        SDialogTemplate d = MakeTemplate(WS_CHILD | DS_SETFONT, 1263, 540, "", "Arial", 7);
        d.Add(WC_STATIC, "", 4000, 10, 7, 823, 146, kPageShown | SS_NOTIFY);
        for (int b = 0; b < 31; ++b) {
            const int x = kColumnLeft + kColumnPitch * b;
            const UINT i = static_cast<UINT>(b);
            CString label;
            label.Format("%d", b + 1);
            d.Add(WC_STATIC, label.GetString(), 5280 + i, x + 2, kLabelTop - 2, 16, 12, kPageShown | SS_CENTER)
                .Add(WC_EDIT, "", 5200 + i, x + 9, kFreqTop, kFieldWidth, kFieldHeight, kPageField)
                .Add(UPDOWN_CLASS, "", 5240 + i, x + 9 + kFieldWidth, kFreqTop, 1, kFieldHeight, 0)
                .Add(WC_EDIT, "", 4500 + i, x + 9, kQTop, kFieldWidth, kFieldHeight, kPageField)
                .Add(UPDOWN_CLASS, "", 4540 + i, x + 9 + kFieldWidth, kQTop, 1, kFieldHeight, 0)
                .Add(WC_EDIT, "", 5000 + i, x + 9, kGainTop, kFieldWidth, kFieldHeight, kPageField)
                .Add(UPDOWN_CLASS, "", 5040 + i, x + 9 + kFieldWidth, kGainTop, 1, kFieldHeight, 0)
                .Add(WC_STATIC, "", 5100 + i, x, kFaderTop, kColumnPitch, kFaderHeight, kPageShown | SS_NOTIFY)
                .Add(WC_BUTTON, "BY", 5320 + i, x + 10, kBypassTop, 14, 10, kPageOwnerDrawn);
        }

        // Crossover: high-pass above, low-pass below; frequency, design,
        // slope. The frequency field holds "20000Hz" at its font.
        for (int k = 0; k < 2; ++k) {
            const int y = kLowerTop + 18 * k;
            d.Add(WC_EDIT, "", k == 0 ? 1004 : 1005, 8, y, 44, 12, kPageField)
                .Add(UPDOWN_CLASS, "", k == 0 ? 1351 : 1352, 52, y, 1, 12, 0)
                .Add(WC_BUTTON, "", k == 0 ? 1010 : 1011, 58, y, 64, 12, kPageButton)
                .Add(WC_BUTTON, "", k == 0 ? 1012 : 1013, 126, y, 64, 12, kPageButton);
        }
        // Gain with its fader; the delay in three units.
        d.Add(WC_EDIT, "", 4002, 200, kLowerTop, 36, 12, kPageField)
            .Add(UPDOWN_CLASS, "", 4003, 236, kLowerTop, 1, 12, 0)
            .Add(WC_STATIC, "", 4004, 244, kLowerTop - 4, 30, 110, kPageShown | SS_NOTIFY);
        for (int k = 0; k < 3; ++k) {
            const UINT u = static_cast<UINT>(k);
            d.Add(WC_EDIT, "", 4010 + u, 290, kLowerTop + 16 * k, 56, 12, kPageField)
                .Add(UPDOWN_CLASS, "", 4013 + u, 346, kLowerTop + 16 * k, 1, 12, 0);
        }
        // Polarity with its two pictures (their pictures' size), the link
        // indicator, the pair marks.
        d.Add(WC_BUTTON, "", 4001, 358, kLowerTop, 36, 14, kPageButton)
            .Add(WC_STATIC, "#5084", 5084, 398, kLowerTop, 32, 13, kPageShown | kPagePicture)
            .Add(WC_STATIC, "#5085", 5085, 398, kLowerTop, 32, 13, kPagePicture)
            .Add(WC_STATIC, "", 5083, 358, kLowerTop + 20, 36, 10, kPagePicture);
        for (int k = 0; k < 3; ++k)
            d.Add(WC_STATIC, "#708", 5080 + static_cast<UINT>(k), 358 + 22 * k, kLowerTop + 34, 20, 6, kPagePicture);
        // Equaliser commands, the level-page key, the music input badge and
        // the graphic mode's legend.
        d.Add(WC_BUTTON, "ALLBYPASS", 1976, 430, kLowerTop, 58, 18, kPageOwnerDrawn)
            .Add(WC_BUTTON, "", 5686, 430, kLowerTop + 22, 58, 18, kPageOwnerDrawn)
            .Add(WC_BUTTON, "", 5687, 430, kLowerTop + 44, 58, 18, kPageOwnerDrawn)
            .Add(WC_BUTTON, "", 5689, 516, kLowerTop, 58, 18, kPageButton)
            .Add(WC_BUTTON, "", 5688, 516, kLowerTop + 22, 96, 52, kPageButton | WS_DISABLED)
            .Add(WC_BUTTON, "", 5311, 516, kLowerTop + 80, 29, 12, (kPageButton & ~kPageShown) | WS_DISABLED);
        // The output map: lock, link, reset, load, save; the speaker-role keys.
        for (int k = 0; k < 5; ++k)
            d.Add(WC_BUTTON, "", 4700 + static_cast<UINT>(k), 620, kLowerTop + 22 * k, 50, 18, kPageButton);
        for (int k = 0; k < 24; ++k) {
            d.Add(WC_BUTTON, "", 4600 + static_cast<UINT>(k), 680 + 26 * (k % 6), kLowerTop + 20 * (k / 6), 22, 16,
                  kPageButton & ~kPageShown);
        }
        return d;
    }();
    return t;
}

}  // namespace

std::vector<SResourceTableEntry> OutputPageResourceRows()
{
    return {{RT_DIALOG, 136, &OutputPageTemplate740()}};
}

}  // namespace w740
