#pragma once
// The output bar's own resources over the shared ones: its template 110.
// The editor's resource overlay takes these rows with its others.
#include <vector>

#include "platform/ui/DialogTemplate.h"
#include "resources/Resources.h"

namespace w740 {

const SDialogTemplate& OutRouteTemplate();
std::vector<SResourceTableEntry> OutStripResourceRows();

}  // namespace w740
