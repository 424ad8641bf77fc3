// The layout check on small windows made for it: each case lays out a few
// controls and names the fault it must report (or none), so a check that
// misses a cut text, an overlap, a value field too narrow for the longest
// text of its range or a graph's text across its plot's edge, or reports a
// whole window, shows here.
#include <gmock/gmock.h>

#include <QImage>
#include <cctype>
#include <functional>
#include <string>
#include <vector>

#include "controls/FStatic.h"
#include "controls/NumEdit.h"
#include "platform/gdi/Bitmap.h"
#include "platform/gdi/Font.h"
#include "platform/ui/Button.h"
#include "platform/ui/ListBox.h"
#include "platform/ui/Static.h"
#include "support/LayoutCheck.h"
#include "support/UiHarness.h"

namespace {

using testsupport::LayoutAllow;

class CLayoutPage : public CWnd {
public:
    BOOL OnEraseBkgnd(CDC* pDC) override
    {
        CRect rc;
        GetClientRect(&rc);
        pDC->FillSolidRect(&rc, RGB(30, 30, 30));
        return TRUE;
    }
};

// The parts a case makes: a page (400 x 200 unless the case says), its
// font, and the controls and pictures the case adds.
struct SLayoutParts {
    CLayoutPage page;
    CFont font;
    std::vector<std::unique_ptr<CWnd>> controls;
    CBitmap picture;

    template <class T>
    T& Add(std::unique_ptr<T> w)
    {
        T& ref = *w;
        controls.push_back(std::move(w));
        return ref;
    }
    CStatic& Text(const char* text, CRect r, int id, DWORD style = SS_LEFTNOWORDWRAP)
    {
        auto s = std::make_unique<CStatic>();
        EXPECT_TRUE(s->Create(text, WS_CHILD | WS_VISIBLE | style, r, &page, static_cast<UINT>(id)));
        s->SetFont(&font);
        return Add(std::move(s));
    }
    CButton& Key(const char* text, CRect r, int id, DWORD style = BS_PUSHBUTTON)
    {
        auto b = std::make_unique<CButton>();
        EXPECT_TRUE(b->Create(text, WS_CHILD | WS_VISIBLE | style, r, &page, static_cast<UINT>(id)));
        b->SetFont(&font);
        return Add(std::move(b));
    }
    // A value field for 20..20000 Hz ("20000Hz" at the longest).
    CNumEdit& Field(CRect r, int id)
    {
        auto f = std::make_unique<CNumEdit>();
        EXPECT_TRUE(f->Create(WS_CHILD | WS_VISIBLE | ES_CENTER | ES_AUTOHSCROLL, r, &page, static_cast<UINT>(id)));
        f->SetFont(&font);
        f->SetRange(20, 20000);
        f->SetKind(8, "");
        f->SetValue(1000);
        return Add(std::move(f));
    }
    // An empty response graph (its grid and scales) of the look given.
    CFStatic& Graph(const SResponseGraphLook& look, CRect r, int id)
    {
        auto g = std::make_unique<CFStatic>(look);
        EXPECT_TRUE(g->Create("", WS_CHILD | WS_VISIBLE | SS_NOTIFY, r, &page, static_cast<UINT>(id)));
        return Add(std::move(g));
    }
};

// A graph's look whose level scale stands over the plot's left edge.
SResponseGraphLook ScaleOverThePlot()
{
    SResponseGraphLook look;
    look.levelTextX = 30;
    return look;
}

struct SLayoutCase {
    const char* name;
    std::function<void(SLayoutParts&)> build;
    std::vector<LayoutAllow> allow;
    const char* fault;  // a part of each fault expected; empty: none
    CSize pageSize = CSize(400, 200);
    size_t faults = 1;  // how many, when fault is not empty
};

const SLayoutCase kCases[] = {
    {"whole",
     [](SLayoutParts& p) {
         p.Text("Level", CRect(10, 10, 80, 30), 11);
         p.Key("OK", CRect(100, 10, 160, 34), 12);
         auto& list = p.Add(std::make_unique<CListBox>());
         ASSERT_TRUE(list.Create(WS_CHILD | WS_VISIBLE | WS_VSCROLL, CRect(10, 50, 120, 90), &p.page, 13));
         list.SetFont(&p.font);
         // More rows than the list shows: the one at its foot shows in part.
         for (const char* row : {"one", "two", "three", "four", "five", "six"})
             list.AddString(row);
     },
     {}, ""},
    {"outside the parent", [](SLayoutParts& p) { p.Text("Level", CRect(360, 10, 420, 30), 11); }, {},
     "outside its parent"},
    {"siblings over each other",
     [](SLayoutParts& p) {
         p.Key("A", CRect(10, 10, 70, 34), 11);
         p.Key("B", CRect(60, 20, 120, 44), 12);
     },
     {}, "overlaps its sibling"},
    {"siblings over each other, allowed",
     [](SLayoutParts& p) {
         p.Key("A", CRect(10, 10, 70, 34), 11);
         p.Key("B", CRect(60, 20, 120, 44), 12);
     },
     {{"siblings over each other, allowed", 12, 11, "placed so"}}, ""},
    {"a group box holds its keys",
     [](SLayoutParts& p) {
         p.Key("Group", CRect(5, 5, 200, 120), 11, BS_GROUPBOX);
         p.Key("In it", CRect(20, 30, 100, 54), 12);
     },
     {}, ""},
    {"a text too long for its static", [](SLayoutParts& p) { p.Text("Attack time", CRect(10, 10, 40, 30), 11); }, {},
     "is cut"},
    {"a static lower than its font", [](SLayoutParts& p) { p.Text("Level", CRect(10, 10, 100, 18), 11); }, {},
     "is cut"},
    {"a cut text allowed",
     [](SLayoutParts& p) { p.Text("Attack time", CRect(10, 10, 40, 30), 11); },
     {{"a cut text allowed", 11, -1, "the form's width"}}, ""},
    {"a text ended with an ellipsis",
     [](SLayoutParts& p) { p.Text("Attack time", CRect(10, 10, 50, 30), 11, SS_LEFT | SS_ENDELLIPSIS); }, {},
     "ellipsis"},
    {"a key's caption wider than the key", [](SLayoutParts& p) { p.Key("Restore equaliser", CRect(10, 10, 50, 34), 11); },
     {}, "is cut"},
    {"a picture key smaller than its picture",
     [](SLayoutParts& p) {
         QImage img(40, 20, QImage::Format_RGB32);
         img.fill(Qt::red);
         ASSERT_TRUE(p.picture.CreateFromImage(img));
         p.Key("", CRect(10, 10, 40, 30), 11, BS_PUSHBUTTON | BS_BITMAP)
             .SetBitmap(static_cast<HBITMAP>(p.picture.GetSafeHandle()));
     },
     {}, "smaller than its picture"},
    {"a window larger than the screen", [](SLayoutParts&) {}, {}, "larger than a 1366 x 768 screen", CSize(1400, 700)},
    {"a value field that holds its longest text", [](SLayoutParts& p) { p.Field(CRect(10, 10, 90, 30), 11); }, {},
     ""},
    // Shown, "1000Hz" fits; five digits do not, with the focus or without.
    {"a value field narrower than its longest text", [](SLayoutParts& p) { p.Field(CRect(10, 10, 58, 30), 11); },
     {}, "0000Hz\" is cut", CSize(400, 200), 2},
    {"a whole graph", [](SLayoutParts& p) { p.Graph(SResponseGraphLook(), CRect(10, 10, 390, 190), 11); }, {}, ""},
    {"a graph's text across its plot's edge",
     [](SLayoutParts& p) { p.Graph(ScaleOverThePlot(), CRect(10, 10, 390, 190), 11); }, {}, "reaches out of the plot",
     CSize(400, 200), 9},
};

class LayoutCheck : public ::testing::TestWithParam<SLayoutCase> {};

TEST_P(LayoutCheck, ReportsTheFaultOfTheCase)
{
    const SLayoutCase& c = GetParam();
    CUiHarness ui;
    SLayoutParts parts;
    ASSERT_TRUE(parts.page.CreateEx(0, nullptr, "page", WS_POPUP | WS_VISIBLE,
                                    CRect(CPoint(0, 0), c.pageSize), nullptr, 0));
    ASSERT_TRUE(parts.font.CreateFont(-13, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET,
                                      OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH,
                                      "Arial"));
    c.build(parts);
    ui.RunUntilIdle();
    const std::vector<std::string> faults = testsupport::CheckLayout(parts.page, c.name, c.allow);
    if (*c.fault) {
        EXPECT_EQ(faults.size(), c.faults) << ::testing::PrintToString(faults);
        EXPECT_THAT(faults, ::testing::Each(::testing::HasSubstr(c.fault)));
    } else {
        EXPECT_THAT(faults, ::testing::IsEmpty());
    }
    parts.page.DestroyWindow();
}

INSTANTIATE_TEST_SUITE_P(Cases, LayoutCheck, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<SLayoutCase>& info) {
                             std::string name;
                             for (const char* p = info.param.name; *p; ++p)
                                 name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
                             return name;
                         });

}  // namespace
