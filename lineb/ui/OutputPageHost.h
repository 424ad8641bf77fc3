#pragma once
// What line B's output equaliser page asks of the main form that holds it:
// the group transfers, the equaliser resets of the selected output's link
// group and the form's two mirror keys of the page's mode and all-bypass
// state. The form implements it; the page never sees the form's class.
#include <functional>

#include "platform/base/Types.h"

class CWnd;

namespace lineb {

class IOutputPageHost {
public:
    // Runs steps as one transfer of the link: what they queue stays
    // together, in order, and the link's worker waits until they return
    // (runs nest).
    virtual void RunQueued(const std::function<void()>& steps) = 0;
    // Mutes (TRUE) or restores (FALSE) every output of output's link group
    // at the processor. The caller runs it inside RunQueued.
    virtual void MuteLinkGroup(int output, BOOL mute) = 0;
    // Queues output's whole block. The caller runs it inside RunQueued.
    virtual void SendOutputBlock(int output) = 0;
    // Reset the equalisers of the selected output's group, send them and
    // reload the page, each as one run of the link's queue: the first
    // reloads after its run, the second inside it.
    virtual void ResetGroupEq() = 0;
    virtual void ResetGroupEqLocked() = 0;
    // The form's mirror keys: 2306 (mode, 1 = GEQ) and 2299 (all bypassed).
    virtual void ShowEqModeMirror(BOOL geq) = 0;
    virtual void ShowBypassAllMirror(BOOL all) = 0;
    virtual BOOL IsBypassAllMirrorOn() const = 0;
    // The form's window: Tab on the last gain field hands it the focus.
    virtual CWnd* GetFormWnd() = 0;

protected:
    ~IOutputPageHost() = default;
};

// The equaliser questions of line B's page and form.
inline constexpr const char* kLineBResetEqCn = "是否重置所有均衡?";
inline constexpr const char* kLineBResetEqEn = "Whether the reset all EQ?";
inline constexpr const char* kLineBPeqToGeqCn = "是否把参量均衡模式转换为图示均衡模式?";
inline constexpr const char* kLineBPeqToGeqEn = "Whether the PEQMode convert to GEQMode?";
inline constexpr const char* kLineBGeqToPeqCn = "是否把图示均衡模式转换为参量均衡模式?";
inline constexpr const char* kLineBGeqToPeqEn = "Whether the GEQMode convert to PEQMode?";
inline constexpr const char* kLineBBypassAllCn = "是否直通所有均衡？";
inline constexpr const char* kLineBBypassAllEn = "Whether ByPass All EQ?";
inline constexpr const char* kLineBRestoreAllCn = "是否恢复所有均衡？";
inline constexpr const char* kLineBRestoreAllEn = "Whether Restore All EQ?";

}  // namespace lineb
