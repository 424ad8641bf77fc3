/*
 * Turns stored channel codes into display texts by plain arithmetic, without range checks, so an
 * out-of-range code still gives a text.
 */
#include "model/ChannelTexts.h"

#include "model/SharedTexts.h"

CString FormatDelayCodeText(int code)
{
    // The scales join without a gap: 99 gives 9.9 ms, 100 gives 10.0 and 101 gives 11.0.
    const double ms = code < 100 ? code * 0.1 : (code - 100) + 10.0;
    CString text;
    text.Format("%0.1fms", ms);
    return text;
}

CString FormatPolarityText(int polarity)
{
    if (g_chineseUi)
        return CString(polarity == 0 ? "正相" : "反相");
    return CString(polarity == 0 ? "Pol+" : "Pol-");
}

CString FormatOnOffText(int on)
{
    return CString(on ? "On" : "OFF");
}

CString FormatNoiseGateText(int code)
{
    if (code == 0)
        return CString("OFF");
    CString text;
    // Code 1 is the lowest level shown, -119.0dBu.
    text.Format("%0.1fdBu", static_cast<double>(code - 120));
    return text;
}

CString FormatDynamicsLevelText(int code)
{
    CString text;
    // 300 gives 0.0 and 420 gives 12.0.
    text.Format("%0.1f", code * 0.1 - 30.0);
    return text;
}

CString FormatInputGainText(int gain)
{
    CString text;
    text.Format("%ddB", gain - 80);
    return text;
}
