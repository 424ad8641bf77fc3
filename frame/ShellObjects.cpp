/*
 * Makes and releases the drawing objects and the menu that the windows share, and decodes picture
 * resources. CreateShellObjects must have run before a window draws with them.
 */
#include "frame/ShellObjects.h"

#include "editor/EditorProfile.h"
#include "resources/Resources.h"

// The fonts and g_dialogBrush are defined with the controls, which paint
// with them; g_roleMenu with the pages, which show it.

DWORD g_systemLcid = 0x0409;

namespace {

BOOL MakeFont(CFont& font, int height, int weight, LPCTSTR face)
{
    // Frees the font held from an earlier call, so the object can take a new one. A positive
    // height asks for the cell height, not the height of the characters alone.
    font.DeleteObject();
    return font.CreateFont(height, 0, 0, 0, weight, FALSE, FALSE, FALSE, 0, OUT_DEFAULT_PRECIS,
                           CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, 0x20, face);
}

}  // namespace

BOOL CreateShellObjects()
{
    const SEditorProfile& profile = EditorProfile();
    BOOL ok = TRUE;
    // The &= does not short-circuit: after one failure the remaining objects are still made, and
    // only the result tells.
    ok &= MakeFont(g_fontArial16, 16, 400, "Arial");
    if (profile.makesFontArial108)
        ok &= MakeFont(g_fontArial108, 108, 400, "Arial");
    ok &= MakeFont(g_fontArial14, 14, 400, "Arial");
    ok &= MakeFont(g_fontArial14b, profile.fontArial14bHeight, 400, "Arial");
    ok &= MakeFont(g_fontSimSun12, 12, 400, "宋体");
    ok &= MakeFont(g_fontArial14c, 14, 400, "Arial");
    // Heavier than bold: the face's heaviest weight.
    ok &= MakeFont(g_fontArial16Heavy, 16, 1200, "Arial");
    g_dialogBrush.DeleteObject();
    ok &= g_dialogBrush.CreateSolidBrush(0x00EEE4E3);
    g_roleMenu.DestroyMenu();
    ok &= g_roleMenu.LoadMenu(106);
    return ok;
}

void DeleteShellObjects()
{
    for (CFont* f : {&g_fontArial16, &g_fontArial108, &g_fontArial14, &g_fontArial14b, &g_fontSimSun12, &g_fontArial14c,
                     &g_fontArial16Heavy})
        f->DeleteObject();
    g_dialogBrush.DeleteObject();
    g_roleMenu.DestroyMenu();
}

int LoadImageResource(UINT id, LPCTSTR type, std::unique_ptr<CPngImage>& out)
{
    const unsigned char* data = nullptr;
    std::size_t size = 0;
    if (!type || !FindResourceBytes(type, id, &data, &size))
        return 0;
    auto image = std::make_unique<CPngImage>();
    if (!image->LoadFromBytes(data, size))
        return 0;
    // Reached only after decoding has succeeded, so a failure leaves the caller's earlier image in
    // place.
    out = std::move(image);
    return 1;
}
