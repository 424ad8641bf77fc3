// Ending the program while Qt's own modal dialogs run (the desktop's file
// and print dialogs, a question a file dialog asks), alone or inside a
// dialog of ours: each is cancelled, one shown during the end too, and the
// main window closes once they have all returned.
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include <QApplication>
#include <QEvent>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPrintDialog>
#include <QTimer>
#include <gmock/gmock.h>

#include "platform/host/FileDialog.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/DialogTemplate.h"
#include "platform/ui/PrintDialog.h"
#include "platform/ui/ProgramEnd.h"
#include "platform/ui/UiApi.h"
#include "platform/ui/WinApp.h"
#include "platform/ui/Wnd.h"
#include "support/PumpHost.h"

using ::testing::ElementsAreArray;

namespace {

namespace fs = std::filesystem;

using Log = std::vector<std::string>;

constexpr UINT kFormId = 9021;

class CMainWnd : public CWnd {
public:
    explicit CMainWnd(Log* log) : m_log(log) {}
    void OnClose() override
    {
        m_log->push_back("main:close");
        DestroyWindow();
    }

private:
    Log* m_log;
};

// A dialog of ours that, once its loop runs, runs a Qt dialog from a
// message of its own, as a program's button does.
class CForm : public CDialog {
public:
    CForm(std::function<void()> inside, Log* log) : CDialog(kFormId, nullptr), m_inside(std::move(inside)), m_log(log)
    {
    }
    BOOL OnInitDialog() override
    {
        CDialog::OnInitDialog();
        PostMessage(WM_APP);
        return TRUE;
    }
    void OnCancel() override
    {
        m_log->push_back("form:cancel");
        CDialog::OnCancel();
    }
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == WM_APP) {
            m_inside();
            return 0;
        }
        return CDialog::WindowProc(message, wParam, lParam);
    }

private:
    std::function<void()> m_inside;
    Log* m_log;
};

class ProgramEndTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_dir = fs::temp_directory_path() / ("program-end-" + std::to_string(::getpid()));
        fs::remove_all(m_dir);
        fs::create_directories(m_dir);
        m_form.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_SETFONT | DS_MODALFRAME;
        m_form.units = CRect(0, 0, 120, 60);
        m_form.caption = "Form";
        m_form.fontFace = "Arial";
        m_form.pointSize = 9;
        m_form.Add("Button", "Cancel", IDCANCEL, 60, 40, 40, 14, WS_VISIBLE | WS_TABSTOP);
        AfxRegisterDialogTemplate(kFormId, &m_form);
    }
    void TearDown() override
    {
        m_app.m_pMainWnd = nullptr;
        AfxRegisterDialogTemplate(kFormId, nullptr);
        fs::remove_all(m_dir);
    }

    SDialogTemplate m_form;
    fs::path m_dir;
    CWinApp m_app{"Test"};
};

// Runs a Qt modal dialog over the main window. When the modal widget on
// top is a ready one, the end is asked for (once).
INT_PTR OpenFile(CWnd* owner, const fs::path& dir)
{
    CFileDialog dialog(TRUE, nullptr, nullptr, OFN_HIDEREADONLY | OFN_FILEMUSTEXIST, "Any (*)|*||", owner);
    const std::string initial = dir.string();
    dialog.m_ofn.lpstrInitialDir = initial.c_str();
    return dialog.DoModal();
}

INT_PTR SaveOver(CWnd* owner, const fs::path& dir)
{
    CFileDialog dialog(FALSE, "pfds", nullptr, OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, "Data (*.pfds)|*.pfds||",
                       owner);
    const std::string initial = dir.string();
    dialog.m_ofn.lpstrInitialDir = initial.c_str();
    return dialog.DoModal();
}

INT_PTR Print(CWnd* owner)
{
    CPrintDialog dialog(FALSE, PD_ALLPAGES | PD_NOPAGENUMS | PD_HIDEPRINTTOFILE | PD_NOSELECTION, owner);
    return dialog.DoModal();
}

// Asks for the end when a file dialog shows.
class CShowWatch : public QObject {
protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Show && qobject_cast<QFileDialog*>(watched) && !m_asked) {
            m_asked = true;
            UiRequestEnd();
        }
        return QObject::eventFilter(watched, event);
    }

private:
    bool m_asked = false;
};

bool IsFileDialog(QWidget* w)
{
    return qobject_cast<QFileDialog*>(w) != nullptr;
}

TEST_F(ProgramEndTest, QtDialogsAreCancelledAndTheMainWindowClosesAfterThem)
{
    std::ofstream(m_dir / "Stage.pfds") << "old";
    const struct {
        const char* name;
        bool inForm;  // run from a dialog of ours
        std::function<INT_PTR(CWnd*, const fs::path&)> run;
        // Steps on the modal widget on top; the last one's widget is up
        // when the end is asked for. None: asked for as the dialog shows,
        // before its loop runs.
        std::vector<std::function<bool(QWidget*)>> steps;
    } cases[] = {
        {"the file dialog", false, OpenFile, {IsFileDialog}},
        {"the file dialog as it shows", false, OpenFile, {}},
        {"the file dialog in a dialog of ours", true, OpenFile, {IsFileDialog}},
        {"the file dialog's overwrite question",
         false,
         SaveOver,
         {[](QWidget* w) {
              auto* dialog = qobject_cast<QFileDialog*>(w);
              if (!dialog)
                  return false;
              if (auto* field = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit")))
                  field->setText(QStringLiteral("Stage"));
              QMetaObject::invokeMethod(dialog, "accept", Qt::QueuedConnection);
              return true;
          },
          [](QWidget* w) { return qobject_cast<QMessageBox*>(w) != nullptr; }}},
        {"the print dialog", false, [](CWnd* owner, const fs::path&) { return Print(owner); },
         {[](QWidget* w) { return qobject_cast<QPrintDialog*>(w) != nullptr; }}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Log log;
        CMainWnd main(&log);
        ASSERT_TRUE(main.CreateEx(0, nullptr, "main", WS_POPUP | WS_VISIBLE | WS_CAPTION | WS_SYSMENU,
                                  CRect(0, 0, 400, 300), nullptr, 0));
        m_app.m_pMainWnd = &main;

        size_t next = 0;
        QWidget* lastTop = nullptr;
        QTimer timer;
        timer.setInterval(20);
        QObject::connect(&timer, &QTimer::timeout, [&] {
            QWidget* top = QApplication::activeModalWidget();
            if (!top || top == lastTop || next >= c.steps.size() || !c.steps[next](top))
                return;
            lastTop = top;
            if (++next == c.steps.size())
                UiRequestEnd();
        });
        timer.start();
        CShowWatch atShow;
        if (c.steps.empty())
            QApplication::instance()->installEventFilter(&atShow);
        auto run = [&] {
            const INT_PTR answer = c.run(&main, m_dir);
            log.push_back("qt:returned " + std::to_string(answer) + (::IsWindow(main.m_hWnd) ? "" : " too late"));
            // Shown while the program ends, a dialog is cancelled at once.
            const INT_PTR late = OpenFile(&main, m_dir);
            log.push_back("late:returned " + std::to_string(late));
        };
        std::vector<std::string> expected = {"qt:returned 2", "late:returned 2"};
        if (c.inForm) {
            CForm form(run, &log);
            const INT_PTR answer = form.DoModal();
            log.push_back("form:returned " + std::to_string(answer));
            expected.insert(expected.end(), {"form:cancel", "form:returned 2"});
        } else {
            run();
        }
        timer.stop();
        QApplication::instance()->removeEventFilter(&atShow);
        EXPECT_EQ(next, c.steps.size());
        EXPECT_TRUE(::IsWindow(main.m_hWnd));
        PumpHost();
        expected.push_back("main:close");
        EXPECT_THAT(log, ElementsAreArray(expected));
        EXPECT_FALSE(::IsWindow(main.m_hWnd));
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
        m_app.m_pMainWnd = nullptr;
    }
}

}  // namespace
