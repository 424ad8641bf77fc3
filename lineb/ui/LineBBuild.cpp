/*
 * Keeps one process-wide pointer to the line-B build in force, falling back to DSP827's while none
 * is installed, and copies an installed build's texts to the globals.
 */
#include "lineb/ui/LineBBuild.h"

#include "lineb/ChannelProfile.h"
#include "lineb/ProgramImage.h"
#include "lineb/ui/AppGlobals.h"
#include "lineb/ui/LineBEditorProfile.h"

namespace lineb {

namespace {

const SLineBBuild* g_lineBBuild = nullptr;

}  // namespace

const SLineBBuild& DSP827Build()
{
    static const SLineBBuild build = [] {
        SLineBBuild b;
        b.editor = &DSP827EditorProfile();
        return b;
    }();
    return build;
}

const SLineBBuild& LineBBuild()
{
    return g_lineBBuild ? *g_lineBBuild : DSP827Build();
}

void InstallLineBBuild(const SLineBBuild& build)
{
    // Only the address is kept, so build must outlive each later LineBBuild() call.
    g_lineBBuild = &build;
    g_versionText = build.versionText;
    g_modelName = build.modelName;
    g_modelNamePrefix = build.modelNamePrefix;
    SetLineBBuildChannelProfile(build.editor ? build.editor->channel : nullptr);
}

}  // namespace lineb
