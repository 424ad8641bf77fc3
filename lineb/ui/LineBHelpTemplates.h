#pragma once
// Line B's help dialog (269) and firmware upgrade dialog (270).
#include "platform/ui/DialogTemplate.h"

namespace lineb {

const SDialogTemplate& LineBHelpTemplate();
const SDialogTemplate& LineBUpgradeTemplate();

}  // namespace lineb
