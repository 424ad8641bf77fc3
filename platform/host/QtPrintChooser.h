#pragma once
// The desktop's printer dialog (Qt's): it opens on the remembered printer,
// lists the print queues and offers the page range; its print-to-file entry
// only sets the flag (the program asks for the file name itself). Installed
// by the host as the printer dialogs' default.
#include "platform/ui/PrintDialog.h"

class CQtPrintChooser : public IPrintChooser {
public:
    BOOL Choose(const SPrintDialogRequest& request, SPrintDialogAnswer& answer) override;
};
