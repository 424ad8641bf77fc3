// "DSP QE305": the first line-A editor.
#include "apps/EditorMain.h"
#include "editor/EditorProfile.h"
#include "shell/QE305App.h"

int main(int argc, char** argv)
{
    // Line A's first editor: the profile's defaults.
    const SEditorProfile profile;
    CQE305App app;
    return RunEditor(app, profile, argc, argv);
}
