/*
 * Turns the backend's change callback into posted WM_DEVICECHANGE messages for the registered
 * windows. Registering attaches the watcher to the current backend, and removing the last window
 * detaches it. The mutex guards the window list and the watched backend; it is released before
 * Watch or PostMessage is called, so a change arriving from another thread cannot deadlock against
 * a registration.
 */
#include "platform/io/HidWatcher.h"

#include <atomic>
#include <cstdint>
#include <cstring>

#include "platform/base/Runtime.h"

namespace {

// The records the posted messages point to. They are reused in turn, so a
// record is overwritten only after this many later changes: far more than
// can pile up before a window handles its device-change messages.
constexpr unsigned kRecordCount = 256;
DEV_BROADCAST_DEVICEINTERFACE g_records[kRecordCount];
std::atomic<unsigned> g_nextRecord{0};

}  // namespace

CHidWatcher& CHidWatcher::Instance()
{
    static CHidWatcher watcher;
    return watcher;
}

HDEVNOTIFY CHidWatcher::Register(HWND hwnd)
{
    if (!hwnd)
        return nullptr;
    IHidBackend* backend = GetHidBackend();
    HDEVNOTIFY handle;
    IHidBackend* stop = nullptr;
    {
        std::lock_guard lock(m_mutex);
        // Counting starts at 1, so the first handle is not null, which would mean failure. The
        // handle is this number cast to a pointer and must not be dereferenced.
        const unsigned id = ++m_nextId;
        m_windows.push_back({hwnd, id});
        handle = reinterpret_cast<HDEVNOTIFY>(static_cast<std::uintptr_t>(id));
        // Already attached. If another backend has been installed since, the old one is told to
        // stop and the new one gets the listener.
        if (m_watched == backend)
            return handle;
        stop = m_watched;
        m_watched = backend;
    }
    if (stop)
        stop->Watch(nullptr, nullptr);
    backend->Watch(&CHidWatcher::OnChange, this);
    return handle;
}

BOOL CHidWatcher::Unregister(HDEVNOTIFY handle)
{
    const unsigned id = static_cast<unsigned>(reinterpret_cast<std::uintptr_t>(handle));
    IHidBackend* stop = nullptr;
    {
        std::lock_guard lock(m_mutex);
        BOOL found = FALSE;
        // A window registered twice has two ids and gets each message twice; this removes just the
        // one registration.
        for (auto it = m_windows.begin(); it != m_windows.end(); ++it) {
            if (it->id == id) {
                m_windows.erase(it);
                found = TRUE;
                break;
            }
        }
        if (!found)
            return FALSE;
        if (m_windows.empty()) {
            stop = m_watched;
            m_watched = nullptr;
        }
    }
    if (stop)
        stop->Watch(nullptr, nullptr);
    return TRUE;
}

void CHidWatcher::OnChange(BOOL arrived, const char* path, void* context)
{
    static_cast<CHidWatcher*>(context)->Post(arrived, path);
}

void CHidWatcher::Post(BOOL arrived, const char* path)
{
    std::vector<HWND> targets;
    {
        std::lock_guard lock(m_mutex);
        for (const SRegistration& r : m_windows)
            targets.push_back(r.hwnd);
    }
    for (HWND hwnd : targets) {
        // Each window takes its own record, so one change seen by three windows uses three.
        // Counter value 256 wraps to record 0.
        DEV_BROADCAST_DEVICEINTERFACE& record = g_records[g_nextRecord.fetch_add(1) % kRecordCount];
        std::memset(&record, 0, sizeof record);
        record.dbcc_size = sizeof record;
        record.dbcc_devicetype = DBT_DEVTYP_DEVICEINTERFACE;
        // Copying one byte less than the zeroed field keeps the name terminated; a path over 259
        // characters is cut.
        std::strncpy(record.dbcc_name, path ? path : "", sizeof record.dbcc_name - 1);
        PostMessage(hwnd, WM_DEVICECHANGE, arrived ? DBT_DEVICEARRIVAL : DBT_DEVICEREMOVECOMPLETE,
                    reinterpret_cast<LPARAM>(&record));
    }
}

HDEVNOTIFY RegisterDeviceNotification(HWND hwnd, const void* filter, DWORD flags)
{
    const auto* header = static_cast<const DEV_BROADCAST_HDR*>(filter);
    // Only the header is examined, so the filter's class GUID has no effect.
    if (!header || header->dbch_devicetype != DBT_DEVTYP_DEVICEINTERFACE || flags != DEVICE_NOTIFY_WINDOW_HANDLE)
        return nullptr;
    return CHidWatcher::Instance().Register(hwnd);
}

BOOL UnregisterDeviceNotification(HDEVNOTIFY handle)
{
    return handle ? CHidWatcher::Instance().Unregister(handle) : FALSE;
}
