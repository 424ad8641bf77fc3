// Menus as tables of rows (SMenuRow): depth, flags, command, text.
#include "resources/Resources.h"

namespace {

constexpr UINT kPopup = MF_POPUP;
constexpr UINT kItem = MF_STRING;

// Speaker roles: command 4100 + role code. The output strips rely on this
// layout (first popup; position per role group).
#define ROLE_MENU(top, null, front, rear, center, sub, left, right, tw, mid, woof, midTw, midWoof, full, lsub, rsub, subw) \
    {0, kPopup, 0, top},                                                                                       \
    {1, kItem, 4100, null},                                                                                       \
    {1, kPopup, 0, front},                                                                                        \
    {2, kPopup, 0, left},                                                                                         \
    {3, kItem, 4101, tw}, {3, kItem, 4102, mid}, {3, kItem, 4103, woof},                                          \
    {3, kItem, 4104, midTw}, {3, kItem, 4105, midWoof}, {3, kItem, 4106, full},                                   \
    {2, kPopup, 0, right},                                                                                        \
    {3, kItem, 4107, tw}, {3, kItem, 4108, mid}, {3, kItem, 4109, woof},                                          \
    {3, kItem, 4110, midTw}, {3, kItem, 4111, midWoof}, {3, kItem, 4112, full},                                   \
    {1, kPopup, 0, rear},                                                                                         \
    {2, kPopup, 0, left},                                                                                         \
    {3, kItem, 4113, tw}, {3, kItem, 4114, woof}, {3, kItem, 4115, full},                                         \
    {2, kPopup, 0, right},                                                                                        \
    {3, kItem, 4116, tw}, {3, kItem, 4117, woof}, {3, kItem, 4118, full},                                         \
    {1, kPopup, 0, center},                                                                                       \
    {2, kItem, 4119, tw}, {2, kItem, 4120, woof}, {2, kItem, 4121, full},                                         \
    {1, kPopup, 0, sub},                                                                                          \
    {2, kItem, 4122, lsub}, {2, kItem, 4123, rsub}, {2, kItem, 4124, subw},                                       \
    {-1, 0, 0, nullptr}

const SMenuRow kRoleMenuCn[] = {
    ROLE_MENU("角色", "空", "前置", "后置", "中置", "超低", "左", "右", "高频", "中频", "低频", "中高频", "中低频", "全频",
              "左超低", "右超低", "超低")};

const SMenuRow kRoleMenuEn[] = {
    ROLE_MENU("Role", "NULL", "Front", "Rear", "Center", "Subwoofer", "Left", "Right", "Tweeter", "Midrange", "Woofer",
              "Midrange Tweeter", "Midrange Woofer", "Full", "L-Subwoofer", "R-Subwoofer", "Subwoofer")};

#undef ROLE_MENU

// An output strip's copy and paste; the strip sets the texts by language.
const SMenuRow kCopyPasteMenu[] = {
    {0, kPopup, 0, "Edit"},
    {1, kItem, 200, "Copy"},
    {1, kItem, 201, "Paste"},
    {-1, 0, 0, nullptr},
};

// The music input page's source list: command 174 + source (180 = off);
// the page sets the texts of 174-176 and 180 by language.
const SMenuRow kSourceMenu[] = {
    {0, kPopup, 0, "Source"},
    {1, kItem, 174, "数字"},
    {1, kItem, 175, "高电平"},
    {1, kItem, 176, "蓝牙"},
    {1, kItem, 177, "AUX1"},
    {1, kItem, 178, "AUX2"},
    {1, kItem, 179, "AUX3"},
    {1, kItem, 180, "关闭"},
    {-1, 0, 0, nullptr},
};

// The main frame's menu: nothing (start-up removes it anyway).
const SMenuRow kMainFrameMenu[] = {{-1, 0, 0, nullptr}};

// The child frame's menu: one item of four blanks.
const SMenuRow kChildFrameMenu[] = {
    {0, kItem, 65535, "    "},
    {-1, 0, 0, nullptr},
};

// The connect button's popup: the two ways to a processor.
const SMenuRow kConnectMenu[] = {
    {0, kPopup, 0, "Connect"},
    {1, kItem, 732, "USB"},
    {1, kItem, 733, "Network"},
    {-1, 0, 0, nullptr},
};

// The preset menu of the main form's preset key; the view sets the texts
// by language.
const SMenuRow kPresetMenu[] = {
    {0, kPopup, 0, "Presets"},
    {1, kItem, 720, "Load Machine Preset(&E)"},
    {1, kItem, 721, "Save As Machine Preset(&I)"},
    {1, kItem, 722, "Delete Machine Preset(&D)"},
    {1, MF_SEPARATOR, 0, ""},
    {1, kItem, 723, "Load PC Presets File(&O)"},
    {1, kItem, 725, "Save As PC Presets File(&S)"},
    {1, MF_SEPARATOR, 0, ""},
    {1, kItem, 724, "Load All Presets"},
    {1, kItem, 726, "Save All Presets"},
    {-1, 0, 0, nullptr},
};

// The tools menu: language and Advanced first (the view removes them),
// then firmware update, help and about.
const SMenuRow kToolsMenu[] = {
    {0, kPopup, 0, "Tools"},
    {1, kItem, 729, "Chinese"},
    {1, kItem, 728, "Advanced"},
    {1, kItem, 727, "Firmware Update"},
    {1, kItem, 730, "Help(&F)"},
    {1, kItem, 731, "About(&A)"},
    {-1, 0, 0, nullptr},
};

}  // namespace

void RegisterMenuTables()
{
    RegisterResourceTable(RT_MENU, 106, kRoleMenuCn);
    RegisterResourceTable(RT_MENU, 107, kRoleMenuEn);
    RegisterResourceTable(RT_MENU, 112, kPresetMenu);
    RegisterResourceTable(RT_MENU, 113, kToolsMenu);
    RegisterResourceTable(RT_MENU, 114, kConnectMenu);
    RegisterResourceTable(RT_MENU, 128, kMainFrameMenu);
    RegisterResourceTable(RT_MENU, 171, kCopyPasteMenu);
    RegisterResourceTable(RT_MENU, 173, kSourceMenu);
    RegisterResourceTable(RT_MENU, 233, kChildFrameMenu);
}
