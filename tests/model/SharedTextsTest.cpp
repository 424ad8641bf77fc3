/*
 * Checks the choice between Chinese and English texts, the elapsed time text and the functions
 * that clear link, serial and parser state. All of it works on globals, so the tests set the
 * values they need first and put the language switch and the counter frequency back afterwards.
 */
#include <gtest/gtest.h>

#include "model/LinkState.h"
#include "model/SharedTexts.h"

TEST(SharedTexts, ConnectionFailureTexts)
{
    g_chineseUi = 0;
    EXPECT_EQ(PickText(g_msgUsbConnectFailCn, g_msgUsbConnectFailEn), "Connection failure!");
    EXPECT_EQ(PickText(g_msgWifiConnectFailCn, g_msgWifiConnectFailEn), "Connection failure!");
    g_chineseUi = 1;
    EXPECT_EQ(PickText(g_msgUsbConnectFailCn, g_msgUsbConnectFailEn), "连接失败  请检查USB线缆是否插好或\n该设备已经连接上了另一软件!");
    EXPECT_EQ(PickText(g_msgWifiConnectFailCn, g_msgWifiConnectFailEn), "连接失败  请检查WIFI是否已连接到设备或\n该设备已经连接上了另一软件!");
    g_chineseUi = 0;
    EXPECT_EQ(g_presetFileFilter, "Data1 Files (*.pfds)|*.pfds|Data2 File (*.pfds)|*.pfds||");
    EXPECT_EQ(g_colorOutput[0].ToArgb(), 0xFFFF0000u);
    EXPECT_EQ(g_colorEffect.a, 220);
}

TEST(SharedTexts, ElapsedSeconds)
{
    const LONGLONG saved = g_perfFrequency;
    g_perfFrequency = 3579545;
    LONGLONG diff = 3579545;
    EXPECT_EQ(FormatElapsedSeconds(&diff), "延时(秒)=1.000000 ");
    // Integer division gives 1789772 ticks, just under half a second, which still prints as
    // 0.500000 at six decimals.
    diff = 3579545 / 2;
    EXPECT_EQ(FormatElapsedSeconds(&diff), "延时(秒)=0.500000 ");
    // A zero frequency must give zero seconds instead of a division by it.
    g_perfFrequency = 0;
    EXPECT_EQ(FormatElapsedSeconds(&diff), "延时(秒)=0.000000 ");
    EXPECT_EQ(FormatElapsedSeconds(nullptr), "延时(秒)=0.000000 ");
    g_perfFrequency = saved;
}

TEST(SharedTexts, SerialFlagsAndLinkWordsClear)
{
    // Starts from nonzero flags, otherwise the check could pass without any reset.
    for (auto& f : g_serialRxFlags)
        f = 9;
    ResetSerialRxFlags();
    for (auto& f : g_serialRxFlags)
        EXPECT_EQ(f, 0);

    g_usbLinkFlags[2] = 1;
    g_usbOpen = 1;
    g_netConnected = 1;
    g_netLinkFlags[2] = 1;
    ClearUsbLinkFlags();
    EXPECT_EQ(g_usbOpen, 0);
    EXPECT_EQ(g_usbLinkFlags[2], 0);
    // Clearing the USB side must leave the network side connected.
    EXPECT_EQ(g_netConnected, 1);
    ClearNetLinkFlags();
    EXPECT_EQ(g_netConnected, 0);
    EXPECT_EQ(g_netLinkFlags[2], 0);
    g_usbOpen = 1;
    g_netConnected = 1;
    ResetLinkFlags();
    EXPECT_EQ(g_usbOpen + g_netConnected, 0);

    g_hexParseState.lineNumber = 5;
    ResetHexParseState();
    EXPECT_EQ(g_hexParseState.lineNumber, 0);
}
