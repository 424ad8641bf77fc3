// "DSP QE305": the first line-A editor.
#include "apps/EditorMain.h"
#include "shell/QE305App.h"

int main(int argc, char** argv)
{
    CQE305App app;
    return RunEditor(app, argc, argv);
}
