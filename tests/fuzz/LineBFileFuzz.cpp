// Feeds arbitrary bytes, as a whole file, to each of line B's three file
// readers (all programs, one program, mode file) through the archive the
// open commands use; see FileReaderFuzz.h for what must hold. (A first save
// may differ from the file: the load clamps, the save switches the music
// input on.) Built once per line-B program, each under its own build as it
// starts (DSP_FUZZ_LINEB_BUILD: DSP827Build, DSP827ABuild, DSP827A2Build):
// its channel profile (the outputs' defaults and delay words) and its
// editor profile's model and value kinds.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "lineb/DSP827Doc.h"
#include "lineb/ImageDefaults.h"
#include "lineb/ProgramImage.h"
#include "platform/base/Archive.h"
#include "platform/base/File.h"

#include "editor/EditorProfile.h"
#include "lineb/ui/LineBBuild.h"
#include "resources/Resources.h"
#include "tests/fuzz/FileReaderFuzz.h"

#ifndef DSP_FUZZ_LINEB_BUILD
#define DSP_FUZZ_LINEB_BUILD DSP827Build
#else
#include "lineb-builds/DSP827A2Build.h"
#include "lineb-builds/DSP827ABuild.h"
#endif

namespace {

using lineb::CDSP827Doc;
using Serializer = BOOL (CDSP827Doc::*)(CArchive&);
constexpr Serializer kReaders[] = {
    &CDSP827Doc::SerializeAllPresets,
    &CDSP827Doc::SerializePreset,
    &CDSP827Doc::SerializeSlotRecord,
};

// Everything a reader may touch: the image and the model as it packs.
struct SState {
    lineb::SProgramImage live;
    lineb::SProgramImage stored[lineb::kStoredProgramCount];
    BYTE positions[lineb::kPositionBlockSize];
    lineb::SProgramImage model;

    bool operator==(const SState& o) const { return std::memcmp(this, &o, sizeof *this) == 0; }
};

// The mode file has nothing to write while the current position is none of
// the four; every other save must succeed into memory.
bool Store(CDSP827Doc& doc, Serializer fn, std::string& bytes)
{
    static fuzzfiles::CBufferFile* file = new fuzzfiles::CBufferFile;
    file->Rewind();
    CArchive ar(file, CArchive::store);
    const BOOL ok = (doc.*fn)(ar);
    if (!ok && (fn != &CDSP827Doc::SerializeSlotRecord ||
                lineb::g_positionBlock[lineb::kCurrentPositionByte] < lineb::kPositionCount))
        std::abort();
    bytes.assign(file->Bytes());
    return ok;
}

void Snapshot(CDSP827Doc& doc, SState& s)
{
    s.live = lineb::g_liveProgram;
    std::memcpy(s.stored, lineb::g_storedPrograms, sizeof s.stored);
    std::memcpy(s.positions, lineb::g_positionBlock, sizeof s.positions);
    doc.GetModel()->StoreToImage();
    s.model = lineb::g_liveProgram;
    lineb::g_liveProgram = s.live;
}

// The editor as it starts: default image, the model built from it.
void Reset(CDSP827Doc& doc)
{
    lineb::g_deviceConnected = 0;
    lineb::ResetParameterImage();
    doc.GetModel()->LoadFromImage(reinterpret_cast<BYTE*>(&lineb::g_liveProgram), -1);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static CDSP827Doc* doc = nullptr;
    static bool changed = true;
    if (!doc) {
        const lineb::SLineBBuild& build = lineb::DSP_FUZZ_LINEB_BUILD();
        lineb::InstallLineBBuild(build);
        InstallResources();
        InstallEditorProfile(*build.editor);
        doc = new CDSP827Doc;
    }
    static std::string& bytes = *new std::string;
    bytes.assign(reinterpret_cast<const char*>(data), size);
    fuzzfiles::CheckReaders<SState>(*doc, kReaders, bytes, changed, Reset, Snapshot, Store, true);
    return 0;
}
