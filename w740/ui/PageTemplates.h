#pragma once
// This editor's level and delay page (522) and music input page (382): line
// A's templates with the same controls, classes, styles and texts, placed
// anew. The graph and band rows of the input page stand at the top left and
// the channel buttons at the right; the level page has its output strips
// across the top, the delay plan at the right and the music strips below.
// Also the output map's reset question (711), which only this editor asks.
#include <vector>

#include "resources/Resources.h"

namespace w740 {

std::vector<SResourceTableEntry> PageTemplateRows();

}  // namespace w740
