#pragma once
// The file dialogs for tests: installed for its lifetime, it records each
// request and answers with the next path of its list (empty: Cancel).
#include <deque>
#include <vector>

#include "platform/host/FileDialog.h"

class CScriptedFileChooser : public IFileChooser {
public:
    CScriptedFileChooser() { SetFileChooser(this); }
    ~CScriptedFileChooser() override { SetFileChooser(nullptr); }

    void Answer(const CString& path) { m_answers.push_back(path); }
    BOOL Choose(const SFileDialogRequest& request, CString& path) override
    {
        requests.push_back(request);
        if (m_answers.empty())
            return FALSE;
        path = m_answers.front();
        m_answers.pop_front();
        return path.IsEmpty() ? FALSE : TRUE;
    }

    std::vector<SFileDialogRequest> requests;

private:
    std::deque<CString> m_answers;
};
