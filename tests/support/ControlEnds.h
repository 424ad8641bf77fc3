#pragma once
// Faders and spins pushed past the ends of their ranges as a user pushes
// them: the thumb dragged far beyond its track, wheel notches and keys
// toward an end the control has reached, a visible spin's arrow held. Each
// push leaves the control where the input left it; the tests then compare
// what the control, its field, the model and the processor hold. The faders
// and spins of a window are found by walking its children, so a control a
// page gains later is pushed too.
#include <algorithm>
#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "controls/BitmapSlider.h"
#include "controls/NumEdit.h"
#include "controls/NumSpin.h"
#include "support/UiHarness.h"

namespace controlends {

// The end of the value: a vertical fader's top is its high end (position 0,
// the largest value read from the top), a horizontal one's right end.
enum class EEnd { kLow, kHigh };
// Faders: drag, wheel, keys. Spins: keys in the field, the wheel over it,
// and the arrow of a visible spin pressed and held.
enum class EWay { kDrag, kWheel, kKeys, kArrow };

inline const char* Name(EEnd end)
{
    return end == EEnd::kHigh ? "past the top" : "past the bottom";
}

inline const char* Name(EWay way)
{
    switch (way) {
    case EWay::kDrag: return "by a drag";
    case EWay::kWheel: return "by the wheel";
    case EWay::kKeys: return "by keys";
    case EWay::kArrow: return "by the spin's arrow";
    }
    return "";
}

template <class T>
void CollectIn(CWnd* root, std::vector<T*>& out)
{
    for (CWnd* c = root->GetWindow(GW_CHILD); c; c = c->GetWindow(GW_HWNDNEXT)) {
        if (auto* t = dynamic_cast<T*>(c))
            out.push_back(t);
        CollectIn(c, out);
    }
}

// Every control of type T among root's descendants, in z-order, depth first.
template <class T>
std::vector<T*> ControlsIn(CWnd* root)
{
    std::vector<T*> out;
    if (root && root->GetSafeHwnd())
        CollectIn(root, out);
    return out;
}

// The spin whose buddy is field, among root's descendants.
inline CNumSpin* SpinOf(CWnd* root, CNumEdit* field)
{
    for (CNumSpin* s : ControlsIn<CNumSpin>(root))
        if (s->GetBuddy() == field)
            return s;
    return nullptr;
}

// The fader's position at an end of its value.
inline int FaderPosAt(const CBitmapSlider& f, EEnd end)
{
    const bool high = end == EEnd::kHigh;
    if (f.IsVertical())
        return high ? f.GetRangeMin() : f.GetRangeMax();
    return high ? f.GetRangeMax() : f.GetRangeMin();
}

// The fader's value as its owner reads it: from the top when vertical.
inline int FaderValue(const CBitmapSlider& f)
{
    return f.IsVertical() ? f.GetInvertedPos() : f.GetPos();
}

// Along the axis, toward the end: -1 (up, left) or +1 (down, right).
inline int Toward(const CBitmapSlider& f, EEnd end)
{
    return f.IsVertical() == (end == EEnd::kHigh) ? -1 : 1;
}

inline CPoint Along(const CBitmapSlider& f, int pixel)
{
    CRect rc;
    f.GetClientRect(&rc);
    return f.IsVertical() ? CPoint(rc.Width() / 2, pixel) : CPoint(pixel, rc.Height() / 2);
}

// A click on the thumb: the fader takes the focus and reports its place.
inline void ClickThumb(CUiHarness& ui, CBitmapSlider& f)
{
    const CPoint thumb = Along(f, f.PosToPixel(f.GetPos()));
    ui.MouseDown(&f, thumb);
    ui.MouseUp(&f, thumb);
    ui.RunUntilIdle();
}

// Grabs the thumb and drags it to the track's end, then 40 pixels beyond
// it and far out of the window, the fader reporting at its timer on the way;
// released out there.
inline void DragFaderPast(CUiHarness& ui, CBitmapSlider& f, EEnd end)
{
    const int dir = Toward(f, end);
    const CPoint grab = Along(f, f.PosToPixel(f.GetPos()));
    ui.MouseDown(&f, grab);
    ui.RunUntilIdle();
    const int last = f.PosToPixel(FaderPosAt(f, end));
    CPoint at;
    for (int beyond : {0, 1, 18, 40, 600}) {
        at = Along(f, last + dir * beyond);
        ui.MouseMove(&f, at, MK_LBUTTON);
        ui.Advance(CBitmapSlider::kMoveTimerMs);
        ui.RunUntilIdle();
    }
    ui.MouseUp(&f, at);
    ui.RunUntilIdle();
}

// Focused by a click on its thumb, the fader gets three notches toward the
// end, from one position inside it and at it.
inline void WheelFaderPast(CUiHarness& ui, CBitmapSlider& f, EEnd end)
{
    ClickThumb(ui, f);
    // A notch up lowers the position.
    const int toward = Toward(f, end) < 0 ? WHEEL_DELTA : -WHEEL_DELTA;
    const CPoint thumb = Along(f, f.PosToPixel(f.GetPos()));
    ui.Wheel(&f, thumb, -toward);
    ui.RunUntilIdle();
    for (int i = 0; i < 3; ++i) {
        ui.Wheel(&f, thumb, toward);
        ui.RunUntilIdle();
    }
}

// Focused by a click on its thumb, the fader gets an arrow key away from the
// end, then a page key, an arrow and the end's own key toward it, each
// twice; the fader takes the focus again before each.
inline void KeysFaderPast(CUiHarness& ui, CBitmapSlider& f, EEnd end)
{
    const bool up = Toward(f, end) < 0;
    const UINT arrowAway = f.IsVertical() ? (up ? VK_DOWN : VK_UP) : (up ? VK_RIGHT : VK_LEFT);
    const UINT arrow = f.IsVertical() ? (up ? VK_UP : VK_DOWN) : (up ? VK_LEFT : VK_RIGHT);
    const UINT page = up ? VK_PRIOR : VK_NEXT;
    const UINT far = up ? VK_HOME : VK_END;
    for (UINT key : {arrowAway, page, page, arrow, arrow, far, far}) {
        ClickThumb(ui, f);
        ui.Key(&f, key);
        ui.RunUntilIdle();
    }
}

inline void PushFaderPast(CUiHarness& ui, CBitmapSlider& f, EEnd end, EWay way)
{
    switch (way) {
    case EWay::kDrag: DragFaderPast(ui, f, end); break;
    case EWay::kWheel: WheelFaderPast(ui, f, end); break;
    case EWay::kKeys: KeysFaderPast(ui, f, end); break;
    case EWay::kArrow: break;
    }
}

// The spin's code at an end: its up arrow raises the code.
inline int SpinCodeAt(const CNumSpin& s, EEnd end)
{
    int lo = 0, hi = 0;
    s.GetRange32(lo, hi);
    return end == EEnd::kHigh ? std::max(lo, hi) : std::min(lo, hi);
}

// Where a spin stands: its code, its field's code and text.
struct SSpinShown {
    int pos = 0;
    int field = 0;
    std::string text;
    bool operator==(const SSpinShown&) const = default;
};

inline SSpinShown ShownBy(CNumSpin& s)
{
    SSpinShown shown;
    shown.pos = s.GetPos();
    if (auto* field = dynamic_cast<CNumEdit*>(s.GetBuddy())) {
        shown.field = field->GetValue();
        CString text;
        field->GetWindowText(text);
        shown.text = text.GetString();
    }
    return shown;
}

inline std::ostream& operator<<(std::ostream& os, const SSpinShown& s)
{
    return os << "spin " << s.pos << ", field " << s.field << " \"" << s.text << "\"";
}

// The spin set to an end as its own step sets it: the code, then the
// command its parent hears of a step.
inline void SetSpinAt(CUiHarness& ui, CNumSpin& s, EEnd end)
{
    s.SetPos(SpinCodeAt(s, end));
    if (CWnd* parent = s.GetParent())
        parent->SendMessage(WM_COMMAND, MAKEWPARAM(s.GetDlgCtrlID(), 0),
                            static_cast<LPARAM>(reinterpret_cast<std::uintptr_t>(s.m_hWnd) & 0xFFFF));
    ui.RunUntilIdle();
}

// From the end: Up or Down away from it typed once in the spin's field (a
// spin with the arrow-key style steps on it, others leave it to the field),
// then three times toward it; the wheel turned over the focused field, once
// away and three notches toward the end; or, for a spin shown on the screen,
// its arrow away pressed once, then its arrow toward the end pressed and held
// long enough for the repeat's largest steps, and released. Returns the
// spin's code after the step away.
inline int PushSpinPast(CUiHarness& ui, CNumSpin& s, EEnd end, EWay way)
{
    auto* field = dynamic_cast<CNumEdit*>(s.GetBuddy());
    const bool high = end == EEnd::kHigh;
    int away = s.GetPos();
    switch (way) {
    case EWay::kKeys:
    case EWay::kWheel: {
        if (!field || !field->IsWindowVisible() || !field->IsWindowEnabled())
            break;
        field->SetFocus();
        ui.RunUntilIdle();
        const auto turn = [&](bool up) {
            if (way == EWay::kKeys) {
                ui.Key(field, up ? VK_UP : VK_DOWN);
            } else {
                CRect rc;
                field->GetClientRect(&rc);
                ui.Wheel(field, rc.CenterPoint(), up ? WHEEL_DELTA : -WHEEL_DELTA);
            }
            ui.RunUntilIdle();
        };
        turn(!high);
        away = s.GetPos();
        for (int i = 0; i < 3; ++i)
            turn(high);
        break;
    }
    case EWay::kArrow: {
        if (!s.IsWindowVisible() || !s.IsWindowEnabled())
            break;
        CRect rc;
        s.GetClientRect(&rc);
        const auto arrowOf = [&](bool up) {
            return s.GetStyle() & UDS_HORZ ? CPoint(up ? rc.right - 2 : 1, rc.Height() / 2)
                                           : CPoint(rc.Width() / 2, up ? 1 : rc.bottom - 2);
        };
        ui.Click(&s, arrowOf(!high));
        ui.RunUntilIdle();
        away = s.GetPos();
        const CPoint arrow = arrowOf(high);
        ui.MouseDown(&s, arrow);
        ui.RunUntilIdle();
        for (int held = 0; held < 6000; held += 100)
            ui.Advance(100);
        ui.MouseUp(&s, arrow);
        ui.RunUntilIdle();
        break;
    }
    case EWay::kDrag: break;
    }
    return away;
}

}  // namespace controlends
