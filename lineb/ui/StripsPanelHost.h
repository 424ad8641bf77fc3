#pragma once
// What the strips panel of line B's main form asks of the form: the model
// its strips were bound to, the output edited, the curve display, the
// choice of another output by its name or channel key, and the label a
// channel key lights with itself. The form implements it; the panel never
// sees the form's class.
#include "platform/base/Types.h"

namespace lineb {

class CFontStatic;
class CKTV_Data;

class IStripsPanelHost {
public:
    // The model the strips were bound to; null before.
    virtual CKTV_Data* GetBoundModel() const = 0;
    // The output whose crossover and equaliser are edited (0..5).
    virtual int GetCurrentOutput() const = 0;
    // The curve display draws again around point (-1: all of it).
    virtual void RedrawCurve(int point) = 0;
    // The name and channel keys: output n unless it is the current one.
    virtual void OnChannelButton(int n) = 0;
    // The delay label channel key n lights with itself.
    virtual CFontStatic& ChannelLabel(int n) = 0;

protected:
    ~IStripsPanelHost() = default;
};

}  // namespace lineb
