#pragma once
// One editor of the family as data: its executable title, the settings root
// every key of its own hangs under, the processor identity it accepts, and
// the model, channel, filter, file, link, graph and value-kind profiles it
// runs with, plus its own resources over the shared ones. Its main() hands
// it to RunEditor, which installs it once before the application starts;
// everything else reads it from here. The defaults are "DSP QE305".
#include <functional>

#include "controls/NumKinds.h"
#include "controls/ResponseGraphLook.h"
#include "link/DeviceIdentity.h"
#include "link/LinkProfile.h"
#include "model/ModelProfile.h"
#include "model/QE305Doc.h"
#include "model/UiLanguage.h"
#include "platform/base/String.h"

struct SChannelProfile;
struct SFilterProfile;

struct SEditorProfile {
    // The program title: message-box captions and the settings file's name.
    const char* title = "DSP QE305";
    // Where this editor's settings keys live; the network, USB-claims and
    // folder keys are derived from it.
    const char* settingsRoot = "Software\\DSP QE305.exe";
    SDeviceIdentity identity;
    // The USB identity of the processor (its claims key is derived from the
    // settings root when the profile is installed).
    SLinkProfile link;
    SPresetFileProfile presetFiles;
    SModelProfile model;
    // Null: the line-A profiles the model starts with.
    const SChannelProfile* channel = nullptr;
    const SFilterProfile* filter = nullptr;
    SResponseGraphLook graphLook;
    SNumKindConstants numKinds;
    // The language the editor starts in, from the system locale (the flag
    // itself is the process's one, IsChineseUi/SetChineseUi).
    std::function<bool(DWORD systemLcid)> chineseForLocale = [](DWORD lcid) { return lcid == 0x0804; };
    // Registers the editor's own templates, pictures and strings over the
    // shared ones of the same ids; null: none.
    std::function<void()> registerResources;
};

// Installs profile for the rest of the process: the model, file, channel,
// filter and value-kind profiles, the settings file's name and the resource
// overlay. The resources must be installed already.
void InstallEditorProfile(const SEditorProfile& profile);
// Installs only its model, channel, filter and value-kind profiles (tests of
// the model alone; the default profile's restore line A's).
void InstallModelProfiles(const SEditorProfile& profile);
// The profile installed (the default one before any).
const SEditorProfile& EditorProfile();
// A key under the settings root ("Network" -> root\Network).
CString EditorSettingsKey(const char* leaf);
// The link profile with its claims key under the settings root.
const SLinkProfile& EditorLinkProfile();
