// The main view's side of a firmware update: the file dialog with scripted
// answers, loading with its error box, the hidden bar's range, and the
// frames the view hands the worker.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <mutex>
#include <string>
#include <unistd.h>
#include <vector>

#include "link/FirmwareSteps.h"
#include "link/FirmwareUpload.h"
#include "link/LinkGlobals.h"
#include "link/QueueLockForTests.h"
#include "link/SendDataQueue.h"
#include "model/QE305Doc.h"
#include "model/SharedTexts.h"
#include "platform/host/FileDialog.h"
#include "platform/ui/AfxMessageBox.h"
#include "resources/Resources.h"
#include "shell/QE305App.h"
#include "shell/QE305View.h"
#include "support/UiHarness.h"

namespace {

// Answers the file dialog with m_answer, where an empty answer means cancelled. Each request is
// recorded before that is decided, so a test can look at what a cancelled dialog asked for, and a
// cancelled dialog leaves path as it was.
class CScriptedChooser : public IFileChooser {
public:
    BOOL Choose(const SFileDialogRequest& request, CString& path) override
    {
        m_requests.push_back(request);
        if (m_answer.IsEmpty())
            return FALSE;
        path = m_answer;
        return TRUE;
    }
    CString m_answer;
    std::vector<SFileDialogRequest> m_requests;
};

struct SBox {
    std::string text;
    UINT code;
};

// Sets up the main view in a plain parent window with a document's model, without the rest of the
// editor's start-up. Files, dialogs and message boxes are scripted, and the globals the tests
// touch are reset at both ends.
class ViewFirmwareTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        InstallResources();
        app.InitApplication();
        g_chineseUi = 0;
        g_firmwareFilePath.Empty();
        // The view's engine works on this document's model, so the document is made first and is
        // let go in TearDown after the view is destroyed.
        doc = std::make_unique<CQE305Doc>();
        ASSERT_TRUE(parent.CreateEx(0, nullptr, "frame", WS_POPUP | WS_VISIBLE, CRect(100, 50, 1100, 750), nullptr, 0));
        app.m_pMainWnd = &parent;
        view = new CQE305View;  // the view deletes itself with its window
        ASSERT_TRUE(view->Create(nullptr, "view", WS_CHILD | WS_VISIBLE, CRect(0, 0, 1000, 700), &parent, 1));
        ASSERT_TRUE(view->SetUpEngine(doc->GetModel()));
        ui.RunUntilIdle();
        SetFileChooser(&chooser);
        // Records each box and answers it with 1 at once, so nothing waits for a user. The former
        // handler is kept for TearDown, since this one refers to the fixture.
        oldHandler = AfxSetMessageBoxHandler([this](const CString& text, UINT, UINT code) {
            boxes.push_back({text.GetString(), code});
            return 1;
        });
        // An array and not a pointer to a literal, because mkdtemp writes the final name over the
        // X characters.
        char pattern[] = "/tmp/fwtestXXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir = pattern;
    }
    void TearDown() override
    {
        AfxSetMessageBoxHandler(oldHandler);
        SetFileChooser(nullptr);
        {
            // Frames that a test left queued are dropped under the queue's lock while the view
            // that owns the link still exists.
            std::lock_guard<CCriticalSection> lock(SendQueueLockForTests());
            view->m_link.m_command.ClearQueue();
        }
        view->DestroyWindow();
        parent.DestroyWindow();
        app.m_pMainWnd = nullptr;
        ui.RunUntilIdle();
        doc.reset();
        // The files go first, because rmdir removes an empty directory only.
        for (const std::string& f : files)
            std::remove(f.c_str());
        rmdir(dir.c_str());
        g_firmwareFilePath.Empty();
    }
    std::string Write(const std::string& name, const std::string& bytes)
    {
        const std::string path = dir + "/" + name;
        // The stream is a temporary that closes at the end of this statement, so the bytes are in
        // the file before its path is returned.
        std::ofstream(path, std::ios::binary) << bytes;
        files.push_back(path);
        return path;
    }

    CUiHarness ui;
    CQE305App app;
    CWnd parent;
    CQE305View* view = nullptr;
    std::unique_ptr<CQE305Doc> doc;
    CScriptedChooser chooser;
    MessageBoxHandler oldHandler;
    std::vector<SBox> boxes;
    std::string dir;
    std::vector<std::string> files;
};

TEST_F(ViewFirmwareTest, TheFileDialogAsksForBinFilesAndRemembersTheChosenFolder)
{
    view->m_szFirmwareDir = "/srv/updates";

    // Cancelled: nothing taken.
    chooser.m_answer.Empty();
    EXPECT_FALSE(view->ChooseFirmwareFile());
    ASSERT_EQ(chooser.m_requests.size(), 1u);
    // Refers into the chooser's vector, so it must not be used after the next dialog, whose
    // request may move the elements.
    const SFileDialogRequest& r = chooser.m_requests[0];
    EXPECT_TRUE(r.open);
    EXPECT_EQ(r.defaultExt, "bin");
    EXPECT_EQ(r.initialDir, "/srv/updates");
    ASSERT_EQ(r.filters.size(), 1u);
    EXPECT_EQ(r.filters[0].second, "*.bin");
    EXPECT_TRUE(r.flags & OFN_FILEMUSTEXIST);
    EXPECT_TRUE(r.flags & OFN_PATHMUSTEXIST);
    EXPECT_EQ(r.owner, view->GetTopLevelParent()->m_hWnd);  // the editor's window
    EXPECT_TRUE(g_firmwareFilePath.IsEmpty());

    // The extension test is case-sensitive: the path is shown, the folder kept.
    chooser.m_answer = "/media/stick/x.BIN";
    // The call returns false and still leaves the path in the global, so a caller has to go by the
    // result and not by whether the path is empty.
    EXPECT_FALSE(view->ChooseFirmwareFile());
    EXPECT_EQ(g_firmwareFilePath, "/media/stick/x.BIN");
    EXPECT_EQ(view->m_szFirmwareDir, "/srv/updates");

    chooser.m_answer = "/media/stick/new/x.bin";
    EXPECT_TRUE(view->ChooseFirmwareFile());
    EXPECT_EQ(g_firmwareFilePath, "/media/stick/new/x.bin");
    // The folder is the chosen path up to its last slash. Neither file has to exist, as choosing
    // does not open it.
    EXPECT_EQ(view->m_szFirmwareDir, "/media/stick/new");
    EXPECT_TRUE(boxes.empty());
}

TEST_F(ViewFirmwareTest, LoadingSetsTheHiddenBarAndHandsTheWorkerTheUploadsFrames)
{
    // Four letters and 9996 bytes make an image of 10000. Since 13 and 256 share no factor, the
    // bytes run through all 256 values before they repeat.
    std::string mcu = "WMCU";
    for (int i = 0; i < 9996; ++i)
        mcu += static_cast<char>(i * 13);
    g_firmwareFilePath = Write("mcu.bin", mcu).c_str();
    ASSERT_TRUE(view->LoadFirmwareFile());
    EXPECT_TRUE(boxes.empty());
    // Starts at -1, so that a lower end of 0 must have come from GetRange.
    int lower = -1, upper = -1;
    view->m_progress.GetRange(lower, upper);
    EXPECT_EQ(lower, 0);
    EXPECT_EQ(upper, 208);
    EXPECT_EQ(g_upgradeTotal, 214);

    std::vector<int> steps;
    for (int call = 0; call < 3; ++call) {
        view->m_link.QueueNextFirmwareFrames();
        // Taken after the view has queued its frames and released at the end of each round. The
        // step is read before PopHead, as the frame leaves the queue there.
        std::lock_guard<CCriticalSection> lock(SendQueueLockForTests());
        while (CSendData* f = view->m_link.m_command.GetHead()) {
            steps.push_back(f->GetIapStep());
            view->m_link.m_command.PopHead();
        }
    }
    // Five frames come from three calls, so a single call can queue more than one, and the order
    // must hold across the calls.
    EXPECT_EQ(steps, (std::vector<int>{kStepKeepAlive, kStepApply, kStepStart, kStepMcuData, kStepMcuData}));
}

TEST_F(ViewFirmwareTest, AnUnreadableOrImagelessFileGetsTheUpdateFileErrorBox)
{
    const struct {
        bool chinese;
        const char* text;
        UINT code;
    } languages[] = {{false, "Update file error!", static_cast<UINT>(-3)}, {true, "更新文件错误!", static_cast<UINT>(-2)}};
    for (const auto& lang : languages) {
        SCOPED_TRACE(lang.text);
        g_chineseUi = lang.chinese ? 1 : 0;

        // Unopenable: the path is emptied too.
        boxes.clear();
        // The name is never written, so opening fails. That empties the path, unlike the file
        // below that opens but holds no image.
        g_firmwareFilePath = (dir + "/missing.bin").c_str();
        EXPECT_FALSE(view->LoadFirmwareFile());
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].text, lang.text);
        EXPECT_EQ(boxes[0].code, lang.code);
        EXPECT_TRUE(g_firmwareFilePath.IsEmpty());

        // Readable but holding no image: the path stays.
        boxes.clear();
        // Starts with the same four letters as the file that loads above, but has just two bytes
        // after them.
        const std::string bad = Write("bad.bin", "WMCU12");
        g_firmwareFilePath = bad.c_str();
        EXPECT_FALSE(view->LoadFirmwareFile());
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].text, lang.text);
        EXPECT_EQ(g_firmwareFilePath, bad.c_str());
        // After the failed load, asking for the next frames must queue nothing for the worker to
        // send.
        view->m_link.QueueNextFirmwareFrames();
        EXPECT_EQ(view->m_link.m_command.GetQueueCount(), 0);
    }
    g_chineseUi = 0;
}

}  // namespace
