// Every file dialog of the three line-B builds, as the desktop's dialog is
// given it: each offers one filter, named by the build's pattern, and that
// filter lists the files of its own kind and no other.
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include <QDir>
#include <QRegularExpression>
#include <QStringList>

#include "lineb-builds/DSP827A2Build.h"
#include "lineb-builds/DSP827ABuild.h"
#include "lineb/ui/DSP827View.h"
#include "lineb/ui/LineBBuild.h"
#include "platform/host/FileDialog.h"
#include "support/ScriptedFileChooser.h"
#include "support/TempFolder.h"
#include "tests/lineb/ui/DSP827Fixture.h"

namespace {

namespace fs = std::filesystem;

class LineBFileDialogsTest : public DSP827Fixture {
protected:
    // The build is global, so DSP827 is put back for whatever test follows, also after a failed
    // ASSERT. Stop() comes first, so no form is running during the exchange.
    ~LineBFileDialogsTest() override
    {
        Stop();
        lineb::InstallLineBBuild(lineb::DSP827Build());
    }
};

// The files a Qt name filter such as "Name (*.a *.b)" lists in folder.
QStringList Listed(const QString& filter, const fs::path& folder)
{
    // Anchored at the end, so only the last brackets count: "Old (x) (*.a *.b)" yields "*.a *.b".
    const QRegularExpressionMatch m = QRegularExpression(QStringLiteral("\\(([^)]*)\\)$")).match(filter);
    // The returned text can equal no expected file list, so a filter without a pattern fails the
    // comparison and is shown in its message.
    if (!m.hasMatch())
        return {QStringLiteral("<no pattern in '%1'>").arg(filter)};
    const QStringList patterns = m.captured(1).split(QLatin1Char(' '), Qt::SkipEmptyParts);
    // Matches against real files in the folder, sorted by name so that the result can be compared
    // as a list.
    return QDir(QString::fromStdString(folder.string())).entryList(patterns, QDir::Files, QDir::Name);
}

TEST_F(LineBFileDialogsTest, EachDialogOffersItsOwnFilesOnlyInEveryBuild)
{
    using View = lineb::CDSP827View;
    struct SDialog {
        const char* what;
        std::function<BOOL(View&)> open;
        const char* ext[2];  // DSP827's, then DSP827A's and DSP827A2's
        const char* name[2];
    };
    // Saving a mode file is the odd one: its filter's name has no star, ".pfbc (*.pfbc)", though
    // the pattern in brackets does. Firmware is the same in both columns.
    const SDialog dialogs[] = {
        {"one program, open", [](View& v) { return v.OpenProgramFile(); }, {"pfbs", "pfas"}, {"*.pfbs", "*.pfas"}},
        {"one program, save", [](View& v) { return v.SaveProgramFile(); }, {"pfbs", "pfas"}, {"*.pfbs", "*.pfas"}},
        {"all programs, open", [](View& v) { return v.OpenAllProgramsFile(); }, {"pfba", "pfaa"}, {"*.pfba", "*.pfaa"}},
        {"all programs, save", [](View& v) { return v.ChooseAllProgramsFile(); }, {"pfba", "pfaa"}, {"*.pfba", "*.pfaa"}},
        {"mode file, open", [](View& v) { return v.Delays().LoadModeFile(); }, {"pfbc", "pfac"}, {"*.pfbc", "*.pfac"}},
        {"mode file, save", [](View& v) { return v.Delays().SaveModeFile(); }, {"pfbc", "pfac"}, {".pfbc", ".pfac"}},
        {"firmware", [](View& v) { return lineb::BrowseUpgradeFile(&v, v.m_folder.m_szFirmwarePattern); },
         {"bin", "bin"}, {"*.bin", "*.bin"}},
    };
    const struct {
        const char* name;
        const lineb::SLineBBuild* build;
        // Index into ext and name above; DSP827A and DSP827A2 share column 1.
        int column;
    } builds[] = {
        {"DSP827", &lineb::DSP827Build(), 0},
        {"DSP827A", &lineb::DSP827ABuild(), 1},
        {"DSP827A2", &lineb::DSP827A2Build(), 1},
    };
    CTempFolder folder("linebdialogs");
    ASSERT_TRUE(folder.IsValid());
    // One file of each kind, plus two that no dialog may list: "a.txt", and "a.pfbs.bak", which
    // would show up if a pattern matched the extension anywhere but at the end.
    for (const char* ext : {"pfbs", "pfba", "pfbc", "pfas", "pfaa", "pfac", "bin", "txt", "pfbs.bak"})
        std::ofstream(folder.Path(std::string("a.") + ext)) << "x";

    for (const auto& b : builds) {
        SCOPED_TRACE(b.name);
        // Build and editor profile are both installed before StartForm(), so that the form and its
        // file patterns are made from them.
        lineb::InstallLineBBuild(*b.build);
        InstallEditorProfile(*b.build->editor);
        View* view = StartForm();
        ASSERT_NE(view, nullptr);
        for (const SDialog& d : dialogs) {
            SCOPED_TRACE(d.what);
            // A new chooser for each dialog, so requests holds this dialog's alone; cancelling
            // also means that no file is read or written.
            CScriptedFileChooser chooser;  // no answer: Cancel
            EXPECT_FALSE(d.open(*view));
            // An ASSERT, because requests[0] is used next and must exist.
            ASSERT_EQ(chooser.requests.size(), 1u);
            const QStringList filters = FileDialogNameFilters(chooser.requests[0]);
            const QString name = QString::fromUtf8(d.name[b.column]);
            const QString ext = QString::fromUtf8(d.ext[b.column]);
            // For DSP827A's "one program, open", column 1 gives the single filter "*.pfas
            // (*.pfas)", which must list just "a.pfas".
            EXPECT_EQ(filters, QStringList{QStringLiteral("%1 (*.%2)").arg(name, ext)});
            for (const QString& f : filters)
                EXPECT_EQ(Listed(f, folder.Path("")), QStringList{QStringLiteral("a.") + ext}) << f.toStdString();
        }
        Stop();
    }
}

}  // namespace
