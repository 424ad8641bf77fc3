#pragma once
// Line B's template of the delay manager (361).
#include "platform/ui/DialogTemplate.h"

namespace lineb {

const SDialogTemplate& LineBDelayTemplate();

}  // namespace lineb
