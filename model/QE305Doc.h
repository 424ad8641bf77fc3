#pragma once
// The editor's document: it owns the preset model for the life of the
// program and reads and writes the three preset file formats. Each file is a
// signature, stored as an archive string, followed by raw bytes of the
// parameter image:
//   one preset    signature, the live preset (4,392 bytes)
//   all presets   signature, stored presets 1..6, the live preset, 23
//                 setting bytes
//   output map    signature, the eight output role bytes, eight 8-byte
//                 crossover records
//
// A reader parses the whole file into a scratch copy and takes it into the
// image only when every byte it needs is there: a wrong signature, a short or
// damaged file changes nothing. Bytes after the format's end are ignored.
// The path-based calls write through a temporary file beside the target,
// renamed over it only once everything is written.
//
// There is no framework document class here; the document is a plain class
// the application creates once, and its new-document and serialisation
// hooks are the only framework parts it keeps.
#include "model/DocumentFiles.h"
#include "model/KTV_Data.h"
#include "platform/base/Archive.h"
#include "platform/base/String.h"
#include "platform/base/Types.h"

// The file signatures. Each reader accepts either of its two texts; this
// editor's two texts are equal. Another editor built from this code sets its
// own at start-up, before any file is read.
struct SPresetFileProfile {
    CString presetSignature = "KTV-QE305_File_1.0";
    CString presetSignatureAlt = "KTV-QE305_File_1.0";
    CString allPresetsSignature = "KTV-QE305_ALLFile_1.0";
    CString allPresetsSignatureAlt = "KTV-QE305_ALLFile_1.0";
    CString outputMapSignature = "KTV-QE305_Map";
    CString outputMapSignatureAlt = "KTV-QE305_Map";
    // Whether loading an all-presets or output-map file clears the role
    // bytes of outputs 7 and 8.
    BOOL clearLastRolesOnAllPresetsLoad = TRUE;
    BOOL clearLastRolesOnOutputMapLoad = TRUE;
};

SPresetFileProfile& PresetFileProfile();

// The settings block of the all-presets file and one crossover record of
// the output-map file.
constexpr int kSettingsRecordBytes = 23;
constexpr int kOutputMapRecordBytes = 8;

class CQE305Doc : public SDocumentFileResults {
public:
    CQE305Doc() = default;
    virtual ~CQE305Doc() = default;
    CQE305Doc(const CQE305Doc&) = delete;
    CQE305Doc& operator=(const CQE305Doc&) = delete;

    // The new-document step: the title becomes empty. TRUE.
    virtual BOOL OnNewDocument();
    // The document is never stored through the framework: nothing happens.
    virtual void Serialize(CArchive& ar);
    const CString& GetTitle() const { return m_title; }
    void SetTitle(const CString& title) { m_title = title; }

    CKTV_Data* GetModel() { return &m_model; }

    // Each decides by the archive's direction. Storing: FALSE when the
    // archive failed. Loading: FALSE, with nothing changed, for a wrong
    // signature or a file shorter than its format.
    BOOL SerializePreset(CArchive& ar);
    BOOL SerializeAllPresets(CArchive& ar);
    BOOL SerializeOutputMap(CArchive& ar);

    // The same through a file at path.
    EFileResult WritePresetFile(const char* path);
    EFileResult ReadPresetFile(const char* path);
    EFileResult WriteAllPresetsFile(const char* path);
    EFileResult ReadAllPresetsFile(const char* path);
    EFileResult WriteOutputMapFile(const char* path);
    EFileResult ReadOutputMapFile(const char* path);

private:
    BOOL StorePreset(CArchive& ar);
    BOOL LoadPreset(CArchive& ar);
    BOOL StoreAllPresets(CArchive& ar);
    BOOL LoadAllPresets(CArchive& ar);
    BOOL StoreOutputMap(CArchive& ar);
    BOOL LoadOutputMap(CArchive& ar);

    CKTV_Data m_model;
    CString m_title;
};
