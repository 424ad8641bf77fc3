// "W740": the second line-A editor.
#include "apps/EditorMain.h"
#include "w740/ui/W740App.h"
#include "w740/ui/W740EditorProfile.h"

int main(int argc, char** argv)
{
    w740::CW740App app;
    return RunEditor(app, w740::W740EditorProfile(), argc, argv);
}
