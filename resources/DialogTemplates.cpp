#include "resources/DialogTemplates.h"

#include "resources/Resources.h"

void RegisterDialogTemplates()
{
}
