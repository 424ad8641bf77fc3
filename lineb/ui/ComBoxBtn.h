#pragma once
// Line B's drop-down selector: never "NULL" (a disabled selector shows its
// own text, with the text insets of every other state), and no 1626 to
// the parent; a move over it still hands the focus to its open list.
#include "controls/ComBoxBtn.h"

namespace lineb {

const CComBoxBtn::SForm& LineBComBoxForm();

class CComBoxBtn : public ::CComBoxBtn {
public:
    CComBoxBtn() : ::CComBoxBtn(LineBComBoxForm()) {}
};

}  // namespace lineb
