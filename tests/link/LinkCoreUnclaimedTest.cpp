// The link opening and closing a device for an editor whose profile names
// no claims key: a fresh look for the first present device each time, no
// claim recorded, the device's handles and both reports gone on close, and
// the close after the settle wait, on a thread of the link's while the
// caller goes on, on the runtime's clock.
#include "link/UsbLinkFixture.h"

#include "link/LinkCore.h"
#include "platform/base/Clock.h"

namespace usblinktest {
namespace {

class CQuietForm : public ILinkForm {
public:
    void OnConnectButton() override {}
    void ShowPromptBox(const CString&, int, const CString&) override {}
};

SLinkProfile NoClaims()
{
    SLinkProfile profile;
    profile.usbClaimsKey = nullptr;
    return profile;
}

class LinkCoreUnclaimed : public UsbLinkTest {
protected:
    void SetUp() override
    {
        UsbLinkTest::SetUp();
        m_core = std::make_unique<CLinkCore>(&m_form, NoClaims(), &m_engine);
    }
    void TearDown() override
    {
        m_core.reset();
        UsbLinkTest::TearDown();
    }
    CQuietForm m_form;
    std::unique_ptr<CLinkCore> m_core;
};

TEST_F(LinkCoreUnclaimed, OpenTakesTheFirstPresentDeviceFromAFreshLook)
{
    struct Case {
        const char* what;
        std::function<void()> before;
        BOOL opened;
        int handles;
        const char* path;
    };
    const Case cases[] = {
        {"a present device", [] {}, TRUE, 1, kPath0},
        {"the remembered path gone", [] { SetPath("/dev/hidraw-gone"); }, TRUE, 1, kPath0},
        {"open already: the old handle goes first",
         [this] { ASSERT_TRUE(m_core->OpenUnclaimedDevice()); }, TRUE, 1, kPath0},
        {"held by another program", [this] { Backend().SetHeldElsewhere(kPath0, TRUE); }, FALSE,
         0, kPath0},
        {"no device", [this] { Backend().Unplug(kPath0); }, FALSE, 0, ""},
    };
    for (const Case& c : cases) {
        TearDown();
        SetUp();
        c.before();
        g_usbOpen = 1;
        EXPECT_EQ(m_core->OpenUnclaimedDevice(), c.opened) << c.what;
        EXPECT_EQ(Backend().OpenHandles(), c.handles) << c.what;
        EXPECT_EQ(std::string(Path().GetString()), c.path) << c.what;
        if (!c.opened) {
            EXPECT_EQ(g_usbOpen.load(), 0) << c.what;
        }
        // Nothing was claimed, under any key.
        EXPECT_EQ(ClaimCount(), 0) << c.what;
    }
}

TEST_F(LinkCoreUnclaimed, CloseLeavesNoHandleNoReportAndNoMode)
{
    ASSERT_TRUE(m_core->OpenUnclaimedDevice());
    g_connectionMode = 1;
    g_usbOpen = 1;
    std::memset(g_usbReadReport, 0x5A, sizeof g_usbReadReport);
    std::memset(g_usbWriteReport, 0xA5, sizeof g_usbWriteReport);
    m_core->CloseUnclaimedDevice();
    EXPECT_EQ(Backend().OpenHandles(), 0);
    EXPECT_EQ(g_usbOpen.load(), 0);
    EXPECT_EQ(g_connectionMode.load(), 0);
    EXPECT_EQ(Bytes(g_usbReadReport, g_usbReadReport + sizeof g_usbReadReport), Bytes(sizeof g_usbReadReport, 0));
    EXPECT_EQ(Bytes(g_usbWriteReport, g_usbWriteReport + sizeof g_usbWriteReport),
              Bytes(sizeof g_usbWriteReport, 0));
    // The device is free for the next open.
    EXPECT_TRUE(m_core->OpenUnclaimedDevice());
}

TEST_F(LinkCoreUnclaimed, TheCloseWaitsHalfASecondBesideTheCallerThenClosesAndTells)
{
    constexpr UINT kClosedNotice = WM_USER + 155;
    EXPECT_EQ(CLinkCore::kCloseSettleMs, 500u);
    ASSERT_TRUE(m_core->OpenUnclaimedDevice());
    g_connectionMode = 1;
    g_usbOpen = 1;
    const LONGLONG start = RuntimeNowNs();
    m_core->CloseUnclaimedAfterSettle(m_view.Handle(), kClosedNotice, 7);
    // The caller goes on at once: the device still open, and none opened
    // while it is being closed; asked again, no second close starts.
    EXPECT_TRUE(m_core->IsClosing());
    EXPECT_EQ(Backend().OpenHandles(), 1);
    EXPECT_FALSE(m_core->OpenUnclaimedDevice());
    EXPECT_EQ(Backend().OpenHandles(), 1);
    m_core->CloseUnclaimedAfterSettle(m_view.Handle(), kClosedNotice, 8);

    ASSERT_TRUE(PumpUntil([&] { return m_view.Count(kClosedNotice) > 0; }, 5000));
    EXPECT_GE(m_view.Times().back() - start, 500 * kMs);
    EXPECT_EQ(m_view.Received().back().wParam, 7u);
    EXPECT_EQ(Backend().OpenHandles(), 0);
    EXPECT_EQ(g_usbOpen.load(), 0);
    EXPECT_EQ(g_connectionMode.load(), 0);
    // Until the form has taken the notice the link opens nothing.
    EXPECT_TRUE(m_core->IsClosing());
    EXPECT_FALSE(m_core->OpenUnclaimedDevice());
    m_core->TakeClosed();
    EXPECT_FALSE(m_core->IsClosing());
    EXPECT_TRUE(m_core->OpenUnclaimedDevice());
    PumpFor(1000);
    EXPECT_EQ(m_view.Count(kClosedNotice), 1);
}

TEST_F(LinkCoreUnclaimed, TheProgramsEndClosesTheDeviceOfARunningCloseAtOnce)
{
    ASSERT_TRUE(m_core->OpenUnclaimedDevice());
    g_usbOpen = 1;
    m_core->CloseUnclaimedAfterSettle(m_view.Handle(), WM_USER + 155, 0);
    m_core->FinishCloseNow();
    EXPECT_EQ(Backend().OpenHandles(), 0);
    EXPECT_EQ(g_usbOpen.load(), 0);
    // The link's end with a close running waits for nothing more.
    ASSERT_TRUE(m_core->IsClosing());
    m_core->TakeClosed();
    ASSERT_TRUE(m_core->OpenUnclaimedDevice());
    m_core->CloseUnclaimedAfterSettle(m_view.Handle(), WM_USER + 155, 0);
    m_core.reset();
    EXPECT_EQ(Backend().OpenHandles(), 0);
}

}  // namespace
}  // namespace usblinktest
