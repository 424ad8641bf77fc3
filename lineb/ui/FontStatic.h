#pragma once
// Line B's label: every SetFontStyle applies (text, height, colour, flags,
// the parent repainted), new text repaints the parent 5 pixels wider each
// side, the parent answers the colour message, and a font that cannot be
// made still shows the text in the context's font.
#include "controls/FontStatic.h"

namespace lineb {

const SFontStaticRules& LineBFontStaticRules();

class CFontStatic : public ::CFontStatic {
public:
    CFontStatic() : ::CFontStatic(LineBFontStaticRules()) {}
};

}  // namespace lineb
