// The host-input helpers meet a window as the windowing system does: a
// window the layer has shown, and made active, is on the screen only once
// its first paint is done; before that it cannot be given the keyboard, and
// asking for it fails the case instead of touching a Qt window that does not
// exist yet.
#include <QWidget>
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include "platform/ui/Wnd.h"
#include "support/HostInput.h"
#include "support/PumpHost.h"

TEST(HostInputTest, AWindowIsActivatedOnlyOnceItIsOnTheScreen)
{
    CWnd w;
    ASSERT_TRUE(w.CreateEx(0, nullptr, "shown", WS_POPUP, CRect(40, 40, 240, 140), nullptr, 0));
    w.ShowWindow(SW_SHOW);
    // Active in the layer at once, not painted yet, so not on the screen.
    EXPECT_EQ(CWnd::GetActiveWindow(), &w);
    EXPECT_FALSE(testsupport::HostShown(&w));
    bool activated = true;
    EXPECT_NONFATAL_FAILURE(activated = testsupport::Activate(&w), "not on the screen");
    EXPECT_FALSE(activated);

    PumpHost();
    ASSERT_TRUE(testsupport::HostShown(&w));
    EXPECT_TRUE(testsupport::Activate(&w));
    PumpHost();
    EXPECT_EQ(CWnd::GetActiveWindow(), &w);
    w.DestroyWindow();
    PumpHost();
}
