#include "model/SendData.h"

#include <cstring>

#include "model/LinkState.h"

BYTE g_usbWriteReport[kHidReportSize] = {};

BYTE* CSendData::AllocateData(int length)
{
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
    m_writePos = pos < 0 ? 0 : (pos > m_length ? m_length : pos);
}

BOOL CSendData::IsLastOfReadSent() const
{
    if (g_connectionMode != 0)
        return m_lastOfRead;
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
    std::memset(report, 0, kHidReportSize);
    int count = m_length - m_writePos;
    if (count > kHidReportPayload)
        count = kHidReportPayload;
    std::memcpy(report + 1, data + m_writePos, static_cast<size_t>(count));
    m_writePos += count;
    return TRUE;
}
