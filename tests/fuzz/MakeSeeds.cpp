// Writes the seed corpora of the editors' file fuzz targets and the archive
// target from the editors' own code: each editor's default document saved
// as each kind of file under that editor's profile, an edited one, and
// archives of every value kind the readers take.
// Run from a fuzz build: fuzz_seeds tests/fuzz/corpus
#include <cstdio>
#include <string>
#include <sys/stat.h>
#include <utility>

#include "editor/EditorProfile.h"
#include "lineb-builds/DSP827A2Build.h"
#include "lineb-builds/DSP827ABuild.h"
#include "lineb/DSP827Doc.h"
#include "lineb/ImageDefaults.h"
#include "lineb/ProgramImage.h"
#include "lineb/ui/LineBBuild.h"
#include "model/ImageDefaults.h"
#include "model/KTV_OutData.h"
#include "model/MIC_InData.h"
#include "model/PresetImage.h"
#include "model/QE305Doc.h"
#include "platform/base/Archive.h"
#include "platform/base/File.h"
#include "resources/Resources.h"
#include "w740/ui/W740EditorProfile.h"

namespace {

using Serializer = BOOL (CQE305Doc::*)(CArchive&);

bool WriteSeed(const std::string& dir, const char* name, const std::string& bytes)
{
    ::mkdir(dir.c_str(), 0755);
    const std::string path = dir + "/" + name;
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f)
        return false;
    const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    return std::fclose(f) == 0 && ok;
}

std::string Save(CQE305Doc& doc, Serializer fn)
{
    CMemFile file;
    CArchive ar(&file, CArchive::store);
    (doc.*fn)(ar);
    return file.Data();
}

bool PresetSeeds(const std::string& dir)
{
    g_deviceConnected = 0;
    ResetParameterImage();
    CQE305Doc doc;
    doc.GetModel()->LoadFromImage(g_currentPreset, -1);
    bool ok = WriteSeed(dir, "one_preset_default", Save(doc, &CQE305Doc::SerializePreset)) &&
              WriteSeed(dir, "all_presets_default", Save(doc, &CQE305Doc::SerializeAllPresets)) &&
              WriteSeed(dir, "output_map_default", Save(doc, &CQE305Doc::SerializeOutputMap));
    // An edited document: names, a delay, a band and speaker roles.
    CKTV_Data& model = *doc.GetModel();
    model.GetOutputChannel(0)->SetName("Left");
    model.GetOutputChannel(3)->SetDelay(55);
    model.GetMicChannel(0)->SetDelay(12);
    for (int i = 0; i < kOutputChannelCount; ++i)
        g_systemSettings[kSysOutputRoles + i] = static_cast<BYTE>(i + 1);
    ok = ok && WriteSeed(dir, "one_preset_edited", Save(doc, &CQE305Doc::SerializePreset)) &&
         WriteSeed(dir, "all_presets_edited", Save(doc, &CQE305Doc::SerializeAllPresets)) &&
         WriteSeed(dir, "output_map_edited", Save(doc, &CQE305Doc::SerializeOutputMap));
    return ok;
}

std::string SaveLineB(lineb::CDSP827Doc& doc, BOOL (lineb::CDSP827Doc::*fn)(CArchive&))
{
    CMemFile file;
    CArchive ar(&file, CArchive::store);
    (doc.*fn)(ar);
    return file.Data();
}

bool LineBSeeds(const std::string& dir)
{
    using lineb::CDSP827Doc;
    lineb::g_deviceConnected = 0;
    lineb::ResetParameterImage();
    CDSP827Doc doc;
    doc.GetModel()->LoadFromImage(reinterpret_cast<BYTE*>(&lineb::g_liveProgram), -1);
    bool ok = WriteSeed(dir, "all_programs_default", SaveLineB(doc, &CDSP827Doc::SerializeAllPresets)) &&
              WriteSeed(dir, "one_program_default", SaveLineB(doc, &CDSP827Doc::SerializePreset)) &&
              WriteSeed(dir, "mode_default", SaveLineB(doc, &CDSP827Doc::SerializeSlotRecord));
    // An edited document: a name, a gain and a delay, a stored program and
    // the delays of the third listening position, which is current.
    lineb::CKTV_Data& model = *doc.GetModel();
    model.GetOutputChannel(0)->SetName("Left");
    model.GetOutputChannel(2)->SetGain(41);
    model.GetOutputChannel(5)->SetDelay(300);
    lineb::g_storedPrograms[4] = lineb::g_liveProgram;
    for (int i = 0; i < lineb::kPositionBytes; ++i)
        lineb::g_positionBlock[2 * lineb::kPositionBytes + i] = static_cast<BYTE>(i * 7);
    lineb::g_positionBlock[lineb::kCurrentPositionByte] = 2;
    ok = ok && WriteSeed(dir, "all_programs_edited", SaveLineB(doc, &CDSP827Doc::SerializeAllPresets)) &&
         WriteSeed(dir, "one_program_edited", SaveLineB(doc, &CDSP827Doc::SerializePreset)) &&
         WriteSeed(dir, "mode_edited", SaveLineB(doc, &CDSP827Doc::SerializeSlotRecord));
    return ok;
}

// An archive seed: the operation count and operations the target reads
// (see ArchiveFuzz.cpp), then what a storing archive wrote.
std::string ArchiveSeed(const std::string& ops, const std::string& body)
{
    return std::string(1, static_cast<char>(ops.size() - 1)) + ops + body;
}

bool ArchiveSeeds(const std::string& dir)
{
    CMemFile values;
    {
        CArchive ar(&values, CArchive::store);
        ar << static_cast<BYTE>(7) << static_cast<WORD>(0x1234) << static_cast<DWORD>(0x89ABCDEF)
           << static_cast<LONG>(-5) << 2.5 << 0.25f;
    }
    CMemFile texts;
    {
        CArchive ar(&texts, CArchive::store);
        ar << CString("KTV-QE305_File_1.0") << CString("中文") << CString(std::string(300, 'a')) << CString();
    }
    // Operation codes: 0 text, 1x counted bytes up to x, 2 counted bytes,
    // 3..8 BYTE, WORD, DWORD, LONG, double, float; 9 a write.
    return WriteSeed(dir, "values", ArchiveSeed("\x03\x04\x05\x06\x07\x08", values.Data())) &&
           WriteSeed(dir, "texts", ArchiveSeed(std::string("\x00\x00\x02\x00", 4), texts.Data())) &&
           WriteSeed(dir, "limited", ArchiveSeed("\xC9\x03\x09", texts.Data()));
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: fuzz_seeds <corpus folder>\n");
        return 2;
    }
    const std::string root = argv[1];
    InstallResources();
    bool ok = PresetSeeds(root + "/preset_file") && ArchiveSeeds(root + "/archive");
    InstallEditorProfile(w740::W740EditorProfile());
    ok = ok && PresetSeeds(root + "/w740_file");
    // Each line-B program as it starts: its build, then its editor profile.
    const std::pair<const lineb::SLineBBuild*, const char*> lineBBuilds[] = {
        {&lineb::DSP827Build(), "/lineb_file"},
        {&lineb::DSP827ABuild(), "/dsp827a_file"},
        {&lineb::DSP827A2Build(), "/dsp827a2_file"},
    };
    for (const auto& [build, dir] : lineBBuilds) {
        lineb::InstallLineBBuild(*build);
        InstallEditorProfile(*build->editor);
        ok = ok && LineBSeeds(root + dir);
    }
    if (!ok) {
        std::fprintf(stderr, "fuzz_seeds: cannot write the seeds under %s\n", root.c_str());
        return 1;
    }
    return 0;
}
