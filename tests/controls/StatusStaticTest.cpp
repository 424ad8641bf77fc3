// The status line the link threads write to: at once on its own thread,
// posted from others with only the latest text shown, equal texts skipped,
// nothing once its window is gone.
#include <functional>
#include <string>
#include <vector>

#include "ControlWindowFixture.h"
#include "controls/StatusStatic.h"
#include "platform/base/Runtime.h"
#include "platform/base/WinThread.h"
#include "support/WindowText.h"

namespace {

// Runs fn on a thread of its own and waits for it.
void OnOtherThread(const std::function<void()>& fn)
{
    auto* t = AfxBeginThread(
        [](LPVOID p) -> UINT {
            (*static_cast<const std::function<void()>*>(p))();
            return 0;
        },
        const_cast<std::function<void()>*>(&fn), THREAD_PRIORITY_NORMAL, 0, CREATE_SUSPENDED);
    ASSERT_NE(t, nullptr);
    t->m_bAutoDelete = FALSE;
    t->ResumeThread();
    WaitForSingleObject(t->m_hThread, INFINITE);
    delete t;
}

using testsupport::Text;

class CStatusStaticTest : public CControlWindowTest {
protected:
    CStatusStatic status;
};

TEST_F(CStatusStaticTest, OtherThreadsPostTheLatestTextAndEqualTextsAreSkipped)
{
    ASSERT_TRUE(status.Create("", WS_CHILD | WS_VISIBLE | SS_CENTER, CRect(10, 10, 300, 30), &page, 1886));
    IStatusText* line = &status;
    h.RunUntilIdle();

    struct SCase {
        const char* what;
        std::vector<const char*> fromOther;  // set on another thread, in order
        const char* here;                    // then set on the window's thread (null: none)
        std::string textBeforeRun;           // before the window's thread runs its queue
        std::vector<std::string> shown;      // history after it ran
    };
    const SCase cases[] = {
        {"own thread", {}, "Erasing......", "Erasing......", {"Erasing......"}},
        {"latest wins", {"one", "two", "three"}, nullptr, "Erasing......", {"Erasing......", "three"}},
        {"equal skipped", {"three", "three"}, nullptr, "three", {"Erasing......", "three"}},
        {"back and forth", {"four", "three"}, nullptr, "three", {"Erasing......", "three"}},
        {"own thread after a post", {"five"}, "six", "six", {"Erasing......", "three", "six"}},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.what);
        OnOtherThread([&] {
            for (const char* text : c.fromOther)
                line->SetWindowText(text);
        });
        if (c.here)
            status.SetWindowText(c.here);
        EXPECT_EQ(Text(status), c.textBeforeRun);
        h.RunUntilIdle();
        EXPECT_EQ(Text(status), c.shown.back());
        std::vector<std::string> shown;
        for (const auto& s : status.History())
            shown.push_back(s.text.GetString());
        EXPECT_EQ(shown, c.shown);
    }
    // Only texts set on its own thread reached the window, the first one
    // directly, the rest through its queue.
    for (const auto& s : status.History())
        EXPECT_TRUE(s.onOwnThread) << s.text.GetString();

    // Gone: no thread reaches it any more.
    status.DestroyWindow();
    OnOtherThread([&] { line->SetWindowText("late"); });
    h.RunUntilIdle();
    EXPECT_EQ(status.History().size(), 3u);
}

}  // namespace
