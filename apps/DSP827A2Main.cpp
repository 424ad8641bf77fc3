// "DSP827A2": the third line-B editor.
#include "apps/EditorMain.h"
#include "lineb-builds/DSP827A2Build.h"
#include "lineb/ui/DSP827App.h"

// Installs this editor's build before the application object is constructed, then runs it with the
// build's profile.
int main(int argc, char** argv)
{
    const lineb::SLineBBuild& build = lineb::DSP827A2Build();
    lineb::InstallLineBBuild(build);
    lineb::CDSP827App app;
    return RunEditor(app, *build.editor, argc, argv);
}
