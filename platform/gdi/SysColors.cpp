/*
 * Answers queries for system colours, their brushes and system metrics from tables and constants
 * held here. GetSysColor reads a table of atomics filled from the default scheme on first use, and
 * GetSysColorBrush returns one lasting brush per colour index. SetSysColorValue updates table and
 * brush together so that the two agree. GetSystemMetrics returns fixed sizes except for the
 * screen, whose size SetSystemScreenSize can change.
 */
#include "platform/gdi/SysColors.h"

#include <array>
#include <atomic>

#include "platform/gdi/GdiHandles.h"

namespace {

// The classic scheme (grey 3-D faces, navy selection).
constexpr std::array<COLORREF, 31> kDefaultColors = {
    RGB(212, 208, 200), // COLOR_SCROLLBAR
    RGB(58, 110, 165),  // COLOR_BACKGROUND
    RGB(10, 36, 106),   // COLOR_ACTIVECAPTION
    RGB(128, 128, 128), // COLOR_INACTIVECAPTION
    RGB(212, 208, 200), // COLOR_MENU
    RGB(255, 255, 255), // COLOR_WINDOW
    RGB(0, 0, 0),       // COLOR_WINDOWFRAME
    RGB(0, 0, 0),       // COLOR_MENUTEXT
    RGB(0, 0, 0),       // COLOR_WINDOWTEXT
    RGB(255, 255, 255), // COLOR_CAPTIONTEXT
    RGB(212, 208, 200), // COLOR_ACTIVEBORDER
    RGB(212, 208, 200), // COLOR_INACTIVEBORDER
    RGB(128, 128, 128), // COLOR_APPWORKSPACE
    RGB(10, 36, 106),   // COLOR_HIGHLIGHT
    RGB(255, 255, 255), // COLOR_HIGHLIGHTTEXT
    RGB(212, 208, 200), // COLOR_BTNFACE
    RGB(128, 128, 128), // COLOR_BTNSHADOW
    RGB(128, 128, 128), // COLOR_GRAYTEXT
    RGB(0, 0, 0),       // COLOR_BTNTEXT
    RGB(212, 208, 200), // COLOR_INACTIVECAPTIONTEXT
    RGB(255, 255, 255), // COLOR_BTNHIGHLIGHT
    RGB(64, 64, 64),    // COLOR_3DDKSHADOW
    RGB(212, 208, 200), // COLOR_3DLIGHT
    RGB(0, 0, 0),       // COLOR_INFOTEXT
    RGB(255, 255, 225), // COLOR_INFOBK
    RGB(181, 181, 181), // 25, unused
    RGB(0, 0, 128),     // COLOR_HOTLIGHT
    RGB(166, 202, 240), // COLOR_GRADIENTACTIVECAPTION
    RGB(192, 192, 192), // COLOR_GRADIENTINACTIVECAPTION
    RGB(10, 36, 106),   // COLOR_MENUHILIGHT
    RGB(212, 208, 200), // COLOR_MENUBAR
};

// The table in force: the scheme until SetSysColors changes an entry.
std::array<std::atomic<COLORREF>, kDefaultColors.size()>& Colors()
{
    // Atomics cannot be copied from the plain table as a whole, so the entries are stored one by
    // one below.
    static std::array<std::atomic<COLORREF>, kDefaultColors.size()> colors;
    // Initialising a local static runs the lambda exactly once, even when several threads arrive
    // together; later calls skip the loop and so keep changed colours.
    static const bool filled = [] {
        for (size_t i = 0; i < colors.size(); ++i)
            colors[i] = kDefaultColors[i];
        return true;
    }();
    static_cast<void>(filled);
    return colors;
}

std::atomic<int> g_screenWidth{1920};
std::atomic<int> g_screenHeight{1080};

} // namespace

COLORREF GetSysColor(int nIndex)
{
    // Valid indexes are 0 to 30. Others give 0, which is also the value of black, so the result
    // alone does not reveal a bad index.
    if (nIndex < 0 || nIndex >= static_cast<int>(kDefaultColors.size()))
        return 0;
    return Colors()[static_cast<size_t>(nIndex)].load();
}

namespace {

std::array<SBrushObj*, kDefaultColors.size()>& SysBrushes()
{
    // Made on first use with the colours in force at that moment, which may already differ from
    // the defaults. The objects stay in place afterwards, so their pointers can be handed out
    // repeatedly.
    static std::array<SBrushObj*, kDefaultColors.size()> brushes = [] {
        std::array<SBrushObj*, kDefaultColors.size()> b{};
        for (size_t i = 0; i < b.size(); ++i) {
            b[i] = new SBrushObj;
            b[i]->stock = true;
            b[i]->style = BS_SOLID;
            b[i]->color = GetSysColor(static_cast<int>(i));
        }
        return b;
    }();
    return brushes;
}

} // namespace

HBRUSH GetSysColorBrush(int nIndex)
{
    if (nIndex < 0 || nIndex >= static_cast<int>(kDefaultColors.size()))
        return nullptr;
    // The same pointer comes back on each call for an index, so a brush fetched earlier also shows
    // a colour set later.
    return SysBrushes()[static_cast<size_t>(nIndex)];
}

BOOL SetSysColorValue(int nIndex, COLORREF color)
{
    if (nIndex < 0 || nIndex >= static_cast<int>(kDefaultColors.size()))
        return FALSE;
    // The table comes first: if the brushes are first built by the call below, they already read
    // the new colour.
    Colors()[static_cast<size_t>(nIndex)] = color;
    // The system's brushes show the colour in force (painting is on the
    // user-interface thread, which is where colours change).
    SysBrushes()[static_cast<size_t>(nIndex)]->color = color;
    return TRUE;
}

int GetSystemMetrics(int nIndex)
{
    switch (nIndex) {
    case SM_CXSCREEN:
    case SM_CXFULLSCREEN:
        return g_screenWidth.load();
    case SM_CYSCREEN:
        return g_screenHeight.load();
    case SM_CYFULLSCREEN:
        // Full-screen height leaves out 18 pixels: 1080 gives 1062. The full-screen width above
        // equals the screen width.
        return g_screenHeight.load() - 18;
    case SM_CXVSCROLL:
    case SM_CYHSCROLL:
    case SM_CYVSCROLL:
    case SM_CXHSCROLL:
    case SM_CYVTHUMB:
    case SM_CXHTHUMB:
    case SM_CXSMICON:
    case SM_CYSMICON:
        return 16;
    case SM_CYCAPTION:
        return 19;
    case SM_CXBORDER:
    case SM_CYBORDER:
    case SM_CXFOCUSBORDER:
    case SM_CYFOCUSBORDER:
        return 1;
    case SM_CXEDGE:
    case SM_CYEDGE:
        return 2;
    case SM_CXDLGFRAME:
    case SM_CYDLGFRAME:
        return 3;
    case SM_CXFRAME:
    case SM_CYFRAME:
        return 4;
    case SM_CXDOUBLECLK:
    case SM_CYDOUBLECLK:
    case SM_CXDRAG:
    case SM_CYDRAG:
        return 4;
    case SM_CXICON:
    case SM_CYICON:
    case SM_CXCURSOR:
    case SM_CYCURSOR:
        return 32;
    case SM_CYMENU:
        return 19;
    case SM_CXSIZE:
    case SM_CYSIZE:
        return 18;
    case SM_CXMIN:
        return 112;
    case SM_CYMIN:
        return 27;
    case SM_CXMINTRACK:
        return 112;
    case SM_CYMINTRACK:
        return 27;
    case SM_CMOUSEBUTTONS:
        return 3;
    case SM_SWAPBUTTON:
        return 0;
    // An unknown index gives 0, the same answer as SM_SWAPBUTTON, so callers cannot tell the two
    // apart.
    default:
        return 0;
    }
}

void SetSystemScreenSize(int width, int height)
{
    // The dimensions are checked separately, and one that is zero or negative keeps its old value:
    // (0, 768) changes the height alone.
    if (width > 0)
        g_screenWidth = width;
    if (height > 0)
        g_screenHeight = height;
}
