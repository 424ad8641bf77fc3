#pragma once
// Line B's dialogs opened directly, without the application: line B's
// profile and resources installed, the parameter image at its defaults, a
// device model, English texts, and message boxes recorded instead of shown.
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "editor/EditorProfile.h"
#include "lineb/ImageDefaults.h"
#include "lineb/KTV_Data.h"
#include "lineb/ui/LineBEditorProfile.h"
#include "model/KTV_OutData.h"
#include "model/UiLanguage.h"
#include "platform/ui/AfxMessageBox.h"
#include "platform/ui/Dialog.h"
#include "resources/Resources.h"
#include "support/UiHarness.h"

class LineBDialogFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        InstallResources();
        InstallEditorProfile(lineb::DSP827EditorProfile());
        lineb::ResetParameterImage();
        SetChineseUi(false);
        model = std::make_unique<lineb::CKTV_Data>();
        m_previousBox = AfxSetMessageBoxHandler([this](const CString& text, UINT, UINT) {
            boxes.push_back(text.GetString());
            return IDOK;
        });
    }
    // Derived fixtures destroy their dialogs first.
    void TearDown() override
    {
        ui.RunUntilIdle();
        model->InitOutputLinks();
        model.reset();
        AfxSetMessageBoxHandler(m_previousBox);
        SetChineseUi(false);
        lineb::ResetParameterImage();
        InstallEditorProfile(SEditorProfile{});
    }

    ::CKTV_OutData* Out(int n) const { return model->GetOutputChannel(n); }
    static std::string Text(CWnd& w)
    {
        CString s;
        w.GetWindowText(s);
        return s.GetString();
    }

    CUiHarness ui;
    std::unique_ptr<lineb::CKTV_Data> model;
    std::vector<std::string> boxes;

private:
    MessageBoxHandler m_previousBox;
};
