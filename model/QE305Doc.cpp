#include "model/QE305Doc.h"

#include <cstring>
#include <memory>

#include "model/ImageDefaults.h"
#include "model/ModelLock.h"
#include "model/ViewState.h"

SPresetFileProfile& PresetFileProfile()
{
    static SPresetFileProfile profile;
    return profile;
}

namespace {

// Positions inside the system setting bytes.
constexpr int kInput = kSysInputBlock;
constexpr int kMaster = kSysMasterBlock;
constexpr int kRoles = kSysOutputRoles;

// The 23 setting bytes in file order, as offsets into g_systemSettings. The
// master volume word (master bytes 0-1) is stored low byte first, as any
// 16-bit value. Input byte 0 is stored twice; the second copy counts when
// the file is read. Input byte 2 and master byte 7 are not stored.
constexpr int kSettingsOrder[kSettingsRecordBytes] = {
    kInput + 0,  kMaster + 2, kMaster + 0, kMaster + 1, kInput + 1,  kMaster + 3, kInput + 0, kInput + 3,
    kInput + 4,  kInput + 5,  kInput + 6,  kInput + 7,  kMaster + 4, kMaster + 5, kMaster + 6, kRoles + 0,
    kRoles + 1,  kRoles + 2,  kRoles + 3,  kRoles + 4,  kRoles + 5,  kRoles + 6,  kRoles + 7,
};

// Record of the output-map file: the image's crossover group with each
// filter's slope before its design.
constexpr int kMapFileOrder[kOutputMapRecordBytes] = {
    kXoverHpFreq, kXoverHpFreq + 1, kXoverHpSlope, kXoverHpDesign,
    kXoverLpFreq, kXoverLpFreq + 1, kXoverLpSlope, kXoverLpDesign,
};

// The body of an all-presets file, parsed or assembled whole before the
// image is touched.
struct SAllPresetsFile {
    SPresetImage stored[kStoredPresetCount];
    SPresetImage live;
    BYTE settings[kSettingsRecordBytes];
};

void WriteImage(CArchive& ar, const SPresetImage& image)
{
    ar.Write(&image, sizeof image);
}

BOOL ReadImage(CArchive& ar, SPresetImage& image)
{
    return ar.Read(&image, sizeof image) == sizeof image ? TRUE : FALSE;
}

// A loaded all-presets file may name a music input the input mode does not
// offer; the view's own choice stands in for it then.
void CheckSelectedMusicInput()
{
    BYTE& selected = g_systemSettings[kInput + 0];
    const BYTE mode = g_systemSettings[kInput + 2];
    const bool replace = (mode == 0 && (selected == 0 || selected == 2)) || (mode == 1 && selected == 0) ||
                         (mode == 2 && selected == 2);
    if (replace)
        selected = static_cast<BYTE>(g_selectedMusicInput & 0xFF);
}

void ClearLastOutputRoles()
{
    g_systemSettings[kRoles + 6] = 0;
    g_systemSettings[kRoles + 7] = 0;
}

} // namespace

BOOL CQE305Doc::OnNewDocument()
{
    m_title = CString();
    return TRUE;
}

void CQE305Doc::Serialize(CArchive& /*ar*/) {}

// --- Archive operations ------------------------------------------------------

BOOL CQE305Doc::SerializePreset(CArchive& ar)
{
    try {
        return ar.IsStoring() ? StorePreset(ar) : LoadPreset(ar);
    } catch (...) {
        return FALSE;
    }
}

BOOL CQE305Doc::SerializeAllPresets(CArchive& ar)
{
    try {
        return ar.IsStoring() ? StoreAllPresets(ar) : LoadAllPresets(ar);
    } catch (...) {
        return FALSE;
    }
}

BOOL CQE305Doc::SerializeOutputMap(CArchive& ar)
{
    try {
        return ar.IsStoring() ? StoreOutputMap(ar) : LoadOutputMap(ar);
    } catch (...) {
        return FALSE;
    }
}

// The image is packed and copied under the model lock, then written without
// it, so the link worker is not held up by the disk. The copies live on the
// stack (all presets: about 30 KB), so a load or save allocates nothing.
BOOL CQE305Doc::StorePreset(CArchive& ar)
{
    SPresetImage live;
    {
        CModelLock lock;
        m_model.StoreToImage();
        std::memcpy(&live, &g_currentPreset, sizeof live);
    }
    WriteSignature(ar, PresetFileProfile().presetSignature);
    WriteImage(ar, live);
    return ar.IsFailed() ? FALSE : TRUE;
}

BOOL CQE305Doc::LoadPreset(CArchive& ar)
{
    const SPresetFileProfile& profile = PresetFileProfile();
    if (!ReadSignature(ar, profile.presetSignature, profile.presetSignatureAlt))
        return FALSE;
    SPresetImage live;
    if (!ReadImage(ar, live))
        return FALSE;

    CModelLock lock;
    std::memcpy(&g_currentPreset, &live, sizeof g_currentPreset);
    ClampTweeterCrossovers();
    m_model.LoadFromImage(g_currentPreset, -1);
    return TRUE;
}

BOOL CQE305Doc::StoreAllPresets(CArchive& ar)
{
    SAllPresetsFile all;
    {
        CModelLock lock;
        std::memcpy(all.stored, g_machinePresets, sizeof all.stored);
        m_model.StoreToImage();
        std::memcpy(&all.live, &g_currentPreset, sizeof all.live);
        for (int i = 0; i < kSettingsRecordBytes; ++i)
            all.settings[i] = g_systemSettings[kSettingsOrder[i]];
    }
    WriteSignature(ar, PresetFileProfile().allPresetsSignature);
    for (const SPresetImage& preset : all.stored)
        WriteImage(ar, preset);
    WriteImage(ar, all.live);
    ar.Write(all.settings, kSettingsRecordBytes);
    return ar.IsFailed() ? FALSE : TRUE;
}

BOOL CQE305Doc::LoadAllPresets(CArchive& ar)
{
    const SPresetFileProfile& profile = PresetFileProfile();
    if (!ReadSignature(ar, profile.allPresetsSignature, profile.allPresetsSignatureAlt))
        return FALSE;
    SAllPresetsFile all;
    for (SPresetImage& preset : all.stored) {
        if (!ReadImage(ar, preset))
            return FALSE;
    }
    if (!ReadImage(ar, all.live))
        return FALSE;
    if (ar.Read(all.settings, kSettingsRecordBytes) != kSettingsRecordBytes)
        return FALSE;

    CModelLock lock;
    std::memcpy(g_machinePresets, all.stored, sizeof g_machinePresets);
    std::memcpy(&g_currentPreset, &all.live, sizeof g_currentPreset);
    for (int i = 0; i < kSettingsRecordBytes; ++i)
        g_systemSettings[kSettingsOrder[i]] = all.settings[i];
    if (profile.clearLastRolesOnAllPresetsLoad)
        ClearLastOutputRoles();
    m_model.LoadFromImage(g_currentPreset, -1);
    CheckSelectedMusicInput();
    return TRUE;
}

BOOL CQE305Doc::StoreOutputMap(CArchive& ar)
{
    BYTE roles[kOutputChannelCount];
    BYTE records[kOutputChannelCount][kOutputMapRecordBytes];
    {
        CModelLock lock;
        std::memcpy(roles, g_systemSettings + kRoles, sizeof roles);
        m_model.FillOutputMap();
        for (int o = 0; o < kOutputChannelCount; ++o) {
            for (int i = 0; i < kOutputMapRecordBytes; ++i)
                records[o][i] = g_outputMap[o][kMapFileOrder[i]];
        }
    }
    WriteSignature(ar, PresetFileProfile().outputMapSignature);
    ar.Write(roles, sizeof roles);
    ar.Write(records, sizeof records);
    return ar.IsFailed() ? FALSE : TRUE;
}

// The output objects are not changed: the output page applies the map.
BOOL CQE305Doc::LoadOutputMap(CArchive& ar)
{
    const SPresetFileProfile& profile = PresetFileProfile();
    if (!ReadSignature(ar, profile.outputMapSignature, profile.outputMapSignatureAlt))
        return FALSE;
    BYTE roles[kOutputChannelCount];
    BYTE records[kOutputChannelCount][kOutputMapRecordBytes];
    if (ar.Read(roles, sizeof roles) != sizeof roles)
        return FALSE;
    if (ar.Read(records, sizeof records) != sizeof records)
        return FALSE;

    CModelLock lock;
    std::memcpy(g_systemSettings + kRoles, roles, sizeof roles);
    for (int o = 0; o < kOutputChannelCount; ++o) {
        for (int i = 0; i < kOutputMapRecordBytes; ++i)
            g_outputMap[o][kMapFileOrder[i]] = records[o][i];
    }
    if (profile.clearLastRolesOnOutputMapLoad)
        ClearLastOutputRoles();
    return TRUE;
}

// --- Files -------------------------------------------------------------------

CQE305Doc::EFileResult CQE305Doc::WritePresetFile(const char* path)
{
    return WriteArchiveFile(path, [this](CArchive& ar) { return SerializePreset(ar); });
}

CQE305Doc::EFileResult CQE305Doc::ReadPresetFile(const char* path)
{
    return ReadArchiveFile(path, [this](CArchive& ar) { return SerializePreset(ar); });
}

CQE305Doc::EFileResult CQE305Doc::WriteAllPresetsFile(const char* path)
{
    return WriteArchiveFile(path, [this](CArchive& ar) { return SerializeAllPresets(ar); });
}

CQE305Doc::EFileResult CQE305Doc::ReadAllPresetsFile(const char* path)
{
    return ReadArchiveFile(path, [this](CArchive& ar) { return SerializeAllPresets(ar); });
}

CQE305Doc::EFileResult CQE305Doc::WriteOutputMapFile(const char* path)
{
    return WriteArchiveFile(path, [this](CArchive& ar) { return SerializeOutputMap(ar); });
}

CQE305Doc::EFileResult CQE305Doc::ReadOutputMapFile(const char* path)
{
    return ReadArchiveFile(path, [this](CArchive& ar) { return SerializeOutputMap(ar); });
}
