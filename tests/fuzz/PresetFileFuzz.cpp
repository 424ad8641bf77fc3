// Feeds arbitrary bytes, as a whole file, to each of the three preset-file
// readers of the document (one preset, all presets, output map) through the
// archive the open command uses; see FileReaderFuzz.h for what must hold.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "model/ImageDefaults.h"
#include "model/PresetImage.h"
#include "model/QE305Doc.h"
#include "platform/base/Archive.h"
#include "platform/base/File.h"

#include "tests/fuzz/FileReaderFuzz.h"

namespace {

using Serializer = BOOL (CQE305Doc::*)(CArchive&);
constexpr Serializer kReaders[] = {
    &CQE305Doc::SerializePreset,
    &CQE305Doc::SerializeAllPresets,
    &CQE305Doc::SerializeOutputMap,
};

// Everything a reader may touch: the image, the tables and the model.
struct SState {
    SPresetImage live;
    SPresetImage stored[kStoredPresetCount];
    BYTE settings[kSystemSettingsSize];
    BYTE map[kOutputChannelCount][8];
    std::string model;

    bool operator==(const SState& o) const
    {
        return std::memcmp(&live, &o.live, sizeof live) == 0 && std::memcmp(stored, o.stored, sizeof stored) == 0 &&
               std::memcmp(settings, o.settings, sizeof settings) == 0 && std::memcmp(map, o.map, sizeof map) == 0 &&
               model == o.model;
    }
};

std::string Store(CQE305Doc& doc, Serializer fn)
{
    CMemFile file;
    CArchive ar(&file, CArchive::store);
    if (!(doc.*fn)(ar))
        std::abort();  // a memory file never fails a write
    return file.Data();
}

std::unique_ptr<SState> Snapshot(CQE305Doc& doc)
{
    auto s = std::make_unique<SState>();
    std::memcpy(&s->live, &g_currentPreset, sizeof s->live);
    std::memcpy(s->stored, g_machinePresets, sizeof s->stored);
    std::memcpy(s->settings, g_systemSettings, sizeof s->settings);
    std::memcpy(s->map, g_outputMap, sizeof s->map);
    CMemFile file;
    CArchive ar(&file, CArchive::store);
    doc.GetModel()->Serialize(ar);
    s->model = file.Data();
    return s;
}

// The editor as it starts: default image, the model built from it.
void Reset(CQE305Doc& doc)
{
    g_deviceConnected = 0;
    ResetParameterImage();
    std::memset(g_outputMap, 0, sizeof g_outputMap);
    doc.GetModel()->LoadFromImage(g_currentPreset, -1);
    // A save brings the image in line with the model, as before any open.
    for (Serializer fn : kReaders)
        Store(doc, fn);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static CQE305Doc* doc = nullptr;
    static bool changed = true;
    if (!doc)
        doc = new CQE305Doc;
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    fuzzfiles::CheckReaders(*doc, kReaders, bytes, changed, Reset, Snapshot,
                            [](CQE305Doc& d, Serializer fn, std::string& out) {
                                out = Store(d, fn);
                                return true;
                            });
    return 0;
}
