/*
 * Keeps only a pointer to the installed forms, so that object must outlive every later call. While
 * the pointer is null, a function-local default set is returned.
 */
#include "controls/ControlForms.h"

namespace {
const SControlForms* g_pControlForms = nullptr;
}

void SetControlForms(const SControlForms* forms)
{
    g_pControlForms = forms;
}

const SControlForms& ControlForms()
{
    static const SControlForms lineDefault;
    return g_pControlForms ? *g_pControlForms : lineDefault;
}
