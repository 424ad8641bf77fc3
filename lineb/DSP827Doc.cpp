#include "lineb/DSP827Doc.h"

#include <cstring>
#include <memory>

#include "model/ModelLock.h"

namespace lineb {

namespace {

// The body of an all-programs file, assembled or parsed whole before the
// image is touched.
struct SAllProgramsBody {
    SProgramImage stored[kStoredProgramCount];
    SProgramImage live;
    BYTE positions[kPositionBlockSize];
};
static_assert(sizeof(SAllProgramsBody) == kAllProgramsBodyBytes);
static_assert(kMusicOnByte == 371);

void SetMusicOn(SProgramImage& image)
{
    reinterpret_cast<BYTE*>(&image)[kMusicOnByte] = 1;
}

template <typename T>
BOOL ReadWhole(CArchive& ar, T& body)
{
    return ar.Read(&body, sizeof body) == sizeof body ? TRUE : FALSE;
}

}  // namespace

BOOL CDSP827Doc::OnNewDocument()
{
    m_title = CString();
    return TRUE;
}

void CDSP827Doc::Serialize(CArchive& /*ar*/) {}

BOOL CDSP827Doc::SerializeAllPresets(CArchive& ar)
{
    return ar.IsStoring() ? StoreAllPrograms(ar) : LoadAllPrograms(ar);
}

BOOL CDSP827Doc::SerializePreset(CArchive& ar)
{
    return ar.IsStoring() ? StoreProgram(ar) : LoadProgram(ar);
}

BOOL CDSP827Doc::SerializeSlotRecord(CArchive& ar)
{
    return ar.IsStoring() ? StoreSlotRecord(ar) : LoadSlotRecord(ar);
}

// The music input is switched on in every program written, in memory too.
// The copies of the programs live on the stack (all programs: about 45 KB),
// so a load or save allocates nothing.
BOOL CDSP827Doc::StoreAllPrograms(CArchive& ar)
{
    SAllProgramsBody body;
    {
        CModelLock lock;
        for (SProgramImage& program : g_storedPrograms)
            SetMusicOn(program);
        std::memcpy(body.stored, g_storedPrograms, sizeof body.stored);
        m_model.StoreToImage();
        SetMusicOn(g_liveProgram);
        body.live = g_liveProgram;
        std::memcpy(body.positions, g_positionBlock, sizeof body.positions);
    }
    WriteSignature(ar, kAllProgramsSignature);
    ar.Write(&body, sizeof body);
    return ar.IsFailed() ? FALSE : TRUE;
}

BOOL CDSP827Doc::LoadAllPrograms(CArchive& ar)
{
    if (!ReadSignature(ar, kAllProgramsSignature))
        return FALSE;
    SAllProgramsBody body;
    if (!ReadWhole(ar, body))
        return FALSE;
    CModelLock lock;
    std::memcpy(g_storedPrograms, body.stored, sizeof g_storedPrograms);
    g_liveProgram = body.live;
    std::memcpy(g_positionBlock, body.positions, sizeof g_positionBlock);
    m_model.LoadFromImage(reinterpret_cast<BYTE*>(&g_liveProgram), -1);
    return TRUE;
}

BOOL CDSP827Doc::StoreProgram(CArchive& ar)
{
    SProgramImage live;
    {
        CModelLock lock;
        m_model.StoreToImage();
        SetMusicOn(g_liveProgram);
        live = g_liveProgram;
    }
    WriteSignature(ar, kProgramSignature);
    ar.Write(&live, sizeof live);
    return ar.IsFailed() ? FALSE : TRUE;
}

BOOL CDSP827Doc::LoadProgram(CArchive& ar)
{
    if (!ReadSignature(ar, kProgramSignature))
        return FALSE;
    SProgramImage live;
    if (!ReadWhole(ar, live))
        return FALSE;
    CModelLock lock;
    g_liveProgram = live;
    m_model.LoadFromImage(reinterpret_cast<BYTE*>(&g_liveProgram), -1);
    return TRUE;
}

// The current position's delays. A current position beyond the four has no
// bytes in the block: nothing is written.
BOOL CDSP827Doc::StoreSlotRecord(CArchive& ar)
{
    BYTE body[kModeBodyBytes];
    {
        CModelLock lock;
        const CPositions positions;
        if (!positions.HasCurrent())
            return FALSE;
        const int p = positions.CurrentByte();
        body[0] = static_cast<BYTE>(p);
        std::memcpy(body + 1, positions.Row(p), kPositionBytes);
    }
    WriteSignature(ar, kModeSignature);
    ar.Write(body, sizeof body);
    return ar.IsFailed() ? FALSE : TRUE;
}

// The index goes to byte 49 and the delays to their position; the model is
// not reloaded (the form applies the position). An index beyond the four
// names no bytes of the block: the file is refused.
BOOL CDSP827Doc::LoadSlotRecord(CArchive& ar)
{
    if (!ReadSignature(ar, kModeSignature))
        return FALSE;
    BYTE body[kModeBodyBytes];
    if (!ReadWhole(ar, body))
        return FALSE;
    const int p = body[0];
    if (p >= kPositionCount)
        return FALSE;
    CModelLock lock;
    CPositions positions;
    positions.SetLoaded(p);
    std::memcpy(positions.Row(p), body + 1, kPositionBytes);
    return TRUE;
}

// --- Files -------------------------------------------------------------------

CDSP827Doc::EFileResult CDSP827Doc::WriteAllPresetsFile(const char* path)
{
    return WriteArchiveFile(path, [this](CArchive& ar) { return SerializeAllPresets(ar); });
}

CDSP827Doc::EFileResult CDSP827Doc::ReadAllPresetsFile(const char* path)
{
    return ReadArchiveFile(path, [this](CArchive& ar) { return SerializeAllPresets(ar); });
}

CDSP827Doc::EFileResult CDSP827Doc::WritePresetFile(const char* path)
{
    return WriteArchiveFile(path, [this](CArchive& ar) { return SerializePreset(ar); });
}

CDSP827Doc::EFileResult CDSP827Doc::ReadPresetFile(const char* path)
{
    return ReadArchiveFile(path, [this](CArchive& ar) { return SerializePreset(ar); });
}

CDSP827Doc::EFileResult CDSP827Doc::WriteSlotRecordFile(const char* path)
{
    return WriteArchiveFile(path, [this](CArchive& ar) { return SerializeSlotRecord(ar); });
}

CDSP827Doc::EFileResult CDSP827Doc::ReadSlotRecordFile(const char* path)
{
    return ReadArchiveFile(path, [this](CArchive& ar) { return SerializeSlotRecord(ar); });
}

}  // namespace lineb
