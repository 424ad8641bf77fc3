// Feeds arbitrary bytes, as a whole file, to each of the three preset-file
// readers of the document (one preset, all presets, output map) through the
// archive the open command uses; see FileReaderFuzz.h for what must hold.
// Built twice: preset_file under "DSP QE305"'s profile, w740_file
// (DSP_FUZZ_W740) under W740's editor profile, installed as W740 starts:
// its signatures, its roles kept on load, its model defaults and limits.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "model/ImageDefaults.h"
#include "model/PresetImage.h"
#include "model/QE305Doc.h"
#include "platform/base/Archive.h"
#include "platform/base/File.h"

#include "tests/fuzz/FileReaderFuzz.h"

#ifdef DSP_FUZZ_W740
#include "editor/EditorProfile.h"
#include "resources/Resources.h"
#include "w740/ui/W740EditorProfile.h"
#endif

namespace {

using Serializer = BOOL (CQE305Doc::*)(CArchive&);
constexpr Serializer kReaders[] = {
    &CQE305Doc::SerializePreset,
    &CQE305Doc::SerializeAllPresets,
    &CQE305Doc::SerializeOutputMap,
};

// Everything a reader may touch: the image, the tables and the model as it
// packs.
struct SState {
    SPresetImage live;
    SPresetImage stored[kStoredPresetCount];
    BYTE settings[kSystemSettingsSize];
    BYTE map[kOutputChannelCount][8];
    SPresetImage model;

    bool operator==(const SState& o) const
    {
        return std::memcmp(&live, &o.live, sizeof live) == 0 && std::memcmp(stored, o.stored, sizeof stored) == 0 &&
               std::memcmp(settings, o.settings, sizeof settings) == 0 && std::memcmp(map, o.map, sizeof map) == 0 &&
               std::memcmp(&model, &o.model, sizeof model) == 0;
    }
};

fuzzfiles::CBufferFile& Scratch()
{
    static fuzzfiles::CBufferFile* file = new fuzzfiles::CBufferFile;
    file->Rewind();
    return *file;
}

void Store(CQE305Doc& doc, Serializer fn, std::string& bytes)
{
    fuzzfiles::CBufferFile& file = Scratch();
    CArchive ar(&file, CArchive::store);
    if (!(doc.*fn)(ar))
        std::abort();  // a memory file never fails a write
    bytes.assign(file.Bytes());
}

// The model is taken as a save packs it, into the live image, which is then
// put back: a pack costs a fraction of the model's archive.
void Snapshot(CQE305Doc& doc, SState& s)
{
    std::memcpy(&s.live, &g_currentPreset, sizeof s.live);
    std::memcpy(s.stored, g_machinePresets, sizeof s.stored);
    std::memcpy(s.settings, g_systemSettings, sizeof s.settings);
    std::memcpy(s.map, g_outputMap, sizeof s.map);
    doc.GetModel()->StoreToImage();
    std::memcpy(&s.model, &g_currentPreset, sizeof s.model);
    std::memcpy(&g_currentPreset, &s.live, sizeof s.live);
}

// The editor as it starts: default image, the model built from it.
void Reset(CQE305Doc& doc)
{
    g_deviceConnected = 0;
    ResetParameterImage();
    std::memset(g_outputMap, 0, sizeof g_outputMap);
    doc.GetModel()->LoadFromImage(g_currentPreset, -1);
    // A save brings the image in line with the model, as before any open.
    // The model is the same after every reset, and so is what the saves
    // leave in the image and tables: the first reset's are kept and put back.
    static SState* saved = nullptr;
    if (saved) {
        std::memcpy(&g_currentPreset, &saved->live, sizeof saved->live);
        std::memcpy(g_machinePresets, saved->stored, sizeof saved->stored);
        std::memcpy(g_systemSettings, saved->settings, sizeof saved->settings);
        std::memcpy(g_outputMap, saved->map, sizeof saved->map);
        return;
    }
    std::string bytes;
    for (Serializer fn : kReaders)
        Store(doc, fn, bytes);
    saved = new SState;
    std::memcpy(&saved->live, &g_currentPreset, sizeof saved->live);
    std::memcpy(saved->stored, g_machinePresets, sizeof saved->stored);
    std::memcpy(saved->settings, g_systemSettings, sizeof saved->settings);
    std::memcpy(saved->map, g_outputMap, sizeof saved->map);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static CQE305Doc* doc = nullptr;
    static bool changed = true;
    if (!doc) {
#ifdef DSP_FUZZ_W740
        InstallResources();
        InstallEditorProfile(w740::W740EditorProfile());
#endif
        doc = new CQE305Doc;
    }
    static std::string& bytes = *new std::string;
    bytes.assign(reinterpret_cast<const char*>(data), size);
    fuzzfiles::CheckReaders<SState>(*doc, kReaders, bytes, changed, Reset, Snapshot,
                            [](CQE305Doc& d, Serializer fn, std::string& out) {
                                Store(d, fn, out);
                                return true;
                            },
                            true);
    return 0;
}
