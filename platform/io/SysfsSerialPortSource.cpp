/*
 * Builds the serial port list from the entries of the sysfs tty folder. ListPorts collects and
 * sorts the names, drops those without a usable device, and fills in path, names and location for
 * the rest. UsbAncestor decides whether a port gets the USB wording or the plain one, and
 * ReadAttribute supplies the texts. A step that fails ends the listing with its kind and error
 * code, while an unreadable attribute merely counts as empty. IsPortBusy relies on an exclusive
 * open by CTermiosSerialDevice.
 */
#include "platform/io/SysfsSerialPortSource.h"

#include <sys/utsname.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <string>
#include <system_error>

#include "platform/base/File.h"
#include "platform/io/TermiosSerialDevice.h"

namespace fs = std::filesystem;

namespace {

// The first line of a sysfs attribute; empty when it cannot be read.
std::string ReadAttribute(const fs::path& file)
{
    std::string line;
    if (!ReadFileStart(file.c_str(), line, 4096))
        return {};
    line = line.substr(0, line.find('\n'));
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r' || line.back() == ' '))
        line.pop_back();
    return line;
}

// The USB device (it has a vendor id) the port sits on, or an empty path.
fs::path UsbAncestor(const fs::path& device)
{
    std::error_code ec;
    // Climbs from the port towards the root and stops at the nearest match, so a hub further up is
    // not taken for the adapter. The root needs its own test because its parent path is itself and
    // the walk would not end.
    for (fs::path p = device; !p.empty() && p != p.root_path(); p = p.parent_path()) {
        if (fs::exists(p / "idVendor", ec))
            return p;
    }
    return {};
}

}  // namespace

CSysfsSerialPortSource::CSysfsSerialPortSource(const char* root, const char* devRoot)
    : m_root(root ? root : "/sys/class/tty"), m_devRoot(devRoot ? devRoot : "/dev")
{
}

CSysfsSerialPortSource& CSysfsSerialPortSource::Default()
{
    // Made on the first call and shared by all later callers.
    static CSysfsSerialPortSource source;
    return source;
}

BOOL CSysfsSerialPortSource::ListPorts(std::vector<SSerialPortEntry>& out, ESerialListFailure& failure, long& error)
{
    out.clear();
    failure = ESerialListFailure::kNone;
    error = 0;
    utsname system{};
    if (::uname(&system) != 0) {
        failure = ESerialListFailure::kSystem;
        error = errno;
        return FALSE;
    }
    std::error_code ec;
    fs::directory_iterator it(m_root.GetString(), ec);
    if (ec) {
        failure = ESerialListFailure::kClassQuery;
        error = ec.value();
        return FALSE;
    }
    std::vector<std::string> names;
    for (const fs::directory_iterator end; it != end; it.increment(ec)) {
        if (ec)
            break;
        names.push_back(it->path().filename().string());
    }
    // A failed increment also turns the iterator into the end one, so the loop can finish as if
    // complete; only ec tells a broken walk from a full one.
    if (ec) {
        failure = ESerialListFailure::kWalk;
        error = ec.value();
        return FALSE;
    }
    // A directory has no fixed order. Names sort as text, so ttyS10 comes before ttyS2.
    std::sort(names.begin(), names.end());
    for (const std::string& name : names) {
        const fs::path entry = fs::path(m_root.GetString()) / name;
        if (!fs::exists(entry / "device", ec))
            continue;  // virtual terminals, the console, pseudo-terminals
        // An 8250 port the driver set up without finding a UART.
        const std::string type = ReadAttribute(entry / "type");
        // A driver without this attribute reads as empty, and its port stays in the list.
        if (!type.empty() && type == "0")
            continue;
        // The device entry is a link; UsbAncestor needs the real path, whose parent folders are
        // the parent devices. If this fails, out still holds the ports added so far.
        const fs::path device = fs::canonical(entry / "device", ec);
        if (ec) {
            failure = ESerialListFailure::kDetail;
            error = ec.value();
            return FALSE;
        }
        SSerialPortEntry port;
        port.path = (fs::path(m_devRoot.GetString()) / name).string();
        const fs::path usb = UsbAncestor(device);
        std::string description;
        if (!usb.empty()) {
            description = ReadAttribute(usb / "product");
            if (description.empty())
                description = "USB Serial Port";
            else if (description.find("USB") == std::string::npos)
                description = "USB " + description;
            port.location = ("USB " + usb.filename().string()).c_str();
        } else {
            description = "Communications Port";
            port.location = device.filename().string().c_str();
        }
        // The port name is read back from between the parentheses.
        std::replace(description.begin(), description.end(), '(', '[');
        std::replace(description.begin(), description.end(), ')', ']');
        port.description = description.c_str();
        // A product "Serial Cable (v2)" on ttyUSB0 becomes "USB Serial Cable [v2] (ttyUSB0)",
        // where the only round brackets left are those around the port name.
        port.friendly = (description + " (" + name + ")").c_str();
        out.push_back(port);
    }
    return TRUE;
}

BOOL CSysfsSerialPortSource::IsPortBusy(const char* path)
{
    // The answer holds for the moment of the call; another program may take or free the port right
    // after.
    return CTermiosSerialDevice::CanOpenExclusive(path) ? FALSE : TRUE;
}
