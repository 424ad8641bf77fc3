// dspsim's USB report side on a loopback port, met by the editors' own
// backend for it (platform/io/LoopbackHidBackend): one editor at a time,
// whole reports each way, and what a vanished or garbling editor leaves.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "platform/io/LoopbackHidBackend.h"
#include "tests/tools/dspsim/SimTestUtil.h"
#include "tools/dspsim/SimHidDevice.h"
#include "tools/dspsim/SimTcpServerThread.h"
#include "tools/dspsim/SimUsbStream.h"

using namespace simtest;
using namespace dspsim;

// Named: its sources share units with others in a unity build.
namespace dspsim_usb_socket_test {
namespace {

using Bytes = std::vector<BYTE>;
constexpr DWORD kReplyWaitMs = 20000;
// Opens tried while dspsim notices that the editor before has gone (each
// failed one waits for dspsim's refusal).
constexpr int kAttempts = 400;

Bytes AsReport(const Bytes& frame)
{
    Bytes r(kUsbReportSize, 0);
    std::copy(frame.begin(), frame.end(), r.begin() + 1);
    return r;
}

class UsbSocketTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(m_server.Start(0)); }
    void TearDown() override { m_server.Stop(); }

    // An editor's backend for this dspsim (each editor process has its own).
    std::unique_ptr<CLoopbackHidBackend> Editor() const
    {
        return std::make_unique<CLoopbackHidBackend>(m_server.Port(), nullptr);
    }
    static std::unique_ptr<IHidDevice> Open(CLoopbackHidBackend& editor)
    {
        return editor.OpenExclusive(editor.DevicePath());
    }
    // The version request as one report, and its answer as the next read.
    static Bytes AskVersion(IHidDevice& device)
    {
        const Bytes request = AsReport(Frame(0xA2, 0, 9, 4, 0, Zeros(8)));
        if (device.Write(request.data(), kUsbReportSize) != kUsbReportSize)
            return {};
        Bytes reply(kUsbReportSize);
        return device.Read(reply.data(), kUsbReportSize, kReplyWaitMs) == kUsbReportSize ? reply : Bytes{};
    }
    static Bytes VersionAnswer()
    {
        return AsReport(Frame(0x53, 0, 9, 4, 0, Hex("4C 42 42 36 31 2D 56 31 2E 30 30")));
    }

    CSimHidDevice m_device{"dspsim", 0x0483, 0x5750, 0x0200, LineBProfile()};
    CSimUsbStream m_stream{m_device};
    CSimTcpServerThread m_server{m_device.Processor(), &m_stream};
};

}  // namespace

// The editor served gets whole answers; a second editor's open fails while
// the first holds the processor, and succeeds once it has let go.
TEST_F(UsbSocketTest, ServesOneEditorAtATime)
{
    auto first = Editor();
    auto second = Editor();
    auto held = Open(*first);
    ASSERT_NE(held, nullptr);
    EXPECT_EQ(AskVersion(*held), VersionAnswer());
    EXPECT_EQ(Open(*second), nullptr);
    EXPECT_EQ(AskVersion(*held), VersionAnswer()) << "the first editor keeps its link";

    held.reset();
    std::unique_ptr<IHidDevice> next;
    // dspsim sees the first editor go on its own thread; the open may come first.
    for (int attempt = 0; attempt < kAttempts && !next; ++attempt)
        next = Open(*second);
    ASSERT_NE(next, nullptr);
    EXPECT_EQ(AskVersion(*next), VersionAnswer());
}

// A report with another id is refused and answers nothing; an editor that
// vanishes within a report leaves nothing for the next one, whose first
// report is answered as its own.
TEST_F(UsbSocketTest, GarbledOrUnfinishedReportsOfAnEditorAreDropped)
{
    {
        auto editor = Editor();
        auto device = Open(*editor);
        ASSERT_NE(device, nullptr);
        Bytes garbled = AsReport(Frame(0xA2, 0, 9, 4, 0, Zeros(8)));
        garbled[0] = 5;
        ASSERT_EQ(device->Write(garbled.data(), kUsbReportSize), kUsbReportSize);
        EXPECT_EQ(AskVersion(*device), VersionAnswer()) << "only the good report is answered";
    }
    EXPECT_EQ(m_server.BytesReceived(), 2 * kUsbReportSize);
    {
        // An editor of the raw socket: greeted, then gone 30 bytes into a report.
        int fd = -1;
        for (int attempt = 0; attempt < kAttempts && fd < 0; ++attempt) {
            fd = socket(AF_INET, SOCK_STREAM, 0);
            sockaddr_in address{};
            address.sin_family = AF_INET;
            address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
            address.sin_port = htons(static_cast<uint16_t>(m_server.Port()));
            BYTE greeting[sizeof kLoopbackHidGreeting] = {};
            if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
                recv(fd, greeting, sizeof greeting, MSG_WAITALL) != sizeof greeting) {
                close(fd);
                fd = -1;
            }
        }
        ASSERT_GE(fd, 0);
        const Bytes request = AsReport(Frame(0xA2, 0, 9, 4, 0, Zeros(8)));
        send(fd, request.data(), 30, MSG_NOSIGNAL);
        close(fd);
    }
    auto editor = Editor();
    std::unique_ptr<IHidDevice> device;
    for (int attempt = 0; attempt < kAttempts && !device; ++attempt)
        device = Open(*editor);
    ASSERT_NE(device, nullptr);
    EXPECT_EQ(AskVersion(*device), VersionAnswer());
    EXPECT_EQ(m_stream.ReportsRefused(), 1);
}

}  // namespace dspsim_usb_socket_test
