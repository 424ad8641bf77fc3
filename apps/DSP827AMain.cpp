// "DSP827A": the second line-B editor.
#include "apps/EditorMain.h"
#include "lineb-builds/DSP827ABuild.h"
#include "lineb/ui/DSP827App.h"

// Makes its build current first, because the application object is constructed after it, then
// enters the shared run.
int main(int argc, char** argv)
{
    const lineb::SLineBBuild& build = lineb::DSP827ABuild();
    lineb::InstallLineBBuild(build);
    lineb::CDSP827App app;
    return RunEditor(app, *build.editor, argc, argv);
}
