// "ZNEBoxProgram": the launcher of the family's editors.
#include "apps/EditorMain.h"
#include "launcher/LauncherApp.h"
#include "launcher/LauncherResources.h"

int main(int argc, char** argv)
{
    CLauncherApp app;
    return RunEditor(app, LauncherEditorProfile(), argc, argv);
}
