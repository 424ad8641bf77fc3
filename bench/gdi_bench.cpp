// Repainting a whole window through a memory device context.
#include <cmath>
#include <vector>

#include <benchmark/benchmark.h>

#include "platform/gdi/Bitmap.h"
#include "platform/gdi/DC.h"
#include "platform/gdi/Font.h"
#include "platform/gdi/Graphics.h"
#include "platform/gdi/Pen.h"

namespace {
// Draws a window-sized scene into a memory bitmap and copies it to a window surface, timing the
// full repaint and each of its stages. The benchmarks share one SScene, made on first use, so
// creating the surface, font and pen is not timed and the selected objects carry over from one
// benchmark to the next. Drawing goes to mem; only Copy writes to screen.
constexpr int kWidth = 1200;
constexpr int kHeight = 675;

struct SScene {
    CSurface window{kWidth, kHeight};
    // Built on window, so it must stay declared after it: members are constructed in this order
    // and destroyed in reverse.
    CDC screen{window};
    CDC mem;
    CBitmap bitmap;
    CFont font;
    CPen pen;
    SScene()
    {
        mem.CreateCompatibleDC(&screen);
        bitmap.CreateCompatibleBitmap(&screen, kWidth, kHeight);
        mem.SelectObject(&bitmap);
        // A negative height asks for 14-pixel characters, not a 14-pixel line cell.
        font.CreateFont(-14, 0, 0, 0, FW_NORMAL, 0, 0, 0, ANSI_CHARSET, 0, 0, 0, FF_SWISS, "Arial");
        pen.CreatePen(PS_SOLID, 1, RGB(21, 100, 21));
        mem.SelectObject(&font);
        mem.SelectObject(&pen);
        mem.SetBkMode(TRANSPARENT);
        mem.SetTextColor(RGB(200, 200, 200));
    }
    void Fill() { mem.FillSolidRect(0, 0, kWidth, kHeight, RGB(0, 0, 0)); }
    void Texts()
    {
        static const CString labels[] = {"+12", "0dB", "-12", "20K", "1K", "Gain", "增益", "Frequency 1000Hz"};
        // The steps of 97 and 53 wrap around to scatter the labels, keeping their origins clear of
        // the right and bottom edges: label 12 is at 84,636 and label 13 at 181,34.
        for (int i = 0; i < 100; ++i)
            mem.TextOut((i * 97) % (kWidth - 120), (i * 53) % (kHeight - 20), labels[i % 8]);
    }
    void Lines()
    {
        // Seeding on every call makes each pass draw the same thousand lines.
        unsigned seed = 12345;
        auto next = [&seed](int range) {
            seed = seed * 1103515245u + 12345u;
            // The low bits of such a generator repeat after short periods, so they are shifted out
            // before the remainder is taken.
            return static_cast<int>((seed >> 8) % static_cast<unsigned>(range));
        };
        for (int i = 0; i < 1000; ++i) {
            mem.MoveTo(next(kWidth), next(kHeight));
            mem.LineTo(next(kWidth), next(kHeight));
        }
    }
    void Copy() { screen.BitBlt(0, 0, kWidth, kHeight, &mem, 0, 0, SRCCOPY); }
};

SScene& Scene()
{
    static SScene scene;
    return scene;
}

void BM_FullRepaint(benchmark::State& state)
{
    SScene& s = Scene();
    for (auto _ : state) {
        s.Fill();
        s.Texts();
        s.Lines();
        s.Copy();
        benchmark::DoNotOptimize(s.window.Dirty());
    }
}
BENCHMARK(BM_FullRepaint)->Unit(benchmark::kMillisecond);

void BM_Fill(benchmark::State& state)
{
    SScene& s = Scene();
    for (auto _ : state)
        s.Fill();
}
BENCHMARK(BM_Fill)->Unit(benchmark::kMicrosecond);

void BM_HundredTextOuts(benchmark::State& state)
{
    SScene& s = Scene();
    for (auto _ : state)
        s.Texts();
}
BENCHMARK(BM_HundredTextOuts)->Unit(benchmark::kMicrosecond);

void BM_ThousandLines(benchmark::State& state)
{
    SScene& s = Scene();
    for (auto _ : state)
        s.Lines();
}
BENCHMARK(BM_ThousandLines)->Unit(benchmark::kMicrosecond);

void BM_BlockCopy(benchmark::State& state)
{
    SScene& s = Scene();
    for (auto _ : state)
        s.Copy();
}
BENCHMARK(BM_BlockCopy)->Unit(benchmark::kMicrosecond);

} // namespace

// Anti-aliased lines two pixels wide through the drawing layer: single
// segments (the limiter's curve) and a 241-point response curve.
void BM_SmoothLines(benchmark::State& state)
{
    SScene& s = Scene();
    std::vector<SPointF> curve;
    for (int i = 0; i < 241; ++i) {
        // The curve runs from x 10 to 970 and stays between y 180 and 420, well inside the bitmap.
        const float x = 10.0f + 4.0f * static_cast<float>(i);
        curve.push_back({x, 300.0f + 120.0f * std::sin(x / 60.0f)});
    }
    for (auto _ : state) {
        // Made anew in each pass, as is the pen, so their setup is part of the time.
        CGraphics g(&s.mem);
        g.SetSmoothingMode(CGraphics::SmoothingModeAntiAlias);
        const CGraphicsPen pen(0xFFFF8000, 2.0f);
        // Argument 0 draws the two single segments, 1 the whole curve in one call.
        if (state.range(0) == 0) {
            g.DrawLine(pen, SPointF{20.0f, 600.0f}, SPointF{400.0f, 100.0f});
            g.DrawLine(pen, SPointF{400.0f, 100.0f}, SPointF{1100.0f, 100.0f});
        } else {
            g.DrawLines(pen, curve.data(), static_cast<int>(curve.size()));
        }
    }
}
BENCHMARK(BM_SmoothLines)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
