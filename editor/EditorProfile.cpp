/*
 * Keeps the one installed editor profile and hands its parts to the modules that use them. The
 * store fills itself with the default profile on first use, so the getters work before any
 * install. An install overwrites the store, derives its keys again and then passes the settings
 * on; the getters return references into the store, so what they show changes with the next
 * install.
 */
#include "editor/EditorProfile.h"

#include "controls/ControlForms.h"
#include "model/ChannelProfile.h"
#include "model/FilterProfile.h"
#include "model/PresetImage.h"
#include "model/ViewState.h"
#include "platform/base/SettingsStore.h"
#include "resources/Resources.h"

namespace {

struct SInstalled {
    SEditorProfile profile;
    // Storage for the derived keys the profiles point at.
    CString settingsRoot;
    CString usbClaimsKey;
    SLinkProfile link;

    // Moves the key texts into strings held here and points the profile at them. A null
    // usbClaimsKey with root R becomes R\USB; one that is given is kept, and the link copy gets
    // the same key.
    void Derive()
    {
        settingsRoot = profile.settingsRoot;
        profile.settingsRoot = settingsRoot.GetString();
        usbClaimsKey = profile.usbClaimsKey ? CString(profile.usbClaimsKey) : settingsRoot + "\\USB";
        profile.usbClaimsKey = usbClaimsKey.GetString();
        link = profile.link;
        link.usbClaimsKey = usbClaimsKey.GetString();
    }
};

SInstalled& Installed()
{
    static SInstalled installed = [] {
        SInstalled s;
        s.Derive();
        return s;
    }();
    return installed;
}

}  // namespace

void InstallModelProfiles(const SEditorProfile& profile)
{
    ModelProfile() = profile.model;
    // Null is line A's, so installing line A's profile after another's
    // leaves none of the other's in force.
    SetChannelProfile(profile.channel);
    SetFilterProfile(profile.filter);
    SetNumKindConstants(profile.numKinds);
}

void InstallEditorProfile(const SEditorProfile& profile)
{
    SInstalled& s = Installed();
    s.profile = profile;
    // The copy above brought in the caller's own pointers, so the keys must be derived again.
    s.Derive();
    InstallModelProfiles(profile);
    PresetFileProfile() = profile.presetFiles;
    SetControlForms(profile.controlForms);
    SetFileDialogTexts(profile.fileDialogs);
    CSettingsStore::SetEditorName(profile.title);
    // Titles and message-box captions.
    g_modelName = profile.title;
    g_colorDynCurve = profile.curveColour;
    g_delayUnit = profile.levelPage.firstDelayUnit;
    // Another editor's overlay never outlives its profile.
    InstallResourceOverlay(profile.resources);
}

const SEditorProfile& EditorProfile()
{
    return Installed().profile;
}

bool EditorStartsChinese(DWORD systemLcid)
{
    const auto& chineseFor = Installed().profile.chineseForLocale;
    // Without a function only 0x0804 starts in Chinese; 0x0404, for one, gives false.
    return chineseFor ? chineseFor(systemLcid) : systemLcid == 0x0804;
}

CString EditorSettingsKey(const char* leaf)
{
    return Installed().settingsRoot + "\\" + leaf;
}

const SLinkProfile& EditorLinkProfile()
{
    return Installed().link;
}
