// Feeds arbitrary bytes, as what one /proc entry gives, to the process
// table's reader and to the name match the launcher counts running editors
// by. Input: the folder's name, a newline, the exe link's target (it ends at
// a newline or a NUL, as no link holds one), a newline, the command line.
// An entry is listed only for a process id with something readable; its
// program name is the last part of the link (a " (deleted)" mark dropped),
// else of the command line's first word, and the name finds it in a table.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "platform/io/ProcessTable.h"

namespace {

class COneEntryTable : public IProcessTable {
public:
    std::vector<SProcessEntry> Snapshot() override { return {entry}; }
    SProcessEntry entry;
};

void Check(bool ok)
{
    if (!ok)
        std::abort();
}

std::string_view Take(std::string_view& rest)
{
    const std::size_t end = rest.find('\n');
    const std::string_view part = rest.substr(0, end);
    rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
    return part;
}

// What follows the last slash.
std::string_view Last(std::string_view path)
{
    const std::size_t slash = path.rfind('/');
    return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::string_view rest(reinterpret_cast<const char*>(data), size);
    const std::string folder(Take(rest));
    std::string_view exe = Take(rest);
    exe = exe.substr(0, exe.find('\0'));
    const std::string cmdline(rest.substr(0, 4096));
    if (folder.find('\0') != std::string::npos)
        return 0;  // no folder name holds one

    static COneEntryTable& table = *new COneEntryTable;
    SProcessEntry& e = table.entry;
    const bool listed = ProcEntryFromReads(folder.c_str(), exe.data(), exe.size(), cmdline, e);
    const bool isPid = !folder.empty() && folder.find_first_not_of("0123456789") == std::string::npos;
    Check(listed == (isPid && (!exe.empty() || !cmdline.empty())));
    if (!listed)
        return 0;
    Check(e.exePath.Str() == exe);
    Check(e.firstWord.Str() == std::string_view(cmdline.c_str()));

    const std::string name = ProcessFileName(e).Str();
    Check(name.find('/') == std::string::npos);
    if (!exe.empty()) {
        std::string_view path = exe;
        constexpr std::string_view kDeleted = " (deleted)";
        if (path.size() > kDeleted.size() && path.substr(path.size() - kDeleted.size()) == kDeleted)
            path.remove_suffix(kDeleted.size());
        Check(name == Last(path));
    } else {
        Check(name == Last(e.firstWord.Str()));
    }
    const std::vector<DWORD> found = ProcessesNamed(table, name.c_str());
    Check(name.empty() ? found.empty() : found.size() == 1 && found[0] == e.pid);
    return 0;
}
