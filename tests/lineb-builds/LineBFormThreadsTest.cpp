// What each line-B build's form starts before a link is made: its link
// speaks USB only, through a worker made per link, so the form adds one
// thread to the process, the watcher of USB arrivals and removals, and
// nothing of line A's (no network client watching for its device).
#include <dirent.h>

#include "lineb-builds/DSP827A2Build.h"
#include "lineb-builds/DSP827ABuild.h"
#include "lineb/ui/DSP827View.h"
#include "lineb/ui/LineBBuild.h"
#include "tests/lineb/ui/DSP827Fixture.h"

namespace {

int ProcessThreads()
{
    int n = 0;
    if (DIR* tasks = ::opendir("/proc/self/task")) {
        while (const dirent* e = ::readdir(tasks))
            n += e->d_name[0] != '.';
        ::closedir(tasks);
    }
    return n;
}

class LineBFormThreadsTest : public DSP827Fixture {
protected:
    ~LineBFormThreadsTest() override
    {
        Stop();
        lineb::InstallLineBBuild(lineb::DSP827Build());
    }
};

TEST_F(LineBFormThreadsTest, TheFormStartsOnlyTheUsbWatcherBeforeItsLink)
{
    const lineb::SLineBBuild* builds[] = {&lineb::DSP827Build(), &lineb::DSP827ABuild(), &lineb::DSP827A2Build()};
    for (const lineb::SLineBBuild* build : builds) {
        SCOPED_TRACE(build->editor->title);
        lineb::InstallLineBBuild(*build);
        InstallEditorProfile(*build->editor);
        // Once first, so that what the process makes once for every
        // window is there before the count.
        ASSERT_NE(StartForm(), nullptr);
        StopForm();
        const int before = ProcessThreads();
        lineb::CDSP827View* view = StartForm();
        ASSERT_NE(view, nullptr);
        ui.RunUntilIdle();
        EXPECT_EQ(ProcessThreads(), before + 1);
        EXPECT_EQ(view->m_pLink->m_worker.m_pCommThread, nullptr);
        StopForm();
    }
}

}  // namespace
