/*
 * Keeps a tree of keys with typed values in memory and stores it as a text file that several
 * processes can share. Key and value calls run through Transact, which rereads a changed file,
 * works on m_cache under m_mutex and queues each change in m_pending as a function that can be
 * replayed. WriteOnce snapshots that state, merges it with what another process wrote, and renames
 * a finished temporary file into place under a lock file. It runs on a writer thread started on
 * demand, or on the caller without one. Sequence numbers tell Flush when its changes are written
 * or have failed.
 */
#include "platform/base/SettingsStore.h"

#include <errno.h>
#include <fcntl.h>
#include <pthread.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <algorithm>
#include <atomic>
#include <thread>

#include "platform/base/File.h"
#include "platform/base/Trace.h"

namespace {

// Parse compares the first line that is neither blank nor a comment with this text exactly.
// Changing it makes every existing file count as no settings file, to be moved aside.
constexpr const char* kHeader = "dsp-settings 1";
constexpr const char* kFolder = "dsp-editors";

// Guards g_editorName only. ResolvedPath takes it while m_mutex is held, so code holding this one
// must not call into a store.
std::mutex g_nameMutex;
CString g_editorName;

// Folds ASCII letters only, whatever the locale, and leaves other bytes and the length alone. Both
// indexes use its result, so names that differ only in ASCII case are the same name.
std::string Lower(const std::string& s)
{
    std::string out = s;
    for (char& c : out) {
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    }
    return out;
}

// "\a\\b\" -> "a\b": no empty components, no leading or trailing separator.
std::string NormalizeKey(const char* key)
{
    std::string out;
    // Null gives an empty path like "" does; an empty path stands for the top of the tree.
    const char* p = key ? key : "";
    while (*p) {
        while (*p == '\\')
            ++p;
        const char* start = p;
        while (*p && *p != '\\')
            ++p;
        // The run is empty when the key ends in separators; skipping it is what keeps a trailing
        // one out of the result.
        if (p > start) {
            if (!out.empty())
                out += '\\';
            out.append(start, p);
        }
    }
    return out;
}

// "a\b\c" gives "a\b", and "a" gives an empty string, which is where CreateKey's walk up the tree
// stops.
std::string ParentOf(const std::string& path)
{
    const size_t slash = path.rfind('\\');
    return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

// The result stays on one line whatever the bytes, because line breaks and other control
// characters become escapes. NextToken undoes exactly these, so an escape added here needs its
// counterpart there.
std::string Quote(const std::string& s)
{
    std::string out = "\"";
    // Unsigned, because a signed char of 0x80 or more would be negative, pass the c < 0x20 test
    // and be escaped.
    for (unsigned char c : s) {
        switch (c) {
        case '\\': out += "\\\\"; break;
        case '"': out += "\\\""; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        default:
            if (c < 0x20 || c == 0x7F) {
                // Room for the backslash, the x, two digits and the terminator: byte 0x1B becomes
                // \x1B.
                char buf[5];
                std::snprintf(buf, sizeof buf, "\\x%02X", c);
                out += buf;
            } else {
                out += static_cast<char>(c);
            }
        }
    }
    out += '"';
    return out;
}

// Takes both letter cases, since Quote writes upper-case digits and ToHex lower-case ones.
// Anything else gives -1, which callers test before combining two digits.
int HexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// Reads one token at p: a quoted string (escapes undone) or a bare word.
bool NextToken(const std::string& line, size_t& p, std::string& out, bool& quoted)
{
    while (p < line.size() && line[p] == ' ')
        ++p;
    // Running out of text is also a false result: Parse relies on that to check that nothing
    // follows the last expected word.
    if (p >= line.size())
        return false;
    out.clear();
    quoted = line[p] == '"';
    if (!quoted) {
        // The last word of a line has no space after it; find then gives npos, and min brings that
        // back to the line's length.
        const size_t end = std::min(line.find(' ', p), line.size());
        out.assign(line, p, end - p);
        p = end;
        return true;
    }
    ++p;
    while (p < line.size()) {
        // Plain text up to the next quote or escape goes in at once.
        size_t special = p;
        while (special < line.size() && line[special] != '"' && line[special] != '\\')
            ++special;
        out.append(line, p, special - p);
        p = special;
        if (p >= line.size())
            break;
        const char c = line[p++];
        if (c == '"')
            return true;
        if (c != '\\') {
            out += c;
            continue;
        }
        if (p >= line.size())
            return false;
        const char e = line[p++];
        switch (e) {
        case '\\': out += '\\'; break;
        case '"': out += '"'; break;
        case 'n': out += '\n'; break;
        case 'r': out += '\r'; break;
        case 't': out += '\t'; break;
        case 'x': {
            // Exactly two digits must follow, so a line ending in "\x4" is refused instead of
            // being read past its end.
            if (p + 2 > line.size())
                return false;
            const int hi = HexDigit(line[p]);
            const int lo = HexDigit(line[p + 1]);
            if (hi < 0 || lo < 0)
                return false;
            out += static_cast<char>(hi * 16 + lo);
            p += 2;
            break;
        }
        default:
            return false;
        }
    }
    return false;  // no closing quote
}

// Two digits a byte, high half first: 0x2F becomes "2f". The unsigned loop variable keeps the
// table index between 0 and 15.
std::string ToHex(const std::string& bytes)
{
    static const char* digits = "0123456789abcdef";
    std::string out;
    for (unsigned char c : bytes) {
        out += digits[c >> 4];
        out += digits[c & 15];
    }
    return out;
}

// On false, bytes may hold the part decoded so far; Parse then drops the whole line and the value
// with it.
bool FromHex(const std::string& hex, std::string& bytes)
{
    if (hex.size() % 2)
        return false;
    bytes.clear();
    for (size_t i = 0; i < hex.size(); i += 2) {
        const int hi = HexDigit(hex[i]);
        const int lo = HexDigit(hex[i + 1]);
        if (hi < 0 || lo < 0)
            return false;
        bytes += static_cast<char>(hi * 16 + lo);
    }
    return true;
}

// Accepts plain decimal digits only: no sign, no space, no empty text. The limit is tested after
// each digit, so with the callers' 0xFFFFFFFF the product cannot overflow 64 bits: 4294967296
// passes as 429496729 and is refused at its last digit. On false, value may already have been
// overwritten.
bool ParseNumber(const std::string& s, unsigned long long limit, unsigned long long& value)
{
    if (s.empty() || s.size() > 20)
        return false;
    value = 0;
    for (char c : s) {
        if (c < '0' || c > '9')
            return false;
        value = value * 10 + static_cast<unsigned>(c - '0');
        if (value > limit)
            return false;
    }
    return true;
}

// Low byte first on every machine: 258 is stored as 02 01 00 00. BytesNumber is the inverse.
std::string NumberBytes(DWORD v)
{
    std::string out(4, '\0');
    for (int i = 0; i < 4; ++i)
        out[static_cast<size_t>(i)] = static_cast<char>((v >> (8 * i)) & 0xFF);
    return out;
}

// Missing bytes count as zero and bytes after the fourth are ignored, so callers check for a size
// of 4 first.
DWORD BytesNumber(const std::string& b)
{
    DWORD v = 0;
    for (size_t i = 0; i < 4 && i < b.size(); ++i)
        v |= static_cast<DWORD>(static_cast<unsigned char>(b[i])) << (8 * i);
    return v;
}

// Creates each level in turn: for "/a/b" first "/a", then "/a/b". The search starts at index 1 to
// step over the leading slash. A level that exists is no error, which also covers another process
// creating it at the same moment. An empty dir succeeds without doing anything.
bool MakeDirs(const std::string& dir)
{
    for (size_t slash = dir.find('/', 1);; slash = dir.find('/', slash + 1)) {
        const std::string part = slash == std::string::npos ? dir : dir.substr(0, slash);
        if (!part.empty() && ::mkdir(part.c_str(), 0700) != 0 && errno != EEXIST)
            return false;
        if (slash == std::string::npos)
            return true;
    }
}

// Empty for a bare name and for a file directly under the root; MakeDirs then has nothing to
// create.
std::string DirOf(const std::string& path)
{
    const size_t slash = path.rfind('/');
    return slash == std::string::npos || slash == 0 ? std::string() : path.substr(0, slash);
}

}  // namespace

// ---- the store and its writer ----

namespace {

// A forked child has only the thread that forked, and should start none (a
// thread-sanitizer build does not allow it): its stores write on the thread
// that changes them. Registered before main, so that it holds for every fork.
std::atomic<bool> g_forkedChild{false};
[[maybe_unused]] const int g_forkWatch = ::pthread_atfork(nullptr, nullptr, [] { g_forkedChild = true; });

}  // namespace

// The store is created on first use, and the static initializer makes that happen once even when
// several threads arrive together.
CSettingsStore& CSettingsStore::Default()
{
    static CSettingsStore* store = [] {
        auto* s = new CSettingsStore;
        // It lives on to the end: what it holds is written then, and its
        // writer ends.
        std::atexit([] {
            // Flush has to come first: it also asks for changes an open batch is holding back,
            // while StopWriter only lets the thread finish what was already asked for.
            Default().Flush();
            Default().StopWriter();
        });
        // A child forked while the writer held the store's lock for a moment
        // would find it held for ever; and the child has no writer.
        ::pthread_atfork([] { Default().m_mutex.lock(); }, [] { Default().m_mutex.unlock(); },
                         [] {
                             // The child handler still owns the mutex taken before the fork, so
                             // the state is put right before anyone else in the child can look at
                             // it.
                             Default().ForkChildReset();
                             Default().m_mutex.unlock();
                         });
        return s;
    }();
    return *store;
}

// Changes go out first, and the thread is joined before the members it uses are destroyed.
CSettingsStore::~CSettingsStore()
{
    Flush();
    StopWriter();
}

// Call with m_mutex held. A stale m_writing would leave the child's WriteOnce waiting on m_done
// for a thread that does not exist there, and a stale m_inFlight could make RefreshLocked skip a
// file it should read.
void CSettingsStore::ForkChildReset()
{
    // Only the forking thread goes on in the child: a write the writer had
    // under way there is not this process's.
    m_writing = false;
    m_inFlight = false;
}

// Call with m_mutex held. True means the writer thread takes care of everything changed so far.
// False means the caller must release m_mutex and call WriteOnce itself, because WriteOnce locks
// that mutex.
bool CSettingsStore::RequestWriteLocked()
{
    m_wantSeq = m_changeSeq;
    if (m_writerStopped || g_forkedChild)
        return false;
    if (!m_writer) {
        try {
            // Cleared before the thread starts, since WriterMain tests it. The new thread blocks
            // on m_mutex until the caller lets go of it.
            m_stopWriter = false;
            m_writer = new std::thread([this] { WriterMain(); });
        } catch (...) {
            m_writer = nullptr;
            return false;  // no thread to be had: the caller writes
        }
    }
    m_wake.notify_one();
    return true;
}

// The test against m_failedSeq keeps the writer from spinning on a disk that refuses. With changes
// wanted up to 7, written up to 5 and failed at 7, it sleeps until change 8 is requested or Flush
// resets the failure.
bool CSettingsStore::WorkWantedLocked() const
{
    return m_repairWanted || (m_wantSeq > m_writtenSeq && m_wantSeq > m_failedSeq);
}

void CSettingsStore::WriterMain()
{
    std::unique_lock lock(m_mutex);
    for (;;) {
        m_wake.wait(lock, [this] { return m_stopWriter || WorkWantedLocked(); });
        // The work test decides, not m_stopWriter: a thread asked to stop still writes what is
        // wanted, and leaves once that is written or has failed.
        if (!WorkWantedLocked())
            return;  // asked to end, and all is written
        // WriteOnce locks m_mutex itself and may wait for the disk, so the lock is given up around
        // it.
        lock.unlock();
        WriteOnce();
        lock.lock();
    }
}

void CSettingsStore::StopWriter()
{
    std::thread* writer = nullptr;
    {
        std::lock_guard lock(m_mutex);
        // Never reset: from here on RequestWriteLocked returns false and later changes are written
        // on the thread that makes them.
        m_writerStopped = true;
        // In a forked child the thread object describes a thread of the parent, which cannot be
        // joined here.
        if (!m_writer || g_forkedChild)
            return;
        m_stopWriter = true;
        writer = m_writer;
        // Taken out under the lock, so that a second call finds no thread to join. The join itself
        // comes after the lock is released, because the writer needs m_mutex to finish.
        m_writer = nullptr;
    }
    m_wake.notify_all();
    writer->join();
    delete writer;
}

// ---- bursts ----

void CSettingsStore::BeginBatch()
{
    // Batches nest. While the depth is above zero, changes still reach m_cache and m_pending at
    // once; Transact only stops asking for a write.
    std::lock_guard lock(m_mutex);
    ++m_batchDepth;
}

// Only the outermost call asks for the write, and a call without a matching BeginBatch leaves the
// depth at zero. The result says nothing about the write; Flush reports that.
BOOL CSettingsStore::EndBatch()
{
    bool writeHere = false;
    {
        std::lock_guard lock(m_mutex);
        if (m_batchDepth > 0)
            --m_batchDepth;
        if (m_batchDepth == 0 && !m_pending.empty())
            writeHere = !RequestWriteLocked();
    }
    if (writeHere)
        WriteOnce();
    return TRUE;
}

// Asks for a write without looking at the batch depth, so an open batch can send out what it has
// so far.
void CSettingsStore::WriteSoon()
{
    bool writeHere = false;
    {
        std::lock_guard lock(m_mutex);
        if (!m_pending.empty())
            writeHere = !RequestWriteLocked();
    }
    if (writeHere)
        WriteOnce();
}

// Blocks until every change made before the call is written or has failed, and returns TRUE only
// if they were written. It includes changes of a batch that is still open. Call it without
// m_mutex.
BOOL CSettingsStore::Flush()
{
    std::unique_lock lock(m_mutex);
    if (m_pending.empty() && !m_repairWanted && !m_writing)
        return TRUE;
    // Fixed at the start, so that changes other threads add while this one waits do not raise the
    // goal.
    const ULONGLONG target = m_changeSeq;
    m_failedSeq = 0;  // a flush tries again what failed before
    if (!RequestWriteLocked()) {
        lock.unlock();
        WriteOnce();
        lock.lock();
        return m_writtenSeq >= target ? TRUE : FALSE;
    }
    // A repair clears m_repairWanted when it starts and holds m_writing until it ends, so both are
    // tested to cover its whole course. A failed write ends the wait through m_failedSeq.
    m_done.wait(lock, [this, target] {
        return !m_writing && !m_repairWanted && (m_writtenSeq >= target || m_failedSeq >= target);
    });
    return m_writtenSeq >= target ? TRUE : FALSE;
}

// Counts queued changes, not distinct values: setting one value to 1 and then to 2 counts as two.
size_t CSettingsStore::GetPendingCount() const
{
    std::lock_guard lock(m_mutex);
    return m_pending.size();
}

void CSettingsStore::SetEditorName(const char* name)
{
    // The default store's file follows the name: what it holds goes first.
    Default().Flush();
    // Taken only after the flush, because writing resolves the path and needs this mutex through
    // GetEditorName.
    std::lock_guard lock(g_nameMutex);
    g_editorName = name ? name : "";
}

CString CSettingsStore::GetEditorName()
{
    std::lock_guard lock(g_nameMutex);
    if (!g_editorName.IsEmpty())
        return g_editorName;
    // The C library's name for the running program, without its directory.
    return CString(program_invocation_short_name);
}

void CSettingsStore::SetFilePath(const char* path)
{
    // What is held belongs to the file it was made for.
    const BOOL flushed = Flush();
    std::lock_guard lock(m_mutex);
    if (!flushed && !m_pending.empty()) {
        // It cannot reach that file: it must not land in the next one.
        TRACE("settings: %zu changes for %s could not be written\n", m_pending.size(), ResolvedPath().GetString());
        m_pending.clear();
        // The discarded changes count as done; otherwise the writer and Flush would go on looking
        // for them.
        m_writtenSeq = m_changeSeq;
    }
    // Null or empty goes back to the path derived from the environment and editor name. The cache
    // needs no reset here, since RefreshLocked compares m_cachePath with the new path.
    m_filePath = path ? path : "";
}

CString CSettingsStore::GetFilePath() const
{
    std::lock_guard lock(m_mutex);
    return ResolvedPath();
}

// Call with m_mutex held. The path is worked out anew each time, so a changed name or environment
// leads to another file; RefreshLocked and WriteOnce compare paths to notice that.
CString CSettingsStore::ResolvedPath() const
{
    if (!m_filePath.IsEmpty())
        return m_filePath;
    std::string base;
    const char* xdg = std::getenv("XDG_CONFIG_HOME");
    // A relative value is ignored, as the XDG base directory rules require.
    if (xdg && *xdg == '/') {
        base = xdg;
    } else {
        const char* home = std::getenv("HOME");
        base = std::string(home && *home ? home : "/tmp") + "/.config";
    }
    std::string name = GetEditorName().Str();
    // A slash would add a directory level, so the name "a/b" becomes the file "a_b.conf".
    for (char& c : name) {
        if (c == '/')
            c = '_';
    }
    if (name.empty() || name == "." || name == "..")
        name = "editor";
    return CString(base + "/" + kFolder + "/" + name + ".conf");
}

// Path under which the last damaged file was set aside; a repair that fails leaves it as it was.
CString CSettingsStore::LastDamagedFile() const
{
    std::lock_guard lock(m_mutex);
    return m_lastDamaged;
}

// Counts files put in place. Moving a damaged file aside with nothing kept from it does not count.
ULONGLONG CSettingsStore::GetWriteCount() const
{
    std::lock_guard lock(m_mutex);
    return m_writeCount;
}

// Counts reads made by RefreshLocked and by WriteOnce, failed ones included; finding no file does
// not count.
ULONGLONG CSettingsStore::GetParseCount() const
{
    std::lock_guard lock(m_mutex);
    return m_parseCount;
}

// ---- file ----

bool CSettingsStore::SFileId::operator==(const SFileId& o) const
{
    // Two missing files are equal whatever their other fields hold, which lets the absence of a
    // file be cached too.
    if (exists != o.exists)
        return false;
    // The inode shows a file renamed into place, and ctime shows a rewrite that kept the size and
    // set mtime back.
    return !exists || (dev == o.dev && ino == o.ino && size == o.size && mtime.tv_sec == o.mtime.tv_sec &&
                       mtime.tv_nsec == o.mtime.tv_nsec && ctime.tv_sec == o.ctime.tv_sec &&
                       ctime.tv_nsec == o.ctime.tv_nsec);
}

CSettingsStore::SFileId CSettingsStore::IdOf(const struct stat& st)
{
    SFileId id;
    id.exists = true;
    id.dev = st.st_dev;
    id.ino = st.st_ino;
    id.size = st.st_size;
    id.mtime = st.st_mtim;
    id.ctime = st.st_ctim;
    return id;
}

// A file changed within the clock's last tick or so may change again with
// the same size and times; such a version is read again next time.
bool CSettingsStore::IsRecent(const SFileId& id)
{
    timespec now{};
    ::clock_gettime(CLOCK_REALTIME, &now);
    // Works in whole seconds: a file stamped 1000 is recent while the clock shows 1000 or 1001,
    // and no longer at 1002. A time in the future counts as recent too.
    return id.mtime.tv_sec >= now.tv_sec - 1;
}

namespace {

// Shows at most 20 numbers, so a badly broken file does not flood the log: 23 lines give 20
// numbers and " and 3 more".
std::string SettingsLineList(const std::vector<size_t>& lines)
{
    std::string out;
    const size_t shown = std::min<size_t>(lines.size(), 20);
    for (size_t i = 0; i < shown; ++i)
        out += (i ? ", " : "") + std::to_string(lines[i]);
    if (lines.size() > shown)
        out += " and " + std::to_string(lines.size() - shown) + " more";
    return out;
}

}  // namespace

// The pointer leads into the keys vector and is good only until a key is added or removed.
CSettingsStore::SKey* CSettingsStore::SData::FindKey(const std::string& path)
{
    const auto it = keyIndex.find(Lower(path));
    return it == keyIndex.end() ? nullptr : &keys[it->second];
}

// Call only when FindKey finds nothing. emplace keeps an existing entry, so a second key of the
// same name would be stored but never found. The returned reference is good until the vector grows
// again.
CSettingsStore::SKey& CSettingsStore::SData::AddKey(const std::string& path)
{
    keyIndex.emplace(Lower(path), keys.size());
    keys.push_back(SKey{CString(path), {}, {}});
    return keys.back();
}

// The index holds positions, and these shift when keys are removed; without this, lookups would
// land on the wrong key.
void CSettingsStore::SData::Reindex()
{
    keyIndex.clear();
    for (size_t i = 0; i < keys.size(); ++i)
        keyIndex.emplace(Lower(keys[i].path.Str()), i);
}

CSettingsStore::SValue* CSettingsStore::SKey::FindValue(const std::string& name)
{
    const auto it = valueIndex.find(Lower(name));
    return it == valueIndex.end() ? nullptr : &values[it->second];
}

void CSettingsStore::SKey::AddValue(SValue value)
{
    // The index entry is made first, while the name is still there: the next line moves the value
    // away, and size() is still the position it will get.
    valueIndex.emplace(Lower(value.name.Str()), values.size());
    values.push_back(std::move(value));
}

void CSettingsStore::SKey::EraseValue(const std::string& name)
{
    const auto it = valueIndex.find(Lower(name));
    if (it == valueIndex.end())
        return;
    // The position is read from the index before the index is cleared. Later values move down by
    // one, hence the full rebuild.
    values.erase(values.begin() + static_cast<std::ptrdiff_t>(it->second));
    valueIndex.clear();
    for (size_t i = 0; i < values.size(); ++i)
        valueIndex.emplace(Lower(values[i].name.Str()), i);
}

// Reads the text into data, one line at a time. Lines that cannot be read go
// into dropped (numbered from 1); a missing end marker counts as the line
// after the last. FALSE when the text is not a settings file at all.
bool CSettingsStore::Parse(const std::string& text, SData& data, std::vector<size_t>& dropped)
{
    data = SData{};
    // At most one key a line: no key moves while the file is read.
    const size_t lines = static_cast<size_t>(std::count(text.begin(), text.end(), '\n')) + 1;
    data.keys.reserve(lines);
    data.keyIndex.reserve(lines);
    bool sawHeader = false, sawEnd = false;
    SKey* current = nullptr;
    size_t pos = 0, lineNo = 0;
    std::string line, word, a, b, c;
    while (pos < text.size()) {
        // A last line without a newline ends at the end of the text; pos then lies past it and the
        // loop stops.
        size_t eol = text.find('\n', pos);
        if (eol == std::string::npos)
            eol = text.size();
        line.assign(text, pos, eol - pos);
        pos = eol + 1;
        ++lineNo;
        // Lets a file saved with CR LF line ends be read like any other.
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        // Such lines count in lineNo but are not stored, so the next write of the file leaves them
        // out.
        if (line.empty() || line[0] == '#')
            continue;
        if (!sawHeader) {
            if (line != kHeader)
                return false;
            sawHeader = true;
            continue;
        }
        // Nothing may follow the end marker; later lines with content are dropped.
        bool ok = !sawEnd;
        size_t p = 0;
        bool q0 = false, q1 = false, q2 = false, q3 = false;
        if (ok && (!NextToken(line, p, word, q0) || q0))
            ok = false;
        if (!ok) {
        } else if (word == "end") {
            // "end" with another word after it is dropped and does not count as the marker, so the
            // missing marker is reported as well.
            ok = !NextToken(line, p, a, q1);
            sawEnd = ok;
        } else if (word == "key") {
            // The key must be quoted, stand alone and already be in the form NormalizeKey gives; a
            // doubled or leading separator would create a key that no caller could reach.
            ok = NextToken(line, p, a, q1) && q1 && !NextToken(line, p, b, q2) && NormalizeKey(a.c_str()) == a;
            if (!ok) {
                current = nullptr;  // its values have nowhere to go
            } else if (SKey* existing = data.FindKey(a)) {
                current = existing;  // named twice: the line goes, its values join the first
                ok = false;
            } else {
                current = &data.AddKey(a);
            }
        } else if (word == "val" && current) {
            SValue v;
            // The type word must be bare and the name quoted. If a name occurs twice under a key,
            // the first value stays and the later line is dropped.
            ok = NextToken(line, p, a, q1) && q1 && NextToken(line, p, b, q2) && !q2 && !current->FindValue(a);
            v.name = CString(a);
            if (ok && b == "sz") {
                v.type = typeString;
                ok = NextToken(line, p, c, q3) && q3;
                v.data = c;
            } else if (ok && b == "num") {
                unsigned long long n = 0;
                ok = NextToken(line, p, c, q3) && !q3 && ParseNumber(c, 0xFFFFFFFFull, n);
                v.type = typeNumber;
                v.data = NumberBytes(static_cast<DWORD>(n));
            } else if (ok && b == "bin") {
                unsigned long long t = 0;
                std::string hex;
                bool qh = false;
                // The type is a decimal number and the bytes are quoted hex: bin 3 "0aff" gives
                // type 3 with the bytes 0A and FF.
                ok = NextToken(line, p, c, q3) && !q3 && ParseNumber(c, 0xFFFFFFFFull, t) &&
                     NextToken(line, p, hex, qh) && qh && FromHex(hex, v.data);
                v.type = static_cast<DWORD>(t);
            } else {
                ok = false;
            }
            std::string extra;
            bool qe = false;
            // Words left over spoil the line, and the value is added only after this last test, so
            // no half-read value gets in.
            ok = ok && !NextToken(line, p, extra, qe);
            if (ok)
                current->AddValue(std::move(v));
        } else {
            ok = false;
        }
        if (!ok)
            dropped.push_back(lineNo);
    }
    // Text of white space alone gives empty settings and is no damage. Text with only comment
    // lines is refused, as it lacks the header.
    if (!sawHeader)
        return text.find_first_not_of(" \t\r\n") == std::string::npos;  // empty: just no settings yet
    // A file cut short loses its end marker: that is damage too.
    if (!sawEnd)
        dropped.push_back(lineNo + 1);
    return true;
}

// Returns 1 when the text was read, 0 when there is no such file, and -1 when it could not be read
// or exceeds 64 MiB.
int CSettingsStore::ReadFileText(const std::string& path, std::string& text, SFileId& id)
{
    text.clear();
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    // Only a missing file counts as having no settings yet. Any other error must stay apart from
    // that, or a file that cannot be opened would be taken for an empty one and replaced.
    if (fd < 0)
        return errno == ENOENT ? 0 : -1;
    // The identity comes from the open descriptor, so it describes the file being read even if the
    // name is given to another one meanwhile.
    struct stat st {};
    if (::fstat(fd, &st) == 0)
        id = IdOf(st);
    int result = 1;
    char buf[65536];
    for (;;) {
        const ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            result = -1;
            break;
        }
        if (n == 0)
            break;
        text.append(buf, static_cast<size_t>(n));
        if (text.size() > (64u << 20)) {  // nothing of ours is that large
            result = -1;
            break;
        }
    }
    ::close(fd);
    return result;
}

// Call with m_mutex held. Leaves m_cache equal to the file's content with this store's unwritten
// changes applied on top.
void CSettingsStore::RefreshLocked()
{
    const std::string path = ResolvedPath().Str();
    struct stat st {};
    SFileId id;
    const bool statted = ::stat(path.c_str(), &st) == 0;
    const bool missing = !statted && errno == ENOENT;
    if (statted)
        id = IdOf(st);
    // For a missing file both ids say so, and the empty cache is kept. When stat fails for another
    // reason, nothing matches and the read is tried again.
    if (m_cacheValid && m_cachePath == path && (statted || missing) && id == m_cacheId)
        return;
    // This store's own write, renamed into place a moment before its writer
    // says so: nothing new.
    if (statted && m_inFlight && m_cachePath == path && st.st_dev == m_inFlightDev && st.st_ino == m_inFlightIno)
        return;

    std::string text;
    const int got = ReadFileText(path, text, id);
    SData data;
    bool damaged = false;
    m_cachePath = path;
    if (got == 0) {
        m_cacheId = SFileId{};
        m_cacheValid = true;
    } else {
        std::vector<size_t> dropped;
        ++m_parseCount;
        const bool isSettings = got > 0 && Parse(text, data, dropped);
        if (!isSettings)
            data = SData{};
        damaged = !isSettings || !dropped.empty();
        m_cacheId = id;
        // A damaged version is read once: the writer replaces it (and never
        // writes over it while it cannot).
        m_cacheValid = damaged || !IsRecent(id);
    }
    m_cacheDamaged = damaged;
    m_cache = std::move(data);
    // What this store changed and has not written goes over it again.
    for (const Change& change : m_pending) {
        // The flag and the result are not needed: the change is already queued, and one that no
        // longer fits the file, such as deleting a value that is gone, does nothing.
        bool ignored = false;
        change(m_cache, ignored);
    }
    if (damaged) {
        m_repairWanted = true;
        RequestWriteLocked();  // without a writer the next write or Flush does it
    }
}

// Runs the store's own reading and formatting on a text without touching a file. Here kept is what
// the store would write for the lines that could be read.
bool CSettingsStore::ParseText(const std::string& text, std::string& kept, std::vector<size_t>& dropped)
{
    SData data;
    dropped.clear();
    if (!Parse(text, data, dropped)) {
        kept.clear();
        return false;
    }
    kept = Format(data);
    return true;
}

// Writes keys and values in the order they are held, so unchanged content gives the same text each
// time. The end marker lets Parse notice a file cut short.
std::string CSettingsStore::Format(const SData& data)
{
    std::string text = std::string(kHeader) + "\n";
    for (const SKey& k : data.keys) {
        text += "key " + Quote(k.path.Str()) + "\n";
        for (const SValue& v : k.values) {
            text += "val " + Quote(v.name.Str());
            if (v.type == typeString)
                text += " sz " + Quote(v.data);
            else if (v.type == typeNumber && v.data.size() == 4)
                text += " num " + std::to_string(BytesNumber(v.data));
            else
                text += " bin " + std::to_string(v.type) + " " + Quote(ToHex(v.data));
            text += "\n";
        }
    }
    text += "end\n";
    return text;
}

bool CSettingsStore::WriteTemp(const std::string& path, const std::string& text, std::string& tmp)
{
    // Placed beside the target, because rename replaces a file in one step only within one file
    // system.
    tmp = path + ".tmpXXXXXX";
    // mkostemp writes the name it chose over the X's, so tmp afterwards holds the real path for
    // the caller.
    const int fd = ::mkostemp(tmp.data(), O_CLOEXEC);
    if (fd < 0)
        return false;
    ::fchmod(fd, 0600);
    size_t done = 0;
    bool ok = true;
    while (done < text.size()) {
        const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            ok = false;
            break;
        }
        // write may take less than it was given; the loop goes on from where it stopped.
        done += static_cast<size_t>(n);
    }
    if (ok)
        DelayFlushForTests();  // the test hook of a slow disk: the writer waits, nobody else
    // The content must reach the disk before the rename, or a power cut could leave the settings'
    // name on an incomplete file.
    ok = ok && ::fsync(fd) == 0;
    struct stat st {};
    if (ok && ::fstat(fd, &st) == 0) {
        // Takes m_mutex, so the caller must not hold it. The inode is recorded before the caller
        // renames the file, which lets RefreshLocked recognise it as soon as it appears.
        std::lock_guard lock(m_mutex);
        m_inFlightDev = st.st_dev;
        m_inFlightIno = st.st_ino;
        m_inFlight = true;
    }
    // close comes first in the expression, so the descriptor is closed even after an earlier
    // failure.
    ok = (::close(fd) == 0) && ok;
    if (!ok)
        ::unlink(tmp.c_str());
    return ok;
}

bool CSettingsStore::ReplaceDamaged(const std::string& path, const SData& data, std::string& aside)
{
    // A name no earlier damaged file has: none of them is ever overwritten.
    for (int n = 0; n < 1000; ++n) {
        char suffix[80];
        std::snprintf(suffix, sizeof suffix, ".damaged-%lld-%d", static_cast<long long>(std::time(nullptr)),
                      static_cast<int>(::getpid()));
        // The name is the path with the time and process id; if that is taken, "-1", "-2" and so
        // on are added.
        aside = path + suffix + (n ? "-" + std::to_string(n) : std::string());
        if (::access(aside.c_str(), F_OK) != 0)
            break;
    }
    if (data.keys.empty()) {
        // Nothing was kept: no file is the defaults.
        if (::rename(path.c_str(), aside.c_str()) != 0)
            return false;
        SyncFolderOf(path.c_str());
        return true;
    }
    std::string tmp;
    if (!WriteTemp(path, Format(data), tmp))
        return false;
    // The original keeps its bytes under the new name, and the clean file
    // takes its place in one step, so that a reader finds one or the other.
    bool ok = false;
    // The link gives the old inode a second name. The rename then takes only the first name from
    // it, so at no moment is the path without a file.
    if (::link(path.c_str(), aside.c_str()) == 0) {
        ok = ::rename(tmp.c_str(), path.c_str()) == 0;
        if (!ok)
            ::unlink(aside.c_str());
    } else if (::rename(path.c_str(), aside.c_str()) == 0) {
        // Without hard links the original is moved away first, and put back if the new file cannot
        // take its place.
        ok = ::rename(tmp.c_str(), path.c_str()) == 0;
        if (!ok)
            ::rename(aside.c_str(), path.c_str());
    }
    if (!ok) {
        ::unlink(tmp.c_str());
        return false;
    }
    SyncFolderOf(path.c_str());
    return true;
}

namespace {

// Holds the lock file of a settings file for a scope.
class CFileLock {
public:
    // Creates the settings folder as well, since the lock file is the first thing opened in it.
    explicit CFileLock(const std::string& path)
    {
        MakeDirs(DirOf(path));
        // The settings file itself cannot carry the lock: each write replaces its inode, and two
        // processes could then lock different files under one name. The lock file stays after
        // release for the same reason.
        const std::string lockPath = path + ".lock";
        m_fd = ::open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
        if (m_fd >= 0) {
            // flock waits until the other holder is done; a signal only restarts the wait.
            while (::flock(m_fd, LOCK_EX) != 0 && errno == EINTR) {
            }
        }
    }
    ~CFileLock()
    {
        if (m_fd >= 0)
            ::close(m_fd);  // releases the lock
    }
    CFileLock(const CFileLock&) = delete;
    CFileLock& operator=(const CFileLock&) = delete;
    bool Held() const { return m_fd >= 0; }

private:
    int m_fd = -1;
};

}  // namespace

// Works in three steps: snapshot under m_mutex, disk work under the file lock alone, result under
// both. Call it without m_mutex. Returns true when there is nothing to write.
bool CSettingsStore::WriteOnce()
{
    SData data;
    SFileId baseId;
    bool baseKnown = false;
    bool repair = false;
    std::vector<Change> changes;
    ULONGLONG seq = 0;
    std::string path;
    {
        std::unique_lock lock(m_mutex);
        // One write at a time: a caller writing for itself waits for the
        // writer's.
        m_done.wait(lock, [this] { return !m_writing; });
        repair = m_repairWanted;
        if (m_pending.empty() && !repair)
            return true;
        m_writing = true;
        // Cleared with the snapshot, so that damage found while this write runs asks for a repair
        // of its own.
        m_repairWanted = false;
        path = ResolvedPath().Str();
        // The snapshot: the settings as this store sees them, and the changes
        // that made them, for a file another editor wrote meanwhile.
        data = m_cache;
        baseId = m_cacheId;
        // Only a sound cache of this very path can serve as the base; in any other case the file
        // is read again below.
        baseKnown = m_cacheValid && !m_cacheDamaged && m_cachePath == path && !repair;
        // A copy, because other threads may append to m_pending while the disk is busy.
        changes = m_pending;
        seq = m_changeSeq;
    }

    // From here on the disk may take its time: only this thread waits.
    const CFileLock fileLock(path);
    bool ok = fileLock.Held();
    bool parsed = false, damaged = false, wrote = false;
    std::string aside;
    SFileId newId;
    if (ok) {
        struct stat st {};
        SFileId id;
        const bool statted = ::stat(path.c_str(), &st) == 0;
        const bool missing = !statted && errno == ENOENT;
        if (statted)
            id = IdOf(st);
        // If the file is still the one the cache came from, data already includes the changes and
        // goes out as it is.
        if (!baseKnown || !(statted || missing) || !(id == baseId)) {
            // Another editor wrote the file since this store read it: its
            // values stay, this store's changes go over them.
            std::string text;
            const int got = ReadFileText(path, text, id);
            std::vector<size_t> dropped;
            SData fileData;
            parsed = got != 0;
            // A missing file counts as empty settings, so the changes are replayed on an empty
            // tree.
            const bool isSettings = got == 0 || (got > 0 && Parse(text, fileData, dropped));
            if (!isSettings)
                fileData = SData{};
            damaged = !isSettings || !dropped.empty();
            data = std::move(fileData);
            for (const Change& change : changes) {
                bool ignored = false;
                change(data, ignored);
            }
            if (damaged) {
                const std::string what = got < 0       ? std::string("could not be read")
                                         : !isSettings ? std::string("is not a settings file")
                                                       : "has damaged lines (" + SettingsLineList(dropped) +
                                                             "), dropped";
                ok = ReplaceDamaged(path, data, aside);
                if (ok) {
                    std::fprintf(stderr, "settings: %s %s; kept as %s, %s\n", path.c_str(), what.c_str(),
                                 aside.c_str(), data.keys.empty() ? "using defaults" : "the rest is kept");
                    TRACE("settings: %s %s; kept as %s\n", path.c_str(), what.c_str(), aside.c_str());
                } else {
                    // It could not be moved: it stays untouched, and nothing
                    // is written over it.
                    std::fprintf(stderr, "settings: %s %s; it cannot be moved aside, so nothing is written\n",
                                 path.c_str(), what.c_str());
                    TRACE("settings: %s %s; not moved aside\n", path.c_str(), what.c_str());
                }
                wrote = ok && !data.keys.empty();
            }
        }
        // A repair may find that another process has already mended the file; with no changes of
        // its own there is then nothing to write, and ok stays true.
        if (!damaged && !changes.empty()) {
            std::string tmp;
            ok = WriteTemp(path, Format(data), tmp);
            if (ok && ::rename(tmp.c_str(), path.c_str()) != 0) {
                ::unlink(tmp.c_str());
                ok = false;
            }
            if (ok) {
                // Without this the rename may not outlive a power cut.
                SyncFolderOf(path.c_str());
                wrote = true;
            }
        }
        // Taken under the file lock, so this is the identity of the file just handled. If nothing
        // was kept and no file exists, newId says missing.
        if (ok && ::stat(path.c_str(), &st) == 0)
            newId = IdOf(st);
    }

    // Told while the file's lock is still held: no other writer has changed
    // the file since.
    {
        std::lock_guard lock(m_mutex);
        m_writing = false;
        m_inFlight = false;
        if (parsed)
            ++m_parseCount;
        if (ok) {
            // Transact adds at the back, so the snapshot is the front part: with 3 changes written
            // and 2 added meanwhile, the last 2 stay queued.
            m_pending.erase(m_pending.begin(), m_pending.begin() + static_cast<std::ptrdiff_t>(changes.size()));
            m_writtenSeq = seq;
            if (wrote)
                ++m_writeCount;
            if (damaged)
                m_lastDamaged = aside;
            // The path may have been changed during the write; the cache is then left alone, as
            // this result belongs to another file.
            if (ResolvedPath().Str() == path) {
                m_cache = std::move(data);
                for (const Change& change : m_pending) {
                    bool ignored = false;
                    change(m_cache, ignored);
                }
                m_cacheId = newId;
                m_cachePath = path;
                // After a write of its own the store keeps its cache though the file is recent;
                // otherwise a recent file is read again.
                m_cacheValid = wrote || !IsRecent(newId);
                m_cacheDamaged = false;
            }
        } else {
            // The changes stay queued. The writer leaves them until a new change is requested or
            // Flush is called, and a waiting Flush learns of the failure from this number.
            m_failedSeq = seq;
            TRACE("settings: %s could not be written; %zu changes kept for the next try\n", path.c_str(),
                  changes.size());
        }
    }
    // Wakes both Flush callers and threads waiting in WriteOnce for their turn.
    m_done.notify_all();
    return ok;
}

// op runs once, here, and may refer to the caller's locals. replay is kept and run later, possibly
// on the writer thread and more than once, so it must own its data by value. The result is that of
// op; whether the change reached the disk is for Flush to say.
template <class Op>
LONG CSettingsStore::Transact(bool write, Op op, const Change& replay)
{
    bool writeHere = false;
    LONG result = resultOk;
    {
        std::lock_guard lock(m_mutex);
        RefreshLocked();
        bool changed = false;
        result = op(m_cache, changed);
        if (changed) {
            if (!write || !replay) {
                // Nothing to write it with: the file is read again rather
                // than a change kept that it will never hold.
                m_cacheValid = false;
                return resultCannotWrite;
            }
            m_pending.push_back(replay);
            ++m_changeSeq;
            // Inside a batch the change only waits in m_pending until the outermost EndBatch,
            // WriteSoon or Flush.
            if (m_batchDepth == 0)
                writeHere = !RequestWriteLocked();
        }
    }
    // Done after m_mutex is released, since WriteOnce locks it.
    if (writeHere)
        WriteOnce();
    return result;
}

// ---- keys and values ----

BOOL CSettingsStore::KeyExists(const char* key)
{
    const std::string path = NormalizeKey(key);
    // The top has no entry of its own but counts as existing.
    if (path.empty())
        return TRUE;
    return Transact(false, [&](SData& d, bool&) { return d.FindKey(path) ? resultOk : resultNotFound; }) ==
                   resultOk
               ? TRUE
               : FALSE;
}

LONG CSettingsStore::CreateKey(const char* key, BOOL* created)
{
    const std::string path = NormalizeKey(key);
    if (created)
        *created = FALSE;
    if (path.empty())
        return resultOk;
    const Change change = [path](SData& d, bool& changed) {
        // Parents first, so that the file lists a tree top-down.
        std::vector<std::string> chain;
        // For "a\b\c" the chain becomes "a", "a\b", "a\b\c"; inserting at the front turns the walk
        // upwards into top-down order.
        for (std::string p = path; !p.empty(); p = ParentOf(p))
            chain.insert(chain.begin(), p);
        for (const std::string& p : chain) {
            if (!d.FindKey(p)) {
                d.AddKey(p);
                changed = true;
            }
        }
        return resultOk;
    };
    return Transact(
        true,
        [&](SData& d, bool& changed) {
            // Asked before the change runs and under the same lock. Reporting through created
            // belongs to this first run only; the replay must not touch the caller's pointer.
            const bool existed = d.FindKey(path) != nullptr;
            const LONG result = change(d, changed);
            if (created && !existed)
                *created = TRUE;
            return result;
        },
        change);
}

LONG CSettingsStore::DeleteKey(const char* key, BOOL withSubkeys)
{
    const std::string path = NormalizeKey(key);
    // The top cannot be deleted.
    if (path.empty())
        return resultAccessDenied;
    // The separator at the end keeps "ab" from being taken for a subkey of "a".
    const std::string prefix = Lower(path) + "\\";
    const Change change = [path, prefix, withSubkeys](SData& d, bool& changed) {
        if (!d.FindKey(path))
            return resultNotFound;
        std::vector<SKey> kept;
        bool hasSubkeys = false;
        // This pass only looks, so that a refusal leaves the tree whole; keys are moved out only
        // in the second pass.
        for (SKey& k : d.keys) {
            const std::string lower = Lower(k.path.Str());
            if (lower.compare(0, prefix.size(), prefix) == 0)
                hasSubkeys = true;
        }
        if (hasSubkeys && !withSubkeys)
            return resultAccessDenied;
        for (SKey& k : d.keys) {
            // Computed before the key is moved, since its path is gone afterwards.
            const std::string lower = Lower(k.path.Str());
            if (lower == Lower(path) || lower.compare(0, prefix.size(), prefix) == 0)
                continue;
            kept.push_back(std::move(k));
        }
        d.keys.swap(kept);
        d.Reindex();
        changed = true;
        return resultOk;
    };
    return Transact(true, change, change);
}

// Does not create the key: a missing one gives resultKeyDeleted. A null name means the value with
// the empty name.
LONG CSettingsStore::SetValue(const char* key, const char* name, DWORD type, const std::string& data)
{
    const std::string path = NormalizeKey(key);
    const std::string valueName = name ? name : "";
    if (path.empty())
        return resultAccessDenied;  // nothing lives at the top
    const Change change = [path, valueName, type, data](SData& d, bool& changed) {
        SKey* k = d.FindKey(path);
        if (!k)
            return resultKeyDeleted;
        if (SValue* v = k->FindValue(valueName)) {
            // Setting what is already there is no change, so nothing is queued or written.
            if (v->type != type || v->data != data) {
                v->type = type;
                v->data = data;
                changed = true;
            }
            return resultOk;
        }
        k->AddValue(SValue{CString(valueName), type, data});
        changed = true;
        return resultOk;
    };
    return Transact(true, change, change);
}

// Fills value only when it returns resultOk. The result also tells a missing key,
// resultKeyDeleted, from a missing value, resultNotFound.
LONG CSettingsStore::QueryValue(const char* key, const char* name, SValue& value)
{
    const std::string path = NormalizeKey(key);
    return Transact(false, [&](SData& d, bool&) {
        SKey* k = d.FindKey(path);
        if (!k)
            return path.empty() ? resultNotFound : resultKeyDeleted;
        if (const SValue* v = k->FindValue(name ? name : "")) {
            value = *v;
            return resultOk;
        }
        return resultNotFound;
    });
}

LONG CSettingsStore::DeleteValue(const char* key, const char* name)
{
    const std::string path = NormalizeKey(key);
    const std::string valueName = name ? name : "";
    const Change change = [path, valueName](SData& d, bool& changed) {
        SKey* k = d.FindKey(path);
        if (!k)
            return path.empty() ? resultNotFound : resultKeyDeleted;
        // Returning before changed is set keeps a delete of nothing from causing a write.
        if (!k->FindValue(valueName))
            return resultNotFound;
        k->EraseValue(valueName);
        changed = true;
        return resultOk;
    };
    return Transact(true, change, change);
}

LONG CSettingsStore::EnumValues(const char* key, std::vector<SValue>& values)
{
    const std::string path = NormalizeKey(key);
    values.clear();
    return Transact(false, [&](SData& d, bool&) {
        SKey* k = d.FindKey(path);
        // The top holds no values, so it gives an empty list and resultOk instead of an error.
        if (!k)
            return path.empty() ? resultOk : resultKeyDeleted;
        values = k->values;
        return resultOk;
    });
}

LONG CSettingsStore::EnumSubkeys(const char* key, std::vector<CString>& names)
{
    const std::string path = NormalizeKey(key);
    names.clear();
    return Transact(false, [&](SData& d, bool&) {
        if (!path.empty() && !d.FindKey(path))
            return resultKeyDeleted;
        for (const SKey& k : d.keys) {
            const std::string parent = ParentOf(k.path.Str());
            // Direct children only: for "a", the key "a\b" is listed, while "a\b\c" has the parent
            // "a\b" and is passed over.
            if (Lower(parent) == Lower(path)) {
                const std::string& full = k.path.Str();
                // Cutting by length works even if the caller's letter case differs from the stored
                // one, as folding keeps the length: "a\b" from position 2 gives "b".
                names.push_back(CString(path.empty() ? full : full.substr(path.size() + 1)));
            }
        }
        return resultOk;
    });
}

// Creates the key with its parents first, as SetValue refuses a missing one. These are two
// transactions, which a batch around the call can join into one write. Null is stored as an empty
// string. TRUE means held in memory and queued, not yet on disk.
BOOL CSettingsStore::SetString(const char* key, const char* name, const char* value)
{
    if (CreateKey(key) != resultOk)
        return FALSE;
    return SetValue(key, name, typeString, value ? value : "") == resultOk;
}

BOOL CSettingsStore::SetNumber(const char* key, const char* name, DWORD value)
{
    if (CreateKey(key) != resultOk)
        return FALSE;
    return SetValue(key, name, typeNumber, NumberBytes(value)) == resultOk;
}

// Accepts both string types and returns the text as stored. On FALSE the caller's value is left
// alone, so it can hold the default beforehand.
BOOL CSettingsStore::GetString(const char* key, const char* name, CString& value)
{
    SValue v;
    if (QueryValue(key, name, v) != resultOk || (v.type != typeString && v.type != typeExpandString))
        return FALSE;
    value = CString(v.data);
    return TRUE;
}

BOOL CSettingsStore::GetNumber(const char* key, const char* name, DWORD& value)
{
    SValue v;
    // Text that looks like a number is not converted, and the size test keeps a value stored with
    // fewer or more than 4 bytes from being read as a number.
    if (QueryValue(key, name, v) != resultOk || v.type != typeNumber || v.data.size() != 4)
        return FALSE;
    value = BytesNumber(v.data);
    return TRUE;
}
