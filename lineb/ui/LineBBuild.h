#pragma once
// What makes one line-B program its own beside its editor profile: the
// texts it shows, the extensions and dialog filters of its three file kinds,
// the software word of the version-mismatch message, and the main form's
// switches where a build's form differs. DSP827's values are the member
// initialisers; a later build gives its own copy (lineb-builds/) and puts it
// in force at start-up, before the model is built.
#include "editor/EditorProfile.h"

namespace lineb {

// Extensions (with the dot), patterns' wildcards, dialog filters and the
// all-programs save dialog's default extension of the three file kinds.
struct SLineBFileNames {
    const char* oneProgramExt = ".pfbs";
    const char* allProgramsExt = ".pfba";
    const char* modeExt = ".pfbc";
    const char* oneProgramFilter = "*.pfbs||";
    const char* allProgramsFilter = "*.pfba||";
    const char* modeOpenFilter = "*.pfbc||";
    const char* modeSaveFilter = ".pfbc||";
    const char* allProgramsDefaultExt = "pfba";
};

// A control of the main form placed elsewhere: its id, left, top, width and
// height in dialog units.
struct SLineBMovedControl {
    UINT id;
    int left;
    int top;
    int width;
    int height;
};

struct SLineBFormSwitches {
    // The four rows of source-mix toggles 2313..2336 exist.
    bool hasMixToggles = true;
    // Delay spin of output n: delaySpinBase + n.
    UINT delaySpinBase = 2307;
    // Top of the master spin and fader (60 = 0 dB, 66 = +6 dB).
    int masterTop = 60;
    // The master fader's margins: left, top, right, bottom.
    int masterFaderMargins[4] = {32, 2, 1, 0};
    // The output faders' left margin (top 6, right 1, bottom 1).
    int outputFaderLeftMargin = 30;
    // The channel buttons 8900+n are shown and select their output as the
    // name buttons do (UI modes 1 and 2).
    bool channelButtonsShown = false;
    // At start-up the outputs take their delay words from the first row of
    // the position table.
    bool outputsTakeFirstPositionRow = true;
    // The full refresh sets each delay spin from its output's delay word.
    bool delaySpinsFromOutputDelays = true;
    // Controls whose place and size differ from DSP827's template.
    const SLineBMovedControl* movedControls = nullptr;
    int movedControlCount = 0;
    // The transfer window is centred over the window it belongs to before
    // it is shown (else it stays at 500, 400 on the screen).
    bool transferWindowCentred = false;
    // A program opened from a file or read as the live one shows the current
    // listening position again after the full refresh: its button, its
    // delays in the edits and labels, its name.
    bool positionShownAfterProgramLoad = false;
    // A delay edit's value that the current position already holds changes
    // nothing; a new one sets the position's entry and the output's delay
    // word together (also from the delay manager). Else the edit sets the
    // output's delay word every time and the position's entry on a change.
    bool changeOnlyDelays = false;
    // The System dialog offers the third input source (code 3).
    bool phoneSource = false;
    // Labels 2284 and 1873 and the help dialog's version label draw the
    // character at specialCharIndex in the second font while
    // specialCharMode is not 0.
    int specialCharMode = 0;
    int specialCharIndex = 0;
};

struct SLineBBuild {
    const SEditorProfile* editor = nullptr;
    // Title bar and label 1873; label 2284's first text; the prefix of file
    // and program names in label 2284.
    const char* versionText = "DSP827-1.00(F)";
    const char* modelName = "DSP827";
    const char* modelNamePrefix = "DSP827:";
    SLineBFileNames files;
    // Software side of the version-mismatch message, before the digits.
    const char* mismatchSoftwareWord = "DSP827-V";
    SLineBFormSwitches form;
    // The help dialog's version label, set when it opens (null: the
    // template's text stays).
    const char* helpVersionText = nullptr;
    // The box for a firmware file that cannot be opened.
    const char* firmwareOpenErrorEn = "Hex File error!";
    const char* firmwareOpenErrorCn = "Hex文件错误!";
    // Whether the delay edits round their texts is a value kind of the
    // editor profile (SNumKindConstants::lineBDelayTextsRound).
};

// DSP827's build.
const SLineBBuild& DSP827Build();
// The build in force (DSP827's until another is installed).
const SLineBBuild& LineBBuild();
// Puts build in force for the rest of the process: its texts, its channel
// profile for line B's model. Call before the model is built.
void InstallLineBBuild(const SLineBBuild& build);

}  // namespace lineb
