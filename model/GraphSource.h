#pragma once
// What a response graph draws of one preset model: its effect block and its
// three routes (any line's routes derive from CChannelRoute<>), how many
// outputs it has, and how many peaking bands an output shows. The graph
// never sees the model's own class.
#include <functional>

#include "model/ChannelRoute.h"
#include "platform/base/Rect.h"

class CEffect_Data;
class CKTV_OutData;
class CMIC_InData;
class CMusic_InData;

struct SGraphSource {
    CEffect_Data* effect = nullptr;
    CChannelRoute<CMIC_InData>* micRoute = nullptr;
    CChannelRoute<CMusic_InData>* musicRoute = nullptr;
    CChannelRoute<CKTV_OutData>* outRoute = nullptr;
    int outputCount = 0;
    // Peaking bands output n shows; null: all of them.
    int (*outputShownBands)(int output) = nullptr;
    // Hands the plot to every channel of the model; empty: the graph hands
    // it to the route its graph type shows.
    std::function<void(const CRect& plot)> handPlot;
};
