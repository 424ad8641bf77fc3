/*
 * Supplies the inherited start-up with its main view class.
 */
#include "w740/ui/W740App.h"

#include "w740/ui/W740View.h"

namespace w740 {

const CRuntimeClass* CW740App::MainViewClass() const
{
    // Points to static class data, not a view.
    return RUNTIME_CLASS(CW740View);
}

}  // namespace w740
