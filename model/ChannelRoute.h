#pragma once
// An owning, fixed array of one kind of channel object, the common part of
// the microphone, music and output routes of a preset model. The route
// deletes its channels with itself; serialisation writes them in index order
// without a count.
#include <vector>

#include "platform/base/Archive.h"
#include "platform/base/Types.h"

template <typename TChannel>
class CChannelRoute {
public:
    CChannelRoute() = default;
    virtual ~CChannelRoute()
    {
        for (TChannel* c : m_channels)
            delete c;
    }
    CChannelRoute(const CChannelRoute&) = delete;
    CChannelRoute& operator=(const CChannelRoute&) = delete;

    int GetSize() const { return static_cast<int>(m_channels.size()); }
    int GetCount() const { return GetSize(); }
    // Element i, null outside the route.
    TChannel* GetAt(int i) const { return (i >= 0 && i < GetSize()) ? m_channels[static_cast<size_t>(i)] : nullptr; }
    TChannel* GetChannel(int i) const { return GetAt(i); }

    // Element index loads itself from a record of its block size; FALSE for
    // no such element or no record.
    BOOL LoadChannelFromImage(BYTE* record, int index)
    {
        TChannel* c = GetAt(index);
        return (c && record) ? c->LoadFromImage(record) : FALSE;
    }
    // Every element's own dirty setter.
    void SetAllDirty(int value)
    {
        for (TChannel* c : m_channels)
            c->SetAllDirty(value);
    }
    virtual void Serialize(CArchive& ar)
    {
        for (TChannel* c : m_channels)
            c->Serialize(ar);
    }

protected:
    // Takes ownership.
    void Add(TChannel* channel) { m_channels.push_back(channel); }

private:
    std::vector<TChannel*> m_channels;
};
