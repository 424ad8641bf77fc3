#pragma once
// The per-user settings that stand in for the registry: a tree of keys named
// by backslash paths ("Software\DSP QE305.exe\PC_File"), each holding named
// string, number or byte values. Names compare without regard to ASCII case
// and keep the case they were created with.
//
// One text file per editor, $XDG_CONFIG_HOME/dsp-editors/<editor>.conf
// (~/.config when the variable is unset). Several editors may run at once:
// every operation holds an exclusive lock on "<file>.lock", reads the file,
// and a change rewrites it whole through a temporary file and a rename, so a
// reader never sees half a file and no writer loses another's value.
//
// The file is parsed once and kept in memory; it is parsed again only when it
// changed on disk (another editor wrote it, or it was edited by hand). Lines
// that cannot be read (a bad value, a stray word, a key named twice) are
// dropped and the rest kept; the damaged original is then renamed aside
// ("<file>.damaged-<time>-<pid>") and a clean file holding what was kept
// replaces it. A file that is not a settings file at all is set aside whole
// and the settings start from their defaults. CRLF line ends are accepted.
//
// Bursts: while a batch is open (BeginBatch, CBatch), changes are kept in
// memory, seen by this store's reads at once, and the file is rewritten once
// when the outermost batch ends, or at Flush, or when the store goes (the
// default store at exit). What another editor wrote meanwhile is read first
// and the batch's changes are applied over it, so a burst loses no other
// writer's value either. A change that another running editor must see at
// once (a device claim) is followed by Flush.
#include <sys/types.h>

#include <cstddef>

#include <ctime>
#include <functional>
#include <mutex>
#include <string>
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
    // Ends one level; the outermost writes what the batch holds. FALSE when
    // that write failed (the changes stay held for the next try).
    BOOL EndBatch();
    // Writes what an open batch holds now; the batch stays open. TRUE when
    // nothing was held.
    BOOL Flush();
    // Changes held for the file.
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
    bool FlushLocked();
    bool Load(SData& data, LONG& error);
    static bool Parse(const std::string& text, SData& data, std::vector<size_t>& dropped);
    // The file's text for data.
    static std::string Format(const SData& data);
    bool SetAside(const std::string& path);
    bool Save(const SData& data);
    CString ResolvedPath() const;

    mutable std::mutex m_mutex;
    CString m_filePath;
    CString m_lastDamaged;
    // The file as last read or written; valid while the file keeps its id.
    SData m_cache;
    SFileId m_cacheId;
    std::string m_cachePath;
    bool m_cacheValid = false;
    ULONGLONG m_parseCount = 0;
    ULONGLONG m_writeCount = 0;
    // Load replaced the cache with the file's contents.
    bool m_cacheReloaded = false;
    int m_batchDepth = 0;
    std::vector<Change> m_pending;
};
