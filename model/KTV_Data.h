#pragma once
// The object model of one whole preset: the effect block, the microphone
// route, the music route and the output route. The document owns one for the
// life of the program and the pages edit its channel objects. It loads
// itself from a preset image, packs itself into the live image, and its
// change scan gives the link worker one frame for the first pending change.
//
// Every operation below holds g_modelLock (ModelLock.h) while it runs, as do
// the data objects' setters; see there for the lock order.
#include "model/ChangeSource.h"
#include "model/Effect_Data.h"
#include "model/GraphSource.h"
#include "model/KTV_MicRoute.h"
#include "model/KTV_MusicRoute.h"
#include "model/KTV_OutRoute.h"
#include "model/PresetImage.h"
#include "platform/base/Archive.h"
#include "platform/base/Rect.h"
#include "platform/base/String.h"
#include "platform/base/Types.h"

class CSendData;

class CKTV_Data : public IChangeSource {
public:
    static constexpr const char* kClassName = "CKTV_Data";
    static constexpr UINT kSchema = 1;

    // Builds the effect block and the three routes with their channels, then
    // InitOutputLinks. Build it after the parameter defaults: the outputs
    // take their speaker roles from the role table.
    CKTV_Data();
    ~CKTV_Data() override;
    CKTV_Data(const CKTV_Data&) = delete;
    CKTV_Data& operator=(const CKTV_Data&) = delete;

    // Every output in a link group of its own, g_outputChannels = the eight
    // outputs, links off.
    void InitOutputLinks();

    CMIC_InData* GetMicChannel(int i) const { return m_micRoute.GetChannel(i); }
    CMusic_InData* GetMusicChannel(int i) const { return m_musicRoute.GetChannel(i); }
    CKTV_OutData* GetOutputChannel(int i) const { return m_outRoute.GetChannel(i); }
    CEffect_Data* GetEffectData() { return &m_effect; }
    CKTV_MicRoute& GetMicRoute() { return m_micRoute; }
    CKTV_MusicRoute& GetMusicRoute() { return m_musicRoute; }
    CKTV_OutRoute& GetOutRoute() { return m_outRoute; }
    // The name the preset-name check last read from the live preset.
    CString GetPresetName() const;

    // Loads every object from a preset image. The effect block loads only
    // for preset 0 (the live preset) or 6; the file loaders pass -1, so a
    // file never changes the effect block. Loading leaves nothing dirty.
    void LoadFromImage(SPresetImage& image, int preset);
    // Packs every object into the live image, no frames: effect, microphone,
    // music 0..5, outputs 0..7. FALSE when a name did not fit its field (it
    // kept its bytes, the rest is written); WM_NAME_TOO_LONG is then posted.
    BOOL StoreToImage();
    // Every dirty word of every object := 0 and every filter's device
    // frequency stepped once (a filter still short of its frequency stays
    // dirty); then g_systemItem5Pending = value, g_systemItem2Pending = 0.
    void ClearDirtyFlags(int value);
    // The change scan: exactly one frame, for the first pending change, or
    // the status poll when nothing is pending. The caller owns the frame.
    // Called by the link worker whenever its send queue is empty. An output
    // name too long for its field goes out as the field holds it, and
    // WM_NAME_TOO_LONG is posted.
    CSendData* BuildNextDirtyFrame() override;

    // The effect block and routes a response graph draws, with line A's
    // output count and shown bands.
    SGraphSource GetGraphSource();
    void SetOutputGraphRect(const CRect& rect);
    void SetMusicGraphRect(const CRect& rect);
    // Each output's crossover record into its entry of g_outputMap.
    void FillOutputMap();

    // The effect block, then the three routes, storing and loading alike;
    // the preset name is not written. No preset file uses this chain.
    virtual void Serialize(CArchive& ar);

private:
    CSendData* ScanSystemItems();
    CSendData* CheckPresetName();

    CEffect_Data m_effect;
    CKTV_MicRoute m_micRoute;
    CKTV_MusicRoute m_musicRoute;
    CKTV_OutRoute m_outRoute;
    CString m_presetName;
};
