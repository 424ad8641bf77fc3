#pragma once
// The speaker-layout widgets that stand for an output holding a speaker
// role on the output page: its channel button (with the base of its PNG
// images), its delay field and spin, and its slider pop-up (1..6, 0 none).
// Role 0 has none. Several roles share a delay field.
#include "platform/base/Types.h"

struct SOutputRoleWidgets {
    UINT channelButton;  // 0: none
    UINT buttonImage;
    UINT delayField;     // 0: none; the spin is delayField + 20
    int sliderPopup;
};

constexpr SOutputRoleWidgets kOutputRoleWidgets[25] = {
    {0, 0, 0, 0},
    {4605, 7100, 6000, 0}, {4604, 7103, 6001, 0}, {4603, 7106, 6002, 0},
    {4606, 7103, 6001, 0}, {4607, 7103, 6001, 0}, {4608, 7103, 6001, 1},
    {4611, 7110, 6003, 0}, {4610, 7113, 6004, 0}, {4609, 7116, 6005, 0},
    {4612, 7113, 6004, 0}, {4613, 7113, 6004, 0}, {4614, 7113, 6004, 4},
    {4616, 7100, 6008, 0}, {4615, 7106, 6009, 0}, {4619, 7106, 6009, 2},
    {4618, 7110, 6010, 0}, {4617, 7116, 6011, 0}, {4620, 7116, 6011, 5},
    {4601, 7120, 6006, 0}, {4600, 7123, 6007, 0}, {4602, 7123, 6007, 0},
    {4621, 585, 6012, 3},  {4622, 588, 6013, 6},  {4623, 582, 6014, 0},
};

// The widgets of a role; a code outside 0..24 has none.
inline const SOutputRoleWidgets& OutputRoleWidgets(int role)
{
    return kOutputRoleWidgets[(role >= 0 && role < 25) ? role : 0];
}
