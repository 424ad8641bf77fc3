#pragma once
// A spreadsheet file written whole or not at all: a temporary file is
// reserved beside the target when the connection opens (so a folder that
// takes no file fails at once), the compound file with its "Workbook" entry
// goes into it at the end and is renamed over the target; a discarded or
// failed one leaves neither the temporary nor any change to the target.
#include <cstdint>
#include <vector>

#include "platform/base/String.h"

class CWorkbookFile {
public:
    CWorkbookFile() = default;
    CWorkbookFile(const CWorkbookFile&) = delete;
    CWorkbookFile& operator=(const CWorkbookFile&) = delete;
    ~CWorkbookFile() { Discard(); }

    // FALSE with why when no file can be made beside the target.
    BOOL Create(const CString& target, CString& error);
    // The stream as the compound file's "Workbook" entry, renamed over the
    // target. FALSE with why; the temporary is gone either way.
    BOOL Commit(const std::vector<uint8_t>& workbook, CString& error);
    // Removes the temporary; the target stays as it was.
    void Discard();

    const CString& GetTarget() const { return m_target; }
    const CString& GetTemporary() const { return m_temp; }

    // The compound file (512-byte sectors) holding the stream as "Workbook".
    static BOOL BuildCompoundFile(const std::vector<uint8_t>& workbook, std::vector<uint8_t>& file, CString& error);

private:
    CString m_target;
    CString m_temp;
    int m_fd = -1;
};
