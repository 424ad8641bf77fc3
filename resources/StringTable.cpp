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
};

}  // namespace

void RegisterStringTable()
{
    for (const SStringRow& s : kStrings)
        RegisterResourceTable(RT_STRING, s.id, s.text);
}
