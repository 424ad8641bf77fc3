// The check both editors' file targets run on one input: each reader of the
// document takes the bytes as a whole file. A refused file must leave the
// document exactly as it was; an accepted one, saved, must load again and
// save to the same bytes (its first save may differ: a load clamps and
// normalises), but for damaged band gain codes (SavesAgree).
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "platform/base/Archive.h"
#include "platform/base/File.h"

namespace fuzzfiles {

// What the harnesses' memory files share: a position within the length the
// file gives, and nothing to open, flush or close.
class CPositionedFile : public CFile {
public:
    BOOL Open(const char*, UINT) override { return TRUE; }
    ULONGLONG GetPosition() const override { return m_pos; }
    ULONGLONG Seek(LONGLONG offset, UINT from) override
    {
        const LONGLONG base = from == end ? static_cast<LONGLONG>(GetLength())
                              : from == current ? static_cast<LONGLONG>(m_pos) : 0;
        if (base + offset < 0)
            return static_cast<ULONGLONG>(-1);
        m_pos = static_cast<std::size_t>(base + offset);
        return m_pos;
    }
    BOOL Flush() override { return TRUE; }
    BOOL Close() override { return TRUE; }
    void Abort() override {}
    BOOL IsOpen() const override { return TRUE; }

protected:
    std::size_t m_pos = 0;
};

// A memory file for the harness's own saves and snapshots: its room is kept
// from one use to the next, and its few lines carry no coverage (the code
// under test does). Rewind() empties it for writing.
class CBufferFile : public CPositionedFile {
public:
    __attribute__((no_sanitize("coverage"))) UINT Read(void* buf, UINT count) override
    {
        const std::size_t n = m_pos < m_size ? std::min<std::size_t>(count, m_size - m_pos) : 0;
        if (n == 0)
            return 0;
        std::memcpy(buf, m_bytes.data() + m_pos, n);
        m_pos += n;
        return static_cast<UINT>(n);
    }
    __attribute__((no_sanitize("coverage"))) BOOL Write(const void* buf, UINT count) override
    {
        if (count == 0)
            return TRUE;
        if (m_pos + count > m_bytes.size())
            m_bytes.resize(std::max<std::size_t>(m_bytes.size() * 2, m_pos + count));
        std::memcpy(m_bytes.data() + m_pos, buf, count);
        m_pos += count;
        m_size = std::max(m_size, m_pos);
        return TRUE;
    }
    ULONGLONG GetLength() const override { return m_size; }

    void Rewind() { m_pos = m_size = 0; }
    // The bytes written since the last Rewind.
    std::string_view Bytes() const { return {m_bytes.data(), m_size}; }
    void Assign(const std::string& bytes)
    {
        Rewind();
        Write(bytes.data(), static_cast<UINT>(bytes.size()));
        m_pos = 0;
    }

private:
    std::vector<char> m_bytes;
    std::size_t m_size = 0;
};

// Two saves of one file agree when they are equal, or differ only in 16-bit
// words that went up by one from below 400: a band gain code below 400 (a
// position below 0, from a damaged record) comes back one step up from
// every load and save, as the position's rounding (half a step up, then
// truncated toward zero) has it. The byte loop carries no coverage: it is
// the harness's, not the loaders'.
__attribute__((no_sanitize("coverage"))) inline bool SavesAgree(const std::string& first, const std::string& second)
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

// The file each reader takes, kept for the whole run so that an input costs
// no allocation of its own.
template <class Doc, class Serializer>
BOOL Load(Doc& doc, Serializer fn, const std::string& bytes)
{
    static CBufferFile* file = new CBufferFile;
    file->Assign(bytes);
    CArchive ar(file, CArchive::load);
    return (doc.*fn)(ar);
}

// reset(doc) brings back the document as it starts (the same document every
// time); snapshot(doc, state) fills a State with what a reader may touch,
// comparable by a == b; store(doc, fn, bytes) saves, FALSE when the format
// has nothing to save in that state (it aborts on a save that must not
// fail). changed persists between inputs, so that every input starts from
// the same document and a finding replays alone.
//
// A refusal is checked by a snapshot compared with the one taken at the
// first reset (both are kept for the whole run): every reset brings back the
// same document. A difference is confirmed from a fresh reset, with its own
// snapshot, and the same refusals replayed, so that a reset that missed
// something cannot pass for a refusal that changed the document. With
// batchRefusals (both editors' targets: most inputs are refused by all but
// one reader, or by all), the refusals are checked together, by one
// snapshot after the last of them; when a reader takes the file after others
// refused it, those refusals are first replayed from a fresh document and
// checked on their own, so that the load cannot hide what they changed, and
// the reader then loads again on the document so checked, which is the one
// its first load found.
template <class State, class Doc, class Serializer, size_t N, class Reset, class Snapshot, class Store>
void CheckReaders(Doc& doc, const Serializer (&readers)[N], const std::string& bytes, bool& changed, Reset reset,
                  Snapshot snapshot, Store store, bool batchRefusals)
{
    static State* start = nullptr;
    static State* now = new State;
    bool refused[N] = {};  // the readers that refused this input, since the last reset
    const auto checkUnchanged = [&] {
        snapshot(doc, *now);
        if (*now == *start)
            return;
        reset(doc);
        snapshot(doc, *start);
        for (size_t r = 0; r < N; ++r) {
            if (refused[r])
                Load(doc, readers[r], bytes);
        }
        snapshot(doc, *now);
        if (!(*now == *start))
            std::abort();  // a refused file changed the document
    };
    bool unchecked = false;  // refusals since the document was last compared
    for (size_t i = 0; i < N; ++i) {
        if (changed || !start) {
            reset(doc);
            std::fill(refused, refused + N, false);
            if (!start) {
                start = new State;
                snapshot(doc, *start);
            }
        }
        changed = false;
        if (!Load(doc, readers[i], bytes)) {
            refused[i] = true;
            if (batchRefusals)
                unchecked = true;
            else
                checkUnchanged();
            continue;
        }
        if (unchecked) {
            reset(doc);
            for (size_t r = 0; r < i; ++r) {
                if (refused[r])
                    Load(doc, readers[r], bytes);
            }
            checkUnchanged();
            unchecked = false;
            // The document is again as the first load found it: a reset
            // and the same refusals, which left it as it was.
            if (!Load(doc, readers[i], bytes))
                std::abort();  // the same file, the same document: another answer
        }
        changed = true;
        static std::string& first = *new std::string;
        static std::string& second = *new std::string;
        if (!store(doc, readers[i], first))
            continue;
        if (!Load(doc, readers[i], first))
            std::abort();  // the editor's own save is refused
        store(doc, readers[i], second);
        if (!SavesAgree(first, second))
            std::abort();  // a saved file does not load and save to itself
    }
    if (unchecked)
        checkUnchanged();
}

} // namespace fuzzfiles
