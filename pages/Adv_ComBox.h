#pragma once
// The advanced settings dialog's source combo: a press asks the dialog for
// the input-source menu (as the source key does) and the combo's own list
// never opens.
#include "platform/ui/ComboBox.h"

class CAdv_ComBox : public CComboBox {
public:
    // The command the press sends to the parent: the source key's.
    static constexpr UINT kSourceCommand = 2729;

    CAdv_ComBox() = default;

    void OnLButtonDown(UINT nFlags, CPoint point) override;
};
