#include "model/ModelProfile.h"

SModelProfile& ModelProfile()
{
    static SModelProfile profile;
    return profile;
}
