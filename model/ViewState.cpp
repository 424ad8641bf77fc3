/*
 * Gives the view selections their start values: output page, first output.
 */
#include "model/ViewState.h"

int g_currentPage = 1;
int g_selectedOutput = 0;
int g_previousOutput = 0;
int g_delayUnit = 0;
int g_selectedMusicInput = 0;
int g_inputMode = 0;
int g_viewMode = 1;
CString g_currentDirectory;
