#pragma once
// What every editor's main() does around its application object: the Qt
// host, the resources, SIGTERM and SIGINT as a request to close the main
// window (the modal loops that run end first; see platform/ui/ProgramEnd.h),
// start-up, the message loop and the exit code.
//
// With DSP_EXIT_AFTER_FIRST_BLIT set, the editor prints one line
// ("first blit <milliseconds since start>") when its first window reaches
// the screen, and then closes as on SIGTERM.
//
// Test hook: with DSP_TEST_MODAL=about|file|print|box, the editor opens that
// modal loop over its main window once the window takes input, and prints
// "modal loop" whenever a modal loop starts from then on.
class CWinApp;
struct SEditorProfile;

// profile is installed once, after the shared resources and before the
// application object starts.
int RunEditor(CWinApp& app, const SEditorProfile& profile, int argc, char** argv);
