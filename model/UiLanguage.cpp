/*
 * Holds the one language flag, 0 until the editor sets it.
 */
#include "model/UiLanguage.h"

std::atomic<int> g_chineseUi{0};
