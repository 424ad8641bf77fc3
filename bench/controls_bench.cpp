// Skinned controls on a page: a channel switch shows the page's numeric
// fields again. 100 see-through fields over a 1,248 x 652 page that blits
// its background picture get new values, and everything is painted through
// to the window's surface and blitted by the host (headless). Goal: 10 ms.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include <QCoreApplication>

#include "controls/NumEdit.h"
#include "platform/gdi/Bitmap.h"
#include "platform/gdi/DC.h"
#include "platform/gdi/PaintDC.h"
#include "platform/ui/UiApi.h"

namespace {

// Times giving every field on a page a new value and painting the result through to the host. The
// page holds its background in a memory device context and copies from it whenever part of it is
// erased, so each see-through field also costs a copy of the picture beneath it. In a round the
// values are set first, then UiDrainQueue runs the paints and processEvents lets the Qt side catch
// up.
class CPictureBackground : public CWnd {
public:
    CDC m_picture;
    CBitmap m_bitmap;

    void MakePicture()
    {
        CDC* screen = GetDC();
        m_picture.CreateCompatibleDC(screen);
        m_bitmap.CreateCompatibleBitmap(screen, 1248, 652);
        ReleaseDC(screen);
        m_picture.SelectObject(&m_bitmap);
        for (int y = 0; y < 652; y += 4)
            m_picture.FillSolidRect(0, y, 1248, 4, RGB(20 + y % 60, 30, 50 + y % 40));
    }
    BOOL OnEraseBkgnd(CDC* pDC) override
    {
        // Copies just the area being repainted, from the same coordinates in the picture, so the
        // background lines up and a small field needs only a small blit.
        CRect clip;
        pDC->GetClipBox(&clip);
        pDC->BitBlt(clip.left, clip.top, clip.Width(), clip.Height(), &m_picture, clip.left, clip.top, SRCCOPY);
        return TRUE;
    }
    void OnPaint() override { CPaintDC dc(this); }
};

void BM_ReshowNumericFields(benchmark::State& state)
{
    const int count = static_cast<int>(state.range(0));
    CPictureBackground page;
    page.CreateEx(0, nullptr, "page", WS_POPUP, CRect(0, 0, 1248, 652), nullptr, 0);
    page.MakePicture();
    std::vector<std::unique_ptr<CNumEdit>> fields;
    for (int i = 0; i < count; ++i) {
        auto f = std::make_unique<CNumEdit>();
        // Field 99 lands at 1108,568 and ends at 1178,588, inside the page.
        const int x = 10 + (i % 10) * 122;
        const int y = 10 + (i / 10) * 62;
        f->Create(WS_CHILD | WS_VISIBLE | ES_CENTER, CRect(x, y, x + 70, y + 20), &page, static_cast<UINT>(1000 + i));
        f->SetRange(0, 600);
        f->SetStep(0.1);
        f->SetOffset(60);
        f->SetKind(i % 2 ? 25 : 23, "");
        f->LimitText(6);
        f->SetValue(300);
        fields.push_back(std::move(f));
    }
    page.ShowWindow(SW_SHOW);
    UiDrainQueue();
    QCoreApplication::processEvents();
    int round = 0;
    for (auto _ : state) {
        ++round;
        // Values stay within the fields' range of 0 to 600 and differ from one round to the next:
        // field 0 gets 7, 14 and so on up to 595, then 1.
        for (int i = 0; i < count; ++i)
            fields[static_cast<size_t>(i)]->SetValue((round * 7 + i * 13) % 601);
        UiDrainQueue();
        QCoreApplication::processEvents();
    }
    // The fields are destroyed before their parent window.
    fields.clear();
    page.DestroyWindow();
    UiDrainQueue();
}
BENCHMARK(BM_ReshowNumericFields)->Arg(100)->ArgNames({"fields"})->Unit(benchmark::kMillisecond);

}  // namespace
