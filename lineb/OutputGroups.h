#pragma once
// Line B's output link groups and what joining one sends: an output that
// joins a group takes the settings of the group's other members, and while
// a link is open each copy yields the joiner's whole-block frame; muting a
// group around the copies yields its members' level frames and keeps their
// on switches until the restore.
//
// The frames come back in the order they are to be queued; the caller
// queues them (in one run of the link's queue for the whole batch) and owns
// what it does not queue. The model is packed under the model lock here.
#include <vector>

#include "lineb/ProgramImage.h"
#include "platform/base/Types.h"

class CSendData;

namespace lineb {

class CKTV_Data;

// One copy: output `to` took output `from`'s settings; frame, its whole
// block when asked for (null otherwise).
struct SGroupCopy {
    int from;
    int to;
    CSendData* frame;
};

class COutputGroups {
public:
    // Output b takes output a's settings (not its name, on switch or mix).
    // withFrame: b's block is packed into the live program and its frame
    // returned. Null (nothing copied) without a model or either output.
    static CSendData* CopySettings(CKTV_Data* model, int a, int b, BOOL withFrame);
    // Output n joins link group g of g_outputLinkGroup and takes, in index
    // order, the settings of every other member (the last one wins). Empty
    // when n is in g already or either number is out of range.
    static std::vector<SGroupCopy> Join(CKTV_Data* model, int g, int n, BOOL withFrames);
    // Every output joins r's group; nothing is copied.
    static void JoinAll(int r);
    // Output r's settings onto every output in index order (r included).
    static std::vector<SGroupCopy> CopyToAll(CKTV_Data* model, int r, BOOL withFrames);
    // Output n in a group of its own.
    static void Separate(int n);
    // Every output in a group of its own (the model's outputs registered
    // again when there is a model).
    static void SeparateAll(CKTV_Data* model);

    // The level frames that switch every member of output's group off
    // (mute) or back to the switch it had (restore), in index order. A
    // second mute keeps the switch saved by the first; a restore of an
    // output with none saved leaves its switch. Empty without a model or
    // for an output out of range.
    std::vector<CSendData*> Mute(CKTV_Data* model, int output, BOOL mute);
    // Output n's present switch is what the group's next restore gives it
    // (an output joining a muted group).
    void KeepSwitch(CKTV_Data* model, int n);

private:
    // Each output's on switch while a mute holds it off (-1: none).
    int m_mutedOn[kOutputCount] = {-1, -1, -1, -1, -1, -1};
};

}  // namespace lineb
