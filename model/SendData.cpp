/*
 * Manages the memory of CSendData frames and hands their bytes out in HID-sized pieces. Freed
 * frames go to a small per-thread store that operator new draws on before the general allocator.
 * Frame data lies inside the object when it fits, otherwise on the heap. m_writePos records how
 * far the reports have consumed it, and in connection mode 0 the last-frame queries depend on it.
 */
#include "model/SendData.h"

#include <cstring>
#include <new>

#include "model/LinkState.h"

#if defined(__SANITIZE_ADDRESS__)
#define SEND_DATA_POISONS 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
// Nested in its own #if because a preprocessor without __has_feature could not parse the call.
#define SEND_DATA_POISONS 1
#endif
#endif
#ifdef SEND_DATA_POISONS
#include <sanitizer/asan_interface.h>
#endif

BYTE g_usbWriteReport[kHidReportSize] = {};

namespace {

// The freed frames a thread keeps; handed back to the allocator at the
// thread's end, after which the thread's frames are freed as they go.
struct SSendDataSpares {
    static constexpr int kKept = 16;
    void* frames[kKept];
    int count = 0;
    bool closed = false;

    ~SSendDataSpares()
    {
        while (count > 0)
            ::operator delete(Take());
        closed = true;
    }
    void* Take()
    {
        // Last in, first out; count must be above zero, which both callers check.
        void* p = frames[--count];
#ifdef SEND_DATA_POISONS
        ASAN_UNPOISON_MEMORY_REGION(p, sizeof(CSendData));
#endif
        return p;
    }
    bool Keep(void* p)
    {
        if (closed || count == kKept)
            return false;
#ifdef SEND_DATA_POISONS
        // While a frame is kept, AddressSanitizer reports access to it as it would for freed
        // memory; Take lifts this before the block is reused or released.
        ASAN_POISON_MEMORY_REGION(p, sizeof(CSendData));
#endif
        frames[count++] = p;
        return true;
    }
};

thread_local SSendDataSpares t_sendDataSpares;

}  // namespace

void* CSendData::operator new(std::size_t size)
{
    // A derived class of another size bypasses the store, whose blocks all have exactly this size.
    if (size == sizeof(CSendData) && t_sendDataSpares.count > 0)
        return t_sendDataSpares.Take();
    return ::operator new(size);
}

void CSendData::operator delete(void* p, std::size_t size)
{
    if (p && (size != sizeof(CSendData) || !t_sendDataSpares.Keep(p)))
        ::operator delete(p);
}

BYTE* CSendData::AllocateData(int length)
{
    // Small data drops any earlier heap block and uses the inline buffer. This path leaves
    // m_length alone.
    if (length >= 0 && length <= kInlineBytes) {
        m_data.reset();
        m_inlineData = true;
        return m_inline;
    }
    SetData(new BYTE[static_cast<size_t>(length < 0 ? 0 : length)]);
    return m_data.get();
}

void CSendData::SetLength(int length)
{
    m_length = length < 0 ? 0 : length;
    if (m_writePos > m_length)
        m_writePos = m_length;
}

void CSendData::SetWritePos(int pos)
{
    // Keeps the position within 0..m_length: with length 10, -3 becomes 0 and 25 becomes 10.
    m_writePos = pos < 0 ? 0 : (pos > m_length ? m_length : pos);
}

BOOL CSendData::IsLastOfReadSent() const
{
    if (g_connectionMode != 0)
        return m_lastOfRead;
    // In mode 0 the flag shows only once the reports have taken all the bytes.
    return m_writePos == m_length ? m_lastOfRead : 0;
}

BOOL CSendData::IsLastOfWriteSent() const
{
    if (g_connectionMode != 0)
        return m_lastOfWrite;
    return m_writePos >= m_length ? m_lastOfWrite : 0;
}

BOOL CSendData::FillNextHidReport()
{
    return FillNextHidReport(g_usbWriteReport);
}

BOOL CSendData::FillNextHidReport(BYTE* report)
{
    const BYTE* data = GetData();
    if (!report || !data || m_writePos >= m_length)
        return FALSE;
    // Clearing first leaves byte 0 zero and pads a short final piece with zeros.
    std::memset(report, 0, kHidReportSize);
    int count = m_length - m_writePos;
    if (count > kHidReportPayload)
        count = kHidReportPayload;
    std::memcpy(report + 1, data + m_writePos, static_cast<size_t>(count));
    // Advances when the report is built, not when it is sent; repeating one means moving back with
    // SetWritePos.
    m_writePos += count;
    return TRUE;
}
