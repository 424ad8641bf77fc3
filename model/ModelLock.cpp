/*
 * Defines the one lock object that every CModelLock scope takes.
 */
#include "model/ModelLock.h"

CCriticalSection g_modelLock;
