#pragma once
// What the mixing panel of line B's main form asks of the form: the model
// its strips were bound to, whether a link is open, the group mutes and
// block transfers around a link's copies, what the form shows of an output
// that took another's settings, the output select keys of linked partners
// and the form's window (the link questions' parent). The form implements
// it; the panel never sees the form's class.
#include <functional>

#include "platform/base/Types.h"

class CSendData;
class CWnd;

namespace lineb {

class CKTV_Data;

class IMixingPanelHost {
public:
    // The model the strips were bound to; null before.
    virtual CKTV_Data* GetBoundModel() const = 0;
    virtual BOOL IsLinkOpen() const = 0;
    // Runs steps as one transfer of the link: what they queue stays
    // together, in order (runs nest).
    virtual void RunQueued(const std::function<void()>& steps) = 0;
    // Mutes (TRUE) or restores (FALSE) output's link group at the processor.
    // The caller runs it inside RunQueued.
    virtual void MuteLinkGroup(int output, BOOL mute) = 0;
    // Output n's present switch is what the group's restore gives it.
    virtual void KeepOwnSwitch(int n) = 0;
    // A copy's block (null: nothing) queued as part of the caller's run.
    virtual void QueueCopiedBlock(int n, CSendData* block) = 0;
    // Output n took another's settings: its strip (and, selected, its
    // crossover and equaliser page) shows them.
    virtual void ShowCopiedOutput(int n) = 0;
    // The curve display draws again around point (-1: all of it).
    virtual void RedrawCurve(int point) = 0;
    // Output n's select key shows it as selected (a partner of the selected
    // output) or not.
    virtual void ShowOutputSelected(int n, BOOL on) = 0;
    virtual CWnd* GetFormWnd() = 0;

protected:
    ~IMixingPanelHost() = default;
};

}  // namespace lineb
