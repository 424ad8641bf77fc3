/*
 * Makes sync objects that stand for a file descriptor and tells, by polling without blocking,
 * whether one is ready. CreateDescriptorEvent enters each new object in one process-wide list of
 * weak references, and the two IsAny questions walk that list for objects that have waiters. The
 * list, the waiters and the closed flag are used under CSyncObject::Mutex(), which the Locked
 * functions expect their caller to hold.
 */
#include "platform/base/DescriptorEvent.h"

#include <poll.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "platform/base/MessageQueue.h"
#include "platform/base/SyncObject.h"

namespace {

constexpr short kHangUp = POLLHUP | POLLERR | POLLNVAL | POLLRDHUP;

// Every descriptor event made so far (expired ones are dropped as new ones
// come), for the questions a simulated clock asks. Under CSyncObject::Mutex().
std::vector<std::weak_ptr<CSyncObject>>& DescriptorObjects()
{
    // Allocated once and never deleted, so a thread still running at process exit cannot meet a
    // destroyed list.
    static auto* objects = new std::vector<std::weak_ptr<CSyncObject>>;
    return *objects;
}

}  // namespace

bool IsDescriptorReady(int fd, short pollEvents)
{
    pollfd p{fd, pollEvents, 0};
    if (::poll(&p, 1, 0) <= 0)
        return false;
    // poll() may report hang-up, error and invalid without being asked, so they count as ready
    // here whatever the caller wanted.
    return (p.revents & (pollEvents | kHangUp)) != 0;
}

void AddDescriptorPollLocked(const CSyncObject& object, std::vector<pollfd>& fds)
{
    if (!object.m_closed)
        fds.push_back({object.m_fd, object.m_pollEvents, 0});
}

void ForgetDescriptorLocked(CSyncObject& object)
{
    // Its waiters poll the descriptor themselves: they leave that poll and
    // make their set again without it, before the caller closes it.
    object.m_closed = true;
    for (const auto& waiter : object.m_waiters)
        waiter->Poke();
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
        auto& objects = DescriptorObjects();
        // Pruning happens only here, so the list holds the live objects plus those that expired
        // since the last creation.
        std::erase_if(objects, [](const auto& o) { return o.expired(); });
        objects.push_back(object);
    }
    return CSyncObject::NewHandle(std::move(object));
}

BOOL IsAnyWaitedDescriptorReady()
{
    std::lock_guard lock(CSyncObject::Mutex());
    for (const auto& weak : DescriptorObjects()) {
        const auto object = weak.lock();
        if (object && !object->m_waiters.empty() && IsDescriptorReady(object->m_fd, object->m_pollEvents))
            return TRUE;
    }
    return FALSE;
}

BOOL IsAnyDescriptorWaitedOn()
{
    std::lock_guard lock(CSyncObject::Mutex());
    for (const auto& weak : DescriptorObjects()) {
        const auto object = weak.lock();
        if (object && !object->m_waiters.empty())
            return TRUE;
    }
    return FALSE;
}
