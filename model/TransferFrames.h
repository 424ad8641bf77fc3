#pragma once
// The frames of one transfer in queue order, each with how it moves the
// transfer bar: not at all, at the next position of the count, or at the
// count itself (the bar's top, which the count does not pass; the reply to
// that frame fills the bar). A transfer builder returns one of these and the
// link queues it as one group. The list owns its frames until the link takes
// them; a null frame is never added.
#include <memory>
#include <utility>
#include <vector>

#include "model/SendData.h"

class CTransferFrames {
public:
    enum ECount { kUncounted, kCounted, kBarTop };
    struct SEntry {
        std::unique_ptr<CSendData> frame;
        ECount count;
    };

    CTransferFrames() = default;
    CTransferFrames(CTransferFrames&&) = default;
    CTransferFrames& operator=(CTransferFrames&&) = default;

    void Add(CSendData* frame) { Push(frame, kUncounted); }
    void AddCounted(CSendData* frame) { Push(frame, kCounted); }
    void AddBarTop(CSendData* frame) { Push(frame, kBarTop); }
    void Append(CTransferFrames&& other)
    {
        for (SEntry& e : other.m_entries)
            m_entries.push_back(std::move(e));
        other.m_entries.clear();
    }

    bool empty() const { return m_entries.empty(); }
    std::size_t size() const { return m_entries.size(); }
    const SEntry& operator[](std::size_t i) const { return m_entries[i]; }
    const SEntry& back() const { return m_entries.back(); }
    std::vector<SEntry>& Entries() { return m_entries; }

private:
    void Push(CSendData* frame, ECount count)
    {
        if (frame)
            m_entries.push_back(SEntry{std::unique_ptr<CSendData>(frame), count});
    }

    std::vector<SEntry> m_entries;
};
