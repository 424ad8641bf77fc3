// The main form's program transfers: what a new link asks first.
#include "lineb/FrameBuilders.h"
#include "lineb/ProgramImage.h"
#include "lineb/ui/DSP827View.h"

namespace lineb {

void CDSP827View::QueueDeviceInfoRequests(BOOL all)
{
    const int lastItem = g_deviceInfoReadOrder[kDeviceInfoReadCount - 1];
    if (!all) {
        m_pLink->Queue(BuildSystemRequestFrame(lastItem, 0, g_deviceAddress));
        return;
    }
    m_pLink->QueueCounted(BuildSystemRequestFrame(52, 0, g_deviceAddress));
    for (int program = 1; program <= 10; ++program)
        m_pLink->QueueCounted(BuildSystemRequestFrame(0, program, g_deviceAddress));
    for (int i = 0; i < kDeviceInfoReadCount - 1; ++i)
        m_pLink->QueueCounted(BuildSystemRequestFrame(g_deviceInfoReadOrder[i], 0, g_deviceAddress));
}

}  // namespace lineb
