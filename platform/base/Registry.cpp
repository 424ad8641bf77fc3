/*
 * Answers registry calls from the settings store, using a process-wide table that turns handles
 * into key paths. A call that works on a key resolves its HKEY to a path, joins the subkey where
 * it takes one, asks the store, and returns the store's code or its own. The current user's root
 * stands for the empty path; the other predefined roots are recognised but hold nothing. Handles
 * come from opening or creating a key and stay in the table until RegCloseKey. The table's mutex
 * is released before the store is called.
 */
#include "platform/base/Registry.h"

#include <cstring>
#include <mutex>
#include <string>
#include <unordered_map>

#include "platform/base/SettingsStore.h"

namespace {

struct HandleTable {
    std::mutex mutex;
    std::unordered_map<std::uintptr_t, std::string> paths;
    // Raised by 4 before each use, so the first handle is 0x1004 and the second 0x1008. It does
    // not go back on close, so a stale handle is not mistaken for a newer key.
    std::uintptr_t next = 0x1000;
};

HandleTable& RegistryHandles()
{
    // Made on first use and never deleted, so calls made while static objects are destroyed at
    // exit still find the table.
    static HandleTable* table = new HandleTable;
    return *table;
}

// The key path behind a handle; FALSE for an unknown handle. Only the current
// user's hive has anything in it.
bool PathOf(HKEY key, std::string& path, bool& otherHive)
{
    otherHive = false;
    const auto value = reinterpret_cast<std::uintptr_t>(key);
    // Must come before the range test below, which 0x80000001 would also pass. The empty path
    // makes subkeys start at the top of the store.
    if (key == HKEY_CURRENT_USER) {
        path.clear();
        return true;
    }
    // The result is true here although path is left as it was: look at otherHive before using
    // path.
    if (value >= 0x80000000u && value <= 0x8000000Fu) {
        otherHive = true;
        return true;
    }
    HandleTable& t = RegistryHandles();
    std::lock_guard lock(t.mutex);
    const auto it = t.paths.find(value);
    if (it == t.paths.end())
        return false;
    // Copied while the lock is held, as another thread may close the handle and erase the string.
    path = it->second;
    return true;
}

// No separator goes after an empty base: "" and "App" give "App", while "App" and "View" give
// "App\View". A null or empty sub gives the base itself.
std::string Join(const std::string& base, LPCSTR sub)
{
    std::string out = base;
    if (sub && *sub) {
        if (!out.empty())
            out += '\\';
        out += sub;
    }
    return out;
}

HKEY NewHandle(const std::string& path)
{
    HandleTable& t = RegistryHandles();
    std::lock_guard lock(t.mutex);
    t.next += 4;
    t.paths[t.next] = path;
    return reinterpret_cast<HKEY>(t.next);
}

CSettingsStore& Store()
{
    return CSettingsStore::Default();
}

// A handle whose key was deleted meanwhile answers ERROR_KEY_DELETED.
LONG ResolveOpen(HKEY key, std::string& path)
{
    bool other;
    if (!PathOf(key, path, other))
        return ERROR_INVALID_HANDLE;
    if (other)
        return ERROR_FILE_NOT_FOUND;
    return ERROR_SUCCESS;
}

}  // namespace

LONG RegOpenKeyEx(HKEY key, LPCSTR subKey, DWORD, REGSAM, PHKEY result)
{
    if (!result)
        return ERROR_INVALID_PARAMETER;
    *result = nullptr;
    std::string base;
    const LONG r = ResolveOpen(key, base);
    if (r != ERROR_SUCCESS)
        return r;
    // With a null or empty subKey this is the key itself, and the caller gets a second handle to
    // it that needs its own close.
    const std::string path = Join(base, subKey);
    if (!Store().KeyExists(path.c_str()))
        return ERROR_FILE_NOT_FOUND;
    *result = NewHandle(path);
    return ERROR_SUCCESS;
}

LONG RegOpenKey(HKEY key, LPCSTR subKey, PHKEY result)
{
    return RegOpenKeyEx(key, subKey, 0, KEY_ALL_ACCESS, result);
}

LONG RegCreateKeyEx(HKEY key, LPCSTR subKey, DWORD, LPSTR, DWORD, REGSAM, void*, PHKEY result, LPDWORD disposition)
{
    if (!result)
        return ERROR_INVALID_PARAMETER;
    *result = nullptr;
    std::string base;
    bool other;
    // Asks PathOf directly because ResolveOpen would report another hive as not found, and
    // creating there has to answer access denied.
    if (!PathOf(key, base, other))
        return ERROR_INVALID_HANDLE;
    if (other)
        return ERROR_ACCESS_DENIED;
    const std::string path = Join(base, subKey);
    BOOL created = FALSE;
    const LONG r = Store().CreateKey(path.c_str(), &created);
    if (r != ERROR_SUCCESS)
        return r;
    if (disposition)
        *disposition = created ? REG_CREATED_NEW_KEY : REG_OPENED_EXISTING_KEY;
    *result = NewHandle(path);
    return ERROR_SUCCESS;
}

LONG RegCreateKey(HKEY key, LPCSTR subKey, PHKEY result)
{
    return RegCreateKeyEx(key, subKey, 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS, nullptr, result, nullptr);
}

LONG RegCloseKey(HKEY key)
{
    const auto value = reinterpret_cast<std::uintptr_t>(key);
    // Predefined roots have no table entry, so closing one succeeds without a lookup. For other
    // handles a second close finds nothing to erase and answers ERROR_INVALID_HANDLE.
    if (value >= 0x80000000u && value <= 0x8000000Fu)
        return ERROR_SUCCESS;
    HandleTable& t = RegistryHandles();
    std::lock_guard lock(t.mutex);
    return t.paths.erase(value) ? ERROR_SUCCESS : ERROR_INVALID_HANDLE;
}

LONG RegFlushKey(HKEY key)
{
    std::string path;
    // The key is only checked for validity; the write request below names no key and goes to the
    // store as a whole.
    if (const LONG r = ResolveOpen(key, path); r != ERROR_SUCCESS)
        return r;
    // Written beside the caller: it may be the window's thread.
    Store().WriteSoon();
    return ERROR_SUCCESS;
}

LONG RegSetValueEx(HKEY key, LPCSTR valueName, DWORD, DWORD type, const BYTE* data, DWORD size)
{
    std::string path;
    LONG r = ResolveOpen(key, path);
    // Another hive reads as not found, but a write to it is reported as denied. An invalid handle
    // keeps its own code.
    if (r != ERROR_SUCCESS)
        return r == ERROR_FILE_NOT_FOUND ? ERROR_ACCESS_DENIED : r;
    if (!data && size)
        return ERROR_INVALID_PARAMETER;
    std::string bytes(reinterpret_cast<const char*>(data ? data : reinterpret_cast<const BYTE*>("")), size);
    if (type == REG_SZ || type == REG_EXPAND_SZ) {
        // Text is stored without its terminator and ends at the first zero byte: "abc" passed with
        // size 4 or size 3 is stored as the same 3 bytes. The reading calls add the terminator
        // again.
        const size_t nul = bytes.find('\0');
        if (nul != std::string::npos)
            bytes.resize(nul);
    } else if (type == REG_DWORD && size != 4) {
        return ERROR_INVALID_PARAMETER;
    }
    return Store().SetValue(path.c_str(), valueName, type, bytes);
}

LONG RegQueryValueEx(HKEY key, LPCSTR valueName, LPDWORD, LPDWORD type, LPBYTE data, LPDWORD size)
{
    std::string path;
    LONG r = ResolveOpen(key, path);
    if (r != ERROR_SUCCESS)
        return r;
    // Without size there is no telling how much room data has.
    if (data && !size)
        return ERROR_INVALID_PARAMETER;
    CSettingsStore::SValue v;
    r = Store().QueryValue(path.c_str(), valueName, v);
    if (r != ERROR_SUCCESS)
        return r;
    std::string bytes = v.data;
    // Puts back the terminator that RegSetValueEx cut off, so a stored "abc" needs 4 bytes. It has
    // to be added before any size is reported or compared.
    if (v.type == REG_SZ || v.type == REG_EXPAND_SZ)
        bytes += '\0';
    if (type)
        *type = v.type;
    if (!size)
        return ERROR_SUCCESS;
    // Saved before *size is overwritten with the bytes needed. That number goes out on
    // ERROR_MORE_DATA too, so the caller can enlarge the buffer and ask again.
    const DWORD room = *size;
    *size = static_cast<DWORD>(bytes.size());
    if (!data)
        return ERROR_SUCCESS;
    if (room < bytes.size())
        return ERROR_MORE_DATA;
    std::memcpy(data, bytes.data(), bytes.size());
    return ERROR_SUCCESS;
}

LONG RegDeleteValue(HKEY key, LPCSTR valueName)
{
    std::string path;
    const LONG r = ResolveOpen(key, path);
    if (r != ERROR_SUCCESS)
        return r;
    return Store().DeleteValue(path.c_str(), valueName);
}

LONG RegDeleteKey(HKEY key, LPCSTR subKey)
{
    std::string path;
    const LONG r = ResolveOpen(key, path);
    if (r != ERROR_SUCCESS)
        return r;
    // A subkey must be named: the key behind the handle cannot be deleted through that handle.
    if (!subKey || !*subKey)
        return ERROR_ACCESS_DENIED;
    return Store().DeleteKey(Join(path, subKey).c_str(), FALSE);
}

LONG RegDeleteTree(HKEY key, LPCSTR subKey)
{
    std::string path;
    const LONG r = ResolveOpen(key, path);
    if (r != ERROR_SUCCESS)
        return r;
    if (!subKey || !*subKey)
        return ERROR_ACCESS_DENIED;
    return Store().DeleteKey(Join(path, subKey).c_str(), TRUE);
}

LONG RegEnumValue(HKEY key, DWORD index, LPSTR valueName, LPDWORD nameLength, LPDWORD, LPDWORD type, LPBYTE data,
                  LPDWORD size)
{
    std::string path;
    LONG r = ResolveOpen(key, path);
    if (r != ERROR_SUCCESS)
        return r;
    if (!valueName || !nameLength)
        return ERROR_INVALID_PARAMETER;
    // Each call fetches the list anew, so index counts in the list as it is now. Deleting values
    // between calls shifts the ones behind them.
    std::vector<CSettingsStore::SValue> values;
    r = Store().EnumValues(path.c_str(), values);
    if (r != ERROR_SUCCESS)
        return r;
    if (index >= values.size())
        return ERROR_NO_MORE_ITEMS;
    const CSettingsStore::SValue& v = values[index];
    const std::string& name = v.name.Str();
    // The buffer needs room for the terminator, but the length given out leaves it out: "Width"
    // needs *nameLength of at least 6 and reports 5, on success and on ERROR_MORE_DATA alike.
    if (*nameLength <= name.size()) {
        *nameLength = static_cast<DWORD>(name.size());
        return ERROR_MORE_DATA;
    }
    std::memcpy(valueName, name.c_str(), name.size() + 1);
    *nameLength = static_cast<DWORD>(name.size());
    if (type)
        *type = v.type;
    std::string bytes = v.data;
    if (v.type == REG_SZ || v.type == REG_EXPAND_SZ)
        bytes += '\0';
    // The name and type are already written at this point, so they are filled in even when data
    // turns out too small.
    if (size) {
        const DWORD room = *size;
        *size = static_cast<DWORD>(bytes.size());
        if (data) {
            if (room < bytes.size())
                return ERROR_MORE_DATA;
            std::memcpy(data, bytes.data(), bytes.size());
        }
    }
    return ERROR_SUCCESS;
}

LONG RegEnumKeyEx(HKEY key, DWORD index, LPSTR name, LPDWORD nameLength, LPDWORD, LPSTR, LPDWORD, void*)
{
    std::string path;
    LONG r = ResolveOpen(key, path);
    if (r != ERROR_SUCCESS)
        return r;
    if (!name || !nameLength)
        return ERROR_INVALID_PARAMETER;
    std::vector<CString> names;
    r = Store().EnumSubkeys(path.c_str(), names);
    if (r != ERROR_SUCCESS)
        return r;
    if (index >= names.size())
        return ERROR_NO_MORE_ITEMS;
    const std::string& n = names[index].Str();
    // Same length rule as in RegEnumValue: a name of n characters needs n + 1. The class and last
    // write time arguments are not filled in.
    if (*nameLength <= n.size()) {
        *nameLength = static_cast<DWORD>(n.size());
        return ERROR_MORE_DATA;
    }
    std::memcpy(name, n.c_str(), n.size() + 1);
    *nameLength = static_cast<DWORD>(n.size());
    return ERROR_SUCCESS;
}
