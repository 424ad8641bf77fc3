/*
 * Derives the DSP827A2 program from DSP827A by copy and override: each function copies the DSP827A
 * object of its kind, changes some fields and keeps the result in a static. The build points at
 * the editor profile, which points at the channel profile and the overlay, whose added rows point
 * at two retexted dialogs. What is not set here comes from DSP827A, so a change there reaches this
 * program too.
 */
#include "lineb-builds/DSP827A2Build.h"

#include "apps/EditorList.h"
#include "lineb-builds/BuildTemplates.h"
#include "lineb-builds/DSP827ABuild.h"
#include "lineb/ChannelProfile.h"
#include "platform/ui/RuntimeClass.h"

namespace lineb {

namespace {

// Shared by the editor profile, the build and two string rows; the help version text in
// DSP827A2Build is a separate literal to keep in step.
const char kDsp827a2VersionText[] = "DSP 827-A2-1.01(F)";
const char kDsp827a2MismatchWord[] = "DSP827A2-V";

}  // namespace

const SChannelProfile& DSP827A2ChannelProfile()
{
    static const SChannelProfile profile = [] {
        SChannelProfile p = DSP827AChannelProfile();
        // DSP827A leaves line B's 960 in force.
        p.output.defaultDelay = 0;
        return p;
    }();
    return profile;
}

const SResourceOverlay& DSP827A2ResourceOverlay()
{
    // DSP827A's overlay adds rows 100 and 269 itself, so both lookups below find a template to
    // dereference, with DSP827A's changes already in it.
    const SResourceOverlay& a = DSP827AResourceOverlay();
    static const SDialogTemplate about =
        RetextedDialog(*OverlayDialog(a, 100), "About DSP827A2", {{1867, "DSP827A2 Version 1.0"}});
    // The help dialog's version label is set when it opens.
    static const SDialogTemplate help = RetextedDialog(*OverlayDialog(a, 269), nullptr, {{1894, ""}});
    static const SResourceOverlay overlay = [&a] {
        SResourceOverlay o = a;
        o.artworkSet = "DSP827A2";
        // Later rows replace DSP827A's of the same type and id; string 129
        // still names DSP827A.
        o.tables.push_back({RT_DIALOG, 100, &about});
        o.tables.push_back({RT_DIALOG, 269, &help});
        o.tables.push_back({RT_STRING, 128, kDsp827a2VersionText});
        o.tables.push_back({RT_STRING, AFX_IDS_APP_TITLE, kDsp827a2VersionText});
        return o;
    }();
    return overlay;
}

const SEditorProfile& DSP827A2EditorProfile()
{
    static const SEditorProfile profile = [] {
        SEditorProfile p = DSP827AEditorProfile();
        p.title = "DSP827A2";
        p.settingsRoot = editor_list::dsp827a2.settingsRoot;
        // Both languages share one word, the same one the build gets as mismatchSoftwareWord.
        p.identity.olderEditorCn = p.identity.olderEditorEn = kDsp827a2MismatchWord;
        p.channel = &DSP827A2ChannelProfile();
        p.numKinds.lineBDelayTextsRound = true;
        p.versionText = kDsp827a2VersionText;
        p.resources = &DSP827A2ResourceOverlay();
        return p;
    }();
    return profile;
}

const SLineBBuild& DSP827A2Build()
{
    static const SLineBBuild build = [] {
        SLineBBuild b = DSP827ABuild();
        b.editor = &DSP827A2EditorProfile();
        b.versionText = kDsp827a2VersionText;
        b.modelName = "DSP 827-A2";
        b.modelNamePrefix = "DSP 827-A2:";
        b.mismatchSoftwareWord = kDsp827a2MismatchWord;
        b.form.transferWindowCentred = true;
        b.form.positionShownAfterProgramLoad = true;
        b.form.changeOnlyDelays = true;
        b.form.phoneSource = true;
        // The tenth character, the last "2" of the model word.
        b.form.specialCharMode = 1;
        // Counted from 0 in "DSP 827-A2": the space is 3, the hyphen 7, the A 8 and the last 2 is
        // 9. The prefix and version texts begin with the same ten characters, so one index fits
        // all three.
        b.form.specialCharIndex = 9;
        b.helpVersionText = "DSP 827-A2-1.01(F) 2016";
        b.firmwareOpenErrorEn = "Bin File error!";
        b.firmwareOpenErrorCn = "Bin文件错误!";
        return b;
    }();
    return build;
}

}  // namespace lineb
