#include "platform/base/DescriptorEvent.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <algorithm>
#include <memory>
#include <thread>
#include <vector>

#include "platform/base/MessageQueue.h"
#include "platform/base/SyncObject.h"

namespace {

constexpr short kHangUp = POLLHUP | POLLERR | POLLNVAL | POLLRDHUP;

// The watcher: one thread for the process, started with the first descriptor
// event, polling the descriptors that waiting threads have armed. A ready
// descriptor is disarmed and its waiters poked; a waiter that finds it not
// ready (the data was taken meanwhile) arms it again. State under
// CSyncObject::Mutex().
struct SWatcher {
    int wakeFd = -1;
    std::vector<std::weak_ptr<CSyncObject>> objects;
};

SWatcher& Watcher()
{
    static SWatcher* w = new SWatcher;  // lives as long as its detached thread
    return *w;
}

void WatchLoop()
{
    SWatcher& w = Watcher();
    for (;;) {
        std::vector<pollfd> fds;
        std::vector<std::shared_ptr<CSyncObject>> armed;
        int wakeFd;
        {
            std::lock_guard lock(CSyncObject::Mutex());
            wakeFd = w.wakeFd;
            auto& objects = w.objects;
            objects.erase(std::remove_if(objects.begin(), objects.end(), [](const auto& o) { return o.expired(); }),
                          objects.end());
            for (const auto& weak : objects) {
                auto object = weak.lock();
                if (object && object->m_armed && !object->m_waiters.empty()) {
                    fds.push_back({object->m_fd, object->m_pollEvents, 0});
                    armed.push_back(std::move(object));
                }
            }
        }
        fds.push_back({wakeFd, POLLIN, 0});
        if (::poll(fds.data(), fds.size(), -1) < 0)
            continue;
        if (fds.back().revents) {
            eventfd_t drained;
            ::eventfd_read(wakeFd, &drained);
        }
        for (std::size_t i = 0; i < armed.size(); ++i) {
            if (!fds[i].revents)
                continue;
            std::vector<std::shared_ptr<CMessageQueue>> waiters;
            {
                std::lock_guard lock(CSyncObject::Mutex());
                if (!armed[i]->m_armed)
                    continue;
                armed[i]->m_armed = false;
                waiters = armed[i]->m_waiters;
            }
            for (const auto& waiter : waiters)
                waiter->Poke();
        }
    }
}

// Caller holds the mutex.
void WakeWatcherLocked()
{
    if (Watcher().wakeFd >= 0)
        ::eventfd_write(Watcher().wakeFd, 1);
}

}  // namespace

bool IsDescriptorReady(int fd, short pollEvents)
{
    pollfd p{fd, pollEvents, 0};
    if (::poll(&p, 1, 0) <= 0)
        return false;
    return (p.revents & (pollEvents | kHangUp)) != 0;
}

void ArmDescriptorLocked(CSyncObject& object)
{
    // The watcher may be polling a set made before this waiter came: it
    // makes its set again on every wake-up.
    object.m_armed = true;
    WakeWatcherLocked();
}

void ForgetDescriptorLocked(CSyncObject& object)
{
    object.m_armed = false;
    WakeWatcherLocked();
}

HANDLE CreateDescriptorEvent(int fd, DWORD conditions)
{
    short events = POLLRDHUP;
    if (conditions & DESCRIPTOR_READABLE)
        events |= POLLIN;
    if (conditions & DESCRIPTOR_WRITABLE)
        events |= POLLOUT;
    if (fd < 0 || !(conditions & (DESCRIPTOR_READABLE | DESCRIPTOR_WRITABLE)))
        return nullptr;
    auto object = std::make_shared<CSyncObject>(CSyncObject::Kind::Descriptor, true, false);
    object->m_fd = fd;
    object->m_pollEvents = events;
    {
        std::lock_guard lock(CSyncObject::Mutex());
        SWatcher& w = Watcher();
        if (w.wakeFd < 0) {
            w.wakeFd = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
            if (w.wakeFd < 0)
                return nullptr;
            std::thread(WatchLoop).detach();
        }
        w.objects.push_back(object);
    }
    return CSyncObject::NewHandle(std::move(object));
}

BOOL IsAnyWaitedDescriptorReady()
{
    std::lock_guard lock(CSyncObject::Mutex());
    for (const auto& weak : Watcher().objects) {
        const auto object = weak.lock();
        if (object && !object->m_waiters.empty() && IsDescriptorReady(object->m_fd, object->m_pollEvents))
            return TRUE;
    }
    return FALSE;
}

BOOL IsAnyDescriptorWaitedOn()
{
    std::lock_guard lock(CSyncObject::Mutex());
    for (const auto& weak : Watcher().objects) {
        const auto object = weak.lock();
        if (object && !object->m_waiters.empty())
            return TRUE;
    }
    return FALSE;
}
