// Line B's program files: exact sizes and offsets, round trips, refused and
// cut files leaving the image and the model as they were, the mode file's
// position index, and writes that fail leaving no file or the old one.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "lineb/DSP827Doc.h"
#include "lineb/ImageDefaults.h"
#include "lineb/ProgramImage.h"
#include "model/KTV_OutData.h"
#include "model/Music_InData.h"
#include "model/SendData.h"
#include "model/PresetImage.h"
#include "platform/base/File.h"
#include "tests/support/TempFolder.h"

namespace lineb {
namespace {

using Serializer = BOOL (CDSP827Doc::*)(CArchive&);

struct SFormat {
    const char* name;
    Serializer serialize;
    const char* signature;
    size_t size;
};
const SFormat kFormats[] = {
    {"all programs", &CDSP827Doc::SerializeAllPresets, "pfaa-dsp827-1.0", 45930},
    {"one program", &CDSP827Doc::SerializePreset, "pfas-dsp827-1.0", 2200},
    {"mode", &CDSP827Doc::SerializeSlotRecord, "pfac-dsp827-1.0", 29},
};

// A memory file that takes only its first limit bytes.
class CShortFile : public CMemFile {
public:
    explicit CShortFile(size_t limit) : m_limit(limit) {}
    BOOL Write(const void* buf, UINT count) override
    {
        if (Data().size() + count > m_limit)
            return FALSE;
        return CMemFile::Write(buf, count);
    }

private:
    size_t m_limit;
};

// Offset of the first byte where two snapshots differ, or -1: a short
// failure message in place of two dumps of 90 kB.
long FirstDifference(const std::string& a, const std::string& b)
{
    const size_t n = std::min(a.size(), b.size());
    for (size_t i = 0; i < n; ++i) {
        if (a[i] != b[i])
            return static_cast<long>(i);
    }
    return a.size() == b.size() ? -1 : static_cast<long>(n);
}

class LineBFiles : public ::testing::Test {
protected:
    void SetUp() override
    {
        ResetParameterImage();
        g_deviceConnected = 0;
        m_doc = std::make_unique<CDSP827Doc>();
        m_doc->GetModel()->LoadFromImage(reinterpret_cast<BYTE*>(&g_liveProgram), 0);
    }
    void TearDown() override
    {
        m_doc.reset();
        ResetParameterImage();
    }
    std::string Store(Serializer serialize, BOOL* ok = nullptr)
    {
        CMemFile file;
        CArchive ar(&file, CArchive::store);
        const BOOL done = (m_doc.get()->*serialize)(ar);
        if (ok)
            *ok = done;
        return file.Data();
    }
    BOOL Load(Serializer serialize, const std::string& bytes)
    {
        CMemFile file(bytes);
        CArchive ar(&file, CArchive::load);
        return (m_doc.get()->*serialize)(ar);
    }
    // Every byte line B's files touch.
    static std::string ImageSnapshot()
    {
        std::string s(reinterpret_cast<const char*>(&g_liveProgram), sizeof g_liveProgram);
        s.append(reinterpret_cast<const char*>(g_storedPrograms), sizeof g_storedPrograms);
        s.append(reinterpret_cast<const char*>(g_positionBlock), sizeof g_positionBlock);
        return s;
    }
    // Whether the image holds the bytes of a Snapshot, without copying it.
    static bool ImageIs(const std::string& snapshot)
    {
        const char* p = snapshot.data() + sizeof(SProgramImage);
        const bool live = std::memcmp(p, &g_liveProgram, sizeof g_liveProgram) == 0;
        p += sizeof g_liveProgram;
        const bool stored = std::memcmp(p, g_storedPrograms, sizeof g_storedPrograms) == 0;
        p += sizeof g_storedPrograms;
        return live && stored && std::memcmp(p, g_positionBlock, sizeof g_positionBlock) == 0;
    }
    // The model as it would pack, then the image bytes.
    std::string Snapshot()
    {
        const SProgramImage live = g_liveProgram;
        m_doc->GetModel()->StoreToImage();
        std::string s(reinterpret_cast<const char*>(&g_liveProgram), sizeof g_liveProgram);
        g_liveProgram = live;
        return s + ImageSnapshot();
    }
    static void Randomise(std::mt19937& rng)
    {
        auto fill = [&](void* p, size_t n) {
            for (size_t i = 0; i < n; ++i)
                static_cast<BYTE*>(p)[i] = static_cast<BYTE>(rng());
        };
        fill(g_storedPrograms, sizeof g_storedPrograms);
        fill(g_positionBlock, sizeof g_positionBlock);
        g_positionBlock[kCurrentPositionByte] = static_cast<BYTE>(rng() % kPositionCount);
    }
    ::CKTV_OutData& Out(int i) { return *m_doc->GetModel()->GetOutputChannel(i); }
    // The default image's unused output bands hold gain code 1, a position
    // below 0 that every load moves one step up (the position's rounding);
    // a round trip of the same bytes starts from bands at -20 dB instead.
    void LowBandsToTheScale()
    {
        for (int c = 0; c < kOutputCount; ++c) {
            const CKTVEQ& eq = Out(c).GetEq();
            for (int b = 0; b < eq.GetBandCount(); ++b)
                if (!eq[b]->IsBypassed() && eq[b]->GetGainPos() < 0)
                    eq[b]->SetGainPos(0);
        }
    }

    std::unique_ptr<CDSP827Doc> m_doc;
};

TEST_F(LineBFiles, SizesAndSignatures)
{
    for (const SFormat& f : kFormats) {
        SCOPED_TRACE(f.name);
        BOOL ok = FALSE;
        const std::string bytes = Store(f.serialize, &ok);
        EXPECT_TRUE(ok);
        EXPECT_EQ(bytes.size(), f.size);
        EXPECT_EQ(bytes.substr(0, 16), std::string("\x0f") + f.signature);
    }
}

// Stored programs at 16, the live one at 43,696, the position block at
// 45,880; the music switch on in all 21 images even with the music input
// off, in memory as well.
TEST_F(LineBFiles, AllProgramsLayoutAndRoundTrip)
{
    std::mt19937 rng(107);
    Randomise(rng);
    LowBandsToTheScale();
    m_doc->GetModel()->GetMusicChannel(0)->SetChannelOn(0);
    Out(3).SetGain(41);
    const std::string file = Store(&CDSP827Doc::SerializeAllPresets);
    ASSERT_EQ(file.size(), 45930u);
    for (int p = 0; p < 21; ++p)
        EXPECT_EQ(static_cast<BYTE>(file[16 + 2184 * p + 371]), 1) << "program image " << p;
    EXPECT_EQ(std::memcmp(file.data() + 16, g_storedPrograms, sizeof g_storedPrograms), 0);
    EXPECT_EQ(std::memcmp(file.data() + 43696, &g_liveProgram, sizeof g_liveProgram), 0);
    EXPECT_EQ(std::memcmp(file.data() + 45880, g_positionBlock, 50), 0);
    EXPECT_EQ(g_liveProgram.music[75], 1);
    // The gain word of output 3's level group.
    const size_t gain = 43696 + offsetof(SProgramImage, output) + 3 * kOutputBlockSize +
                        kOutputLevelGroup * kGroupSize + ::kOutputLevelGain;
    EXPECT_EQ(static_cast<BYTE>(file[gain]), 41);

    // Read back into a changed image: everything returns (the music input
    // on), trailing bytes are ignored.
    const std::string before = ImageSnapshot();
    Randomise(rng);
    Out(3).SetGain(5);
    EXPECT_TRUE(Load(&CDSP827Doc::SerializeAllPresets, file + "trailing bytes"));
    EXPECT_EQ(FirstDifference(ImageSnapshot(), before), -1);
    EXPECT_EQ(m_doc->GetModel()->GetMusicChannel(0)->IsChannelOn(), 1);
    EXPECT_EQ(Out(3).GetGain(), 41);
    EXPECT_EQ(Store(&CDSP827Doc::SerializeAllPresets), file);
}

TEST_F(LineBFiles, OneProgramRoundTrip)
{
    LowBandsToTheScale();
    m_doc->GetModel()->GetMusicChannel(0)->SetChannelOn(0);
    Out(0).SetDelay(123);
    const std::string file = Store(&CDSP827Doc::SerializePreset);
    ASSERT_EQ(file.size(), 2200u);
    EXPECT_EQ(std::memcmp(file.data() + 16, &g_liveProgram, 2184), 0);
    EXPECT_EQ(static_cast<BYTE>(file[16 + 371]), 1);
    Out(0).SetDelay(7);
    EXPECT_TRUE(Load(&CDSP827Doc::SerializePreset, file));
    EXPECT_EQ(Out(0).GetDelay(), 123);
    EXPECT_EQ(m_doc->GetModel()->GetMusicChannel(0)->IsChannelOn(), 1);
    EXPECT_EQ(Store(&CDSP827Doc::SerializePreset), file);
}

// Another signature (last character, case, another file's) or a cut
// anywhere: refused, not one byte of the image or the model changed.
TEST_F(LineBFiles, RefusedAndCutFilesChangeNothing)
{
    std::mt19937 rng(3);
    Randomise(rng);
    std::vector<std::string> files;
    for (const SFormat& f : kFormats)
        files.push_back(Store(f.serialize));
    Randomise(rng);
    Out(2).SetGain(17);
    const std::string before = Snapshot();
    for (size_t k = 0; k < 3; ++k) {
        SCOPED_TRACE(kFormats[k].name);
        const Serializer serialize = kFormats[k].serialize;
        const std::string& bytes = files[k];
        std::string last = bytes, upper = bytes, longer = bytes;
        last[15] = static_cast<char>(last[15] + 1);
        upper[1] = static_cast<char>(std::toupper(upper[1]));
        longer.insert(16, "x");
        longer[0] = 16;
        for (const std::string& wrong : {last, upper, longer, files[(k + 1) % 3]}) {
            EXPECT_FALSE(Load(serialize, wrong));
            ASSERT_EQ(FirstDifference(Snapshot(), before), -1);
        }
        // Every cut of the two small files. The all-programs file is read
        // in one piece, so a cut anywhere inside a program acts alike: its
        // cuts are taken near the ends, at each program's edges and at a
        // stride between (all 45,930 take seconds under the sanitizers).
        // The model, which only a whole image reaches, is packed and
        // compared at fewer points still.
        for (size_t n = 0; n < bytes.size(); ++n) {
            const size_t body = n < 16 ? 0 : n - 16;
            const bool edge = n < 40 || bytes.size() - n < 40 || body % kProgramImageSize < 2 ||
                              kProgramImageSize - body % kProgramImageSize < 2;
            if (bytes.size() > kProgramBodyBytes + 16 && !edge && n % 17 != 0)
                continue;
            ASSERT_FALSE(Load(serialize, bytes.substr(0, n))) << n;
            ASSERT_TRUE(ImageIs(before)) << n;
            if (edge || n % 499 == 0) {
                ASSERT_EQ(FirstDifference(Snapshot(), before), -1) << n;
            }
        }
    }
    EXPECT_EQ(Out(2).GetGain(), 17);
}

TEST_F(LineBFiles, ModeFile)
{
    for (int i = 0; i < 50; ++i)
        g_positionBlock[i] = static_cast<BYTE>(i);
    g_positionBlock[48] = 2;
    const std::string file = Store(&CDSP827Doc::SerializeSlotRecord);
    ASSERT_EQ(file.size(), 29u);
    EXPECT_EQ(file[16], 2);
    for (int i = 0; i < 12; ++i)
        EXPECT_EQ(static_cast<BYTE>(file[17 + i]), 24 + i);

    // Loading sets byte 49 and that position's twelve bytes, nothing else;
    // the model is not reloaded.
    std::string changed = file;
    for (size_t i = 0; i < 12; ++i)
        changed[17 + i] = static_cast<char>(0xA0 + i);
    std::vector<BYTE> want(g_positionBlock, g_positionBlock + 50);
    want[49] = 2;
    for (size_t i = 0; i < 12; ++i)
        want[24 + i] = static_cast<BYTE>(0xA0 + i);
    const SProgramImage live = g_liveProgram;
    EXPECT_TRUE(Load(&CDSP827Doc::SerializeSlotRecord, changed));
    EXPECT_EQ(std::vector<BYTE>(g_positionBlock, g_positionBlock + 50), want);
    EXPECT_EQ(std::memcmp(&live, &g_liveProgram, sizeof live), 0);

    // An index naming no position is refused, reading or writing.
    for (int index : {4, 255}) {
        SCOPED_TRACE(index);
        std::string bad = file;
        bad[16] = static_cast<char>(index);
        EXPECT_FALSE(Load(&CDSP827Doc::SerializeSlotRecord, bad));
        EXPECT_EQ(std::vector<BYTE>(g_positionBlock, g_positionBlock + 50), want);
        g_positionBlock[48] = static_cast<BYTE>(index);
        want[48] = static_cast<BYTE>(index);
        BOOL ok = TRUE;
        EXPECT_TRUE(Store(&CDSP827Doc::SerializeSlotRecord, &ok).empty());
        EXPECT_FALSE(ok);
        EXPECT_EQ(std::vector<BYTE>(g_positionBlock, g_positionBlock + 50), want);
    }
}

// An archive whose file stops taking bytes, at any point, fails the write.
TEST_F(LineBFiles, FailedArchiveIsReported)
{
    for (const SFormat& f : kFormats) {
        for (size_t limit : {size_t{0}, size_t{10}, f.size - 1}) {
            SCOPED_TRACE(std::string(f.name) + " cut at " + std::to_string(limit));
            CShortFile file(limit);
            CArchive ar(&file, CArchive::store);
            EXPECT_FALSE((m_doc.get()->*f.serialize)(ar));
        }
    }
}

// Files are packed and taken in under the model lock while the link's scan
// loops on its own thread (what the thread sanitizer checks), and a file
// saved then holds what the model held.
TEST_F(LineBFiles, FilesBesideALoopingScan)
{
    g_deviceConnected = 1;
    std::atomic<bool> stop{false};
    std::thread worker([&] {
        while (!stop)
            std::unique_ptr<CSendData>(m_doc->GetModel()->BuildNextDirtyFrame());
    });
    for (int k = 0; k < 40; ++k) {
        Out(k % kOutputCount).SetGain(k);
        const std::string all = Store(&CDSP827Doc::SerializeAllPresets);
        const std::string one = Store(&CDSP827Doc::SerializePreset);
        Out(k % kOutputCount).SetGain(60);
        EXPECT_TRUE(Load(&CDSP827Doc::SerializeAllPresets, all));
        EXPECT_EQ(Out(k % kOutputCount).GetGain(), k);
        Out(k % kOutputCount).SetGain(60);
        EXPECT_TRUE(Load(&CDSP827Doc::SerializePreset, one));
        EXPECT_EQ(Out(k % kOutputCount).GetGain(), k);
        EXPECT_TRUE(Load(&CDSP827Doc::SerializeSlotRecord, Store(&CDSP827Doc::SerializeSlotRecord)));
    }
    stop = true;
    worker.join();
    g_deviceConnected = 0;
}

class LineBFilesOnDisk : public LineBFiles {
protected:
    void SetUp() override
    {
        LineBFiles::SetUp();
        ASSERT_TRUE(m_folder.IsValid());
    }
    std::string Path(const char* name) const { return m_folder.Path(name); }
    static std::string ReadAll(const std::string& path) { return CTempFolder::ReadAll(path); }

    CTempFolder m_folder{"dsp827doc"};
};

TEST_F(LineBFilesOnDisk, WriteReadAndFailedWrites)
{
    const std::string all = Path("a.pfba"), one = Path("b.pfbs"), mode = Path("c.pfbc");
    EXPECT_EQ(m_doc->WriteAllPresetsFile(all.c_str()), CDSP827Doc::fileOk);
    EXPECT_EQ(m_doc->WritePresetFile(one.c_str()), CDSP827Doc::fileOk);
    EXPECT_EQ(m_doc->WriteSlotRecordFile(mode.c_str()), CDSP827Doc::fileOk);
    EXPECT_EQ(ReadAll(all), Store(&CDSP827Doc::SerializeAllPresets));
    EXPECT_EQ(ReadAll(one), Store(&CDSP827Doc::SerializePreset));
    EXPECT_EQ(ReadAll(mode), Store(&CDSP827Doc::SerializeSlotRecord));
    EXPECT_EQ(m_doc->ReadAllPresetsFile(all.c_str()), CDSP827Doc::fileOk);
    EXPECT_EQ(m_doc->ReadPresetFile(one.c_str()), CDSP827Doc::fileOk);
    EXPECT_EQ(m_doc->ReadSlotRecordFile(mode.c_str()), CDSP827Doc::fileOk);
    EXPECT_EQ(m_doc->ReadPresetFile(all.c_str()), CDSP827Doc::fileNotRead);
    EXPECT_EQ(m_doc->ReadPresetFile(Path("missing").c_str()), CDSP827Doc::fileCannotOpen);

    // A refused mode write keeps the old file; a failed rename keeps what
    // was at the target.
    const std::string old = ReadAll(mode);
    g_positionBlock[kCurrentPositionByte] = 9;
    EXPECT_EQ(m_doc->WriteSlotRecordFile(mode.c_str()), CDSP827Doc::fileNotWritten);
    EXPECT_EQ(ReadAll(mode), old);
    const std::string taken = Path("taken");
    ASSERT_EQ(mkdir(taken.c_str(), 0755), 0);
    EXPECT_EQ(m_doc->WriteAllPresetsFile(taken.c_str()), CDSP827Doc::fileNotWritten);
    struct stat st {};
    ASSERT_EQ(stat(taken.c_str(), &st), 0);
    EXPECT_TRUE(S_ISDIR(st.st_mode));
}

}  // namespace
}  // namespace lineb
