#pragma once
// The output page's template in this editor: the graph across the top, 31
// band columns below it, the crossover, gain, delay and map controls under
// the columns, and room on the right for the eight output bars, which the
// page makes and places itself.
#include <vector>

#include "resources/Resources.h"

namespace w740 {

std::vector<SResourceTableEntry> OutputPageResourceRows();

}  // namespace w740
