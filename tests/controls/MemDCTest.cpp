#include <gtest/gtest.h>

#include <memory>
#include <thread>
#include <vector>

#include "controls/MemDC.h"
#include "controls/MyMemDC.h"
#include "platform/gdi/Font.h"
#include "platform/gdi/Surface.h"

namespace {
const COLORREF kGreen = RGB(0, 128, 0);
const COLORREF kRed = RGB(255, 0, 0);
const COLORREF kBlue = RGB(0, 0, 255);

COLORREF Px(const CSurface& s, int x, int y)
{
    const QRgb v = s.Image().pixel(x, y);
    return RGB(qRed(v), qGreen(v), qBlue(v));
}

void Fill(CSurface& s, COLORREF c)
{
    s.EndPainting();
    s.Image().fill(qRgb(GetRValue(c), GetGValue(c), GetBValue(c)));
}

// A window's context on a surface: client origin (10, 5), the invalid part
// of the client (20, 10)-(60, 30).
struct MemDCFixture : ::testing::Test {
    CSurface surf{100, 60};
    const QRegion invalid{QRect(20, 10, 40, 20)};
    std::unique_ptr<CDC> target;
    void SetUp() override
    {
        Fill(surf, kGreen);
        target = std::make_unique<CDC>(surf, CPoint(10, 5), &invalid);
    }
};
} // namespace

TEST_F(MemDCFixture, WithoutRectangleCoversExactlyTheClipBox)
{
    {
        CMemDC mem(target.get());
        // The caller draws in the target's coordinates, over more than the box.
        mem->FillSolidRect(0, 0, 200, 200, kRed);
        mem->SetPixel(25, 15, kBlue);
        EXPECT_EQ(Px(surf, 20 + 10, 10 + 5), kGreen); // nothing on screen before the copy
    }
    EXPECT_EQ(Px(surf, 30, 15), kRed);     // (20, 10) in the client
    EXPECT_EQ(Px(surf, 69, 34), kRed);     // (59, 29)
    EXPECT_EQ(Px(surf, 35, 20), kBlue);    // (25, 15)
    EXPECT_EQ(Px(surf, 70, 35), kGreen);   // just outside the box
    EXPECT_EQ(Px(surf, 29, 14), kGreen);
    EXPECT_EQ(Px(surf, 10, 5), kGreen);    // client origin, not invalid
}

TEST_F(MemDCFixture, GivenRectangleAndPictureStartsAsBackgroundColour)
{
    target->SetBkColor(RGB(1, 2, 3));
    {
        CRect r(25, 12, 35, 20);
        CMemDC mem(target.get(), &r);
        EXPECT_EQ(mem.GetPixel(25, 12), RGB(1, 2, 3));
        EXPECT_EQ(mem.GetPixel(34, 19), RGB(1, 2, 3));
        mem.SetPixel(30, 15, kRed);
    }
    EXPECT_EQ(Px(surf, 35, 17), RGB(1, 2, 3)); // (25, 12): the fill, not the screen
    EXPECT_EQ(Px(surf, 40, 20), kRed);
    EXPECT_EQ(Px(surf, 44, 24), RGB(1, 2, 3));
    EXPECT_EQ(Px(surf, 45, 25), kGreen);
}

TEST_F(MemDCFixture, CopyBackgroundStartsFromTheTargetsPixels)
{
    target->SetPixel(22, 11, kBlue);
    {
        CMemDC mem(target.get(), nullptr, TRUE);
        EXPECT_EQ(mem.GetPixel(22, 11), kBlue);
        EXPECT_EQ(mem.GetPixel(40, 20), kGreen);
        mem.SetPixel(40, 20, kRed);
    }
    EXPECT_EQ(Px(surf, 32, 16), kBlue);
    EXPECT_EQ(Px(surf, 50, 25), kRed);
    EXPECT_EQ(Px(surf, 51, 25), kGreen);
}

TEST_F(MemDCFixture, FlushThenReleaseDrawsNothingTwice)
{
    auto mem = std::make_unique<CMemDC>(target.get());
    mem->FillSolidRect(20, 10, 40, 20, kRed);
    mem->Flush();
    EXPECT_EQ(Px(surf, 30, 15), kRed);
    // The window context is released; the screen changes afterwards.
    target.reset();
    Fill(surf, kGreen);
    mem.reset();
    EXPECT_EQ(Px(surf, 30, 15), kGreen);
    EXPECT_EQ(Px(surf, 50, 25), kGreen);
}

TEST_F(MemDCFixture, DestroyingAfterFlushDoesNotCopyAgain)
{
    {
        CMemDC mem(target.get());
        mem->FillSolidRect(20, 10, 40, 20, kRed);
        mem.Flush();
        target->FillSolidRect(20, 10, 40, 20, kBlue);
    }
    EXPECT_EQ(Px(surf, 30, 15), kBlue);
    // The target is untouched and still works.
    target->SetPixel(20, 10, kRed);
    EXPECT_EQ(Px(surf, 30, 15), kRed);
}

TEST_F(MemDCFixture, PrintingTargetIsDrawnStraightAndKeepsWhatIsItsOwn)
{
    target->m_bPrinting = TRUE;
    CFont font;
    font.CreateFont(-12, 0, 0, 0, FW_NORMAL, 0, 0, 0, 0, 0, 0, 0, 0, "Arial");
    CFont* oldFont = target->SelectObject(&font);
    HDC printer = target->GetSafeHdc();
    {
        CMemDC mem(target.get(), nullptr, TRUE);
        EXPECT_TRUE(mem.IsPrinting());
        EXPECT_EQ(mem.GetSafeHdc(), printer);
        mem->SetPixel(30, 20, kRed);
        EXPECT_EQ(Px(surf, 40, 25), kRed); // no buffering
    }
    EXPECT_EQ(target->GetSafeHdc(), printer);
    EXPECT_EQ(target->GetCurrentFont(), &font);
    target->SetPixel(31, 20, kBlue);
    EXPECT_EQ(Px(surf, 41, 25), kBlue);
    target->SelectObject(oldFont);

    // Without copyBackground the printed area starts as the background colour.
    {
        CMyMemDC mem(target.get());
        EXPECT_EQ(mem.GetSafeHdc(), printer);
        mem->SetPixel(22, 12, kRed);
        EXPECT_EQ(Px(surf, 32, 17), kRed);
    }
    EXPECT_EQ(target->GetSafeHdc(), printer);
}

TEST_F(MemDCFixture, MappingModeOfTheTargetIsKept)
{
    // A target scaled by two: logical (10, 5)-(30, 15) are device (20, 10)-(60, 30).
    target->SetMapMode(MM_ANISOTROPIC);
    target->SetWindowExt(1, 1);
    target->SetViewportExt(2, 2);
    {
        CRect r(10, 5, 30, 15);
        CMemDC mem(target.get(), &r);
        EXPECT_EQ(mem.GetMapMode(), MM_ANISOTROPIC);
        mem->FillSolidRect(10, 5, 10, 5, kRed); // the top-left quarter
    }
    EXPECT_EQ(Px(surf, 30, 15), kRed);
    EXPECT_EQ(Px(surf, 49, 24), kRed);
    EXPECT_EQ(Px(surf, 50, 25), RGB(255, 255, 255)); // the rest started as the white background
    EXPECT_EQ(Px(surf, 70, 35), kGreen);
}

TEST_F(MemDCFixture, MyMemDCCoversTheClipBoxAndCopiesOnDestruction)
{
    {
        CMyMemDC mem(target.get());
        mem->FillSolidRect(20, 10, 40, 20, kBlue);
        mem->SetPixel(59, 29, kRed);
        EXPECT_EQ(Px(surf, 30, 15), kGreen);
    }
    EXPECT_EQ(Px(surf, 30, 15), kBlue);
    EXPECT_EQ(Px(surf, 69, 34), kRed);
    EXPECT_EQ(Px(surf, 70, 35), kGreen);
}

TEST(MemDC, EmptyClipBoxDrawsIntoTheOnePixelBitmapHarmlessly)
{
    CSurface surf(10, 10);
    const QRegion none;
    CDC target(surf, CPoint(), &none);
    {
        CMemDC mem(&target);
        mem->FillSolidRect(0, 0, 10, 10, kRed);
        CMyMemDC other(&target);
        other->FillSolidRect(0, 0, 10, 10, kRed);
    }
    EXPECT_EQ(Px(surf, 0, 0), RGB(0, 0, 0));
}

// Off-screen buffers are kept for the next redraw of the same size; a kept
// buffer must give the target exactly what a new one gives, whatever the
// redraw before it left in it. Each redraw of the sequence runs twice from
// the same target pixels: here, after the redraws before it left their
// buffers, and on a thread of its own, whose buffers are all new.
TEST(MemDC, KeptBuffersGiveTheTargetWhatNewOnesGive)
{
    enum EKind { kMem, kMemCopy, kMyMem };
    struct SRedraw {
        const char* name;
        EKind kind;
        QRect clip;       // the target's invalid part, device pixels
        bool scaled;      // the target maps one logical unit to two pixels
        COLORREF bk;
        bool flood;       // covers its box with red and a blue dot; else draws nothing
    } redraws[] = {
        {"first, flooded", kMem, QRect(20, 10, 40, 20), false, kGreen, true},
        {"same size, nothing drawn", kMem, QRect(20, 10, 40, 20), false, RGB(1, 2, 3), false},
        {"empty start after a flood", kMyMem, QRect(30, 20, 40, 20), false, kGreen, false},
        {"flooded again", kMyMem, QRect(20, 10, 40, 20), false, kGreen, true},
        {"copying the target", kMemCopy, QRect(10, 30, 40, 20), false, kGreen, false},
        {"other size, flooded", kMem, QRect(5, 5, 30, 25), false, kGreen, true},
        {"back to the first size", kMem, QRect(20, 10, 40, 20), false, kBlue, false},
        {"other size again", kMyMem, QRect(50, 30, 30, 25), false, kGreen, false},
        {"scaled after a flood", kMem, QRect(20, 10, 40, 20), true, RGB(9, 9, 9), false},
        {"flooded, scaled", kMem, QRect(20, 10, 40, 20), true, kGreen, true},
        {"copying, scaled", kMemCopy, QRect(40, 20, 40, 20), true, kGreen, false},
    };
    auto redraw = [](const QImage& start, const SRedraw& r) {
        CSurface surf(start);
        const QRegion invalid(r.clip);
        CDC target(surf, CPoint(), &invalid);
        target.SetBkColor(r.bk);
        if (r.scaled) {
            target.SetMapMode(MM_ANISOTROPIC);
            target.SetWindowExt(1, 1);
            target.SetViewportExt(2, 2);
        }
        auto draw = [&](CDC& mem) {
            if (!r.flood)
                return;
            CRect logical;
            target.GetClipBox(&logical);
            mem.FillSolidRect(&logical, kRed);
            mem.SetPixel(logical.left + 1, logical.top + 1, kBlue);
        };
        if (r.kind == kMyMem) {
            CMyMemDC mem(&target);
            draw(mem);
        } else {
            CMemDC mem(&target, nullptr, r.kind == kMemCopy);
            draw(mem);
        }
        surf.EndPainting();
        return surf.Image().copy();
    };
    QImage screen(100, 60, QImage::Format_RGB32);
    for (int y = 0; y < screen.height(); ++y)
        for (int x = 0; x < screen.width(); ++x)
            screen.setPixel(x, y, qRgb(x * 2, y * 4, (x + y) % 256));
    for (const SRedraw& r : redraws) {
        QImage fresh;
        std::thread([&] { fresh = redraw(screen, r); }).join();
        const QImage kept = redraw(screen, r);
        EXPECT_TRUE(kept == fresh) << r.name;
        if (r.kind != kMemCopy) {
            EXPECT_FALSE(kept == screen) << r.name;  // the redraw reached the target
        }
        screen = kept;
    }
}
