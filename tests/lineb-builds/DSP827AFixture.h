#pragma once
// "DSP827A" started in-process as DSP827Fixture starts "DSP827": its build
// (texts, files, form switches, channel profile) and editor profile are in
// force from construction; DSP827's build is back afterwards.
#include "lineb-builds/DSP827ABuild.h"
#include "tests/lineb/ui/DSP827Fixture.h"

class DSP827AFixture : public DSP827Fixture {
protected:
    explicit DSP827AFixture(CUiHarness::EClock clock = CUiHarness::EClock::kFake) : DSP827Fixture(clock)
    {
        lineb::InstallLineBBuild(lineb::DSP827ABuild());
        InstallEditorProfile(lineb::DSP827AEditorProfile());
    }
    ~DSP827AFixture() override
    {
        Stop();
        lineb::InstallLineBBuild(lineb::DSP827Build());
    }
};
