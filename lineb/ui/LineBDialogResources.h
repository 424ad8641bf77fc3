#pragma once
// Line B's System dialog template and the print job's start-failure string,
// added to line B's resource overlay.
#include <vector>

#include "resources/Resources.h"

namespace lineb {

void AddLineBDialogResources(std::vector<SResourceTableEntry>& tables);

}  // namespace lineb
