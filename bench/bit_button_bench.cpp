// Bitmap push buttons load, stretch and blit a bitmap on every paint, and
// pages hold dozens: one button's look change on hover painted to the
// surface (goal 0.2 ms), and a page of 100 buttons repainted whole (goal
// 10 ms). Headless.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <vector>

#include <QApplication>
#include <QBuffer>
#include <QImage>

#include "controls/BitButton.h"
#include "platform/gdi/PaintDC.h"
#include "platform/host/QtHost.h"
#include "platform/ui/UiApi.h"
#include "resources/Resources.h"

namespace {

// Registers three generated PNG pictures as bitmap resources, builds a page of buttons that name
// them by id, and times how long they take to paint. SPage owns the page and its buttons and
// drains the message queue when made and when destroyed, so creation and teardown stay outside the
// timed loops. main has to install the host and register the pictures before the benchmarks run,
// since the buttons are given nothing but the ids.
enum : UINT { kNormal = 9801, kHover, kPressed };
constexpr int kW = 72, kH = 26;

void AddLook(UINT id, QColor c)
{
    // A gradient with a frame, as button artwork is, compressed like the real ones.
    QImage img(kW, kH, QImage::Format_RGB32);
    // Each row is darker than the one above: the factor runs from 100 (unchanged) at row 0 to 175
    // at row 25.
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x)
            img.setPixel(x, y, c.darker(100 + y * 3).rgb());
    QByteArray bytes;
    QBuffer buf(&bytes);
    buf.open(QIODevice::WriteOnly);
    img.save(&buf, "PNG");
    AddResourceBytes(RT_BITMAP, id, std::vector<unsigned char>(bytes.begin(), bytes.end()));
}

class CPage : public CWnd {
public:
    BOOL OnEraseBkgnd(CDC* pDC) override
    {
        CRect rc;
        GetClientRect(&rc);
        pDC->FillSolidRect(&rc, RGB(30, 30, 30));
        return TRUE;
    }
};

struct SPage {
    CPage page;
    std::vector<std::unique_ptr<CBitButton>> buttons;

    explicit SPage(int count)
    {
        page.CreateEx(0, nullptr, "page", WS_POPUP, CRect(0, 0, 800, 300), nullptr, 0);
        for (int i = 0; i < count; ++i) {
            auto b = std::make_unique<CBitButton>();
            // Ten columns 78 apart and rows 29 apart keep the buttons from touching: button 99
            // spans 706,265 to 778,291, still inside the 800 x 300 page.
            const int x = 4 + (i % 10) * 78;
            const int y = 4 + (i / 10) * 29;
            b->Create("Bypass", WS_CHILD | WS_VISIBLE, CRect(x, y, x + kW, y + kH), &page, static_cast<UINT>(1000 + i));
            b->SetBitmaps(kNormal, kHover, kPressed, 0, 0, 0);
            b->SetTextColors(RGB(255, 255, 255), RGB(255, 200, 0), RGB(255, 200, 0), 0, 0, 0);
            buttons.push_back(std::move(b));
        }
        page.ShowWindow(SW_SHOW);
        UiDrainQueue();
    }
    ~SPage()
    {
        // The children go first, while their parent window still exists.
        buttons.clear();
        page.DestroyWindow();
        UiDrainQueue();
    }
};

void BM_HoverLookChange(benchmark::State& state)
{
    SPage p(1);
    BOOL hover = FALSE;
    for (auto _ : state) {
        hover = !hover;
        p.buttons[0]->SetHover(hover);
        UiDrainQueue();
    }
}
BENCHMARK(BM_HoverLookChange)->Unit(benchmark::kMicrosecond);

void BM_PageOf100Repainted(benchmark::State& state)
{
    SPage p(100);
    for (auto _ : state) {
        // This only marks the page and its children for painting; the drain below does the work
        // being timed.
        p.page.RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
        UiDrainQueue();
    }
}
BENCHMARK(BM_PageOf100Repainted)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    // The last argument 0 keeps a platform already set in the environment. It must come before the
    // application object, which reads it.
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    CQtHost::PrepareApplication();
    QApplication app(argc, argv);
    CQtHost::Install();
    InstallResources();
    AddLook(kNormal, QColor(60, 90, 160));
    AddLook(kHover, QColor(90, 140, 220));
    AddLook(kPressed, QColor(40, 60, 110));
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    CQtHost::Uninstall();
    return 0;
}
