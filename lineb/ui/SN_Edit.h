#pragma once
// The help dialog's identity field: with Ctrl held, A selects the whole
// text, C selects and copies it whole, V pastes (nothing, in a read-only
// field). These keys go no further.
#include "platform/ui/Edit.h"

namespace lineb {

class CSN_Edit : public CEdit {
public:
    BOOL PreTranslateMessage(MSG* pMsg) override;
};

}  // namespace lineb
