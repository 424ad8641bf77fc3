#pragma once
// Line B's document: it owns the device model for the life of the program
// and reads and writes line B's three files. Each is a signature, stored as
// an archive string, followed by raw bytes of the parameter image:
//   all programs   signature, stored programs 1..20, the live program, the
//                  listening-position block (45,930 bytes)
//   one program    signature, the live program (2,200 bytes)
//   mode file      signature, a position index 0..3, that position's twelve
//                  delay bytes (29 bytes)
//
// Writers pack the model under the model lock and write the bytes without
// it. Readers parse the whole body into a scratch copy and take it into the
// image under the lock only when every byte is there: a wrong signature, a
// short or damaged file changes nothing. Bytes after the body are ignored.
// The path-based calls write through a temporary file beside the target,
// renamed over it only once everything is written.
#include <cstddef>

#include "lineb/KTV_Data.h"
#include "lineb/Positions.h"
#include "lineb/ProgramImage.h"
#include "model/DocumentFiles.h"
#include "platform/base/Archive.h"
#include "platform/base/String.h"
#include "platform/base/Types.h"

namespace lineb {

// The signatures, the same in every line-B editor; each reader takes only
// its own, exactly.
constexpr const char* kAllProgramsSignature = "pfaa-dsp827-1.0";
constexpr const char* kProgramSignature = "pfas-dsp827-1.0";
constexpr const char* kModeSignature = "pfac-dsp827-1.0";

// Body sizes after the signature.
constexpr int kAllProgramsBodyBytes = (kStoredProgramCount + 1) * kProgramImageSize + kPositionBlockSize;
constexpr int kProgramBodyBytes = kProgramImageSize;
constexpr int kModeBodyBytes = 1 + kPositionBytes;

// The music input's on switch in a program image; the files always carry
// it on.
constexpr size_t kMusicOnByte = offsetof(SProgramImage, music) + kInputLevelGroup * kGroupSize + kInputLevelOn;

class CDSP827Doc : public SDocumentFileResults {
public:
    CDSP827Doc() = default;
    virtual ~CDSP827Doc() = default;
    CDSP827Doc(const CDSP827Doc&) = delete;
    CDSP827Doc& operator=(const CDSP827Doc&) = delete;

    // The new-document step: the title becomes empty. TRUE.
    virtual BOOL OnNewDocument();
    // The document is never stored through the framework: nothing happens.
    virtual void Serialize(CArchive& ar);
    const CString& GetTitle() const { return m_title; }
    void SetTitle(const CString& title) { m_title = title; }

    CKTV_Data* GetModel() { return &m_model; }

    // Each decides by the archive's direction. Storing: FALSE when the
    // archive failed (or, for the mode file, when the current position is
    // none of the four). Loading: FALSE, with nothing changed, for another
    // signature, a short file or (mode file) an index above 3.
    BOOL SerializeAllPresets(CArchive& ar);
    BOOL SerializePreset(CArchive& ar);
    BOOL SerializeSlotRecord(CArchive& ar);

    // The same through a file at path.
    EFileResult WriteAllPresetsFile(const char* path);
    EFileResult ReadAllPresetsFile(const char* path);
    EFileResult WritePresetFile(const char* path);
    EFileResult ReadPresetFile(const char* path);
    EFileResult WriteSlotRecordFile(const char* path);
    EFileResult ReadSlotRecordFile(const char* path);

private:
    BOOL StoreAllPrograms(CArchive& ar);
    BOOL LoadAllPrograms(CArchive& ar);
    BOOL StoreProgram(CArchive& ar);
    BOOL LoadProgram(CArchive& ar);
    BOOL StoreSlotRecord(CArchive& ar);
    BOOL LoadSlotRecord(CArchive& ar);

    CKTV_Data m_model;
    CString m_title;
};

}  // namespace lineb
