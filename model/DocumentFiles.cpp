/*
 * Runs a caller's store or load function on an archive over one opened file and turns the outcome
 * into a single result code. The signature functions work on that same archive, and reading a
 * signature consumes it.
 */
#include "model/DocumentFiles.h"

#include <string>

#include "platform/base/File.h"
#include "platform/base/Gbk.h"

void WriteSignature(CArchive& ar, const CString& signature)
{
    ar << signature;
}

// A string longer than any signature refuses the file before its bytes are
// read.
BOOL ReadSignature(CArchive& ar, const CString& first, const CString& second)
{
    std::string bytes;
    if (!ar.ReadCountedBytes(bytes, kMaxSignatureBytes))
        return FALSE;
    // The file's bytes are compared as GBK, so each accepted text is converted first; one that
    // cannot be converted is passed over and the other still gets its turn.
    for (const CString* accepted : {&first, &second}) {
        std::string gbk;
        if (Utf8ToGbk(accepted->Str(), gbk) && gbk == bytes)
            return TRUE;
    }
    return FALSE;
}

BOOL ReadSignature(CArchive& ar, const CString& only)
{
    return ReadSignature(ar, only, only);
}

SDocumentFileResults::EFileResult WriteArchiveFile(const char* path, const std::function<BOOL(CArchive&)>& store)
{
    if (!path || !*path)
        return SDocumentFileResults::fileCannotOpen;
    CFile file;
    if (!file.Open(path, CFile::modeCreate | CFile::modeWrite | CFile::typeBinary | CFile::modeAtomic))
        return SDocumentFileResults::fileCannotOpen;
    CArchive ar(&file, CArchive::store);
    if (!store(ar)) {
        file.Abort();
        return SDocumentFileResults::fileNotWritten;
    }
    // Closing completes the atomic write, so a failure here counts as not written even though
    // store succeeded.
    return file.Close() ? SDocumentFileResults::fileOk : SDocumentFileResults::fileNotWritten;
}

SDocumentFileResults::EFileResult ReadArchiveFile(const char* path, const std::function<BOOL(CArchive&)>& load)
{
    if (!path || !*path)
        return SDocumentFileResults::fileCannotOpen;
    CFile file;
    if (!file.Open(path, CFile::modeRead | CFile::typeBinary))
        return SDocumentFileResults::fileCannotOpen;
    CArchive ar(&file, CArchive::load);
    const BOOL read = load(ar);
    file.Close();
    return read ? SDocumentFileResults::fileOk : SDocumentFileResults::fileNotRead;
}
