#pragma once
// Value texts the output, microphone and music channels share (the parameter
// report shows them). Each returns a new string; the Chinese form, where
// there is one, while g_chineseUi is set.
#include "platform/base/String.h"

// "%0.1fms": codes below 100 are 0.1 ms steps, from 100 on whole
// milliseconds from 10 ms.
CString FormatDelayCodeText(int code);
// "Pol+" for 0, else "Pol-" ("正相" / "反相").
CString FormatPolarityText(int polarity);
// "On" for a non-zero switch, else "OFF".
CString FormatOnOffText(int on);
// "OFF" for 0, else code - 120 as "%0.1fdBu".
CString FormatNoiseGateText(int code);
// code x 0.1 - 30 as "%0.1f".
CString FormatDynamicsLevelText(int code);
// Input gain: gain - 80 as "%ddB".
CString FormatInputGainText(int gain);
