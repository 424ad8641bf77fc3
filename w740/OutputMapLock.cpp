#include "w740/OutputMapLock.h"

namespace w740 {

int g_outputMapLocked = 0;

}  // namespace w740
