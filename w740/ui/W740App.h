#pragma once
// The application object of "W740": line A's start-up and exit (its
// profile gives the fonts, frames and dialogs their W740 forms) with W740's
// main view in the document template.
#include "shell/QE305App.h"

namespace w740 {

class CW740App : public CQE305App {
public:
    const CRuntimeClass* MainViewClass() const override;
};

}  // namespace w740
