// Feeds arbitrary bytes to the settings file's reader as a whole file. What
// it keeps, written back as a save writes it (the clean file that replaces a
// damaged one), must read again whole, with no line dropped, and write the
// same text: a damaged file loses only its damaged lines, once. The lines
// it drops are numbered in order within the file, the missing end marker
// as the line after the last.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/base/SettingsStore.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static std::string& text = *new std::string;
    static std::string& kept = *new std::string;
    static std::string& again = *new std::string;
    static std::vector<size_t>& dropped = *new std::vector<size_t>;
    static std::vector<size_t>& droppedAgain = *new std::vector<size_t>;
    text.assign(reinterpret_cast<const char*>(data), size);
    if (!CSettingsStore::ParseText(text, kept, dropped))
        return 0;
    const size_t lines = static_cast<size_t>(std::count(text.begin(), text.end(), '\n')) + 1;
    for (size_t i = 0; i < dropped.size(); ++i) {
        if (dropped[i] == 0 || dropped[i] > lines + 1 || (i > 0 && dropped[i] <= dropped[i - 1]))
            std::abort();  // a line number the file does not have, or out of order
    }
    if (!CSettingsStore::ParseText(kept, again, droppedAgain))
        std::abort();  // the clean file is not a settings file
    if (!droppedAgain.empty())
        std::abort();  // the clean file has damaged lines of its own
    if (again != kept)
        std::abort();  // the clean file reads as other settings
    return 0;
}
