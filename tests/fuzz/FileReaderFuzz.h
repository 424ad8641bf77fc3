// The check both editors' file targets run on one input: each reader of the
// document takes the bytes as a whole file. A refused file must leave the
// document exactly as it was; an accepted one, saved, must load again and
// save to the same bytes (its first save may differ: a load clamps and
// normalises), but for damaged band gain codes (SavesAgree).
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/base/Archive.h"
#include "platform/base/File.h"

namespace fuzzfiles {

// Two saves of one file agree when they are equal, or differ only in 16-bit
// words that went up by one from below 400: a band gain code below 400 (a
// position below 0, from a damaged record) comes back one step up from
// every load and save, as the position's rounding (half a step up, then
// truncated toward zero) has it.
inline bool SavesAgree(const std::string& first, const std::string& second)
{
    if (first.size() != second.size())
        return false;
    const auto word = [](const std::string& s, std::size_t at) {
        return static_cast<int>(static_cast<std::int16_t>(static_cast<std::uint8_t>(s[at]) |
                                                          static_cast<std::uint8_t>(s[at + 1]) << 8));
    };
    for (std::size_t i = 0; i < first.size();) {
        if (first[i] == second[i]) {
            ++i;
            continue;
        }
        // A step up always changes the low byte, which comes first.
        if (i + 1 >= first.size() || word(first, i) >= 400 || word(second, i) != word(first, i) + 1)
            return false;
        i += 2;
    }
    return true;
}

template <class Doc, class Serializer>
BOOL Load(Doc& doc, Serializer fn, const std::string& bytes)
{
    CMemFile file(bytes);
    CArchive ar(&file, CArchive::load);
    return (doc.*fn)(ar);
}

// reset(doc) brings back the document as it starts; snapshot(doc) returns
// what a reader may touch, comparable by *a == *b; store(doc, fn, bytes)
// saves, FALSE when the format has nothing to save in that state (it aborts
// on a save that must not fail). changed persists between inputs, so that
// every input starts from the same document and a finding replays alone.
// One snapshot per reader and input, compared with the one taken at the
// last reset.
template <class Doc, class Serializer, size_t N, class Reset, class Snapshot, class Store>
void CheckReaders(Doc& doc, const Serializer (&readers)[N], const std::string& bytes, bool& changed, Reset reset,
                  Snapshot snapshot, Store store)
{
    // The document as it starts, taken once per reset: most inputs are
    // refused by every reader and leave it as it was.
    static decltype(snapshot(doc)) start{};
    for (Serializer fn : readers) {
        if (changed || !start) {
            reset(doc);
            start = snapshot(doc);
        }
        changed = false;
        if (!Load(doc, fn, bytes)) {
            if (!(*snapshot(doc) == *start))
                std::abort();  // a refused file changed the document
            continue;
        }
        changed = true;
        std::string first;
        if (!store(doc, fn, first))
            continue;
        if (!Load(doc, fn, first))
            std::abort();  // the editor's own save is refused
        std::string second;
        store(doc, fn, second);
        if (!SavesAgree(first, second))
            std::abort();  // a saved file does not load and save to itself
    }
}

} // namespace fuzzfiles
