#pragma once
// "W740" started in-process as its executable starts it (its profile
// installed for the test's time), on the simulated clock with fake USB
// devices, a loopback-only network and a settings file of its own.
#include <memory>

#include "shell/EditorFixture.h"
#include "w740/ui/W740App.h"
#include "w740/ui/W740EditorProfile.h"
#include "w740/ui/W740View.h"

namespace w740test {

class W740Test : public editortest::EditorTest {
protected:
    void SetUp() override
    {
        m_prefix = "w740-";
        EditorTest::SetUp();
        m_editorName = CSettingsStore::GetEditorName();
        InstallEditorProfile(w740::W740EditorProfile());
    }
    void TearDown() override
    {
        EditorTest::TearDown();
        InstallEditorProfile(SEditorProfile());
        CSettingsStore::SetEditorName(m_editorName.GetString());
    }
    std::unique_ptr<CQE305App> MakeApp() override { return std::make_unique<w740::CW740App>(); }
    w740::CW740View* W740() { return dynamic_cast<w740::CW740View*>(view); }

    CString m_editorName;
};

}  // namespace w740test
