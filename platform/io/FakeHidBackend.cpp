/*
 * Simulates a HID bus in memory: a locked list of device records, each tied to an endpoint that
 * does the actual reading and writing. Opening checks the record's state and returns a handle that
 * shares the record and a dead flag with the backend. Unplugging sets those flags, wakes the
 * waiting readers and then tells the listener. Calls to endpoints and to the listener are made
 * after m_mutex is released.
 */
#include "platform/io/FakeHidBackend.h"

#include <algorithm>

// Held by shared_ptr from the list and from each handle, so a handle can still lower its counts
// after the device has been removed.
struct CFakeHidBackend::SDevice {
    SHidDeviceInfo info;
    IFakeHidEndpoint* endpoint = nullptr;
    BOOL plugged = FALSE;
    BOOL heldElsewhere = FALSE;
    int failOpens = 0;
    // Opens still let through before failOpens starts to count down.
    int opensBeforeFailing = 0;
    int openCount = 0;
    int sharedCount = 0;
    // The dead flags of the handles opened on it: pulling the device out
    // sets them all, and they stay set when it comes back.
    std::vector<std::weak_ptr<std::atomic<bool>>> handles;
};

class CFakeHidHandle : public IHidDevice {
public:
    CFakeHidHandle(CFakeHidBackend* backend, std::shared_ptr<CFakeHidBackend::SDevice> device,
                   std::shared_ptr<std::atomic<bool>> dead, int shared)
        : m_backend(backend), m_device(std::move(device)), m_dead(std::move(dead)), m_endpoint(m_device->endpoint),
          m_shared(shared)
    {
    }
    ~CFakeHidHandle() override { Close(); }

    int Write(const BYTE* report, int size) override
    {
        // An exclusive handle carries -1, which equals neither access value, so it passes this
        // test and the one in Read.
        if (*m_dead || !report || size <= 0 || m_shared == static_cast<int>(EHidAccess::kRead))
            return -1;
        return m_endpoint->OnWrite(report, size);
    }
    int Read(BYTE* report, int size, DWORD timeoutMs, HANDLE stop = nullptr) override
    {
        if (*m_dead || !report || size <= 0 || m_shared == static_cast<int>(EHidAccess::kWrite))
            return -1;
        // The flag goes by reference, so the endpoint can notice an unplug or Close while it is
        // already waiting.
        return m_endpoint->OnRead(report, size, timeoutMs, *m_dead, stop);
    }
    void Drain() override
    {
        if (!*m_dead)
            m_endpoint->OnDrain();
    }
    void Close() override
    {
        // The exchange lets one caller through. The destructor calls Close again, and without this
        // the open counts would drop twice.
        if (m_closed.exchange(true))
            return;
        *m_dead = true;
        {
            std::lock_guard lock(m_backend->m_mutex);
            --(m_shared < 0 ? m_device->openCount : m_device->sharedCount);
        }
        --m_backend->m_openHandles;
        // The dead flag was set above, so a reader woken here finds it set.
        m_endpoint->WakeReaders();
    }

private:
    CFakeHidBackend* m_backend;
    // Must stay declared before m_endpoint: the constructor reads the endpoint through this
    // member, its parameter having been moved from.
    std::shared_ptr<CFakeHidBackend::SDevice> m_device;
    std::shared_ptr<std::atomic<bool>> m_dead;
    IFakeHidEndpoint* m_endpoint;
    int m_shared;
    std::atomic<bool> m_closed{false};
};

namespace {

bool SamePath(const CString& a, const char* b)
{
    return b && a.CompareNoCase(b) == 0;
}

}  // namespace

CFakeHidBackend::CFakeHidBackend() = default;
CFakeHidBackend::~CFakeHidBackend() = default;

// The caller holds m_mutex. The result is a shared_ptr, so the record stays valid once the lock is
// released.
std::shared_ptr<CFakeHidBackend::SDevice> CFakeHidBackend::FindLocked(const char* path) const
{
    for (const auto& d : m_devices)
        if (SamePath(d->info.path, path))
            return d;
    return nullptr;
}

BOOL CFakeHidBackend::AddDevice(const SHidDeviceInfo& info, IFakeHidEndpoint* endpoint, BOOL plugged)
{
    {
        std::lock_guard lock(m_mutex);
        // One device per path, as on a bus: a path is free again only once
        // its device has been removed.
        if (FindLocked(info.path.GetString()))
            return FALSE;
        auto d = std::make_shared<SDevice>();
        d->info = info;
        d->endpoint = endpoint;
        m_devices.push_back(std::move(d));
    }
    // Plug locks m_mutex itself and the mutex is not recursive, so this waits until the block
    // above has ended. The record starts unplugged, which makes Plug see a change and announce it.
    if (plugged)
        Plug(info.path.GetString());
    return TRUE;
}

void CFakeHidBackend::RemoveDevice(const char* path)
{
    SetPlugged(path, FALSE, TRUE);
}

void CFakeHidBackend::Plug(const char* path)
{
    SetPlugged(path, TRUE, FALSE);
}

void CFakeHidBackend::Unplug(const char* path)
{
    SetPlugged(path, FALSE, FALSE);
}

// Does the work of Plug, Unplug and RemoveDevice. State changes under the lock; waking and
// announcing follow outside it, from the copies taken here. An unknown path does nothing.
void CFakeHidBackend::SetPlugged(const char* path, BOOL plugged, BOOL forget)
{
    BOOL changed = FALSE;
    IFakeHidEndpoint* endpoint = nullptr;
    CString announced;
    {
        std::lock_guard lock(m_mutex);
        const auto d = FindLocked(path);
        if (!d)
            return;
        endpoint = d->endpoint;
        announced = d->info.path;
        // Plugging in a device that is already in, or pulling one that is out, announces nothing.
        if (d->plugged != plugged) {
            changed = TRUE;
            d->plugged = plugged;
            if (!plugged) {
                // Every open handle fails from now on.
                for (const auto& weak : d->handles)
                    if (const auto dead = weak.lock())
                        *dead = true;
                // Only the flags are dropped. The open counts fall when the handles themselves
                // close, so after a replug an old exclusive handle still blocks new opens until
                // then.
                d->handles.clear();
            }
        }
        if (forget)
            m_devices.erase(std::remove(m_devices.begin(), m_devices.end(), d), m_devices.end());
    }
    if (changed && !plugged && endpoint)
        endpoint->WakeReaders();
    if (changed)
        Announce(plugged, announced.GetString());
}

void CFakeHidBackend::SetHeldElsewhere(const char* path, BOOL held)
{
    std::lock_guard lock(m_mutex);
    if (const auto d = FindLocked(path))
        d->heldElsewhere = held;
}

void CFakeHidBackend::FailNextOpens(const char* path, int count, int after)
{
    std::lock_guard lock(m_mutex);
    if (const auto d = FindLocked(path)) {
        d->failOpens = count;
        d->opensBeforeFailing = after;
    }
}

std::vector<SHidDeviceInfo> CFakeHidBackend::Enumerate()
{
    std::lock_guard lock(m_mutex);
    std::vector<SHidDeviceInfo> list;
    for (const auto& d : m_devices)
        if (d->plugged)
            list.push_back(d->info);
    return list;
}

std::unique_ptr<IHidDevice> CFakeHidBackend::OpenExclusive(const char* path)
{
    return Open(path, -1);
}

std::unique_ptr<IHidDevice> CFakeHidBackend::OpenShared(const char* path, EHidAccess access)
{
    return Open(path, static_cast<int>(access));
}

std::unique_ptr<IHidDevice> CFakeHidBackend::Open(const char* path, int shared)
{
    std::shared_ptr<SDevice> d;
    auto dead = std::make_shared<std::atomic<bool>>(false);
    {
        std::lock_guard lock(m_mutex);
        d = FindLocked(path);
        // Another program holding the device holds it exclusively.
        if (!d || !d->plugged || d->heldElsewhere || d->openCount > 0 || !d->endpoint)
            return nullptr;
        if (shared < 0 && d->sharedCount > 0)
            return nullptr;
        // With count 2 and after 1, the first open succeeds, the next two fail and the fourth
        // succeeds. Opens refused by the checks above use up neither counter.
        if (d->failOpens > 0 && d->opensBeforeFailing > 0) {
            --d->opensBeforeFailing;
        } else if (d->failOpens > 0) {
            --d->failOpens;
            return nullptr;
        }
        // Counted and listed under the same lock as the checks, so two threads cannot both win an
        // exclusive open, and an unplug reaches this handle's flag.
        ++(shared < 0 ? d->openCount : d->sharedCount);
        d->handles.push_back(dead);
    }
    ++m_openHandles;
    ++m_opensMade;
    return std::make_unique<CFakeHidHandle>(this, d, dead, shared);
}

void CFakeHidBackend::Watch(ChangeListener listener, void* context)
{
    std::lock_guard lock(m_mutex);
    m_listener = listener;
    m_context = context;
}

// Copies the listener under the lock and calls it outside, so that it may call back into the
// backend, for instance to enumerate.
void CFakeHidBackend::Announce(BOOL arrived, const char* path)
{
    ChangeListener listener;
    void* context;
    {
        std::lock_guard lock(m_mutex);
        listener = m_listener;
        context = m_context;
    }
    if (listener)
        listener(arrived, path, context);
}
