// The file dialog wrapper: the chosen path split into its parts, multiple
// selections walked in both buffer forms, the request it makes of the
// dialogs, and the folder browser.
#include <string>
#include <vector>

#include "ControlWindowFixture.h"
#include "controls/FileDialogWrapper.h"
#include "platform/ui/Dialog.h"
#include "support/ScriptedFileChooser.h"

namespace {

using namespace std::string_literals;

// The rows set m_ofn.file directly and run no dialog. The folder ends at the last slash and keeps
// it, and the name splits at its last dot, so "/h/u/a.b.xls" gives "/h/u/", "a.b" and ".xls". A
// dot that begins the name is no extension: ".profile" is all title. A path without a slash has an
// empty folder, and the drive is empty for each row.
TEST(FileDialogWrapperPathTest, SplitsThePathIntoFolderNameTitleAndExtension)
{
    // 282 characters with both slashes, more than the 260 of MAX_PATH, so a folder part held in a
    // buffer of that size would come back cut.
    const std::string longFolder = "/" + std::string(280, 'd') + "/";
    struct SCase {
        std::string path, dir, title, ext;
    };
    const SCase cases[] = {
        {"/h/u/a.b.xls", "/h/u/", "a.b", ".xls"},
        {"/h/u/readme", "/h/u/", "readme", ""},
        {"/h/u/.profile", "/h/u/", ".profile", ""},
        {"/h/u/", "/h/u/", "", ""},
        {"/a.txt", "/", "a", ".txt"},
        {"/", "/", "", ""},
        {"plain.cfg", "", "plain", ".cfg"},
        {longFolder + "x.pfds", longFolder, "x", ".pfds"},
    };
    for (const SCase& c : cases) {
        CFileDialogWrapper w;
        w.m_ofn.file = c.path;
        EXPECT_EQ(std::string(w.GetPathName().GetString()), c.path);
        EXPECT_EQ(std::string(w.GetFileDir().GetString()), c.dir) << c.path;
        EXPECT_EQ(std::string(w.GetFileTitle().GetString()), c.title) << c.path;
        EXPECT_EQ(std::string(w.GetFileExt().GetString()), c.ext) << c.path;
        EXPECT_TRUE(w.GetFileDrive().IsEmpty());
    }
}

// GetNextPathName returns the file at pos and moves pos on, to null after the last one, which ends
// the loop. The limit of ten turns a position that doesn't reach null into a failed comparison
// instead of a hang.
std::vector<std::string> Walk(const CFileDialogWrapper& w)
{
    std::vector<std::string> files;
    POSITION pos = w.GetStartPosition();
    while (pos && files.size() < 10)
        files.emplace_back(w.GetNextPathName(pos).GetString());
    return files;
}

TEST(FileDialogWrapperPathTest, WalksEachFileOfASelection)
{
    struct SCase {
        const char* name;
        DWORD flags;
        std::string buffer;
        std::vector<std::string> files;
    };
    const DWORD multi = OFN_ALLOWMULTISELECT | OFN_EXPLORER;
    // The s suffix keeps the embedded nulls; a plain literal would end at the first one. With
    // OFN_EXPLORER nulls separate the folder from the names, so "b c.txt" keeps its space; without
    // it spaces separate them. A lone file is a full path in either form. The root row checks that
    // joining "/" and "a.txt" doesn't double the slash.
    const SCase cases[] = {
        {"single, no multiple selection", OFN_EXPLORER, "/h/u/a.txt\0\0"s, {"/h/u/a.txt"}},
        {"one file of a multiple selection", multi, "/h/u/a.txt\0\0"s, {"/h/u/a.txt"}},
        {"three files", multi, "/h/u\0a.txt\0b c.txt\0d\0\0"s, {"/h/u/a.txt", "/h/u/b c.txt", "/h/u/d"}},
        {"a root folder", multi, "/\0a.txt\0b.txt\0\0"s, {"/a.txt", "/b.txt"}},
        {"the space form", OFN_ALLOWMULTISELECT, "/h/u a.txt b.txt"s, {"/h/u/a.txt", "/h/u/b.txt"}},
        {"the space form, one file", OFN_ALLOWMULTISELECT, "/h/u/a.txt"s, {"/h/u/a.txt"}},
    };
    for (const SCase& c : cases) {
        CFileDialogWrapper w;
        w.m_ofn.Flags = c.flags;
        w.m_ofn.file = c.buffer;
        EXPECT_EQ(Walk(w), c.files) << c.name;
    }
    CFileDialogWrapper empty;
    EXPECT_EQ(empty.GetStartPosition(), POSITION(0));
}

// Each test gets a new fixture, so the indexes into the chooser's recorded requests start at zero.
class CFileDialogWrapperTest : public CControlWindowTest {
protected:
    CScriptedFileChooser chooser;
};

TEST_F(CFileDialogWrapperTest, RunsTheDialogsWithTheRequestItFilled)
{
    // Label and pattern alternate, each ended by a null, and an empty string ends the list. The
    // two pairs must arrive as two filters, with "*.xls;*.csv" left as one pattern.
    const char filter[] = "Tables\0*.xls;*.csv\0All files\0*.*\0\0";
    CFileDialogWrapper save(FALSE, "xls", "/srv/out/report.xls", OFN_OVERWRITEPROMPT, filter, &page);
    // The answer has to be scripted before DoModal, which returns with it.
    chooser.Answer("/srv/out/final.xls");
    EXPECT_EQ(save.DoModal(), IDOK);
    ASSERT_EQ(chooser.requests.size(), 1u);
    const SFileDialogRequest& r = chooser.requests[0];
    EXPECT_FALSE(r.open);
    // The constructor was given the overwrite flag alone; OFN_EXPLORER is added on the way to the
    // dialog.
    EXPECT_EQ(r.flags, OFN_OVERWRITEPROMPT | OFN_EXPLORER);
    EXPECT_EQ(r.defaultExt, "xls");
    EXPECT_EQ(r.fileName, "/srv/out/report.xls");
    ASSERT_EQ(r.filters.size(), 2u);
    EXPECT_EQ(r.filters[0], std::make_pair(CString("Tables"), CString("*.xls;*.csv")));
    EXPECT_EQ(r.filters[1], std::make_pair(CString("All files"), CString("*.*")));
    EXPECT_EQ(r.owner, page.m_hWnd);
    EXPECT_FALSE(chooser.ownerEnabled[0]);  // no input meanwhile
    // The owner is disabled while the dialog runs and must be enabled again afterwards, or the
    // page would stay dead to input.
    EXPECT_TRUE(page.IsWindowEnabled());
    EXPECT_EQ(save.GetPathName(), "/srv/out/final.xls");
    EXPECT_EQ(save.GetFileName(), "final.xls");
    EXPECT_EQ(save.GetFileTitle(), "final");

    // Open with several files: walked in the order chosen.
    CFileDialogWrapper open(TRUE, nullptr, nullptr, OFN_ALLOWMULTISELECT | OFN_FILEMUSTEXIST, filter, &page);
    chooser.AnswerMany({"/m/a.pfds", "/m/b.pfds", "/m/c.pfds"});
    EXPECT_EQ(open.DoModal(), IDOK);
    EXPECT_TRUE(chooser.requests.back().open);
    EXPECT_EQ(Walk(open), (std::vector<std::string>{"/m/a.pfds", "/m/b.pfds", "/m/c.pfds"}));
    // One file of a multiple selection is its full path.
    chooser.AnswerMany({"/m/only.pfds"});
    // The same object runs again, so the single path must replace the three files of the first run
    // with nothing left behind them.
    EXPECT_EQ(open.DoModal(), IDOK);
    EXPECT_EQ(Walk(open), std::vector<std::string>{"/m/only.pfds"});
    EXPECT_EQ(open.GetFileName(), "only.pfds");

    // Cancelled: IDCANCEL, the buffer as it was.
    chooser.Answer("");
    // An empty answer stands for Cancel. The buffer holds final.xls from the first run, so this
    // shows that cancelling neither clears it nor brings back the report.xls given to the
    // constructor.
    EXPECT_EQ(save.DoModal(), IDCANCEL);
    EXPECT_EQ(save.GetPathName(), "/srv/out/final.xls");
}

TEST_F(CFileDialogWrapperTest, AResultLongerThanTheOldBuffersIsKeptWhole)
{
    // The path is 316 characters long, and the space in its file name must not be taken for a
    // separator between files.
    const CString path = CString(("/" + std::string(300, 'p') + "/file name.pfds").c_str());
    CFileDialogWrapper open(TRUE, nullptr, nullptr, 0, nullptr, nullptr);
    chooser.Answer(path);
    ASSERT_EQ(open.DoModal(), IDOK);
    EXPECT_EQ(open.GetPathName(), path);
    EXPECT_EQ(open.GetFileName(), "file name.pfds");
    EXPECT_EQ(chooser.requests[0].owner, nullptr);
}

TEST_F(CFileDialogWrapperTest, SelectFolderAnswersWithTheFolderOrCancel)
{
    CFileDialogWrapper w;
    chooser.AnswerFolder("/srv/presets");
    EXPECT_EQ(w.SelectFolder("Choose a folder", "/srv", 0, &page), IDOK);
    EXPECT_EQ(w.GetSelectedFolder(), "/srv/presets");
    ASSERT_EQ(chooser.folderRequests.size(), 1u);
    EXPECT_EQ(chooser.folderRequests[0].title, "Choose a folder");
    EXPECT_EQ(chooser.folderRequests[0].initialDir, "/srv");
    EXPECT_EQ(chooser.folderRequests[0].owner, page.m_hWnd);
    EXPECT_FALSE(chooser.ownerEnabled.back());
    EXPECT_TRUE(page.IsWindowEnabled());
    // One folder answer was scripted and the first call used it, so this call is cancelled. The
    // folder chosen before stays, and the null starting folder reaches the chooser as an empty
    // string.
    EXPECT_EQ(w.SelectFolder("Again", nullptr, 0, nullptr), IDCANCEL);
    EXPECT_EQ(w.GetSelectedFolder(), "/srv/presets");
    EXPECT_TRUE(chooser.folderRequests[1].initialDir.IsEmpty());
}

}  // namespace
