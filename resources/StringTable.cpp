// The string table.
#include "resources/Resources.h"

namespace {

struct SStringRow {
    UINT id;
    const char* text;
};

const SStringRow kStrings[] = {
    // The program's title: application name, message-box caption, settings key.
    {57344, "DSP QE305"},
    // The document template: window title, document name, file type.
    {129, "\nDSP QE305\nDSP QE305\n\n\nDSP QE305.Document\nDSP QE305 Document"},
    // The preset and tools menus' entries (the preset grid's right-button
    // menu uses the first two), Chinese then English.
    {6100, "加载 机器预置场景(&E)"},
    {6101, "另存为 机器预置场景(&I)"},
    {6102, "删除 机器预置场景(&D)"},
    {6103, "加载 电脑上场景文件(&O)"},
    {6104, "加载 整机场景"},
    {6105, "另存为 电脑上场景文件(&S)"},
    {6106, "保存 整机场景"},
    {6110, "固件更新"},
    {6111, "高级"},
    {6112, "English"},
    {6113, "帮助(&F)"},
    {6114, "关于(&A)..."},
    {6120, "Load Machine Preset(&E)"},
    {6121, "Save As Machine Preset(&I)"},
    {6122, "Delete Machine Preset(&D)"},
    {6123, "Load PC Presets File(&O)"},
    {6124, "Load All Presets"},
    {6125, "Save As PC Presets File(&S)"},
    {6126, "Save All Presets"},
    {6130, "Firmware Update"},
    {6131, "Advanced"},
    {6132, "Chinese"},
    {6133, "Help(&F)"},
    {6134, "About(&A)"},
    // Speaker-role labels, English (6200 + code) and Chinese (6300 + code);
    // a button shows a doubled "&&" as one ampersand.
    {6200, "NULL"},
    {6201, "FL-Tweeter"},
    {6202, "FL-Midrange"},
    {6203, "FL-Woofer"},
    {6204, "FL-M && T"},
    {6205, "FL-M && WF"},
    {6206, "FL-Full"},
    {6207, "FR-Tweeter"},
    {6208, "FR-Midrange"},
    {6209, "FR-Woofer"},
    {6210, "FR-M && T"},
    {6211, "FR-M && WF"},
    {6212, "FR-Full"},
    {6213, "RL-Tweeter"},
    {6214, "RL-Woofer"},
    {6215, "RL-Full"},
    {6216, "RR-Tweeter"},
    {6217, "RR-Woofer"},
    {6218, "RR-Full"},
    {6219, "C-Tweeter"},
    {6220, "C-Woofer"},
    {6221, "C-Full"},
    {6222, "L-Subwoofer"},
    {6223, "R-Subwoofer"},
    {6224, "Subwoofer"},
    {6300, "空"},
    {6301, "前置左高频"},
    {6302, "前置左中频"},
    {6303, "前置左低频"},
    {6304, "前置左中高频"},
    {6305, "前置左中低频"},
    {6306, "前置左全频"},
    {6307, "前置右高频"},
    {6308, "前置右中频"},
    {6309, "前置右低频"},
    {6310, "前置右中高频"},
    {6311, "前置右中低频"},
    {6312, "前置右全频"},
    {6313, "后置左高频"},
    {6314, "后置左低频"},
    {6315, "后置左全频"},
    {6316, "后置右高频"},
    {6317, "后置右低频"},
    {6318, "后置右全频"},
    {6319, "中置高频"},
    {6320, "中置低频"},
    {6321, "中置全频"},
    {6322, "左超低频"},
    {6323, "右超低频"},
    {6324, "超低频"},
};

}  // namespace

void RegisterStringTable()
{
    for (const SStringRow& s : kStrings)
        RegisterResourceTable(RT_STRING, s.id, s.text);
}
