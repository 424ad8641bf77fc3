#pragma once
// What the editors' documents share for their files: the signature string
// at the start of every file, and whole-file reads and atomic writes
// through an archive.
#include <cstddef>
#include <functional>

#include "platform/base/Archive.h"
#include "platform/base/String.h"
#include "platform/base/Types.h"

// Longest signature string a reader takes from a file; a longer one refuses
// the file without reading it.
constexpr size_t kMaxSignatureBytes = 256;

// How a path-based file operation ended. A base of the documents, so each
// names the results as its own.
struct SDocumentFileResults {
    enum EFileResult {
        fileOk = 0,
        fileCannotOpen = 1,   // not opened or not created
        fileNotRead = 2,      // wrong signature, short or damaged
        fileNotWritten = 3,   // a write or the final rename failed; the old file stays
    };
};

// The signature in the archive's string form.
void WriteSignature(CArchive& ar, const CString& signature);
// Reads the signature string and compares it, byte for byte, with the
// accepted texts.
BOOL ReadSignature(CArchive& ar, const CString& first, const CString& second);
BOOL ReadSignature(CArchive& ar, const CString& only);

// store writes the file's bytes into an archive on a temporary file beside
// path, which replaces path only when store returned TRUE and everything
// was written; otherwise the old file stays.
SDocumentFileResults::EFileResult WriteArchiveFile(const char* path, const std::function<BOOL(CArchive&)>& store);
// load reads the file at path through an archive.
SDocumentFileResults::EFileResult ReadArchiveFile(const char* path, const std::function<BOOL(CArchive&)>& load);
