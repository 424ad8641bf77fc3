// The simulated processor's HID backend against a peer of the test's own on
// 127.0.0.1 that plays dspsim's report side byte by byte.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <future>
#include <string>
#include <thread>
#include <vector>

#include "platform/base/Runtime.h"
#include "platform/io/FakeHidBackend.h"
#include "platform/io/LoopbackHidBackend.h"

namespace {

constexpr int kPeerWaitMs = 20000;

// A listening socket on 127.0.0.1 and the connections it takes.
class CLoopbackPeer {
public:
    CLoopbackPeer()
    {
        m_listener = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        if (bind(m_listener, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
            listen(m_listener, 4) == 0 && getsockname(m_listener, reinterpret_cast<sockaddr*>(&address), &length) == 0)
            m_port = ntohs(address.sin_port);
    }
    ~CLoopbackPeer()
    {
        for (const int fd : m_taken)
            close(fd);
        close(m_listener);
    }
    int Port() const { return m_port; }
    // The next connection, -1 when none came within waitMs.
    int Take(int waitMs = kPeerWaitMs)
    {
        pollfd p{m_listener, POLLIN, 0};
        if (poll(&p, 1, waitMs) <= 0)
            return -1;
        const int fd = accept(m_listener, nullptr, nullptr);
        if (fd >= 0)
            m_taken.push_back(fd);
        return fd;
    }
    // Takes the next connection and sends it greeting (dspsim's unless given).
    int Serve(const std::vector<BYTE>& greeting = {std::begin(kLoopbackHidGreeting), std::end(kLoopbackHidGreeting)})
    {
        const int fd = Take();
        if (fd >= 0 && !greeting.empty())
            Send(fd, greeting);
        return fd;
    }
    static void Send(int fd, const std::vector<BYTE>& bytes) { send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL); }
    // Exactly n bytes, fewer when the connection ends or stays quiet.
    static std::vector<BYTE> Receive(int fd, std::size_t n)
    {
        std::vector<BYTE> got;
        while (got.size() < n) {
            pollfd p{fd, POLLIN, 0};
            BYTE buffer[256];
            if (poll(&p, 1, kPeerWaitMs) <= 0)
                break;
            const ssize_t r = recv(fd, buffer, std::min(sizeof buffer, n - got.size()), 0);
            if (r <= 0)
                break;
            got.insert(got.end(), buffer, buffer + r);
        }
        return got;
    }
    // Closes a taken connection: dspsim gone.
    void Drop(int fd)
    {
        close(fd);
        std::erase(m_taken, fd);
    }

private:
    int m_listener = -1;
    int m_port = 0;
    std::vector<int> m_taken;
};

std::vector<BYTE> Report(BYTE id, BYTE fill)
{
    std::vector<BYTE> r(kLoopbackHidReportSize, fill);
    r[0] = id;
    return r;
}

// Opens the backend's processor while the peer serves the connection.
std::unique_ptr<IHidDevice> OpenServed(CLoopbackHidBackend& backend, CLoopbackPeer& peer, int& fd,
                                       const std::vector<BYTE>& greeting = {std::begin(kLoopbackHidGreeting),
                                                                            std::end(kLoopbackHidGreeting)})
{
    auto opening = std::async(std::launch::async, [&] { return backend.OpenExclusive(backend.DevicePath()); });
    fd = peer.Serve(greeting);
    return opening.get();
}

struct SRemovals {
    std::atomic<int> count{0};
    std::string path;
    static void Listen(BOOL arrived, const char* path, void* context)
    {
        auto* self = static_cast<SRemovals*>(context);
        if (!arrived) {
            self->path = path;
            ++self->count;
        }
    }
};

}  // namespace

// Only 127.0.0.1 with a port is served.
TEST(LoopbackHidBackend, TakesOnlyALoopbackAddressWithAPort)
{
    const struct {
        const char* text;
        int port;
    } cases[] = {
        {"127.0.0.1:8899", 8899}, {"127.0.0.1:1", 1},         {"127.0.0.1:65535", 65535}, {"127.0.0.1:0", 0},
        {"127.0.0.1:65536", 0},   {"127.0.0.1", 0},           {"127.0.0.1:", 0},          {"127.0.0.1:88x", 0},
        {"127.0.0.1:+88", 0},     {"127.0.0.1:-1", 0},        {"127.0.0.10:8899", 0},     {"localhost:8899", 0},
        {"0.0.0.0:8899", 0},      {"192.168.1.200:8899", 0},  {" 127.0.0.1:8899", 0},     {"", 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CLoopbackHidBackend::ParseAddress(c.text), c.port) << '"' << c.text << '"';
    EXPECT_EQ(CLoopbackHidBackend::ParseAddress(nullptr), 0);
}

// The variable names one processor or several, separated by commas, in the
// order they are listed; one address refused (or named twice, or empty)
// refuses the whole variable.
TEST(LoopbackHidBackend, TakesCommaSeparatedAddressesOrNone)
{
    const struct {
        const char* text;
        std::vector<int> ports;
    } cases[] = {
        {"127.0.0.1:8899", {8899}},
        {"127.0.0.1:9001,127.0.0.1:9000", {9001, 9000}},
        {"127.0.0.1:1,127.0.0.1:2,127.0.0.1:65535", {1, 2, 65535}},
        {"127.0.0.1:9000,localhost:9001", {}},
        {"0.0.0.0:9000,127.0.0.1:9001", {}},
        {"127.0.0.1:9000,127.0.0.1:0", {}},
        {"127.0.0.1:9000, 127.0.0.1:9001", {}},
        {"127.0.0.1:9000,", {}},
        {",127.0.0.1:9000", {}},
        {"127.0.0.1:9000,,127.0.0.1:9001", {}},
        {"127.0.0.1:9000;127.0.0.1:9001", {}},
        {"127.0.0.1:9000,127.0.0.1:9000", {}},
        {",", {}},
        {"", {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CLoopbackHidBackend::ParseAddresses(c.text), c.ports) << '"' << c.text << '"';
    EXPECT_TRUE(CLoopbackHidBackend::ParseAddresses(nullptr).empty());
}

// Several processors are listed in the order of their ports, each opening
// its own port.
TEST(LoopbackHidBackend, ListsOneProcessorPerAddressInOrder)
{
    CLoopbackPeer first, second;
    CLoopbackHidBackend backend(std::vector<int>{second.Port(), first.Port()}, nullptr);
    const std::vector<SHidDeviceInfo> list = backend.Enumerate();
    ASSERT_EQ(list.size(), 2u);
    for (std::size_t i = 0; i < list.size(); ++i) {
        EXPECT_EQ(list[i].path, backend.DevicePath(i));
        EXPECT_EQ(list[i].vendorId, 0x0483);
        EXPECT_EQ(list[i].productId, 0x5750);
    }
    EXPECT_EQ(std::string(backend.DevicePath(0).GetString()), "dspsim-usb@127.0.0.1:" + std::to_string(second.Port()));

    const struct {
        std::size_t index;
        CLoopbackPeer* peer;
        CLoopbackPeer* other;
    } cases[] = {{0, &second, &first}, {1, &first, &second}};
    std::vector<std::unique_ptr<IHidDevice>> held;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.index);
        auto opening = std::async(std::launch::async,
                                  [&] { return backend.OpenExclusive(backend.DevicePath(c.index)); });
        const int fd = c.peer->Serve();
        ASSERT_GE(fd, 0);
        held.push_back(opening.get());
        ASSERT_NE(held.back(), nullptr);
        EXPECT_EQ(c.other->Take(0), -1);
        const std::vector<BYTE> out = Report(0, static_cast<BYTE>(0x10 + c.index));
        EXPECT_EQ(held.back()->Write(out.data(), kLoopbackHidReportSize), kLoopbackHidReportSize);
        EXPECT_EQ(CLoopbackPeer::Receive(fd, kLoopbackHidReportSize), out);
    }
}

// Shared handles, one for reading and one for writing, go over the one
// connection the first made; each does only its part. While they are held
// an exclusive open fails without connecting, and while one is held
// exclusively shared opens fail. Closing the read handle ends a read
// waiting on it and leaves the writer working; the connection ends with
// the last handle, and the next open connects again.
TEST(LoopbackHidBackend, SharedHandlesGoOverOneConnection)
{
    CLoopbackPeer peer;
    CLoopbackHidBackend backend(peer.Port(), nullptr);
    SRemovals removals;
    backend.Watch(&SRemovals::Listen, &removals);
    const CString& path = backend.DevicePath();

    auto opening = std::async(std::launch::async, [&] { return backend.OpenShared(path, EHidAccess::kRead); });
    const int fd = peer.Serve();
    ASSERT_GE(fd, 0);
    std::unique_ptr<IHidDevice> reader = opening.get();
    ASSERT_NE(reader, nullptr);
    std::unique_ptr<IHidDevice> writer = backend.OpenShared(path, EHidAccess::kWrite);
    ASSERT_NE(writer, nullptr);
    EXPECT_EQ(peer.Take(0), -1) << "the second handle does not connect";
    EXPECT_EQ(backend.OpenExclusive(path), nullptr);
    EXPECT_EQ(peer.Take(0), -1) << "an exclusive open while shared ones are held does not connect";

    const std::vector<BYTE> out = Report(0, 0x61);
    EXPECT_EQ(writer->Write(out.data(), kLoopbackHidReportSize), kLoopbackHidReportSize);
    EXPECT_EQ(CLoopbackPeer::Receive(fd, kLoopbackHidReportSize), out);
    EXPECT_EQ(reader->Write(out.data(), kLoopbackHidReportSize), -1) << "the read handle does not write";

    const std::vector<BYTE> in = Report(0, 0x62);
    CLoopbackPeer::Send(fd, in);
    std::vector<BYTE> got(kLoopbackHidReportSize);
    EXPECT_EQ(writer->Read(got.data(), kLoopbackHidReportSize, 0), -1) << "the write handle does not read";
    ASSERT_EQ(reader->Read(got.data(), kLoopbackHidReportSize, kPeerWaitMs), kLoopbackHidReportSize);
    EXPECT_EQ(got, in);

    auto waiting = std::async(std::launch::async, [&] {
        std::vector<BYTE> r(kLoopbackHidReportSize);
        return reader->Read(r.data(), kLoopbackHidReportSize, 600000);
    });
    reader->Close();
    EXPECT_EQ(waiting.get(), -1);
    EXPECT_EQ(writer->Write(out.data(), kLoopbackHidReportSize), kLoopbackHidReportSize);
    EXPECT_EQ(CLoopbackPeer::Receive(fd, kLoopbackHidReportSize), out) << "the writer's connection stays";

    writer.reset();
    reader.reset();
    BYTE end;
    pollfd p{fd, POLLIN, 0};
    ASSERT_GT(poll(&p, 1, kPeerWaitMs), 0);
    EXPECT_EQ(recv(fd, &end, 1, 0), 0) << "the connection ends with the last handle";
    EXPECT_EQ(removals.count.load(), 0) << "the editor's own close is no removal";

    int again = -1;
    auto exclusive = OpenServed(backend, peer, again);
    ASSERT_NE(exclusive, nullptr);
    EXPECT_EQ(backend.OpenShared(path, EHidAccess::kRead), nullptr);
    EXPECT_EQ(backend.OpenShared(path, EHidAccess::kWrite), nullptr);
    EXPECT_EQ(peer.Take(0), -1);
    exclusive.reset();
    opening = std::async(std::launch::async, [&] { return backend.OpenShared(path, EHidAccess::kWrite); });
    EXPECT_GE(peer.Serve(), 0);
    EXPECT_NE(opening.get(), nullptr) << "a shared open after the exclusive handle closed connects anew";
    backend.Watch(nullptr, nullptr);
}

// dspsim gone from the shared connection fails both handles and is one
// removal; no further shared handle is made over it.
TEST(LoopbackHidBackend, SharedHandlesLoseTheDeviceTogether)
{
    CLoopbackPeer peer;
    CLoopbackHidBackend backend(peer.Port(), nullptr);
    SRemovals removals;
    backend.Watch(&SRemovals::Listen, &removals);
    auto opening = std::async(std::launch::async,
                              [&] { return backend.OpenShared(backend.DevicePath(), EHidAccess::kRead); });
    const int fd = peer.Serve();
    ASSERT_GE(fd, 0);
    std::unique_ptr<IHidDevice> reader = opening.get();
    ASSERT_NE(reader, nullptr);
    std::unique_ptr<IHidDevice> writer = backend.OpenShared(backend.DevicePath(), EHidAccess::kWrite);
    ASSERT_NE(writer, nullptr);

    peer.Drop(fd);
    std::vector<BYTE> got(kLoopbackHidReportSize);
    EXPECT_EQ(reader->Read(got.data(), kLoopbackHidReportSize, kPeerWaitMs), -1);
    EXPECT_EQ(writer->Write(got.data(), kLoopbackHidReportSize), -1);
    EXPECT_EQ(backend.OpenShared(backend.DevicePath(), EHidAccess::kRead), nullptr);
    EXPECT_EQ(removals.count.load(), 1);
    backend.Watch(nullptr, nullptr);
}

// Listed after the other backend's devices with the processor's identity;
// opening connects and takes the greeting; reports go each way whole and
// byte for byte, however the stream splits them; the handle is this
// process's alone; other paths are the other backend's.
TEST(LoopbackHidBackend, ListsTheProcessorBesideOthersAndCarriesWholeReports)
{
    CLoopbackPeer peer;
    ASSERT_GT(peer.Port(), 0);
    CFakeHidBackend others;
    SHidDeviceInfo real;
    real.path = "/dev/hidraw9";
    real.vendorId = 0x1234;
    others.AddDevice(real, nullptr);
    CLoopbackHidBackend backend(peer.Port(), &others);

    const std::vector<SHidDeviceInfo> list = backend.Enumerate();
    ASSERT_EQ(list.size(), 2u);
    EXPECT_STREQ(list[0].path.GetString(), "/dev/hidraw9");
    EXPECT_EQ(list[1].path, backend.DevicePath());
    EXPECT_EQ(list[1].vendorId, 0x0483);
    EXPECT_EQ(list[1].productId, 0x5750);
    EXPECT_EQ(list[1].release, 0x0200);

    int fd = -1;
    auto device = OpenServed(backend, peer, fd);
    ASSERT_NE(device, nullptr);
    EXPECT_EQ(backend.OpenExclusive(backend.DevicePath()), nullptr);
    EXPECT_EQ(peer.Take(0), -1) << "a held processor is not connected to again";
    EXPECT_EQ(backend.OpenShared(backend.DevicePath(), EHidAccess::kRead), nullptr);

    const std::vector<BYTE> out = Report(0, 0x5A);
    EXPECT_EQ(device->Write(out.data(), kLoopbackHidReportSize), kLoopbackHidReportSize);
    EXPECT_EQ(CLoopbackPeer::Receive(fd, kLoopbackHidReportSize), out);
    EXPECT_EQ(device->Write(out.data(), 64), -1) << "only whole reports";

    std::vector<BYTE> in = Report(0, 0x11);
    const std::vector<BYTE> second = Report(0, 0x22);
    in.insert(in.end(), second.begin(), second.end());
    CLoopbackPeer::Send(fd, std::vector<BYTE>(in.begin(), in.begin() + 10));
    std::thread rest([&] {
        CLoopbackPeer::Send(fd, std::vector<BYTE>(in.begin() + 10, in.end()));
    });
    for (const std::vector<BYTE>* want : {static_cast<const std::vector<BYTE>*>(&in), &second}) {
        std::vector<BYTE> got(kLoopbackHidReportSize);
        ASSERT_EQ(device->Read(got.data(), kLoopbackHidReportSize, kPeerWaitMs), kLoopbackHidReportSize);
        EXPECT_EQ(got, std::vector<BYTE>(want->begin(), want->begin() + kLoopbackHidReportSize));
    }
    rest.join();
    BYTE scratch[kLoopbackHidReportSize];
    EXPECT_EQ(device->Read(scratch, kLoopbackHidReportSize, 0), 0) << "nothing more";

    device.reset();
    auto again = OpenServed(backend, peer, fd);
    EXPECT_NE(again, nullptr) << "closing gives the processor back";
}

// An open needs dspsim's greeting: nothing listening, a listener that
// closes (dspsim serving another editor) or greets otherwise is no
// processor, and the failed open leaves the processor free.
TEST(LoopbackHidBackend, OpensOnlyWhatGreetsAsTheSimulator)
{
    int closedPort;
    {
        CLoopbackPeer gone;
        closedPort = gone.Port();
    }
    CLoopbackHidBackend nobody(closedPort, nullptr);
    EXPECT_EQ(nobody.OpenExclusive(nobody.DevicePath()), nullptr);

    CLoopbackPeer peer;
    CLoopbackHidBackend backend(peer.Port(), nullptr);
    const struct {
        const char* name;
        std::vector<BYTE> greeting;
        bool opens;
    } cases[] = {
        {"closed at once", {}, false},
        {"another greeting", {'H', 'T', 'T', 'P'}, false},
        {"dspsim", {std::begin(kLoopbackHidGreeting), std::end(kLoopbackHidGreeting)}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto opening = std::async(std::launch::async, [&] { return backend.OpenExclusive(backend.DevicePath()); });
        const int fd = peer.Take();
        ASSERT_GE(fd, 0);
        if (c.greeting.empty())
            peer.Drop(fd);
        else
            CLoopbackPeer::Send(fd, c.greeting);
        EXPECT_EQ(opening.get() != nullptr, c.opens);
    }
}

// What the connection brings that is no report of the processor: a report
// with another id is dropped and the next one read; a report begun is kept
// over a read's time-out; dspsim gone within a report fails the handle
// (writes too) and tells the watcher once that the device is gone.
TEST(LoopbackHidBackend, DropsForeignReportsAndLosesTheDeviceWithTheSimulator)
{
    CLoopbackPeer peer;
    CLoopbackHidBackend backend(peer.Port(), nullptr);
    SRemovals removals;
    backend.Watch(&SRemovals::Listen, &removals);
    int fd = -1;
    auto device = OpenServed(backend, peer, fd);
    ASSERT_NE(device, nullptr);

    std::vector<BYTE> got(kLoopbackHidReportSize);
    std::vector<BYTE> stream = Report(7, 0x33);
    const std::vector<BYTE> good = Report(0, 0x44);
    stream.insert(stream.end(), good.begin(), good.end());
    CLoopbackPeer::Send(fd, stream);
    ASSERT_EQ(device->Read(got.data(), kLoopbackHidReportSize, kPeerWaitMs), kLoopbackHidReportSize);
    EXPECT_EQ(got, good);

    const std::vector<BYTE> late = Report(0, 0x55);
    CLoopbackPeer::Send(fd, std::vector<BYTE>(late.begin(), late.begin() + 30));
    EXPECT_EQ(device->Read(got.data(), kLoopbackHidReportSize, 50), 0);
    CLoopbackPeer::Send(fd, std::vector<BYTE>(late.begin() + 30, late.end()));
    ASSERT_EQ(device->Read(got.data(), kLoopbackHidReportSize, kPeerWaitMs), kLoopbackHidReportSize);
    EXPECT_EQ(got, late);

    CLoopbackPeer::Send(fd, std::vector<BYTE>(late.begin(), late.begin() + 30));
    peer.Drop(fd);
    EXPECT_EQ(device->Read(got.data(), kLoopbackHidReportSize, kPeerWaitMs), -1);
    EXPECT_EQ(device->Read(got.data(), kLoopbackHidReportSize, kPeerWaitMs), -1);
    EXPECT_EQ(device->Write(late.data(), kLoopbackHidReportSize), -1);
    EXPECT_EQ(removals.count.load(), 1);
    EXPECT_EQ(removals.path, backend.DevicePath().GetString());
    backend.Watch(nullptr, nullptr);
}

// Draining drops the whole reports received and keeps the bytes of one
// still arriving; closing ends a read waiting on another thread, and the
// editor's own close is no removal.
TEST(LoopbackHidBackend, DrainKeepsReportBoundariesAndCloseEndsAWaitingRead)
{
    CLoopbackPeer peer;
    CLoopbackHidBackend backend(peer.Port(), nullptr);
    SRemovals removals;
    backend.Watch(&SRemovals::Listen, &removals);
    int fd = -1;
    auto device = OpenServed(backend, peer, fd);
    ASSERT_NE(device, nullptr);

    // One send: the report read first brings the others in with it.
    std::vector<BYTE> stream = Report(0, 0x09);
    const std::vector<BYTE> dropped = Report(0, 0x01);
    const std::vector<BYTE> cut = Report(0, 0x02);
    stream.insert(stream.end(), dropped.begin(), dropped.end());
    stream.insert(stream.end(), cut.begin(), cut.begin() + 20);
    CLoopbackPeer::Send(fd, stream);
    std::vector<BYTE> got(kLoopbackHidReportSize);
    ASSERT_EQ(device->Read(got.data(), kLoopbackHidReportSize, kPeerWaitMs), kLoopbackHidReportSize);
    device->Drain();
    CLoopbackPeer::Send(fd, std::vector<BYTE>(cut.begin() + 20, cut.end()));
    ASSERT_EQ(device->Read(got.data(), kLoopbackHidReportSize, kPeerWaitMs), kLoopbackHidReportSize);
    EXPECT_EQ(got, cut);

    auto waiting = std::async(std::launch::async, [&] {
        std::vector<BYTE> r(kLoopbackHidReportSize);
        int n;
        do
            n = device->Read(r.data(), kLoopbackHidReportSize, 600000);
        while (n > 0);
        return n;
    });
    device->Close();
    EXPECT_EQ(waiting.get(), -1);
    EXPECT_EQ(removals.count.load(), 0);
    backend.Watch(nullptr, nullptr);
}

// A stop event ends a waiting read as its time-out would (0), and a read
// begun with it set does not wait; the device stays open and reads on.
TEST(LoopbackHidBackend, TheStopEventEndsAWaitingRead)
{
    CLoopbackPeer peer;
    CLoopbackHidBackend backend(peer.Port(), nullptr);
    int fd = -1;
    auto device = OpenServed(backend, peer, fd);
    ASSERT_NE(device, nullptr);
    const HANDLE stop = ::CreateEvent(nullptr, TRUE, FALSE, nullptr);
    auto waiting = std::async(std::launch::async, [&] {
        std::vector<BYTE> r(kLoopbackHidReportSize);
        return device->Read(r.data(), kLoopbackHidReportSize, 600000, stop);
    });
    ::SetEvent(stop);
    EXPECT_EQ(waiting.get(), 0);
    std::vector<BYTE> got(kLoopbackHidReportSize);
    EXPECT_EQ(device->Read(got.data(), kLoopbackHidReportSize, 600000, stop), 0);
    ::ResetEvent(stop);
    CLoopbackPeer::Send(fd, Report(0, 0x09));
    EXPECT_EQ(device->Read(got.data(), kLoopbackHidReportSize, kPeerWaitMs, stop), kLoopbackHidReportSize);
    EXPECT_EQ(got, Report(0, 0x09));
    device->Close();
    ::CloseHandle(stop);
}
