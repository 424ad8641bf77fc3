// The string table.
#include "resources/Resources.h"

namespace {

struct SStringRow {
    UINT id;
    const char* text;
};

const SStringRow kStrings[] = {
    // The program's title: application name, message-box caption, settings key.
    {57344, "DSP QE305"},
    // The document template: window title, document name, file type.
    {129, "\nDSP QE305\nDSP QE305\n\n\nDSP QE305.Document\nDSP QE305 Document"},
    // The preset grid's right-button menu, Chinese then English.
    {6100, "加载 机器预置场景(&E)"},
    {6101, "另存为 机器预置场景(&I)"},
    {6120, "Load Machine Preset(&E)"},
    {6121, "Save As Machine Preset(&I)"},
};

}  // namespace

void RegisterStringTable()
{
    for (const SStringRow& s : kStrings)
        RegisterResourceTable(RT_STRING, s.id, s.text);
}
