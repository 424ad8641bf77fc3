// The pictures of DSP827's keys captioned by language and of its delay
// manager: in both languages every picture a key shows (on, off, under the
// pointer, pressed) is in the editor's set at the size of the key's
// rectangle in its template, as the keys take their pictures' size; the
// manager's background covers the dialog; making the form and the manager
// traces no missing picture.
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "DSP827Fixture.h"
#include "LineBKeyPictures.h"
#include "lineb/ui/AppGlobals.h"
#include "lineb/ui/DSP827View.h"
#include "lineb/ui/DelayDlg.h"
#include "lineb/ui/DelayDlgTemplate.h"
#include "model/UiLanguage.h"
#include "platform/base/Trace.h"

namespace {

class LineBPicturesTest : public DSP827Fixture {
protected:
    void SetUp() override
    {
        m_trace = "/tmp/lineb-pictures-" + std::to_string(::getpid()) + ".trace";
        SetTraceFile(m_trace.c_str());
    }
    void TearDown() override
    {
        SetTraceFile(nullptr);
        std::remove(m_trace.c_str());
        SetChineseUi(false);
        lineb::g_appliedChineseUi = 0;
        lineb::g_delayUnit = 0;
    }
    // The trace's lines that name a missing picture.
    std::vector<std::string> MissingPictureLines()
    {
        std::ifstream in(m_trace);
        std::vector<std::string> lines;
        for (std::string line; std::getline(in, line);) {
            if (line.find("no bitmap") != std::string::npos)
                lines.push_back(line);
        }
        return lines;
    }

    std::string m_trace;
};

// Each key's pictures against its rectangle in the template; what is
// wrong, one line per picture.
void PicturesTestCheckKeys(const SDialogTemplate& t, const std::vector<std::pair<UINT, CXPButton*>>& keys,
                           const char* language, std::vector<std::string>& faults)
{
    for (const auto& [id, key] : keys) {
        const std::vector<UINT> shown = testsupport::KeyPictures(*key);
        const std::string where = std::string(language) + " key " + std::to_string(id);
        if (shown.empty())
            faults.push_back(where + ": no picture given");
        for (UINT picture : shown) {
            const std::string fault =
                testsupport::PictureFault(picture, testsupport::TemplateKeySize(t, id), where.c_str());
            if (!fault.empty())
                faults.push_back(fault);
        }
    }
}

TEST_F(LineBPicturesTest, TheFormsKeysByLanguageShowTheirPicturesAtTheirKeysSize)
{
    ASSERT_TRUE(Start());
    lineb::CDSP827View* view = lineb::g_pMainView.load();
    ASSERT_NE(view, nullptr);
    ui.RunUntilIdle();

    // The keys: delay manager, links, command keys, then per output its
    // polarity, name and channel keys (the hidden ones too).
    std::vector<std::pair<UINT, CXPButton*>> keys = {
        {2246, &view->Delays().m_btnEditDelay}, {2247, &view->Mixing().m_btnLink[0]}, {2248, &view->Mixing().m_btnLink[1]},
        {2250, &view->Mixing().m_btnLink[3]},   {8801, &view->ProgramKey()}, {8802, &view->SystemKey()},
        {8803, &view->ReportKey()},    {8804, &view->HelpKey()},
    };
    for (UINT n = 0; n < lineb::kOutputCount; ++n) {
        keys.push_back({1944 + n, &view->Strips().m_btnPolarity[n]});
        keys.push_back({6703 + n, &view->Strips().m_btnOutputName[n]});
        keys.push_back({8900 + n, &view->Strips().m_btnChannel[n]});
    }
    std::vector<std::string> faults;
    for (bool chinese : {false, true}) {
        SetChineseUi(chinese);
        view->ApplyLanguage();
        ui.RunUntilIdle();
        PicturesTestCheckKeys(*view->GetTemplate(), keys, chinese ? "cn" : "en", faults);
    }
    EXPECT_THAT(faults, ::testing::IsEmpty());
    EXPECT_THAT(MissingPictureLines(), ::testing::IsEmpty());
}

// The delay manager in both languages: position, file, OK, Cancel keys, the
// unit key through its three units, the background the dialog's size.
TEST_F(LineBPicturesTest, TheDelayManagersKeysAndBackgroundAreTheirSize)
{
    ASSERT_TRUE(Start());
    lineb::CDSP827View* view = lineb::g_pMainView.load();
    ASSERT_NE(view, nullptr);
    std::vector<std::string> faults;
    for (bool chinese : {false, true}) {
        SetChineseUi(chinese);
        view->ApplyLanguage();
        const char* language = chinese ? "cn" : "en";
        bool opened = false;
        ui.WhenActive<lineb::CDelayDlg>([&](lineb::CDelayDlg& dlg) {
            opened = true;
            const SDialogTemplate& t = lineb::LineBDelayTemplate();
            std::vector<std::pair<UINT, CXPButton*>> keys = {{2269, &dlg.m_btnLoad},
                                                             {2270, &dlg.m_btnSave},
                                                             {IDOK, &dlg.m_btnOk},
                                                             {IDCANCEL, &dlg.m_btnCancel}};
            for (UINT k = 0; k < lineb::CDelayDlg::kPositions; ++k)
                keys.push_back({2066 + k, &dlg.m_btnPosition[k]});
            PicturesTestCheckKeys(t, keys, language, faults);
            // The unit key's pictures once the unit has been changed (the
            // Chinese key starts with the form's selector face).
            for (int press = 0; press < 3; ++press) {
                dlg.SendMessage(WM_COMMAND, lineb::CDelayDlg::kUnitButton, 0);
                PicturesTestCheckKeys(t, {{2260, &dlg.m_btnUnit}}, language, faults);
            }
            CRect client;
            dlg.GetClientRect(&client);
            const std::string fault = testsupport::PictureFault(chinese ? 363 : 362, client.Size(),
                                                                chinese ? "cn background" : "en background");
            if (!fault.empty())
                faults.push_back(fault);
            dlg.EndDialog(IDCANCEL);
        });
        view->SendMessage(WM_COMMAND, 2246, 0);
        EXPECT_TRUE(opened) << language;
    }
    EXPECT_THAT(faults, ::testing::IsEmpty());
    EXPECT_THAT(MissingPictureLines(), ::testing::IsEmpty());
}

}  // namespace
