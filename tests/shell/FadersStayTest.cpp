// Faders stay on the screen: the music input page's band faders after a
// channel key, the output page's master fader after every read-back and
// preset load, probed in the pixels of the window the user sees.
#include <gmock/gmock.h>

#include <unistd.h>

#include <QDir>
#include <QImage>
#include <filesystem>
#include <string>

#include "EditorFixture.h"
#include "controls/BitmapSlider.h"
#include "link/LinkGlobals.h"
#include "model/LinkState.h"
#include "pages/InPutDlg.h"
#include "pages/MasterVolume.h"
#include "pages/OutputDlg.h"
#include "resources/Resources.h"
#include "shell/QE305TransferDlg.h"
#include "support/FixedPathChooser.h"

namespace {

using namespace editortest;

// Thumb pictures of the band faders and of the master fader.
constexpr UINT kBandThumb = 626;
constexpr UINT kMasterThumb = 358;
// The master word the processor holds, off the editor's default.
constexpr int kDeviceMaster = 40;

class FadersStayTest : public EditorTest {
protected:
    FadersStayTest() { m_prefix = "faders-"; }

    // Started on a processor whose master word is kDeviceMaster; returns
    // once that read-back has been shown.
    ds::CSimHidDevice& StartConnected()
    {
        ds::CSimHidDevice& device = AddUsbDevice();
        device.Processor().Image().SetVersionText("MPKA-DV1.00");
        SetDeviceMaster(device, kDeviceMaster);
        Start();
        EXPECT_TRUE(PumpUntil([&] { return ReadMasterWord() == kDeviceMaster && ReadBackDone(); }, 20000));
        ui.RunUntilIdle();
        return device;
    }
    static void SetDeviceMaster(ds::CSimHidDevice& device, int word)
    {
        auto lock = device.Processor().Lock();
        auto master = device.Processor().Image().SystemBlock(5);
        master[0] = static_cast<BYTE>(word & 0xFF);
        master[1] = static_cast<BYTE>(word >> 8);
    }
    static bool ReadBackDone()
    {
        return g_deviceConnected == 1 && g_bulkTransferActive == 0 && g_pTransferDlg &&
               !g_pTransferDlg->IsWindowVisible();
    }
    // Whether the fader shows its thumb: the thumb picture found whole in
    // the fader's pixels on the screen (its see-through key colour, the
    // top-left pixel's, aside).
    static bool ShowsThumb(CBitmapSlider& fader, UINT thumb)
    {
        QImage img;
        if (!fader.IsWindowVisible() || !LoadResourceImage(RT_BITMAP, thumb, img))
            return false;
        const QRgb key = img.pixel(0, 0);
        CRect rc;
        fader.GetClientRect(&rc);
        for (int y = 0; y + img.height() <= rc.Height(); ++y) {
            for (int x = 0; x + img.width() <= rc.Width(); ++x) {
                bool all = true;
                for (int j = 0; j < img.height() && all; ++j) {
                    for (int i = 0; i < img.width() && all; ++i) {
                        const QRgb p = img.pixel(i, j);
                        all = p == key || CUiHarness::Pixel(&fader, x + i, y + j) == RGB(qRed(p), qGreen(p), qBlue(p));
                    }
                }
                if (all)
                    return true;
            }
        }
        return false;
    }
};

TEST_F(FadersStayTest, TheBandFadersStayWhenAChannelKeyIsPressed)
{
    StartConnected();
    view->ShowPage(0, TRUE);
    ui.RunUntilIdle();
    CInPutDlg& page = *view->m_pageInput;
    for (int k : {3, 1, 4, 0}) {
        SCOPED_TRACE(k);
        CBitButton& key = page.ChannelButton(k);
        ASSERT_TRUE(key.IsWindowVisible());
        ui.Click(&key, CPoint(5, 5));
        ui.RunUntilIdle();
        for (int n = 0; n < 15; ++n)
            EXPECT_TRUE(ShowsThumb(page.Fader(n), kBandThumb)) << "band " << n;
    }
    QDir().mkpath(SCREENSHOT_DIR);
    CUiHarness::SavePng(view, SCREENSHOT_DIR "/faders_music_input.png");
}

TEST_F(FadersStayTest, TheMasterFaderStaysAfterEveryReadBack)
{
    // The editor starts on the output page: the read-back lands on it.
    StartConnected();
    ASSERT_EQ(g_currentPage, 1);
    COutputDlg& page = *view->m_pageOutput;
    EXPECT_TRUE(ShowsThumb(page.MasterFader(), kMasterThumb)) << "after connecting";

    // A machine preset loaded from the processor reads it back again.
    page.OnSlotCommand(1, 2);
    ASSERT_EQ(g_deviceConnected, 0) << "the read-back started";
    ASSERT_TRUE(PumpUntil([&] { return ReadBackDone(); }, 20000));
    ui.RunUntilIdle();
    EXPECT_TRUE(ShowsThumb(page.MasterFader(), kMasterThumb)) << "after loading a machine preset";

    // A preset file loaded, and sent to the processor.
    const std::string file =
        (std::filesystem::temp_directory_path() / ("faders-" + std::to_string(::getpid()) + ".pfds")).string();
    CFixedPathChooser chooser(file);
    SetFileChooser(&chooser);
    ASSERT_TRUE(view->SavePresetFile());
    ASSERT_TRUE(view->LoadPresetFile());
    const bool done = PumpUntil([&] { return ReadBackDone(); }, 20000);
    ui.RunUntilIdle();
    SetFileChooser(nullptr);
    std::filesystem::remove(file);
    ASSERT_TRUE(done);
    EXPECT_TRUE(ShowsThumb(page.MasterFader(), kMasterThumb)) << "after loading a preset file";
    QDir().mkpath(SCREENSHOT_DIR);
    CUiHarness::SavePng(view, SCREENSHOT_DIR "/faders_output.png");
}

}  // namespace
