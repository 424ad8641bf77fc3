#pragma once
// The first-in-first-out queue of outgoing frames. Element 0 is the head:
// the frame being written and awaiting its reply. The queue owns its frames
// and deletes them when they are popped or cleared.
//
// Every operation takes the link's send-queue lock, so the user-interface
// thread and the link worker may share the queue. A sender that appends
// several frames of one transfer holds that lock around all its appends (the
// lock is recursive), so they stay together and in order: outside the link
// that is CLinkCore::QueueTransfer and CLinkCore::RunQueued. A thread of the
// link that uses the head frame after GetHead holds the lock while it does,
// since another thread may pop or clear the queue.
//
// Lock order for the whole program: the send-queue lock before any model
// lock, never the other way round; no thread waits for the worker to stop
// while it holds the send-queue lock.
#include <deque>

#include "model/SendData.h"
#include "platform/base/Types.h"

class CSendDataQueue {
public:
    CSendDataQueue() = default;
    ~CSendDataQueue();
    CSendDataQueue(const CSendDataQueue&) = delete;
    CSendDataQueue& operator=(const CSendDataQueue&) = delete;

    // Appends a frame at the tail and takes ownership; null is ignored.
    void Enqueue(CSendData* frame);
    int GetCount() const;
    // The head frame, or null when the queue is empty.
    CSendData* GetHead() const;
    // Deletes the head frame; FALSE (nothing changed) when the queue is empty.
    BOOL PopHead();
    // Deletes every queued frame.
    void Clear();
    // The head frame is written again from its first byte; FALSE when empty.
    BOOL RewindHead();
    // Marks the head frame for resending; FALSE when empty.
    BOOL MarkHeadResend();

private:
    std::deque<CSendData*> m_frames;
};
