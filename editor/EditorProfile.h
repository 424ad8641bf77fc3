#pragma once
// One editor of the family as data: its executable title, the settings root
// every key of its own hangs under, the processor identity it accepts, and
// the model, channel, filter, file, link, graph and value-kind profiles it
// runs with, plus its own resources over the shared ones. Its main() hands
// it to RunEditor, which installs it once before the application starts;
// everything else reads it from here. The defaults are "DSP QE305".
#include <cstddef>
#include <functional>
#include <vector>

#include "platform/base/Rect.h"

#include "apps/EditorList.h"
#include "controls/NumKinds.h"
#include "controls/ResponseGraphLook.h"
#include "editor/PageProfiles.h"
#include "link/DeviceIdentity.h"
#include "link/LinkProfile.h"
#include "model/ModelProfile.h"
#include "model/QE305Doc.h"
#include "model/SharedTexts.h"
#include "model/UiLanguage.h"
#include "platform/base/String.h"

struct SChannelProfile;
struct SControlForms;
struct SFilterProfile;
struct SResourceOverlay;

// Where an editor's main and child frames go and what its main frame does
// on its way out; the defaults are line A's.
struct SFrameProfile {
    // Where the main frame is made: the main view's skin and the 2-pixel
    // margin its window region hides on every side. Line A's skin holds the
    // title band and, below it, the pages whole (1248 x 652).
    CRect mainFrameRect{0, 0, 1252, 708};
    // The main frame centres itself once made (else it stays at 0, 0).
    bool centreMainFrame = true;
    // The main frame's style steps once made: false line A's three (caption,
    // border, caption and sizing frame off), true the six of the bare frame.
    bool bareFrameSteps = false;
    // Where a change of display mode puts the main frame back, shown.
    CRect displayChangeRect{0, 0, 1252, 708};
    // The child frame holding the main view.
    CRect childFrameRect{0, 0, 1254, 775};
    // Called first when the main frame is asked to close (the main view's
    // worker is stopped there); null: nothing.
    void (*beforeClose)() = nullptr;
    // The main frame's title, set on each resize while the view mode is 1
    // or 2; null: the model's name.
    const CString* title = nullptr;
    // The editor's view mode; null: line A's.
    const int* viewMode = nullptr;
};

struct SEditorProfile {
    // The program title: message-box captions and the settings file's name.
    const char* title = "DSP QE305";
    // Where this editor's settings keys live; the network, USB-claims and
    // folder keys are derived from it.
    const char* settingsRoot = editor_list::dsp_qe305.settingsRoot;
    SDeviceIdentity identity;
    // The USB identity of the processor (its claims key is derived from the
    // settings root when the profile is installed).
    SLinkProfile link;
    SPresetFileProfile presetFiles;
    SFileDialogTexts fileDialogs;
    SModelProfile model;
    // Null: the line-A profiles the model starts with.
    const SChannelProfile* channel = nullptr;
    const SFilterProfile* filter = nullptr;
    SResponseGraphLook graphLook;
    // The skinned controls' forms; null: line A's.
    const SControlForms* controlForms = nullptr;
    SNumKindConstants numKinds = LineANumKinds();
    // The language the editor starts in, from the system locale (the flag
    // itself is the process's one, IsChineseUi/SetChineseUi).
    std::function<bool(DWORD systemLcid)> chineseForLocale = [](DWORD lcid) { return lcid == 0x0804; };
    // The version line of the About box.
    const char* versionText = "DSP QE305 Version 1.0";
    SFrameProfile frames;
    // Where the editor's running copies record the USB devices they took;
    // null: "USB" under the settings root.
    const char* usbClaimsKey = nullptr;
    // The template of the program's own message box.
    UINT messageBoxTemplate = 116;
    // The transfer window centres itself over its owner once shown (else it
    // stays at 500, 400 on the screen).
    bool centreTransferWindow = true;
    // The update dialog's Update key stops the link before it lists the
    // targets (else the link stays up until a target is chosen).
    bool upgradeStopsLinkFirst = true;
    // The fonts made at start-up: g_fontArial14b's height, and whether the
    // 108-pixel Arial is made at all.
    int fontArial14bHeight = 14;
    bool makesFontArial108 = false;
    // The colour the response graphs draw their curves with.
    SArgbColor curveColour = {255, 255, 127, 39};
    SLevelPageProfile levelPage;
    SInputPageProfile inputPage;
    // The editor's own templates, pictures and strings over the shared ones
    // of the same ids; null: none.
    const SResourceOverlay* resources = nullptr;
    // How much of the heap's large pages a thread makes ready while the
    // program starts: no more than its start-up writes anyway, or its
    // resident size grows (the editors write 10 to 16 MB by their first
    // frame; the launcher far less).
    std::size_t heapReadyAhead = std::size_t(12) << 20;
    // The weights of the sans face the font configuration's thread reads
    // ahead for the first fonts made, in the order they are first needed.
    std::vector<int> sansWeightsAhead = {400, 700};
};

// Installs profile for the rest of the process: the model, file, channel,
// filter and value-kind profiles, the controls' forms, the settings file's
// name and the resource overlay. The resources must be installed already.
void InstallEditorProfile(const SEditorProfile& profile);
// Installs only its model, channel, filter and value-kind profiles (tests of
// the model alone; the default profile's restore line A's).
void InstallModelProfiles(const SEditorProfile& profile);
// The profile installed (the default one before any).
const SEditorProfile& EditorProfile();
// The language the installed editor starts in for the system's locale.
bool EditorStartsChinese(DWORD systemLcid);
// A key under the settings root ("Network" -> root\Network).
CString EditorSettingsKey(const char* leaf);
// The link profile with its claims key under the settings root.
const SLinkProfile& EditorLinkProfile();
