#pragma once
// Line B's templates of the program list (172) and of the two link
// questions (369 Grouping, 370 Link).
#include "platform/ui/DialogTemplate.h"

namespace lineb {

const SDialogTemplate& LineBProgramListTemplate();
const SDialogTemplate& LineBAllLinkTemplate();
const SDialogTemplate& LineBPairLinkTemplate();

}  // namespace lineb
