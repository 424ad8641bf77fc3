// The desktop's file dialog run once for real, headless: answered through
// its own widgets by a timer, as a user would, while the owner takes no
// input.
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QTimer>
#include <gmock/gmock.h>

#include "platform/host/FileDialog.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/UiApi.h"
#include "platform/ui/Wnd.h"
#include "platform/ui/WndState.h"

namespace {

namespace fs = std::filesystem;

class FileDialogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_dir = fs::temp_directory_path() / ("filedialog-" + std::to_string(::getpid()));
        fs::remove_all(m_dir);
        fs::create_directories(m_dir);
        ASSERT_TRUE(m_owner.CreateEx(0, nullptr, "owner", WS_POPUP | WS_VISIBLE, CRect(0, 0, 200, 100), nullptr, 0));
    }
    void TearDown() override
    {
        m_owner.DestroyWindow();
        fs::remove_all(m_dir);
    }

    // Runs a save dialog for preset files in the test's folder; each step
    // is given the modal widget on top (the dialog, or a question it asks)
    // and answers it, until none is left.
    INT_PTR Save(std::vector<std::function<void(QWidget*)>> steps, CString& path)
    {
        std::size_t next = 0;
        m_lastTop = nullptr;
        QTimer timer;
        timer.setInterval(20);
        QObject::connect(&timer, &QTimer::timeout, [&] {
            QWidget* top = QApplication::activeModalWidget();
            if (!top || next >= steps.size() || top == m_lastTop)
                return;
            m_lastTop = top;
            m_ownerEnabledWhileOpen = ::IsWindowEnabled(m_owner.m_hWnd) != FALSE;
            if (auto* dialog = qobject_cast<QFileDialog*>(top)) {
                m_dialogParent = dialog->parentWidget();
                m_filters = dialog->nameFilters();
                QDir().mkpath(SCREENSHOT_DIR);
                dialog->grab().save(SCREENSHOT_DIR "/file_dialog.png", "PNG");
            }
            steps[next++](top);
        });
        timer.start();
        CFileDialog dialog(FALSE, "pfds", nullptr, OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT,
                           "Data1 Files (*.pfds)|*.pfds|Other files|*.pfd;*.bak||", &m_owner);
        const std::string dir = m_dir.string();
        dialog.m_ofn.lpstrInitialDir = dir.c_str();
        const INT_PTR result = dialog.DoModal();
        timer.stop();
        path = dialog.GetPathName();
        return result;
    }
    static std::function<void(QWidget*)> TypeAndAccept(const char* name)
    {
        return [name](QWidget* top) {
            auto* dialog = qobject_cast<QFileDialog*>(top);
            ASSERT_NE(dialog, nullptr);
            // Typed into the name field, as a user does.
            auto* field = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
            ASSERT_NE(field, nullptr);
            field->setText(QString::fromUtf8(name));
            // Queued, so a question it asks runs in a loop of its own.
            QMetaObject::invokeMethod(dialog, "accept", Qt::QueuedConnection);
        };
    }
    static std::function<void(QWidget*)> Reply(QMessageBox::StandardButton button)
    {
        return [button](QWidget* top) {
            auto* box = qobject_cast<QMessageBox*>(top);
            ASSERT_NE(box, nullptr);
            ASSERT_NE(box->button(button), nullptr);
            box->button(button)->click();
        };
    }
    static std::function<void(QWidget*)> Cancel()
    {
        return [](QWidget* top) { QMetaObject::invokeMethod(top, "reject", Qt::QueuedConnection); };
    }

    fs::path m_dir;
    CWnd m_owner;
    QWidget* m_lastTop = nullptr;
    bool m_ownerEnabledWhileOpen = true;
    QWidget* m_dialogParent = nullptr;
    QStringList m_filters;
};

TEST_F(FileDialogTest, ANameTypedWithoutItsExtensionGetsItAndTheOwnerWaits)
{
    CString path;
    ASSERT_EQ(Save({TypeAndAccept("Stage")}, path), IDOK);
    EXPECT_EQ(std::string(path.GetString()), (m_dir / "Stage.pfds").string());
    EXPECT_FALSE(m_ownerEnabledWhileOpen);
    EXPECT_TRUE(::IsWindowEnabled(m_owner.m_hWnd));
    // It stays above the owner's window, and names each pattern once.
    EXPECT_EQ(m_dialogParent, dynamic_cast<QWidget*>(m_owner.State().top->host.get()));
    EXPECT_NE(m_dialogParent, nullptr);
    EXPECT_EQ(m_filters, QStringList({"Data1 Files (*.pfds)", "Other files (*.pfd *.bak)"}));
}

TEST_F(FileDialogTest, AnExistingFileIsReplacedOnlyWhenTheUserSaysSo)
{
    std::ofstream(m_dir / "Stage.pfds") << "old";
    // Yes: the existing file's path comes back.
    CString path;
    ASSERT_EQ(Save({TypeAndAccept("Stage"), Reply(QMessageBox::Yes)}, path), IDOK);
    EXPECT_EQ(std::string(path.GetString()), (m_dir / "Stage.pfds").string());

    // No: the dialog stays; cancelled then, nothing is chosen.
    ASSERT_EQ(Save({TypeAndAccept("Stage"), Reply(QMessageBox::No), Cancel()}, path), IDCANCEL);
    EXPECT_TRUE(::IsWindowEnabled(m_owner.m_hWnd));
}

}  // namespace
