// The network client's two conditions before a connect (subnet, ping), the
// ping's command and its answers, and the connect itself against the
// simulated processor on 127.0.0.1.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>

#include "NetFakes.h"
#include "platform/base/Trace.h"
#include "platform/io/PosixProgramRunner.h"
#include "platform/io/SystemNetAdapters.h"
#include "support/RealWait.h"

using namespace nettest;

namespace {

// One row of the subnet table. Address and mask are kept as text so that malformed ones can be
// rows too.
struct SSubnetCase {
    const char* adapter;
    const char* mask;
    const char* device;
    BOOL onSubnet;
};

// Routes the traces to a file for the scope and reads them back.
class CTraceCapture {
public:
    CTraceCapture() : m_path(::testing::TempDir() + "net_trace.txt")
    {
        // A file left by an earlier run would let a search of Text() succeed on old lines.
        std::remove(m_path.c_str());
        SetTraceFile(m_path.c_str());
    }
    ~CTraceCapture() { SetTraceFile(nullptr); }
    // Reads the whole file afresh on each call. A file that cannot be opened gives an empty
    // string, so a search in it finds nothing.
    std::string Text()
    {
        std::ifstream in(m_path);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }

private:
    std::string m_path;
};

}  // namespace

TEST(NetSubnetTest, MaskOctetsOf255DecideAndAtLeastOneMustBeCompared)
{
    const SSubnetCase cases[] = {
        {"172.16.5.5", "255.255.255.0", "172.16.5.200", TRUE},
        {"172.16.5.5", "255.255.255.0", "172.16.6.200", FALSE},
        {"172.16.5.5", "255.255.0.0", "172.16.6.200", TRUE},
        {"172.16.5.5", "255.255.0.0", "172.17.5.200", FALSE},
        {"172.16.5.5", "0.0.0.0", "172.16.5.5", FALSE},
        {"172.16.5.5", "255.255.255.128", "172.16.5.200", TRUE},  // only whole 255 octets count
        {"127.0.0.1", "255.0.0.0", "127.0.0.1", TRUE},
        {"172.16.5.5", "255.255.255.0", "172.16.5", FALSE},
        {"172.16.5.5", "not a mask", "172.16.5.200", FALSE},
    };
    for (const SSubnetCase& c : cases)
        EXPECT_EQ(CNet_Socket::IsSameSubnet(c.adapter, c.mask, c.device), c.onSubnet)
            << c.adapter << " / " << c.mask << " vs " << c.device;
}

TEST(NetSubnetTest, AnyAdapterOnTheSubnetWinsAndTheRealListHasLoopback)
{
    // The socket is given only the addresses of the fakes, so they are declared first and outlive
    // it.
    CFakeNetAdapters adapters;
    CFakeProgramRunner runner;
    CNet_Socket::SServices services;
    services.adapters = &adapters;
    services.runner = &runner;
    CNet_Socket socket(std::move(services));

    SetDeviceIpAddress("172.16.5.200");
    // The match is the second adapter, so the search has to go on past one that fails.
    adapters.Set({{"eth0", "10.0.0.2", "255.255.255.0"}, {"eth1", "172.16.5.5", "255.255.255.0"}});
    EXPECT_TRUE(socket.IsOnDeviceSubnet());
    adapters.Set({{"eth0", "10.0.0.2", "255.255.255.0"}, {"eth1", "172.16.6.5", "255.255.255.0"}});
    EXPECT_FALSE(socket.IsOnDeviceSubnet());
    // Nothing to compare with a damaged address: the adapters are not asked.
    const int calls = adapters.Calls();
    SetDeviceIpAddress("172.16.5.");
    EXPECT_FALSE(socket.IsOnDeviceSubnet());
    EXPECT_EQ(adapters.Calls(), calls);

    // From here the machine's own adapter list is used, so the result depends on a loopback
    // interface being present. The spaces around the address must not spoil the comparison.
    CSystemNetAdapters system;
    CNet_Socket::SServices real;
    real.adapters = &system;
    real.runner = &runner;
    CNet_Socket onLoopback(std::move(real));
    SetDeviceIpAddress(" 127.0.0.1 ");
    EXPECT_TRUE(onLoopback.IsOnDeviceSubnet());
    // The device address is global and would carry over into later tests.
    SetDeviceIpAddress(g_defaultDeviceIpAddress);
}

TEST(NetPingTest, AnsweredOnlyByTtlInTheOutputOfAChildThatEndedInTime)
{
    CFakeNetAdapters adapters;
    CFakeProgramRunner runner;
    CNet_Socket::SServices services;
    services.adapters = &adapters;
    services.runner = &runner;
    CNet_Socket socket(std::move(services));
    SetDeviceIpAddress("  127.0.0.1\t");

    EXPECT_TRUE(socket.PingDevice());
    // The address arrives without its surrounding blanks and as an argument of its own.
    EXPECT_EQ(runner.LastArgv(), (std::vector<std::string>{"ping", "-c", "1", "-W", "3", "127.0.0.1"}));
    EXPECT_EQ(runner.LastLimit(), 3000u);

    // Both "TTL=" and "ttl=" count as an answer. The timed-out row carries a text that would
    // otherwise pass, which shows that the run's result is checked as well.
    struct {
        EProgramResult result;
        const char* output;
        BOOL answered;
    } const cases[] = {
        {EProgramResult::kEnded, "Reply from 127.0.0.1: bytes=32 time<1ms TTL=128", TRUE},
        {EProgramResult::kEnded, "From 127.0.0.1 icmp_seq=1 Destination Host Unreachable", FALSE},
        {EProgramResult::kEnded, "", FALSE},
        {EProgramResult::kTimedOut, CFakeProgramRunner::kAnswer, FALSE},
        {EProgramResult::kNotStarted, "", FALSE},
    };
    for (const auto& c : cases) {
        runner.Script(c.result, c.output);
        EXPECT_EQ(socket.PingDevice(), c.answered) << c.output;
    }
    SetDeviceIpAddress(g_defaultDeviceIpAddress);
}

TEST(NetPingTest, AnAddressThatIsNoDottedIpv4RunsNothingAndLeavesATrace)
{
    CFakeNetAdapters adapters;
    CFakeProgramRunner runner;
    CNet_Socket::SServices services;
    services.adapters = &adapters;
    services.runner = &runner;
    CNet_Socket socket(std::move(services));
    CTraceCapture trace;

    // Blank, overlong and malformed addresses each take a different trace. Some entries contain a
    // valid address with extra text around it, so finding one inside the string is not enough.
    const std::string overlong(70, '1');
    const char* refused[] = {"", "   ", overlong.c_str(), "127.0.0.1 && reboot", "-f 127.0.0.1",
                             "localhost", "127.0.0.1.5", "300.1.1.1"};
    for (const char* address : refused) {
        SetDeviceIpAddress(address);
        EXPECT_FALSE(socket.PingDevice()) << address;
        EXPECT_FALSE(socket.IsOnDeviceSubnet()) << address;
    }
    // The runner counts from its construction, so zero covers every address in the loop.
    EXPECT_EQ(runner.Runs(), 0);
    const std::string text = trace.Text();
    EXPECT_NE(text.find("ping: no address\n"), std::string::npos);
    EXPECT_NE(text.find("ping: address too long\n"), std::string::npos);
    EXPECT_NE(text.find("ping: not an IPv4 address\n"), std::string::npos);
    SetDeviceIpAddress(g_defaultDeviceIpAddress);
}

TEST(NetPingTest, ARealPingOfLoopbackAnswers)
{
    CPosixProgramRunner probe;
    std::string out;
    // Tries the same ping directly first, so a machine where it cannot run or gets no answer skips
    // the test instead of failing it.
    if (probe.Run({"ping", "-c", "1", "-W", "3", "127.0.0.1"}, 5000, out, 1023) != EProgramResult::kEnded ||
        out.find("ttl=") == std::string::npos)
        GTEST_SKIP() << "this system refuses ping: " << out;
    CNet_Socket socket;
    SetDeviceIpAddress("127.0.0.1");
    EXPECT_TRUE(socket.PingDevice());
    SetDeviceIpAddress(g_defaultDeviceIpAddress);
}

// Gives these tests a suite name of their own on the shared fixture.
class NetConnectTest : public NetLinkTest {};

TEST_F(NetConnectTest, NoSocketUnlessReachableAndAnsweringThenTheProcessorIsReached)
{
    // Both counts stay at zero: an unreachable module is turned away before the ping and before a
    // socket is made.
    m_socket->m_bReachable = 0;
    EXPECT_FALSE(m_socket->Connect());
    EXPECT_EQ(m_creates.load(), 0);
    EXPECT_EQ(m_runner.Runs(), 0);

    m_socket->m_bReachable = 1;
    // This run ends normally but its text has no "ttl=". One run and still no socket show that the
    // ping comes first.
    m_runner.Script(EProgramResult::kEnded, "Request timeout for icmp_seq 0");
    EXPECT_FALSE(m_socket->Connect());
    EXPECT_EQ(m_creates.load(), 0);
    EXPECT_EQ(m_runner.Runs(), 1);

    m_runner.Script(EProgramResult::kEnded, CFakeProgramRunner::kAnswer);
    ASSERT_TRUE(m_socket->Connect());
    EXPECT_EQ(m_creates.load(), 1);
    // The client's connect can succeed before the server thread has accepted it, so the server is
    // polled in real time; the fake clock does not move here.
    EXPECT_TRUE(testsupport::WaitRealUntil([&] {
        bool client = false;
        m_server.Call([&](dspsim::CSimTcpServer& s) { client = s.HasClient(); });
        return client;
    }));
    EXPECT_TRUE(m_socket->Close());
}
