#pragma once
// The file dialogs for tests: installed for its lifetime, it records each
// request (and whether its owner took input meanwhile) and answers with the
// next path of its list (empty: Cancel). An answer may keep the dialog open
// first: its action runs while the dialog is up, and may run the message
// loop on the clock as the desktop's dialog does. Several files answer a
// multiple selection; the folder browser has answers of its own.
#include <deque>
#include <functional>
#include <utility>
#include <vector>

#include "platform/host/FileDialog.h"
#include "platform/ui/UiApi.h"
#include "platform/ui/Wnd.h"

class CScriptedFileChooser : public IFileChooser {
public:
    CScriptedFileChooser() { SetFileChooser(this); }
    ~CScriptedFileChooser() override { SetFileChooser(nullptr); }

    void Answer(const CString& path) { m_answers.push_back({path, {}}); }
    void AnswerAfter(const CString& path, std::function<void()> whileOpen)
    {
        m_answers.push_back({path, std::move(whileOpen)});
    }
    BOOL Choose(const SFileDialogRequest& request, CString& path) override
    {
        requests.push_back(request);
        ownerEnabled.push_back(request.owner && ::IsWindowEnabled(request.owner));
        if (m_answers.empty())
            return FALSE;
        SAnswer answer = std::move(m_answers.front());
        m_answers.pop_front();
        if (answer.whileOpen)
            answer.whileOpen();
        path = answer.path;
        return path.IsEmpty() ? FALSE : TRUE;
    }

    void AnswerMany(std::vector<CString> paths) { m_many.push_back(std::move(paths)); }
    BOOL ChooseFiles(const SFileDialogRequest& request, std::vector<CString>& paths) override
    {
        if (m_many.empty())
            return IFileChooser::ChooseFiles(request, paths);
        requests.push_back(request);
        ownerEnabled.push_back(request.owner && ::IsWindowEnabled(request.owner));
        paths = std::move(m_many.front());
        m_many.pop_front();
        return paths.empty() ? FALSE : TRUE;
    }

    void AnswerFolder(const CString& folder) { m_folders.push_back(folder); }
    BOOL ChooseFolder(const SFolderRequest& request, CString& folder) override
    {
        folderRequests.push_back(request);
        ownerEnabled.push_back(request.owner && ::IsWindowEnabled(request.owner));
        if (m_folders.empty())
            return FALSE;
        folder = m_folders.front();
        m_folders.pop_front();
        return folder.IsEmpty() ? FALSE : TRUE;
    }

    std::vector<SFileDialogRequest> requests;
    std::vector<SFolderRequest> folderRequests;
    std::vector<bool> ownerEnabled;

private:
    struct SAnswer {
        CString path;
        std::function<void()> whileOpen;
    };
    std::deque<SAnswer> m_answers;
    std::deque<std::vector<CString>> m_many;
    std::deque<CString> m_folders;
};
