#pragma once
// Line B's curve display: the shared graph with line B's look (35-pixel
// inset, +-20 dB scale, red-framed empty plot, white markers and labels,
// no link mark), its timing (a change notice at most every 50 ms, no focus
// notice) and its switches (line B's view mode, the outputs' "Line" flags
// and own colours, the size-all cursor on every handle), over line B's
// model with its six outputs.
#include "controls/ResponseGraphLook.h"
#include "model/GraphSource.h"

namespace lineb {

class CKTV_Data;

const SResponseGraphLook& LineBGraphLook();
// The model's effect block and routes; the plot goes to all its channels.
SGraphSource LineBGraphSource(CKTV_Data& model);

}  // namespace lineb
