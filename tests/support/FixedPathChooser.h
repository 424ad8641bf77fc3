#pragma once
// A file dialog that answers every request with one path, for benchmarks
// that save the same file over and over.
#include <string>
#include <utility>

#include "platform/host/FileDialog.h"

class CFixedPathChooser : public IFileChooser {
public:
    explicit CFixedPathChooser(std::string path) : m_path(std::move(path)) {}
    BOOL Choose(const SFileDialogRequest&, CString& path) override
    {
        path = CString(m_path);
        return TRUE;
    }

private:
    std::string m_path;
};
