#pragma once
// The per-user settings that stand in for the registry: a tree of keys named
// by backslash paths ("Software\DSP QE305.exe\PC_File"), each holding named
// string, number or byte values. Names compare without regard to ASCII case
// and keep the case they were created with.
//
// One text file per editor, $XDG_CONFIG_HOME/dsp-editors/<editor>.conf
// (~/.config when the variable is unset). Several editors may run at once.
//
// Reads never wait: the file is parsed once and kept in memory, and parsed
// again only when it changed on disk (another editor wrote it, or it was
// edited by hand). No lock is needed for that: every version of the file is
// whole, as each is written beside it and renamed into place.
//
// Changes never wait for the disk either. A change is made in memory, seen
// by this store's reads at once, and written by the store's writer, a thread
// of its own, so that no caller (the window's thread least of all) waits on
// a flush. The writer takes a snapshot and writes it whole or not at all: a
// temporary file, flushed to the disk, renamed over the file, the folder
// flushed. It holds an exclusive lock on "<file>.lock" meanwhile and, when
// another editor wrote the file since this store read it, reads that first
// and applies this store's changes over it, so that no writer loses
// another's value. A write that fails leaves the old file and keeps the
// changes for the next try. Flush waits until what is held is on disk; the
// default store flushes at exit, SIGTERM's ordinary end included.
//
// Lines that cannot be read (a bad value, a stray word, a key named twice)
// are dropped and the rest kept; the writer then keeps the damaged original
// aside ("<file>.damaged-<time>-<pid>") and a clean file holding what was
// kept replaces it. A file that is not a settings file at all is set aside
// whole and the settings start from their defaults. CRLF line ends are
// accepted.
//
// Bursts: while a batch is open (BeginBatch, CBatch), changes are held for
// the writer until the outermost batch ends (or WriteSoon, Flush, the
// store's end), so a burst costs one write. A change that another running
// editor must see soon (a device claim) is followed by WriteSoon.
#include <sys/types.h>

#include <cstddef>

#include <condition_variable>
#include <ctime>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

#include "platform/base/String.h"

struct stat;

class CSettingsStore {
public:
    // Value kinds, numbered as the registry numbers them.
    enum : DWORD { typeNone = 0, typeString = 1, typeExpandString = 2, typeBinary = 3, typeNumber = 4 };

    struct SValue {
        CString name;
        DWORD type = typeString;
        std::string data;  // strings: the text without terminator; numbers: 4 bytes little-endian
    };

    // Results, numbered as the registry's error codes.
    enum : LONG {
        resultOk = 0,
        resultNotFound = 2,
        resultAccessDenied = 5,
        resultInvalidParameter = 87,
        resultKeyDeleted = 1018,
        resultCannotWrite = 1013,
        resultCannotRead = 1016,
    };

    CSettingsStore() = default;
    explicit CSettingsStore(const char* filePath) : m_filePath(filePath ? filePath : "") {}
    ~CSettingsStore();
    CSettingsStore(const CSettingsStore&) = delete;
    CSettingsStore& operator=(const CSettingsStore&) = delete;

    // A burst of changes written once (nests; see above).
    void BeginBatch();
    // Ends one level; the outermost hands what the batch holds to the writer
    // (without waiting for it). TRUE.
    BOOL EndBatch();
    // Has the writer write what is held now, an open batch's changes too,
    // without waiting for it.
    void WriteSoon();
    // Writes what is held, an open batch's changes too, and waits until it
    // is on disk: TRUE then, or when nothing was held; FALSE when the write
    // failed (the changes stay held for the next try). For the program's end
    // and for tests: never on the window's thread.
    BOOL Flush();
    // Changes not on disk yet.
    size_t GetPendingCount() const;

    class CBatch {
    public:
        explicit CBatch(CSettingsStore& store) : m_store(store) { m_store.BeginBatch(); }
        ~CBatch() { m_store.EndBatch(); }
        CBatch(const CBatch&) = delete;
        CBatch& operator=(const CBatch&) = delete;

    private:
        CSettingsStore& m_store;
    };

    // The store the registry calls use; its file follows the editor name.
    static CSettingsStore& Default();
    // Program title of the running editor ("DSP QE305"); the file is named
    // after it. Defaults to the executable's name.
    static void SetEditorName(const char* name);
    static CString GetEditorName();

    // An explicit file (tests); empty: the editor's file under the config folder.
    void SetFilePath(const char* path);
    CString GetFilePath() const;

    BOOL KeyExists(const char* key);
    // Creates the key and its missing parents; created tells whether it was new.
    LONG CreateKey(const char* key, BOOL* created = nullptr);
    // Deletes the key with its values; with subkeys only when withSubkeys.
    LONG DeleteKey(const char* key, BOOL withSubkeys);

    LONG SetValue(const char* key, const char* name, DWORD type, const std::string& data);
    LONG QueryValue(const char* key, const char* name, SValue& value);
    LONG DeleteValue(const char* key, const char* name);
    LONG EnumValues(const char* key, std::vector<SValue>& values);
    LONG EnumSubkeys(const char* key, std::vector<CString>& names);

    // Conveniences. Set* create the key when missing; Get* leave out as it was
    // and return FALSE when the value is missing or of another kind.
    BOOL SetString(const char* key, const char* name, const char* value);
    BOOL SetNumber(const char* key, const char* name, DWORD value);
    BOOL GetString(const char* key, const char* name, CString& value);
    BOOL GetNumber(const char* key, const char* name, DWORD& value);

    // Path of the last damaged file that was moved aside (empty when none).
    CString LastDamagedFile() const;
    // How many times this store has parsed its file.
    ULONGLONG GetParseCount() const;
    // How many times this store has written its file.
    ULONGLONG GetWriteCount() const;
    // Ends the writer once what is held is written; later changes are
    // written by the thread that makes them (the default store at exit).
    void StopWriter();

    // The file's reader alone, on text in memory: FALSE when text is not a
    // settings file; else kept is what a save of the readable lines writes
    // and dropped numbers the lines that could not be read, as a load finds
    // them (the end marker missing counts as the line after the last).
    static bool ParseText(const std::string& text, std::string& kept, std::vector<size_t>& dropped);

private:
    // Lookups by lower-cased name, so that loading and finding stay linear.
    struct SKey {
        CString path;  // full path as created
        std::vector<SValue> values;
        std::unordered_map<std::string, size_t> valueIndex;

        SValue* FindValue(const std::string& name);
        void AddValue(SValue value);
        void EraseValue(const std::string& name);
    };
    struct SData {
        std::vector<SKey> keys;
        std::unordered_map<std::string, size_t> keyIndex;

        SKey* FindKey(const std::string& path);
        SKey& AddKey(const std::string& path);
        void Reindex();
    };
    // What identifies one version of the file on disk.
    struct SFileId {
        bool exists = false;
        dev_t dev = 0;
        ino_t ino = 0;
        off_t size = 0;
        timespec mtime{};
        timespec ctime{};
        bool operator==(const SFileId& o) const;
    };

    static SFileId IdOf(const struct stat& st);
    static bool IsRecent(const SFileId& id);

    // A change, kept to be applied again over what another writer left.
    using Change = std::function<LONG(SData&, bool&)>;

    template <class Op>
    LONG Transact(bool write, Op op, const Change& replay = Change());
    // Brings m_cache up to date with the file without waiting for anyone:
    // parsed again only when the file is not the version last read or
    // written. Under m_mutex.
    void RefreshLocked();
    // The file's bytes and identity: 1 read, 0 no file, -1 not readable.
    static int ReadFileText(const std::string& path, std::string& text, SFileId& id);
    static bool Parse(const std::string& text, SData& data, std::vector<size_t>& dropped);
    // The file's text for data.
    static std::string Format(const SData& data);
    CString ResolvedPath() const;

    // ---- the writer ----
    // Asks the writer for a write of what is held. FALSE when there is no
    // writer (stopped, or this is a forked child): the caller writes.
    bool RequestWriteLocked();
    bool WorkWantedLocked() const;
    void WriterMain();
    // One write of what is held (on the writer, or on a caller without
    // one), under the file's lock; TRUE when it reached the disk.
    bool WriteOnce();
    // The new contents in a temporary file beside path, flushed to the
    // disk; tmp gets its name. Its identity goes to m_inFlight, so that a
    // read does not take this store's own write, once renamed, for another
    // editor's.
    bool WriteTemp(const std::string& path, const std::string& text, std::string& tmp);
    // Keeps the damaged file at path aside and puts data (empty: nothing)
    // in its place, a reader seeing either the old file or the new one.
    bool ReplaceDamaged(const std::string& path, const SData& data, std::string& aside);
    void ForkChildReset();

    mutable std::mutex m_mutex;
    CString m_filePath;
    CString m_lastDamaged;
    // The file as last read or written, with m_pending applied over it;
    // valid while the file keeps its id.
    SData m_cache;
    SFileId m_cacheId;
    std::string m_cachePath;
    bool m_cacheValid = false;
    // m_cache came from a damaged file (what could be read of it).
    bool m_cacheDamaged = false;
    ULONGLONG m_parseCount = 0;
    ULONGLONG m_writeCount = 0;
    int m_batchDepth = 0;
    // Changes not on disk yet, oldest first: change number m_writtenSeq + 1
    // is the first.
    std::vector<Change> m_pending;
    ULONGLONG m_changeSeq = 0;   // changes made
    ULONGLONG m_writtenSeq = 0;  // changes on disk
    ULONGLONG m_wantSeq = 0;     // changes the writer is to write
    ULONGLONG m_failedSeq = 0;   // changes whose last write failed
    // The file read was damaged: the writer keeps it aside and writes what
    // was kept.
    bool m_repairWanted = false;
    bool m_writing = false;
    // The temporary file of a write about to be renamed into place.
    dev_t m_inFlightDev = 0;
    ino_t m_inFlightIno = 0;
    bool m_inFlight = false;

    std::thread* m_writer = nullptr;  // left alone in a forked child, where it does not run
    bool m_writerStopped = false;
    bool m_stopWriter = false;
    std::condition_variable m_wake;  // the writer has work, or is to end
    std::condition_variable m_done;  // a write ended
};