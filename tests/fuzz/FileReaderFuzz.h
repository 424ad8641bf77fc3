// The check both editors' file targets run on one input: each reader of the
// document takes the bytes as a whole file. A refused file must leave the
// document exactly as it was; an accepted one, saved, must load again and
// save to the same bytes (its first save may differ: a load clamps and
// normalises).
#pragma once

#include <cstddef>
#include <cstdlib>
#include <string>

#include "platform/base/Archive.h"
#include "platform/base/File.h"

namespace fuzzfiles {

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
        if (second != first)
            std::abort();  // a saved file does not load and save to itself
    }
}

} // namespace fuzzfiles
