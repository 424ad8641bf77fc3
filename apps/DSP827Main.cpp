// "DSP827": the first line-B editor.
#include "apps/EditorMain.h"
#include "lineb/ui/DSP827App.h"
#include "lineb/ui/LineBEditorProfile.h"

int main(int argc, char** argv)
{
    lineb::CDSP827App app;
    return RunEditor(app, lineb::DSP827EditorProfile(), argc, argv);
}
