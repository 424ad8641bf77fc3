#pragma once
// An editor's application object run in-process on the harness: started
// with the arguments after the program's name (InitInstance, then the queue
// run dry), stopped by destroying its main window and ExitInstance.
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/Wnd.h"
#include "support/UiHarness.h"

namespace testsupport {

template <class TApp>
class CInProcessApp {
public:
    CInProcessApp(CUiHarness& ui, const char* program) : m_ui(ui), m_program(program) {}
    ~CInProcessApp() { Stop(); }
    CInProcessApp(const CInProcessApp&) = delete;
    CInProcessApp& operator=(const CInProcessApp&) = delete;

    BOOL Start(std::vector<std::string> args)
    {
        std::vector<char*> argv{m_program.data()};
        for (std::string& a : args)
            argv.push_back(a.data());
        m_app = std::make_unique<TApp>();
        m_app->SetCommandLine(static_cast<int>(argv.size()), argv.data());
        const BOOL ok = m_app->InitInstance();
        m_ui.RunUntilIdle();
        return ok;
    }

    void Stop()
    {
        if (!m_app)
            return;
        if (CWnd* main = m_app->m_pMainWnd)
            main->DestroyWindow();
        m_ui.RunUntilIdle();
        m_app->ExitInstance();
        m_app.reset();
    }

    TApp& App() { return *m_app; }

private:
    CUiHarness& m_ui;
    std::string m_program;
    std::unique_ptr<TApp> m_app;
};

}  // namespace testsupport
