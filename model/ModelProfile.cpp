/*
 * Hands out one shared, writable profile, built with the defaults on the first call.
 */
#include "model/ModelProfile.h"

SModelProfile& ModelProfile()
{
    static SModelProfile profile;
    return profile;
}

int OutputShownBandCount(int output)
{
    const SModelProfile& p = ModelProfile();
    return (output >= p.shortOutputFirst && output <= p.shortOutputLast) ? p.shortOutputBands : p.outputBands;
}
