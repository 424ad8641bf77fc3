// The serial port list: records from the system's devices (a table here,
// and a sysfs tree of the test's own), and the port list of a dialog.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <strings.h>

#include "link/ComPortList.h"
#include "link/EnumSerialPorts.h"
#include "platform/io/SerialPortSource.h"
#include "platform/io/SysfsSerialPortSource.h"

namespace fs = std::filesystem;

namespace {

// Tests how records of serial devices become a list of ports and then the entries of a dialog's
// list box. A source hands over records, EnumSerialPorts turns them into ports, and
// FillComPortList puts those into the box and settles which one is selected and stored.
// CTableSource and CFakeSortedList replace the system's devices and the real control with plain
// containers. The sysfs tests instead build a class folder on disk for each test and read it with
// CSysfsSerialPortSource.
class CTableSource : public ISerialPortSource {
public:
    // Copies the entries out even when a failure is set, so a failing listing still delivers
    // records and EnumSerialPorts itself has to drop them.
    BOOL ListPorts(std::vector<SSerialPortEntry>& out, ESerialListFailure& failure, long& error) override
    {
        out = m_entries;
        failure = m_failure;
        error = m_error;
        return m_failure == ESerialListFailure::kNone;
    }
    BOOL IsPortBusy(const char* path) override { return m_busy.count(path) ? TRUE : FALSE; }

    void Add(const char* path, const char* friendly, const char* description = "", const char* location = "",
             BOOL namesRead = TRUE)
    {
        m_entries.push_back({path, friendly, description, location, namesRead});
    }
    std::vector<SSerialPortEntry> m_entries;
    std::set<std::string> m_busy;
    ESerialListFailure m_failure = ESerialListFailure::kNone;
    long m_error = 0;
};

// A list box with the sort style.
class CFakeSortedList : public ISortedStringList {
public:
    void ResetContent() override
    {
        m_items.clear();
        m_sel = -1;
    }
    // Inserts behind any entry that is equal when case is ignored, so equal texts keep the order
    // they were added in. The expected order depends on this comparison: beta comes before
    // Communications here, while a byte comparison would put the capital C first.
    int AddString(const CString& text) override
    {
        auto at = std::upper_bound(m_items.begin(), m_items.end(), std::string(text.GetString()),
                                   [](const std::string& a, const std::string& b) {
                                       return ::strcasecmp(a.c_str(), b.c_str()) < 0;
                                   });
        // Taken before the insert, which may move the vector's storage and leave the iterator
        // invalid.
        const auto index = at - m_items.begin();
        m_items.insert(at, text.GetString());
        return static_cast<int>(index);
    }
    int GetCount() const override { return static_cast<int>(m_items.size()); }
    CString GetText(int index) const override { return m_items.at(static_cast<std::size_t>(index)).c_str(); }
    void SetCurSel(int index) override { m_sel = index; }
    std::string Selected() const { return m_sel >= 0 ? m_items.at(static_cast<std::size_t>(m_sel)) : ""; }

    std::vector<std::string> m_items;
    int m_sel = -1;
};

}  // namespace

// Where the names were read, the text in the first pair of parentheses is the port and the text
// before it the description, so "Two (ttyS6) (ttyS7)" gives ttyS6 and "Two". Missing, empty or
// unclosed parentheses give no port.
TEST(SerialPortListTest, FriendlyNamesGivePortNamesUsbFlagsAndDescriptions)
{
    struct SCase {
        const char* friendly;
        const char* location;
        BOOL namesRead;
        const char* port;  // null: not listed
        BOOL usb;
        const char* description;
    };
    const SCase cases[] = {
        {"USB Serial Port (COM7)", "", TRUE, "COM7", TRUE, "USB Serial Port"},
        {"Communications Port (ttyS0)", "00:00:0.0", TRUE, "ttyS0", FALSE, "Communications Port"},
        // The friendly name decides when both names were read...
        {"Prolific Adapter (ttyACM3)", "USB 1-1.2", TRUE, "ttyACM3", FALSE, "Prolific Adapter"},
        // ...and the location when they were not (nothing to list then).
        {"Prolific Adapter (ttyUSB4)", "USB 1-1.3", FALSE, nullptr, FALSE, ""},
        {"No Parentheses ttyS9", "", TRUE, nullptr, FALSE, ""},
        {"Empty ()", "", TRUE, nullptr, FALSE, ""},
        {"Unclosed (ttyS5", "", TRUE, nullptr, FALSE, ""},
        {"Two (ttyS6) (ttyS7)", "", TRUE, "ttyS6", FALSE, "Two"},
    };
    CTableSource source;
    // The records share one path, so the results are matched by their order, which must be that of
    // the table.
    for (const SCase& c : cases) {
        // A description the source could not give is made from the name.
        source.Add("/dev/x", c.friendly, "", c.location, c.namesRead);
    }
    std::vector<SerialPortInfo> list;
    CString error = "stale";
    ASSERT_TRUE(EnumSerialPorts(list, FALSE, &error, &source));
    EXPECT_TRUE(error.IsEmpty());
    // Walks the result while the loop walks the table, and moves on only for rows that expect a
    // port. With eight rows, four of them unlisted, it ends at 4.
    std::size_t at = 0;
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.friendly);
        if (!c.port)
            continue;
        ASSERT_LT(at, list.size());
        const SerialPortInfo& p = list[at++];
        EXPECT_STREQ(p.strPort.GetString(), c.port);
        EXPECT_STREQ(p.strFriendly.GetString(), c.friendly);
        EXPECT_EQ(p.bUsb, c.usb);
        EXPECT_STREQ(p.strDesc.GetString(), c.description);
        EXPECT_STREQ(p.strPath.GetString(), "/dev/x");
    }
    EXPECT_EQ(at, list.size());
}

TEST(SerialPortListTest, TheLastStepLeavesOutBusyPortsAndFillsEmptyNames)
{
    CTableSource source;
    source.m_busy = {"/dev/ttyS1"};
    // Made by hand, because this test calls the finishing step directly. One of the four records
    // is busy, so the last two move down to index 1 and 2 afterwards.
    std::vector<SerialPortInfo> list(4);
    list[0].strPath = "/dev/ttyS0";
    list[0].strPort = "ttyS0";  // no friendly name
    list[1].strPath = "/dev/ttyS1";
    list[1].strPort = "ttyS1";
    list[1].strFriendly = "Busy (ttyS1)";
    list[2].strPath = "/dev/ttyS2";
    list[2].strFriendly = "X (ttyS2) extra";  // does not end with ")": kept whole
    list[3].strPath = "/dev/ttyS3";
    list[3].strFriendly = " (ttyS3)";  // " (" at the very start: kept whole
    FinishSerialPortList(list, TRUE, source);
    ASSERT_EQ(list.size(), 3u);
    EXPECT_STREQ(list[0].strFriendly.GetString(), "ttyS0");
    EXPECT_STREQ(list[0].strDesc.GetString(), "ttyS0");
    EXPECT_STREQ(list[1].strDesc.GetString(), "X (ttyS2) extra");
    EXPECT_STREQ(list[2].strDesc.GetString(), " (ttyS3)");

    // Without the request busy ports stay.
    source.Add("/dev/ttyS1", "Busy (ttyS1)");
    // The source still counts /dev/ttyS1 as busy, so the second argument alone decides whether the
    // same record is listed. The second call must also empty the vector the first one filled.
    std::vector<SerialPortInfo> all;
    ASSERT_TRUE(EnumSerialPorts(all, FALSE, nullptr, &source));
    EXPECT_EQ(all.size(), 1u);
    ASSERT_TRUE(EnumSerialPorts(all, TRUE, nullptr, &source));
    EXPECT_TRUE(all.empty());
}

TEST(SerialPortListTest, AFailedListingGivesItsTextAndAnEmptyList)
{
    struct SCase {
        ESerialListFailure failure;
        const char* text;
    };
    const SCase cases[] = {
        {ESerialListFailure::kSystem, "Port list: system version unavailable (err=1a)"},
        {ESerialListFailure::kClassQuery, "Port list: device class query failed (err=1a)"},
        {ESerialListFailure::kWalk, "Port list: interface walk failed (err=1a)"},
        {ESerialListFailure::kDetail, "Port list: interface detail failed (err=1a)"},
    };
    for (const SCase& c : cases) {
        CTableSource source;
        // With a usable record in the source, the empty result below can come only from the
        // failure.
        source.Add("/dev/ttyS0", "Communications Port (ttyS0)");
        source.m_failure = c.failure;
        // The error number appears in hexadecimal without a prefix: 26 is 1 * 16 + 10, shown as
        // 1a.
        source.m_error = 26;
        std::vector<SerialPortInfo> list(2);
        CString error;
        EXPECT_FALSE(EnumSerialPorts(list, FALSE, &error, &source));
        EXPECT_STREQ(error.GetString(), c.text);
        EXPECT_TRUE(list.empty());

        // The dialog's list shows "NULL".
        CFakeSortedList box;
        CString stored = "Communications Port";
        FillComPortList(box, stored, &source);
        EXPECT_EQ(box.m_items, std::vector<std::string>{"NULL"});
        EXPECT_EQ(box.Selected(), "NULL");
        EXPECT_STREQ(stored.GetString(), "NULL");
    }
}

// The choice is made in three steps: an entry that begins with the stored text, ignoring case,
// then a USB port, then the top entry of the sorted box. The USB port is ttyUSB1 because it comes
// first in the source, although the CP210x entry sorts ahead of it.
TEST(SerialPortListTest, TheDialogListIsSortedAndKeepsTheStoredPortElseAUsbPortElseTheFirst)
{
    CTableSource source;
    source.Add("/dev/ttyS0", "Communications Port (ttyS0)");
    source.Add("/dev/ttyUSB1", "USB Serial Port (ttyUSB1)");
    source.Add("/dev/ttyUSB0", "CP210x USB to UART (ttyUSB0)");
    source.Add("/dev/ttyS1", "beta Port (ttyS1)");
    struct SCase {
        const char* stored;
        const char* selected;
    };
    const SCase cases[] = {
        {"communications port", "Communications Port (ttyS0)"},  // stored, any case
        {"beta", "beta Port (ttyS1)"},                            // matched at the start
        {"NULL", "USB Serial Port (ttyUSB1)"},                    // the first USB port listed
        {"", "USB Serial Port (ttyUSB1)"},
        {"Port (ttyS0)", "USB Serial Port (ttyUSB1)"},            // not at the start
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.stored);
        CFakeSortedList box;
        box.AddString("left over");
        CString stored = c.stored;
        FillComPortList(box, stored, &source);
        EXPECT_EQ(box.m_items, (std::vector<std::string>{"beta Port (ttyS1)", "Communications Port (ttyS0)",
                                                         "CP210x USB to UART (ttyUSB0)", "USB Serial Port (ttyUSB1)"}));
        EXPECT_EQ(box.Selected(), c.selected);
        // In this table the rows that select a USB entry are those without a match, and there the
        // full entry text replaces the stored one. After a match the stored text stays as it was:
        // "beta" is not widened to "beta Port (ttyS1)".
        if (std::string(c.selected).find("USB") == 0)
            EXPECT_STREQ(stored.GetString(), c.selected);
        else
            EXPECT_STREQ(stored.GetString(), c.stored);
    }

    // No USB port and no match: the first entry, stored.
    CTableSource plain;
    // Added in reverse order, so that the choice of Alpha shows the box's order to count and not
    // the source's.
    plain.Add("/dev/ttyS1", "Zeta (ttyS1)");
    plain.Add("/dev/ttyS0", "Alpha (ttyS0)");
    CFakeSortedList box;
    CString stored = "NULL";
    FillComPortList(box, stored, &plain);
    EXPECT_EQ(box.Selected(), "Alpha (ttyS0)");
    EXPECT_STREQ(stored.GetString(), "Alpha (ttyS0)");

    // No port at all.
    CTableSource none;
    stored = "Alpha (ttyS0)";
    // The box still holds Zeta and Alpha from the call before, and the stored text names one of
    // them; both give way to NULL.
    FillComPortList(box, stored, &none);
    EXPECT_EQ(box.m_items, std::vector<std::string>{"NULL"});
    EXPECT_EQ(box.Selected(), "NULL");
    EXPECT_STREQ(stored.GetString(), "NULL");
}

// A sysfs class folder of the test's own.
class SysfsTreeTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The process number and test name keep simultaneous runs in separate folders; what an
        // earlier process with the same number left is removed first.
        m_root = fs::temp_directory_path() / ("serial-sysfs-" + std::to_string(::getpid()) + "-" +
                                              ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(m_root);
        fs::create_directories(m_root / "class");
        fs::create_directories(m_root / "devices");
    }
    void TearDown() override { fs::remove_all(m_root); }

    // Makes missing parent folders. The text ends in a line break, as sysfs attributes do, and the
    // expected port names show that the source strips it.
    static void Write(const fs::path& file, const std::string& text)
    {
        fs::create_directories(file.parent_path());
        std::ofstream(file) << text << "\n";
    }
    // A tty entry whose device is devices/<device>; type written when given.
    void Tty(const std::string& name, const std::string& device, const std::string& type = "")
    {
        const fs::path entry = m_root / "class" / name;
        fs::create_directories(entry);
        if (!device.empty()) {
            fs::create_directories(m_root / "devices" / device);
            fs::create_directory_symlink(m_root / "devices" / device, entry / "device");
        }
        if (!type.empty())
            Write(entry / "type", type);
    }
    std::vector<SerialPortInfo> List()
    {
        CSysfsSerialPortSource source((m_root / "class").c_str(), "/dev");
        std::vector<SerialPortInfo> list;
        CString error;
        // An ASSERT would not compile in a function that returns a value, so after a failure the
        // caller goes on with the list it gets.
        EXPECT_TRUE(EnumSerialPorts(list, FALSE, &error, &source)) << error.GetString();
        return list;
    }

    fs::path m_root;
};

TEST_F(SysfsTreeTest, PortsWithADeviceAreListedUsbAdaptersByTheirProductAndPlaceholdersLeftOut)
{
    Tty("tty0", "");                                          // a virtual terminal
    Tty("ttyS0", "pnp0/00:00", "4");                          // a UART
    Tty("ttyS1", "platform/serial8250", "0");                 // placeholder without UART
    Write(m_root / "devices/usb1/1-1/idVendor", "0403");
    // The port is read from the first parentheses of the friendly name, so those of the product
    // have to become brackets. Left as they are, "rev B" would be taken for the port.
    Write(m_root / "devices/usb1/1-1/product", "FT232R (rev B)");
    // The adapter's attributes lie two levels above this device folder but only one above that of
    // ttyACM0, so the source cannot rely on a fixed depth.
    Tty("ttyUSB0", "usb1/1-1/1-1:1.0/ttyUSB0");
    Write(m_root / "devices/usb1/1-2/idVendor", "10c4");
    Write(m_root / "devices/usb1/1-2/product", "CP2102 USB to UART Bridge Controller");
    Tty("ttyUSB1", "usb1/1-2/1-2:1.0/ttyUSB1");
    Write(m_root / "devices/usb1/1-3/idVendor", "067b");
    Tty("ttyACM0", "usb1/1-3/1-3:1.0");

    const auto list = List();
    // Six entries were made; tty0 has no device and ttyS1 has type 0, so four remain.
    ASSERT_EQ(list.size(), 4u);
    // Name order.
    EXPECT_STREQ(list[0].strFriendly.GetString(), "USB Serial Port (ttyACM0)");
    EXPECT_STREQ(list[1].strFriendly.GetString(), "Communications Port (ttyS0)");
    EXPECT_STREQ(list[2].strFriendly.GetString(), "USB FT232R [rev B] (ttyUSB0)");
    EXPECT_STREQ(list[3].strFriendly.GetString(), "CP2102 USB to UART Bridge Controller (ttyUSB1)");
    EXPECT_STREQ(list[2].strPort.GetString(), "ttyUSB0");
    EXPECT_STREQ(list[2].strPath.GetString(), "/dev/ttyUSB0");
    EXPECT_STREQ(list[2].strDesc.GetString(), "USB FT232R [rev B]");
    const std::vector<BOOL> usb = {list[0].bUsb, list[1].bUsb, list[2].bUsb, list[3].bUsb};
    EXPECT_EQ(usb, (std::vector<BOOL>{TRUE, FALSE, TRUE, TRUE}));
}

TEST_F(SysfsTreeTest, AMissingClassFolderIsAFailedQueryAndTheSystemListingWorks)
{
    CSysfsSerialPortSource missing((m_root / "no-such").c_str());
    std::vector<SerialPortInfo> list;
    CString error;
    EXPECT_FALSE(EnumSerialPorts(list, FALSE, &error, &missing));
    EXPECT_EQ(std::string(error.GetString()).rfind("Port list: device class query failed (err=", 0), 0u);

    // The machine's own ports, whatever they are.
    EXPECT_TRUE(EnumSerialPorts(list, FALSE, &error));
    EXPECT_TRUE(error.IsEmpty()) << error.GetString();
    for (const SerialPortInfo& p : list) {
        EXPECT_FALSE(p.strPort.IsEmpty());
        EXPECT_EQ(std::string(p.strPath.GetString()), "/dev/" + std::string(p.strPort.GetString()));
    }
}
