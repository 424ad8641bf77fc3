#pragma once
// Line B's whole-device model: the effect block, the microphone, the music
// input and the six outputs. The document owns it; the pages edit its
// channels. It loads itself from a program image, packs itself into the
// live program, and its change scan gives the communication worker one
// frame for the first pending change.
//
// Every operation holds the model lock (model/ModelLock.h), as the channel
// setters do, so a scan never packs half of an edit.
#include <atomic>

#include "lineb/KTV_MusicRoute.h"
#include "lineb/KTV_OutRoute.h"
#include "model/ChangeSource.h"
#include "model/Effect_Data.h"
#include "model/KTV_MicRoute.h"
#include "platform/base/Types.h"

class CSendData;

namespace lineb {

// The listening-position block (system item 64) must be sent. Set by the
// form's position and delay controls while the link is open; taken (by
// exchange) by the change scan, cleared on disconnect.
extern std::atomic<int> g_positionPending;

class CKTV_Data : public IChangeSource {
public:
    static constexpr const char* kClassName = "CKTV_Data";
    static constexpr UINT kSchema = 1;

    // Builds the effect block and the routes with line B's profiles, then
    // InitOutputLinks.
    CKTV_Data();
    // Takes the outputs out of g_outputChannels first.
    ~CKTV_Data() override;
    CKTV_Data(const CKTV_Data&) = delete;
    CKTV_Data& operator=(const CKTV_Data&) = delete;

    static CKTV_Data* CreateObject() { return new CKTV_Data(); }

    // Every output in a link group of its own; g_outputChannels = the six
    // outputs.
    void InitOutputLinks();

    CEffect_Data* GetEffectData() { return &m_effect; }
    CMIC_InData* GetMicChannel(int i) const { return m_micRoute.GetChannel(i); }
    CMusic_InData* GetMusicChannel(int i) const { return m_musicRoute.GetChannel(i); }
    ::CKTV_OutData* GetOutputChannel(int i) const { return m_outRoute.GetChannel(i); }
    CKTV_MicRoute& GetMicRoute() { return m_micRoute; }
    CKTV_MusicRoute& GetMusicRoute() { return m_musicRoute; }
    CKTV_OutRoute& GetOutRoute() { return m_outRoute; }

    // Nothing is pending afterwards, output names included; a crossover
    // still short of its frequency steps once and stays pending.
    void ClearDirtyFlags(int ignored = 0);
    // The plot of the curve display for all nine objects.
    void SetGraphRect(int left, int top, int right, int bottom);
    // Loads the model from a program image of kProgramImageSize bytes. The
    // image is written: the live levels are held to their limits, and each
    // output's high-pass word above 20000 and low-pass word below 20 (as
    // signed words) are brought to those ends. The effect block loads only
    // for program 0 or 10 (files pass -1). Nothing is left dirty. FALSE for
    // no image.
    BOOL LoadFromImage(BYTE* image, int program);
    // Packs every object into g_liveProgram without frames. FALSE when a
    // name did not fit its field (it kept its bytes, the rest is written);
    // one WM_NAME_TOO_LONG notice is then posted.
    BOOL StoreToImage();
    // The change scan: exactly one frame for the first pending change, or
    // the status request when nothing is pending; never null.
    CSendData* BuildNextDirtyFrame() override;

private:
    CEffect_Data m_effect;
    CKTV_MicRoute m_micRoute;
    CKTV_MusicRoute m_musicRoute;
    CKTV_OutRoute m_outRoute;
};

}  // namespace lineb
