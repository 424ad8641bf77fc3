/*
 * Builds dialog and page layouts as tables in memory and ties them to numeric resource ids. A
 * template function fills its table on the first call, starting from MakeTemplate and chaining
 * Add, and keeps it in a local static that later calls return again. RegisterDialogTemplates hands
 * over the functions rather than finished tables, so a layout costs nothing until it is looked up.
 * Positions are dialog units, which scale with the template's own font. Control ids need to be
 * unique only within one template: 1001 is a button in the output strip and the text in the
 * message box.
 */
#include "resources/DialogTemplates.h"

#include "platform/ui/ControlDefs.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/DialogTemplate.h"
#include "resources/TemplateFrame.h"
#include "platform/ui/TabCtrl.h"
#include "resources/Resources.h"

namespace {

// Holds the WS_VISIBLE bit alone, despite its name, so a style made without it gives a hidden
// control, and masking with ~kChild hides one.
constexpr DWORD kChild = WS_VISIBLE;
// Edit fields below borrow this too, just for its visible and tab stop bits.
constexpr DWORD kButton = kChild | WS_TABSTOP;

// The About box; the program replaces its caption and version line.
const SDialogTemplate& AboutTemplate()
{
    // The lambda lets a const table be filled in several steps. The language runs it once, on the
    // first call, and the returned reference stays valid until the program ends.
    static const SDialogTemplate t = [] {
        // The arguments are style, width, height, caption, font name and point size. Changing the
        // font or its size rescales every position below it.
        SDialogTemplate d = MakeTemplate(kPopupDialog | DS_CENTER, 235, 56, "About DSP QE305", "MS Sans Serif", 8);
        // Add takes class, text, id, x, y, width, height and style. IDC_STATIC marks controls that
        // need no lookup; the version line has its own id, 1867, so that its text can be changed.
        d.Add(WC_STATIC, "", IDC_STATIC, 11, 17, 20, 20, kChild | SS_ICON)
            .Add(WC_STATIC, "DSP QE305 Version 1.0", 1867, 40, 10, 119, 8, kChild | SS_NOPREFIX)
            .Add(WC_STATIC, "Editor for the DSP QE305 audio processor", IDC_STATIC, 40, 25, 119, 16, kChild)
            .Add(WC_BUTTON, "OK", IDOK, 178, 0, 50, 14, kButton | BS_DEFPUSHBUTTON | WS_GROUP);
        return d;
    }();
    return t;
}

// The transfer window.
const SDialogTemplate& TransferTemplate()
{
    static const SDialogTemplate t = [] {
        SDialogTemplate d = MakeTemplate(kPopupDialog, 191, 50, "Data transmission", "Arial", 10);
        // The text and the bar share the same left edge and width (22 to 158), so a change to one
        // should be made to the other.
        d.Add(WC_STATIC, "", 1433, 22, 10, 136, 12, kChild | SS_CENTER)
            .Add(PROGRESS_CLASS, "", 2777, 22, 30, 136, 10, kChild);
        return d;
    }();
    return t;
}

// The send and receive log.
const SDialogTemplate& LockTemplate()
{
    static const SDialogTemplate t = [] {
        SDialogTemplate d = MakeTemplate(kPopupDialog, 476, 219, "Lock", "System", 10);
        // Multiline with vertical scrolling lets the text run on past the field's height.
        // ES_READONLY is left out here because only the left log, 1221, takes it; 1024 accepts
        // typing.
        constexpr DWORD kLog = kChild | WS_TABSTOP | WS_BORDER | WS_VSCROLL | ES_MULTILINE | ES_AUTOVSCROLL;
        // The captions mean "write data" on the left and "read data" on the right. The columns
        // span 7 to 232 and 244 to 469, leaving the same 7 unit margin on both sides of the 476
        // unit window.
        d.Add(WC_STATIC, "写数据", IDC_STATIC, 7, 7, 60, 10, kChild)
            .Add(WC_EDIT, "", 1221, 7, 19, 225, 170, kLog | ES_READONLY)
            .Add(WC_STATIC, "读数据", IDC_STATIC, 244, 7, 60, 10, kChild)
            .Add(WC_EDIT, "", 1024, 244, 19, 225, 170, kLog)
            .Add(WC_BUTTON, "Clear", 1222, 7, 197, 50, 14, kButton)
            .Add(WC_EDIT, "", 1884, 244, 197, 100, 14, kChild | WS_TABSTOP | WS_BORDER)
            .Add(WC_EDIT, "", 1885, 369, 197, 100, 14, kChild | WS_TABSTOP | WS_BORDER);
        return d;
    }();
    return t;
}


// The caption view's form: two mode buttons over a background.
const SDialogTemplate& CaptionViewTemplate()
{
    static const SDialogTemplate t = [] {
        // WS_CHILD in place of kPopupDialog makes this a form that lives inside a parent window.
        // DS_SETFONT says that the template carries its own font, which also sets the size of its
        // units.
        SDialogTemplate d = MakeTemplate(WS_CHILD | DS_SETFONT, 471, 237, "", "Arial", 10);
        d.Add(WC_BUTTON, "", 1837, 170, 133, 50, 17, kButton | BS_PUSHBUTTON)
            .Add(WC_BUTTON, "", 1781, 346, 133, 46, 17, kButton | BS_PUSHBUTTON);
        return d;
    }();
    return t;
}

// The warning window.
const SDialogTemplate& WarnTemplate()
{
    static const SDialogTemplate t = [] {
        SDialogTemplate d = MakeTemplate(kPopupDialog | DS_CENTER, 163, 63, "DSP QE305 Software", "Arial", 8);
        // SS_CENTERIMAGE centres the text vertically in its 37 unit box, which ends at 38, just
        // above the button at 41.
        d.Add(WC_BUTTON, "OK", IDOK, 57, 41, 50, 14, kButton | BS_DEFPUSHBUTTON)
            .Add(WC_STATIC, "", 2753, 4, 1, 156, 37, kChild | SS_CENTER | SS_CENTERIMAGE);
        return d;
    }();
    return t;
}

// The slider dialog: a horizontal fader between minus and plus.
const SDialogTemplate& SliderTemplate()
{
    static const SDialogTemplate t = [] {
        SDialogTemplate d = MakeTemplate(WS_CHILD | DS_SETFONT, 80, 25, "", "MS Sans Serif", 8);
        // The three parts touch: 4 to 16, 16 to 54 and 54 to 66. Widening one means moving the
        // next. None has WS_TABSTOP, so the Tab key passes them by. "#772" names bitmap resource
        // 772, and SS_NOTIFY is what lets a static control report clicks.
        d.Add(WC_BUTTON, "", 2844, 4, 1, 12, 14, kChild | BS_PUSHBUTTON)
            .Add(WC_STATIC, "#772", 2845, 16, 1, 38, 19, kChild | SS_BITMAP | SS_NOTIFY)
            .Add(WC_BUTTON, "", 2843, 54, 1, 12, 14, kChild | BS_PUSHBUTTON);
        return d;
    }();
    return t;
}

// An output strip: channel button, gain fader, polarity and on buttons, the
// gain field; the role label button and the gain spin are hidden.
const SDialogTemplate& OutStripTemplate()
{
    static const SDialogTemplate t = [] {
        SDialogTemplate d = MakeTemplate(WS_CHILD | DS_SETFONT, 166, 137, "", "Arial", 7);
        // The label button 2636 leaves out WS_VISIBLE and the spin has style 0, which is how both
        // start hidden. The zero style also lacks the auto-buddy bit, so the spin does not attach
        // itself to field 4002.
        d.Add(WC_BUTTON, "", 2815, 9, 5, 64, 14, kButton | BS_PUSHBUTTON)
            .Add(WC_STATIC, "#539", 4005, 5, 24, 39, 13, kChild | SS_BITMAP | SS_NOTIFY)
            .Add(WC_BUTTON, "", 4001, 53, 29, 25, 10, kButton | BS_PUSHBUTTON)
            .Add(WC_BUTTON, "", 1001, 53, 57, 25, 10, kButton | BS_PUSHBUTTON)
            .Add(WC_EDIT, "", 4002, 53, 87, 35, 12, kButton | ES_CENTER | ES_AUTOHSCROLL)
            .Add(WC_BUTTON, "", 2636, 99, 120, 45, 10, WS_TABSTOP | BS_PUSHBUTTON | BS_CENTER)
            .Add(UPDOWN_CLASS, "", 4003, 148, 110, 14, 14, 0);
        return d;
    }();
    return t;
}

// The input channel bar: connector pictures over a panel; the AUX pictures
// of modes 1 and 2 start hidden, 2712 and 2714 are never shown.
const SDialogTemplate& InputChannelBarTemplate()
{
    static const SDialogTemplate t = [] {
        SDialogTemplate d = MakeTemplate(WS_CHILD | DS_SETFONT, 601, 112, "", "Arial", 8);
        // Hidden pictures share places with visible ones: 2710 and 2713 both start at (191, 31)
        // with 2706, and 2711 lies on 2708 at (343, 31). Showing one of them therefore has to go
        // with hiding the others at that place.
        constexpr DWORD kHidden = WS_TABSTOP | BS_PUSHBUTTON;
        // The digital and Bluetooth pictures share the panel's right well.
        d.Add(WC_BUTTON, "", 2705, 421, 31, 30, 14, kButton)
            .Add(WC_BUTTON, "", 2704, 62, 25, 50, 14, kButton)
            .Add(WC_BUTTON, "", 2715, 496, 31, 30, 14, kButton)
            .Add(WC_BUTTON, "", 2706, 191, 31, 30, 14, kButton)
            .Add(WC_BUTTON, "", 2707, 267, 31, 30, 14, kButton)
            .Add(WC_BUTTON, "", 2708, 343, 31, 30, 14, kButton)
            .Add(WC_BUTTON, "", 2710, 191, 31, 50, 14, kHidden)
            .Add(WC_BUTTON, "", 2711, 343, 31, 50, 14, kHidden)
            .Add(WC_BUTTON, "", 2712, 402, 92, 39, 14, kHidden)
            .Add(WC_BUTTON, "", 2713, 191, 31, 66, 14, kHidden)
            .Add(WC_BUTTON, "", 2714, 402, 92, 56, 14, kHidden);
        return d;
    }();
    return t;
}

// The music input page: channel buttons, source, high-level and AUX mode
// buttons, the graph, the equaliser commands and the 31 band rows. Rows
// 0..14 show; rows 15..30 lie lower down, hidden, their labels, faders and
// lamps disabled.
const SDialogTemplate& MusicInputPageTemplate()
{
    static const SDialogTemplate t = [] {
        SDialogTemplate d = MakeTemplate(WS_CHILD | DS_SETFONT, 1024, 431, "", "Arial", 7);
        constexpr DWORD kPush = kButton | BS_PUSHBUTTON;
        // Rows are 27 units apart and 20 high, so button 3965 (k = 5) starts at 27 + 135 = 162 and
        // ends at 182, clear of 3967 at 209. Id 3966 is not used.
        for (int k = 0; k < 6; ++k)
            d.Add(WC_BUTTON, "", 3960 + k, 23, 27 + 27 * k, 74, 20, kPush);
        d.Add(WC_BUTTON, "", 3967, 38, 209, 74, 20, kPush)
            .Add(WC_BUTTON, "", 3980, 38, 264, 74, 20, kPush)
            .Add(WC_BUTTON, "", 3981, 38, 291, 74, 20, kPush)
            .Add(WC_BUTTON, "", 3956, 38, 342, 74, 20, kPush)
            .Add(WC_BUTTON, "", 3957, 38, 368, 74, 20, kPush)
            .Add(WC_BUTTON, "", 3958, 38, 394, 74, 20, kPush)
            .Add(WC_STATIC, "", 3952, 170, 9, 814, 156, kChild | SS_NOTIFY)
            .Add(WC_BUTTON, "", 3881, 170, 194, 29, 12, kPush | WS_DISABLED)
            .Add(WC_BUTTON, "", 3950, 891, 316, 80, 19, kPush)
            .Add(WC_BUTTON, "", 3951, 891, 339, 80, 19, kPush)
            .Add(WC_BUTTON, "", 3940, 891, 361, 80, 19, kPush)
            .Add(WC_BUTTON, "", 3953, 887, 405, 96, 52, kPush | WS_DISABLED);
        // Horizontal places of one band's controls, plus the fader's size. The vertical places are
        // common to a whole row group and are chosen in the loop.
        struct SRow {
            int label, field, fader, faderW, faderH, lamp;
        };
        // Labels advance by exactly 54, but fields, faders and lamps stray from that by a few
        // units, and the first three faders have sizes of their own. That is why the places are
        // listed and not computed.
        constexpr SRow kShown[15] = {
            {193, 197, 201, 24, 55, 201}, {247, 251, 242, 26, 81, 256}, {301, 305, 296, 26, 81, 309},
            {355, 360, 351, 18, 14, 355}, {409, 412, 402, 18, 14, 406}, {463, 467, 458, 18, 14, 462},
            {517, 520, 510, 18, 14, 515}, {571, 575, 566, 18, 14, 570}, {625, 629, 619, 18, 14, 623},
            {679, 685, 676, 18, 14, 681}, {733, 737, 727, 18, 14, 733}, {787, 793, 784, 18, 14, 786},
            {841, 847, 838, 18, 14, 840}, {895, 901, 891, 18, 14, 893}, {949, 954, 945, 18, 14, 946},
        };
        constexpr DWORD kField = kChild | WS_TABSTOP | ES_CENTER | ES_AUTOHSCROLL;
        constexpr DWORD kSpin = UDS_ARROWKEYS;
        constexpr DWORD kFader = kChild | SS_BITMAP | SS_NOTIFY;
        constexpr DWORD kLamp = kChild | WS_TABSTOP | BS_OWNERDRAW;
        // String literals last as long as the program, so these pointers stay good for the life of
        // the template.
        static const char* const kNumbers[31] = {"1",  "2",  "3",  "4",  "5",  "6",  "7",  "8",  "9",  "10", "11",
                                                 "12", "13", "14", "15", "16", "17", "18", "19", "20", "21", "22",
                                                 "23", "24", "25", "26", "27", "28", "29", "30", "31"};
        // Id ranges start 50 apart and 31 bands fit between them. The tightest spot is the faders,
        // which end at 3850 + 30 = 3880, right below button 3881; a 32nd band would collide with
        // it.
        for (int n = 0; n < 31; ++n) {
            // Picks the row group. For n = 20 the computed places are label 193 + 44 * 5 = 413 and
            // field 417; for n = 3 they come from the table, 355 and 360.
            const bool shown = n < 15;
            // The hidden rows: x ours, 44 units apart.
            const SRow r = shown ? kShown[n]
                                 : SRow{193 + 44 * (n - 15), 197 + 44 * (n - 15), 197 + 44 * (n - 15), 18, 14,
                                        197 + 44 * (n - 15)};
            // A mask of bits to remove: zero leaves a style as it is, WS_VISIBLE strips that bit.
            // The spins do not use it, since kSpin is never visible in either group.
            const DWORD hide = shown ? 0 : WS_VISIBLE;
            // Bits to add, the opposite sense of hide. The edit fields do not get it, so a hidden
            // row's fields become usable as soon as they are shown.
            const DWORD off = shown ? 0 : WS_DISABLED;
            // Labels and fields of the hidden group lie 166 units below the shown ones, for
            // example 182 and 348.
            const int yLabel = shown ? 182 : 348, yFreq = shown ? 196 : 362, yQ = shown ? 210 : 376;
            // The first band's fader sits one unit higher than the other shown ones.
            const int yGain = shown ? 224 : 390, yFader = shown ? (n == 0 ? 235 : 236) : 402;
            // The lamps move down by only 126 units, which keeps the hidden ones inside the page:
            // 417 + 12 = 429 of 431.
            const int yLamp = shown ? 291 : 417;
            // Each spin starts at r.field + 21, the right edge of its 21 unit wide field; a new
            // field width must be changed in both places.
            d.Add(WC_STATIC, kNumbers[n], 3500 + n, r.label, yLabel, 29, 8, (kChild & ~hide) | SS_CENTER | off)
                .Add(WC_EDIT, "", 3550 + n, r.field, yFreq, 21, 8, kField & ~hide)
                .Add(UPDOWN_CLASS, "", 3700 + n, r.field + 21, yFreq, 8, 8, kSpin)
                .Add(WC_EDIT, "", 3600 + n, r.field, yQ, 21, 8, kField & ~hide)
                .Add(UPDOWN_CLASS, "", 3750 + n, r.field + 21, yQ, 8, 8, kSpin)
                .Add(WC_EDIT, "", 3650 + n, r.field, yGain, 21, 8, kField & ~hide)
                .Add(UPDOWN_CLASS, "", 3800 + n, r.field + 21, yGain, 8, 8, kSpin)
                .Add(WC_STATIC, "#610", 3850 + n, r.fader, yFader, r.faderW, r.faderH, (kFader & ~hide) | off)
                .Add(WC_BUTTON, "", 3900 + n, r.lamp, yLamp, 16, 12, (kLamp & ~hide) | off);
        }
        return d;
    }();
    return t;
}

// The main form: the tab area under a title band. The band holds the page
// keys at the left, the preset name and link text in the middle, the
// connect, preset-menu and help keys and the window glyphs at the right;
// what the program never shows is hidden. The tab area is the size of the
// pages it holds (their backgrounds, 1248 x 652 pixels, 832 x 401 units):
// a smaller one cuts every page at its right and bottom.
const SDialogTemplate& MainFormTemplate()
{
    static const SDialogTemplate t = [] {
        // The height is the 32 unit band plus the 401 units of the tab area. In this font 4 units
        // are 6 pixels across and 8 units are 13 down, so 832 gives 1248 pixels and 401 gives
        // about 652.
        SDialogTemplate d = MakeTemplate(WS_CHILD | DS_SETFONT, 832, 433, "", "Arial", 8);
        // Two-state keys are owner-drawn in the template; bitmap buttons
        // are push buttons that make themselves owner-drawn.
        constexpr DWORD kKey = kChild | WS_TABSTOP | BS_OWNERDRAW;
        // The same key without WS_VISIBLE.
        constexpr DWORD kHiddenKey = WS_TABSTOP | BS_OWNERDRAW;
        constexpr DWORD kBitKey = kChild | WS_TABSTOP | BS_PUSHBUTTON;
        constexpr DWORD kHiddenBitKey = WS_TABSTOP | BS_PUSHBUTTON;
        // Button 2776 reads "no device connected" and is disabled, so it serves as a text line.
        // Some hidden keys, such as 8803 at y 71, lie within the tab area that begins at y 32 and
        // would share its space if shown.
        d.Add(WC_BUTTON, "]", 1413, 600, 15, 53, 15, kKey)
            .Add(WC_TABCONTROL, "Tab1", 1368, 0, 32, 832, 401, kChild | WS_TABSTOP)
            .Add(WC_BUTTON, "]", 8801, 658, 15, 49, 15, kKey)
            .Add(WC_BUTTON, "]", 8802, 710, 15, 49, 15, kKey)
            .Add(WC_BUTTON, "System", 8803, 663, 71, 38, 12, kHiddenKey)
            .Add(WC_BUTTON, "Report", 8804, 590, 72, 48, 17, kHiddenKey)
            .Add(PROGRESS_CLASS, "Progress1", 1414, 755, 26, 30, 5, 0)
            .Add(WC_EDIT, "", 1002, 790, 16, 6, 12, WS_TABSTOP | ES_READONLY | ES_AUTOHSCROLL)
            .Add(WC_BUTTON, "1", 2066, 700, 56, 8, 8, kHiddenKey)
            .Add(WC_BUTTON, "2", 2067, 712, 56, 8, 8, kHiddenKey)
            .Add(WC_BUTTON, "3", 2068, 724, 56, 8, 8, kHiddenKey)
            .Add(WC_BUTTON, "4", 2069, 736, 55, 8, 8, kHiddenKey)
            .Add(WC_BUTTON, "", 2562, 118, 4, 100, 22, kHiddenBitKey)
            .Add(WC_BUTTON, "", 2561, 218, 4, 100, 22, kHiddenBitKey | WS_DISABLED)
            .Add(WC_BUTTON, "", 2563, 318, 4, 100, 22, kHiddenBitKey)
            .Add(WC_BUTTON, "AAAAAA", 2770, 427, 2, 167, 11, kBitKey | WS_DISABLED)
            .Add(WC_BUTTON, "", 2772, 771, 2, 9, 9, kBitKey)
            .Add(WC_BUTTON, "", 2773, 785, 2, 9, 9, kBitKey)
            .Add(WC_BUTTON, "未连接设备", 2776, 427, 16, 130, 13, kChild | BS_PUSHBUTTON | WS_DISABLED)
            .Add(WC_BUTTON, "", 2826, 118, 40, 61, 17, kHiddenBitKey)
            .Add(WC_BUTTON, "", 2827, 182, 40, 61, 17, kHiddenBitKey)
            .Add(WC_BUTTON, "", 2818, 246, 40, 61, 17, kHiddenBitKey)
            .Add(WC_STATIC, "#756", 2828, 50, 40, 67, 15, SS_BITMAP)
            .Add(WC_BUTTON, "", 2856, 700, 17, 39, 11, kHiddenBitKey | WS_DISABLED)
            .Add(WC_BUTTON, "", 2857, 757, 2, 9, 9, kHiddenBitKey | WS_DISABLED);
        return d;
    }();
    return t;
}

// The question before the program ends: save the preset first?
const SDialogTemplate& SaveDataTemplate()
{
    static const SDialogTemplate t = [] {
        // The caption means "notice".
        SDialogTemplate d = MakeTemplate(kPopupDialog | DS_CENTER, 200, 70, "提示", "Arial", 9);
        // The answers are yes, no and cancel. Yes is IDOK, the default button, and no has the
        // private id 2790 and not IDNO, so code that reads the answer must test for these ids.
        d.Add(WC_STATIC, "", 2774, 10, 12, 180, 20, kChild | SS_CENTER)
            .Add(WC_BUTTON, "是", IDOK, 16, 44, 50, 14, kButton | BS_DEFPUSHBUTTON)
            .Add(WC_BUTTON, "否", 2790, 75, 44, 50, 14, kButton)
            .Add(WC_BUTTON, "取消", IDCANCEL, 134, 44, 50, 14, kButton);
        return d;
    }();
    return t;
}

// The level and delay page: master, the six music strips and the eight
// output strips (the delay panel's controls are not part of it yet).
// Spins are invisible and unattached; 3016 is a seventh music spin that
// nothing uses.
const SDialogTemplate& LevelDelayTemplate()
{
    static const SDialogTemplate t = [] {
        SDialogTemplate d = MakeTemplate(WS_CHILD | DS_SETFONT, 855, 382, "", "Arial", 8);
        constexpr DWORD kField = kButton | ES_CENTER | ES_AUTOHSCROLL;
        constexpr DWORD kSpin = UDS_ARROWKEYS;
        constexpr DWORD kFader = kChild | SS_BITMAP | SS_NOTIFY;
        constexpr DWORD kPush = kButton | BS_PUSHBUTTON;
        // Disabled push buttons serve as captions here: they can show text or a picture but take
        // no clicks.
        constexpr DWORD kLabel = kPush | WS_DISABLED;
        // Index n is the same strip in all three music tables. Fields step by 79 and selectors by
        // 80, so the columns drift apart slightly and are not derived from one another.
        static const int musicField[6] = {352, 431, 510, 589, 668, 747};
        static const int musicFader[6] = {354, 433, 512, 591, 670, 750};
        static const int musicSelector[6] = {335, 415, 495, 575, 655, 735};
        // For the outputs, a field lies one unit right of its fader and a lamp two, as in 321, 322
        // and 323 for the first strip. Move the tables together.
        static const int outputFader[8] = {321, 383, 446, 509, 571, 634, 696, 759};
        static const int outputField[8] = {322, 384, 447, 510, 572, 635, 697, 760};
        static const int outputButton[8] = {321, 384, 447, 510, 572, 635, 697, 760};
        static const int outputLamp[8] = {323, 385, 448, 511, 573, 636, 698, 761};
        // The master strip: field, spin, fader and one button, on the same lines as the music
        // strips that follow.
        d.Add(WC_EDIT, "", 2568, 231, 91, 42, 10, kField)
            .Add(UPDOWN_CLASS, "", 2569, 2, 24, 10, 14, kSpin)
            .Add(WC_STATIC, "", 2570, 234, 12, 15, 12, kFader)
            .Add(WC_BUTTON, "", 2755, 216, 105, 19, 10, kPush);
        // The strip number is added to a base id per kind, so strip 2 has field 3002, spin 3012,
        // fader 3022 and selector 4462. The last selector is 63 units wide where the others are
        // 42.
        for (UINT n = 0; n < 6; ++n) {
            d.Add(WC_EDIT, "", 3000 + n, musicField[n], 91, 42, 10, kField)
                .Add(UPDOWN_CLASS, "", 3010 + n, 2, 2, 10, 14, kSpin)
                .Add(WC_STATIC, "", 3020 + n, musicFader[n], 12, 20, 20, kFader)
                .Add(WC_BUTTON, "", 4460 + n, musicSelector[n], 105, n == 5 ? 63 : 42, 10, kPush);
        }
        d.Add(UPDOWN_CLASS, "", 3016, 2, 2, 10, 14, kSpin)
            .Add(WC_STATIC, "#710", 2771, 355, 134, 20, 7, kChild | SS_BITMAP);
        // Eight strips fit the gaps of ten between ids: strip 7 has field 3037, spin 3047, fader
        // 3057 and buttons 3067 and 3077.
        for (UINT n = 0; n < 8; ++n) {
            d.Add(WC_STATIC, "#388", 3050 + n, outputFader[n], 147, 40, 84, kFader)
                .Add(WC_EDIT, "", 3030 + n, outputField[n], 264, 40, 10, kField)
                .Add(UPDOWN_CLASS, "", 3040 + n, 2, 2, 10, 14, kSpin)
                .Add(WC_BUTTON, "", 3060 + n, outputButton[n], 279, 40, 14, kPush)
                .Add(WC_BUTTON, "", 3070 + n, outputButton[n], 297, 40, 14, kPush)
                .Add(WC_BUTTON, "", 2791 + n, outputField[n], 315, 40, 14, kLabel)
                .Add(WC_BUTTON, "", 2696 + n, outputField[n], 325, 40, 14, kLabel)
                .Add(WC_STATIC, "", 4800 + n, outputLamp[n], 349, 40, 8, kChild | WS_GROUP);
        }
        // The speaker delay panel: fields, their spins, the speaker icons
        // beside the fields (roles sharing a field share the place), the
        // group link buttons and the unit buttons.
        struct SPlace {
            // Top left corner, in dialog units.
            int x, y;
        };
        // Entries 0-2 are front left, 3-5 front right, 6-7 centre, 8-9 rear left, 10-11 rear right
        // and 12-14 the subwoofers. The output page numbers its fields 6000 to 6014 in the same
        // order, so a reordering here would break that match.
        static const SPlace field[15] = {{22, 193},  {22, 215},  {22, 236},  {230, 193}, {230, 215},
                                         {230, 236}, {127, 150}, {127, 211}, {22, 267},  {22, 289},
                                         {230, 267}, {230, 289}, {98, 347},  {158, 347}, {127, 347}};
        for (UINT k = 0; k < 15; ++k)
            d.Add(WC_EDIT, "", 6000 + k, field[k].x, field[k].y, 44, 10, kField)
                .Add(UPDOWN_CLASS, "", 6020 + k, 2, 2, 10, 14, kSpin);
        // Icon k's field: roles 1-12, centre 19-21, rear 13-18, subwoofers.
        static const int iconField[24] = {0, 1, 2, 1, 1, 1, 3, 4, 5, 4, 4, 4,
                                          6, 7, 7, 8, 9, 9, 10, 11, 11, 12, 13, 14};
        // Icons do not follow role codes throughout: icon 12 is role 19, the centre tweeter. Roles
        // 2, 4, 5 and 6 (icons 1, 3, 4 and 5) all use field 1, so their icons land on one spot,
        // (68, 215).
        for (UINT k = 0; k < 24; ++k) {
            // Icon 0 takes field 0 at x 22 and goes to 68, just past the field's end at 66. Icon 6
            // takes field 3 at x 230 and goes to 219, ending one unit before it.
            const SPlace& f = field[iconField[k]];
            // Right of the plan the icon ends at its field, clear of the
            // group's link key that ends where the icon begins.
            int x = f.x < 100 ? f.x + 46 : f.x - 11, y = f.y, h = 10;
            // The centre fields at x 127 would fall under the left-hand placing above, so these
            // icons are put back on the right, at 173, and made taller.
            if (k >= 12 && k <= 14) {
                x = f.x + 46;
                y = f.y - 1;
                h = 13;
            } else if (k >= 21) {
                // Subwoofer icons stand above their field: 17 is half of 44 - 10, which centres
                // them, and from y - 14 a height of 13 ends one unit short of the field.
                x = f.x + 17;
                y = f.y - 14;
                h = 13;
            }
            d.Add(WC_BUTTON, "", 6040 + k, x, y, 10, h, kPush);
        }
        // Entries 0-2 share one place, as do 4-6, so at most one key of each trio can usefully be
        // shown at a time.
        static const SPlace link[12] = {{85, 199},  {85, 199},  {85, 199},  {85, 221},  {199, 199}, {199, 199},
                                        {199, 199}, {199, 221}, {85, 273},  {199, 273}, {159, 181}, {123, 317}};
        // Clearing kChild removes WS_VISIBLE, so the link keys start hidden.
        for (UINT k = 0; k < 12; ++k)
            d.Add(WC_BUTTON, "", 6800 + k, link[k].x, link[k].y, 20, 10, kPush & ~kChild);
        // The cast keeps the sum a signed coordinate; the buttons land at y 323, 335 and 347.
        for (UINT u = 0; u < 3; ++u)
            d.Add(WC_BUTTON, "", 2683 + u, 231, 323 + 12 * static_cast<int>(u), 50, 9, kPush);
        return d;
    }();
    return t;
}

// The question of which side of a speaker pair the other takes over.
const SDialogTemplate& PairLinkTemplate()
{
    static const SDialogTemplate t = [] {
        SDialogTemplate d = MakeTemplate(kPopupDialog | DS_CENTER, 166, 96, "Link", "Arial", 9);
        // Auto radio buttons clear one another only within a group. WS_GROUP on 2259 opens the
        // group and on OK ends it, so these flags and the order of the Add calls must stay
        // together. Note that 2259 comes before 2258.
        constexpr DWORD kRadio = kButton | BS_AUTORADIOBUTTON;
        d.Add(WC_STATIC, "Which channel data should be applied? ", 2859, 6, 11, 150, 14, kChild)
            .Add(WC_BUTTON, "", 2259, 6, 33, 101, 8, kRadio | WS_GROUP)
            .Add(WC_BUTTON, "", 2258, 6, 49, 97, 8, kRadio)
            .Add(WC_BUTTON, "OK", IDOK, 56, 79, 50, 14, kButton | BS_DEFPUSHBUTTON | WS_GROUP)
            .Add(WC_BUTTON, "Cancel", IDCANCEL, 112, 79, 50, 14, kButton);
        return d;
    }();
    return t;
}

// The question of which way left and right pairs are copied before linking.
const SDialogTemplate& AllLinkTemplate()
{
    static const SDialogTemplate t = [] {
        SDialogTemplate d = MakeTemplate(kPopupDialog | DS_CENTER, 183, 78, "Synchronize", "Arial", 9);
        constexpr DWORD kRadio = kButton | BS_AUTORADIOBUTTON;
        // The line break splits the text over two lines, which the height of 16 has to hold.
        d.Add(WC_STATIC, "Need to synchronize the data transfer, \nplease select sync mode", 2754, 8, 5, 170, 16,
              kChild | SS_CENTER)
            .Add(WC_BUTTON, "", 2251, 58, 25, 91, 10, kRadio | WS_GROUP)
            .Add(WC_BUTTON, "", 2252, 58, 39, 91, 10, kRadio)
            .Add(WC_BUTTON, "OK", IDOK, 37, 56, 50, 14, kButton | BS_DEFPUSHBUTTON | WS_GROUP)
            .Add(WC_BUTTON, "Cancel", IDCANCEL, 101, 56, 50, 14, kButton);
        return d;
    }();
    return t;
}

}  // namespace

// The message box.
const SDialogTemplate& MessageBoxTemplate()
{
    // This function stands outside the unnamed namespace because the header offers it to other
    // files.
    static const SDialogTemplate t = [] {
        SDialogTemplate d = MakeTemplate(kPopupDialog | DS_CENTER, 183, 78, "AfxMessageBox", "Arial", 9);
        // The text control 1001 spans the whole width and ends at 52, above the buttons at 56;
        // longer messages are cut off there.
        d.Add(WC_BUTTON, "OK", IDOK, 37, 56, 50, 14, kButton | BS_DEFPUSHBUTTON)
            .Add(WC_BUTTON, "Cancel", IDCANCEL, 101, 56, 50, 14, kButton)
            .Add(WC_STATIC, "", 1001, 0, 25, 183, 27, kChild | SS_CENTER);
        return d;
    }();
    return t;
}

// Gives the file-local table a name that other files can link to. It returns the very object
// registered as 522, and const, so a caller that moves controls has to work on a copy.
const SDialogTemplate& LevelPageTemplate()
{
    return LevelDelayTemplate();
}

// Likewise for the object registered as 382.
const SDialogTemplate& InputPageTemplate()
{
    return MusicInputPageTemplate();
}

// Larger templates, each in its own file.
const SDialogTemplate& OutputPageTemplate();
// These declarations must stay outside the unnamed namespace; inside it they would name different,
// file-local functions that have no body.
const SDialogTemplate& SystemDialogTemplate();
const SDialogTemplate& PresetListTemplate();
const SDialogTemplate& PresetNameTemplate();
const SDialogTemplate& SlotPanelTemplate();
const SDialogTemplate& AdvancedDialogTemplate();

// The function is a template argument and the id an ordinary one. Ids must not clash with dialogs
// registered elsewhere, which already hold 102, 269 and 270; menus are kept under RT_MENU and have
// numbers of their own.
void RegisterDialogTemplates()
{
    RegisterDialogTemplate<&AboutTemplate>(100);
    RegisterDialogTemplate<&MainFormTemplate>(101);
    RegisterDialogTemplate<&SaveDataTemplate>(719);
    RegisterDialogTemplate<&AllLinkTemplate>(369);
    RegisterDialogTemplate<&PairLinkTemplate>(370);
    RegisterDialogTemplate<&TransferTemplate>(104);
    RegisterDialogTemplate<&SystemDialogTemplate>(108);
    RegisterDialogTemplate<&LockTemplate>(109);
    RegisterDialogTemplate<&OutStripTemplate>(110);
    RegisterDialogTemplate<&MessageBoxTemplate>(116);
    RegisterDialogTemplate<&OutputPageTemplate>(136);
    RegisterDialogTemplate<&CaptionViewTemplate>(227);
    RegisterDialogTemplate<&MusicInputPageTemplate>(382);
    // Registers the inner function directly; going through LevelPageTemplate would reach the same
    // table.
    RegisterDialogTemplate<&LevelDelayTemplate>(522);
    RegisterDialogTemplate<&InputChannelBarTemplate>(653);
    RegisterDialogTemplate<&AdvancedDialogTemplate>(675);
    RegisterDialogTemplate<&WarnTemplate>(676);
    RegisterDialogTemplate<&SliderTemplate>(759);
    RegisterDialogTemplate<&PresetListTemplate>(170);
    RegisterDialogTemplate<&PresetNameTemplate>(666);
    RegisterDialogTemplate<&SlotPanelTemplate>(782);
}
