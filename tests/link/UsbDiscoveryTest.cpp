// Finding the processor among the HID devices, the claims that keep two
// editors off one processor, and device arrival and removal.
#include "link/UsbLinkFixture.h"

#include <signal.h>
#include <cstring>
#include <spawn.h>
#include <sys/wait.h>

#include "platform/io/ProcessInfo.h"

extern char** environ;

namespace usblinktest {
namespace {

std::vector<std::string> Paths()
{
    std::lock_guard lock(g_usbDeviceLock);
    std::vector<std::string> out;
    for (const CString& p : g_usbDevicePaths)
        out.emplace_back(p.GetString());
    return out;
}

// Another running process, standing for a second editor.
class CChildProcess {
public:
    CChildProcess()
    {
        char name[] = "sleep";
        char seconds[] = "600";
        char* argv[] = {name, seconds, nullptr};
        if (posix_spawnp(&m_pid, "sleep", nullptr, nullptr, argv, environ) != 0)
            m_pid = 0;
    }
    ~CChildProcess() { End(); }
    void End()
    {
        if (m_pid > 0) {
            kill(m_pid, SIGKILL);
            waitpid(m_pid, nullptr, 0);
            m_pid = 0;
        }
    }
    std::string Tag() const
    {
        return std::to_string(m_pid) + " " +
               std::to_string(GetProcessStartTime(static_cast<DWORD>(m_pid)));
    }

private:
    pid_t m_pid = 0;
};

TEST_F(UsbLinkTest, OnlyDevicesOfTheRightVendorProductAndReleaseAreListed)
{
    AddDevice("/dev/hidraw-other", 0x0201);
    AddDevice(kPath1);
    EXPECT_TRUE(m_link->EnumerateHidDevices());
    EXPECT_EQ(Paths(), (std::vector<std::string>{kPath0, kPath1}));
}

TEST_F(UsbLinkTest, WithNoProcessorAllClaimsAreDropped)
{
    Open();
    EXPECT_EQ(ClaimCount(), 1);
    Backend().Unplug(kPath0);
    AddDevice("/dev/hidraw-other", 0x0201);
    EXPECT_FALSE(m_link->EnumerateHidDevices());
    EXPECT_TRUE(CSettingsStore::Default().KeyExists(m_link->Profile().usbClaimsKey));
    EXPECT_EQ(ClaimCount(), 0);
    EXPECT_EQ(g_usbOpen, 0);
    EXPECT_TRUE(Paths().empty());
    EXPECT_EQ(Backend().OpenHandles(), 0);  // the vanished device's handle is closed
}

TEST_F(UsbLinkTest, ADeviceHeldByAnotherProgramDoesNotOpen)
{
    Backend().SetHeldElsewhere(kPath0, TRUE);
    SetPath(kPath0);
    EXPECT_FALSE(m_link->OpenHidPath());
    EXPECT_FALSE(m_link->IsUsbHandleValid());
    EXPECT_EQ(ClaimCount(), 0);
}

// Two editors over one settings file, two processors: the second editor
// takes the second processor; a claim whose editor has ended is free.
TEST_F(UsbLinkTest, ASecondEditorTakesTheSecondProcessorAndAnEndedEditorsClaimIsFree)
{
    AddDevice(kPath1);
    ASSERT_TRUE(m_link->PickFreeUsbPath());
    EXPECT_EQ(Path(), kPath0);
    ASSERT_TRUE(m_link->OpenHidPath());

    CChildProcess other;
    CViewLink second(&m_engine, &m_owner);
    second.SetClaimTag(other.Tag().c_str());
    SetPath("");  // the other editor's own choice starts empty
    ASSERT_TRUE(second.PickFreeUsbPath());
    EXPECT_EQ(Path(), kPath1);
    ASSERT_TRUE(second.OpenHidPath());
    EXPECT_EQ(ClaimCount(), 2);

    // Neither processor is free for a third editor...
    CViewLink third(&m_engine, &m_owner);
    SetPath("");
    EXPECT_FALSE(third.PickFreeUsbPath());
    EXPECT_EQ(Path(), "");
    // ...until the second one ends without letting its processor go.
    second.CloseUsbHandles();
    other.End();
    EXPECT_TRUE(third.PickFreeUsbPath());
    EXPECT_EQ(Path(), kPath1);
}

// Editors that open the device shared for reading and writing are kept
// apart only by their claims: with one processor the second takes none.
// An exclusive opener and the shared ones keep each other out.
TEST_F(UsbLinkTest, SharedOpenersAreKeptApartByTheirClaimsAndFromAnExclusiveOne)
{
    SLinkProfile shared = m_link->Profile();
    shared.sharedHidHandles = TRUE;
    CViewLink first(&m_engine, &m_owner, shared);
    SetPath("");
    ASSERT_TRUE(first.PickFreeUsbPath());
    ASSERT_TRUE(first.OpenHidPath());
    EXPECT_EQ(Backend().OpenHandles(), 2);

    CChildProcess other;
    CViewLink second(&m_engine, &m_owner, shared);
    second.SetClaimTag(other.Tag().c_str());
    SetPath("");
    EXPECT_FALSE(second.PickFreeUsbPath());
    AddDevice(kPath1);
    ASSERT_TRUE(second.PickFreeUsbPath());
    EXPECT_EQ(Path(), kPath1);
    ASSERT_TRUE(second.OpenHidPath());
    EXPECT_EQ(ClaimCount(), 2);
    EXPECT_EQ(Backend().OpenHandles(), 4);

    SetPath(kPath0);
    EXPECT_FALSE(m_link->OpenHidPath());
    first.CloseUsbHandles();
    ASSERT_TRUE(m_link->OpenHidPath());
    EXPECT_FALSE(first.OpenHidPath());
    EXPECT_FALSE(first.IsUsbHandleValid());
}

TEST_F(UsbLinkTest, AnArrivingProcessorConnectsOnlyWhenTheEditorIsFreeToTakeIt)
{
    AddDevice("/dev/hidraw-other", 0x0201, FALSE);
    struct SCase {
        const char* name;
        int mode;
        int linkRunning;
        int upgradeStarted;
        const char* path;
        bool connects;
    };
    const SCase cases[] = {
        {"free", 0, 0, 0, kPath1, true},
        {"linked by mode", 1, 0, 0, kPath1, false},
        {"link running", 0, 1, 0, kPath1, false},
        {"upgrade started", 0, 0, 1, kPath1, false},
        {"another device", 0, 0, 0, "/dev/hidraw-other", false},
    };
    AddDevice(kPath1, 0x0200, FALSE);
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        m_owner.m_connected.clear();
        g_connectionMode = c.mode;
        m_link->m_bLinkRunning = c.linkRunning;
        g_upgradeStarted = c.upgradeStarted;
        DEV_BROADCAST_DEVICEINTERFACE record{};
        record.dbcc_devicetype = DBT_DEVTYP_DEVICEINTERFACE;
        std::strcpy(record.dbcc_name, c.path);
        Backend().Plug(c.path);
        EXPECT_TRUE(m_link->OnDeviceChange(static_cast<UINT>(DBT_DEVICEARRIVAL), reinterpret_cast<LPARAM>(&record)));
        EXPECT_EQ(m_owner.m_connected.size(), c.connects ? 1u : 0u);
        Backend().Unplug(c.path);
    }
}

// Pulling out a processor another editor uses (another path) while this
// one is connected over USB only rebuilds the list: the link runs on, its
// device neither closed nor left open twice.
TEST_F(UsbLinkTest, AForeignRemovalRebuildsTheListAndTheLinkRunsOn)
{
    CChildProcess other;
    m_link->RegisterHidNotification();
    Connect();
    AddDevice(kPath1);
    m_link->EnumerateHidDevices();
    ASSERT_EQ(Paths().size(), 2u);
    Backend().Unplug(kPath1);
    ASSERT_TRUE(PumpUntil([] { return Paths().size() == 1; }, 1000));
    EXPECT_EQ(Paths(), (std::vector<std::string>{kPath0}));
    EXPECT_TRUE(m_link->IsUsbHandleValid());
    EXPECT_EQ(Backend().OpenHandles(), 1);
    const int before = m_device->Processor().Stats().framesReceived;
    m_engine.Enqueue(BuildGroupFrame(kBlockOutput, 0, 0));
    EXPECT_TRUE(PumpUntil([&] { return m_device->Processor().Stats().framesReceived > before; }, 2000));
    EXPECT_EQ(LinkLost(), 0);
    EXPECT_EQ(m_owner.m_stops, 0);
}

TEST_F(UsbLinkTest, RemovingTheEditorsOwnProcessorClosesTheLinkWhateverTheCaseOfThePath)
{
    m_link->RegisterHidNotification();
    Connect();
    EXPECT_EQ(ClaimCount(), 1);
    // The system reports the path in another case.
    DEV_BROADCAST_DEVICEINTERFACE record{};
    record.dbcc_devicetype = DBT_DEVTYP_DEVICEINTERFACE;
    std::strcpy(record.dbcc_name, "/DEV/HIDRAW-SIM0");
    m_link->OnDeviceChange(static_cast<UINT>(DBT_DEVICEREMOVECOMPLETE), reinterpret_cast<LPARAM>(&record));
    EXPECT_EQ(m_owner.m_stops, 1);
    EXPECT_EQ(m_owner.m_failures, 1);
    EXPECT_EQ(m_link->m_pCommThread, nullptr);
    EXPECT_EQ(g_usbOpen, 0);
    EXPECT_EQ(ClaimCount(), 0);
    EXPECT_EQ(Path(), "");
    EXPECT_EQ(Backend().OpenHandles(), 0);
}

// During an upgrade the step decides: the apply step only marks the device
// closed, the keep-alive leaves everything, any other ends the upgrade. The
// step of an upgrade that has ended counts for nothing.
TEST_F(UsbLinkTest, RemovalDuringAnUpgradeFollowsTheStepOfTheLastFrame)
{
    struct SCase {
        int upgrading;
        int step;
        int usbOpenAfter;
        int stops;
        int failures;
    };
    const SCase cases[] = {
        {1, 54, 0, 0, 0},
        {1, 255, 1, 0, 0},
        {1, 59, 0, 1, 0},
        {0, 54, 0, 1, 1},
        {0, 255, 0, 1, 1},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.step * 10 + c.upgrading);
        m_owner.m_stops = 0;
        m_owner.m_failures = 0;
        m_link->CloseUsbHandles();
        Open();
        g_usbOpen = 1;
        g_upgradeInProgress = c.upgrading;
        g_curIapStep = c.step;
        DEV_BROADCAST_DEVICEINTERFACE record{};
        record.dbcc_devicetype = DBT_DEVTYP_DEVICEINTERFACE;
        std::strcpy(record.dbcc_name, kPath0);
        m_link->OnDeviceChange(static_cast<UINT>(DBT_DEVICEREMOVECOMPLETE), reinterpret_cast<LPARAM>(&record));
        EXPECT_EQ(g_usbOpen, c.usbOpenAfter);
        EXPECT_EQ(m_owner.m_stops, c.stops);
        EXPECT_EQ(m_owner.m_failures, c.failures);
        if (c.stops) {
            EXPECT_EQ(g_upgradeInProgress, 0);
        }
    }
}

}  // namespace
}  // namespace usblinktest
