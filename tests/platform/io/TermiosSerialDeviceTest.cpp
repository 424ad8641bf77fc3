// The termios serial port over a real pseudo-terminal (the test holds the
// master side): the settings text, raw settings read back, exclusive opens,
// input count, whole writes, one-byte reads timed on the runtime clock, and
// a hang-up.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <stdlib.h>
#include <termios.h>
#include <unistd.h>

#include <string>

#include "IoTestThread.h"
#include "platform/base/FakeClock.h"
#include "platform/io/TermiosSerialDevice.h"
#include "support/RealWait.h"

using iotest::CCallThread;

namespace {

// Owns the master side, while path names the other side for the port under test to open. A test
// that closes the master itself sets it to -1, so that the destructor does not close the same
// number again.
struct SPty {
    int master = -1;
    std::string path;
    SPty()
    {
        // O_NOCTTY keeps the terminal from becoming the controlling one of the test process, where
        // a hang-up could signal it.
        master = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
        ::grantpt(master);
        ::unlockpt(master);
        char name[128] = {};
        ::ptsname_r(master, name, sizeof name);
        path = name;
    }
    ~SPty()
    {
        if (master >= 0)
            ::close(master);
    }
    // Blocks until n bytes have come, and returns fewer only at an error or the end. Each read
    // asks for no more than is left: for 300 bytes at most 256 the first time, so bytes beyond n
    // stay in the terminal.
    std::string Read(std::size_t n)
    {
        std::string got;
        while (got.size() < n) {
            char buffer[256];
            const ssize_t r = ::read(master, buffer, std::min(sizeof buffer, n - got.size()));
            if (r <= 0)
                break;
            got.append(buffer, static_cast<std::size_t>(r));
        }
        return got;
    }
};

}  // namespace

TEST(SerialSettingsTest, TheSettingsTextIsReadWholeOrNotAtAll)
{
    struct SCase {
        const char* text;
        BOOL ok;
        int baud;
        char parity;
        int data;
        int stop;
    };
    const SCase cases[] = {
        {"baud=57600 parity=N data=8 stop=1", TRUE, 57600, 'N', 8, 1},
        {"BAUD=9600 Parity=e DATA=7 stop=2", TRUE, 9600, 'E', 7, 2},
        {"stop=2", TRUE, 1200, 'O', 6, 2},  // the rest kept
        {"", TRUE, 1200, 'O', 6, 1},
        {"baud=57600 parity=X data=8 stop=1", FALSE, 1200, 'O', 6, 1},
        {"baud=57600 parity=N data=9 stop=1", FALSE, 1200, 'O', 6, 1},
        {"baud=57600 parity=N data=8 stop=3", FALSE, 1200, 'O', 6, 1},
        {"baud=0", FALSE, 1200, 'O', 6, 1},
        {"baud=96OO", FALSE, 1200, 'O', 6, 1},
        {"speed=9600", FALSE, 1200, 'O', 6, 1},
        {"baud 9600", FALSE, 1200, 'O', 6, 1},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.text);
        SSerialSettings s;
        // The start values differ from those in the texts, so a kept field can be told from a read
        // one; stopBits stays at its default of 1. With "baud=57600 parity=X data=8 stop=1" the
        // rate is valid and comes first, yet 1200 must remain: nothing is stored unless the whole
        // text is good.
        s.baud = 1200;
        s.parity = 'O';
        s.dataBits = 6;
        EXPECT_EQ(ParseSerialSettings(c.text, s), c.ok);
        EXPECT_EQ(s.baud, c.baud);
        EXPECT_EQ(s.parity, c.parity);
        EXPECT_EQ(s.dataBits, c.data);
        EXPECT_EQ(s.stopBits, c.stop);
    }
    SSerialSettings s;
    EXPECT_FALSE(ParseSerialSettings(nullptr, s));
}

TEST(TermiosSerialDeviceTest, SettingsAreAppliedRawAndReadBack)
{
    SPty pty;
    CTermiosSerialDevice port;
    ASSERT_TRUE(port.Open(pty.path.c_str()));
    // (A pseudo-terminal keeps 8 bits without parity whatever it is told,
    // so the cases differ in rate and stop bits.)
    struct SCase {
        SSerialSettings settings;
        speed_t speed;
    };
    const SCase cases[] = {
        {{57600, 'N', 8, 1, TRUE}, B57600},
        {{9600, 'N', 8, 2, FALSE}, B9600},
        {{115200, 'N', 8, 1, FALSE}, B115200},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.settings.baud);
        // A pseudo-terminal has no modem lines: RTS is no error.
        ASSERT_TRUE(port.ApplySettings(c.settings));
        termios t{};
        // On Linux the master shows the settings of the other side, so this reads what the port
        // really set, independently of GetSettings below.
        ASSERT_EQ(::tcgetattr(pty.master, &t), 0);
        EXPECT_EQ(::cfgetospeed(&t), c.speed);
        EXPECT_EQ(::cfgetispeed(&t), c.speed);
        EXPECT_EQ(t.c_cflag & CSIZE, static_cast<tcflag_t>(CS8));
        EXPECT_EQ(t.c_cflag & PARENB, 0u);
        EXPECT_EQ((t.c_cflag & CSTOPB) != 0, c.settings.stopBits == 2);
        // Any of these flags left on would alter the bytes: echo them, hold them back until a line
        // ends, turn control characters into signals, or translate carriage returns.
        EXPECT_EQ(t.c_lflag & (ECHO | ICANON | ISIG | IEXTEN), 0u);
        EXPECT_EQ(t.c_iflag & (ICRNL | IXON | ISTRIP), 0u);
        EXPECT_EQ(t.c_oflag & OPOST, 0u);
        SSerialSettings back;
        ASSERT_TRUE(port.GetSettings(back));
        EXPECT_EQ(back.baud, c.settings.baud);
        EXPECT_EQ(back.parity, 'N');
        EXPECT_EQ(back.dataBits, 8);
        EXPECT_EQ(back.stopBits, c.settings.stopBits);
    }
    // Parity and seven bits are only accepted here; reading them back would prove nothing on a
    // pseudo-terminal.
    EXPECT_TRUE(port.ApplySettings(SSerialSettings{19200, 'E', 7, 1, FALSE}));
    SSerialSettings odd;
    // 12345 is not among the standard termios rates, so it must be refused and not rounded to a
    // near one.
    odd.baud = 12345;
    EXPECT_FALSE(port.ApplySettings(odd));
    EXPECT_EQ(port.LastError(), EINVAL);
}

TEST(TermiosSerialDeviceTest, OneOpenerAtATimeAndOnlyTerminals)
{
    SPty pty;
    CTermiosSerialDevice first;
    CTermiosSerialDevice second;
    ASSERT_TRUE(first.Open(pty.path.c_str()));
    EXPECT_FALSE(second.Open(pty.path.c_str()));
    EXPECT_EQ(second.LastError(), EBUSY);
    EXPECT_FALSE(CTermiosSerialDevice::CanOpenExclusive(pty.path.c_str()));
    first.Close();
    // The check must let go of the port again, or the open after it would fail with EBUSY.
    EXPECT_TRUE(CTermiosSerialDevice::CanOpenExclusive(pty.path.c_str()));
    EXPECT_TRUE(second.Open(pty.path.c_str()));
    EXPECT_FALSE(first.Open("/dev/no-such-tty"));
    EXPECT_EQ(first.LastError(), ENOENT);
    // /dev/null can be opened but is no terminal, so the failure comes after the open; the port
    // must then be left closed.
    EXPECT_FALSE(first.Open("/dev/null"));
    EXPECT_EQ(first.LastError(), ENOTTY);
    EXPECT_FALSE(first.IsOpen());
}

TEST(TermiosSerialDeviceTest, BytesGoOutWholeAndComeInOneByOneWithTheirCount)
{
    CFakeClockScope clock;
    SPty pty;
    CTermiosSerialDevice port;
    ASSERT_TRUE(port.Open(pty.path.c_str()));
    ASSERT_TRUE(port.ApplySettings(SSerialSettings{57600, 'N', 8, 1, TRUE}));
    const std::string frame(300, '\x6E');
    // Nobody reads the master until the write has returned, so the 300 bytes have to fit into the
    // terminal's buffer.
    ASSERT_TRUE(port.Write(reinterpret_cast<const BYTE*>(frame.data()), static_cast<int>(frame.size()), 1000));
    EXPECT_EQ(pty.Read(frame.size()), frame);

    EXPECT_EQ(port.InputCount(), 0);
    EXPECT_EQ(port.TakeEvents() & EV_RXCHAR, 0u);
    ASSERT_EQ(::write(pty.master, "\xEE\x51", 2), 2);
    // The bytes arrive in real time, which the fake clock does not measure, so this wait runs on
    // the real one.
    ASSERT_TRUE(testsupport::WaitRealUntil([&] { return port.InputCount() >= 2; }));
    EXPECT_EQ(port.InputCount(), 2);
    // A wait of 0 only looks: the event must be ready already, and it is looked at before
    // TakeEvents collects what happened.
    EXPECT_EQ(WaitForSingleObject(port.PortEvent(), 0), static_cast<DWORD>(WAIT_OBJECT_0));
    EXPECT_EQ(port.TakeEvents() & EV_RXCHAR, static_cast<DWORD>(EV_RXCHAR));
    BYTE b = 0;
    EXPECT_EQ(port.ReadByte(&b, 1000), 1);
    // A value above 0x7F shows that the eighth bit survives.
    EXPECT_EQ(b, 0xEE);
    EXPECT_EQ(port.ReadByte(&b, 1000), 1);
    EXPECT_EQ(b, 0x51);

    // Nothing more: the read waits its time on the runtime clock.
    CCallThread<int> call([&] { return port.ReadByte(&b, 1000); });
    ASSERT_TRUE(call.Blocked());
    // At 999 of the 1000 milliseconds the read must still wait; the last one ends it with 0, which
    // means no byte came, while a failed read gives -1.
    clock.Advance(999);
    ASSERT_TRUE(call.Blocked());
    clock.Advance(1);
    EXPECT_EQ(call.Join(), 0);

    // Purged input is gone.
    ASSERT_EQ(::write(pty.master, "abc", 3), 3);
    ASSERT_TRUE(testsupport::WaitRealUntil([&] { return port.InputCount() >= 3; }));
    EXPECT_TRUE(port.Purge());
    EXPECT_EQ(port.InputCount(), 0);
}

TEST(TermiosSerialDeviceTest, AHangUpFailsReadsAndWritesAndKeepsThePortEventReady)
{
    SPty pty;
    CTermiosSerialDevice port;
    ASSERT_TRUE(port.Open(pty.path.c_str()));
    EXPECT_FALSE(port.IsHungUp());
    ::close(pty.master);
    pty.master = -1;
    EXPECT_TRUE(port.IsHungUp());
    EXPECT_EQ(WaitForSingleObject(port.PortEvent(), 0), static_cast<DWORD>(WAIT_OBJECT_0));
    BYTE b = 0;
    // The failure must be told from a time-out, which would give 0.
    EXPECT_EQ(port.ReadByte(&b, 1000), -1);
    const BYTE frame[4] = {1, 2, 3, 4};
    EXPECT_FALSE(port.Write(frame, 4, 1000));
    port.Close();
    EXPECT_FALSE(port.IsOpen());
    // A closed port answers -1, unlike an open one without input, which answers 0.
    EXPECT_EQ(port.InputCount(), -1);
}
