/*
 * Keeps outgoing frames in order and deletes them when they leave. One lock serves the whole
 * process, not one per queue object, so a caller that already holds it can combine several calls
 * into one step.
 */
#include "link/SendDataQueue.h"

#include <mutex>

#include "link/QueueLockForTests.h"
#include "link/detail/SendQueueLock.h"

CCriticalSection g_sendQueueLock;

CCriticalSection& SendQueueLockForTests()
{
    return g_sendQueueLock;
}

CSendDataQueue::~CSendDataQueue()
{
    Clear();
}

void CSendDataQueue::Enqueue(CSendData* frame)
{
    if (!frame)
        return;
    std::lock_guard<CCriticalSection> lock(g_sendQueueLock);
    m_frames.push_back(frame);
}

int CSendDataQueue::GetCount() const
{
    std::lock_guard<CCriticalSection> lock(g_sendQueueLock);
    return static_cast<int>(m_frames.size());
}

CSendData* CSendDataQueue::GetHead() const
{
    std::lock_guard<CCriticalSection> lock(g_sendQueueLock);
    return m_frames.empty() ? nullptr : m_frames.front();
}

BOOL CSendDataQueue::PopHead()
{
    std::lock_guard<CCriticalSection> lock(g_sendQueueLock);
    if (m_frames.empty())
        return FALSE;
    // Delete comes before pop_front: afterwards front() would be the next frame, or nothing at
    // all.
    delete m_frames.front();
    m_frames.pop_front();
    return TRUE;
}

void CSendDataQueue::Clear()
{
    std::lock_guard<CCriticalSection> lock(g_sendQueueLock);
    // Until clear() runs, the list holds pointers to deleted frames; the lock keeps other threads
    // from reading them.
    for (CSendData* frame : m_frames)
        delete frame;
    m_frames.clear();
}

BOOL CSendDataQueue::RewindHead()
{
    std::lock_guard<CCriticalSection> lock(g_sendQueueLock);
    if (m_frames.empty())
        return FALSE;
    m_frames.front()->RewindWrite();
    return TRUE;
}

BOOL CSendDataQueue::MarkHeadResend()
{
    std::lock_guard<CCriticalSection> lock(g_sendQueueLock);
    if (m_frames.empty())
        return FALSE;
    m_frames.front()->SetResendFlag(1);
    return TRUE;
}
