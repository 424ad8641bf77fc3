#pragma once
// The second line-A editor's model profiles installed for one test and line
// A's put back after it, so line A's tests run unchanged beside these.
#include "tests/model/FilterFixture.h"
#include "w740/EditorProfile.h"

namespace w740test {

class W740Fixture : public FilterFixture {
protected:
    void SetUp() override
    {
        FilterFixture::SetUp();
        w740::InstallModelProfiles();
    }
    void TearDown() override
    {
        InstallModelProfiles(SEditorProfile{});
        FilterFixture::TearDown();
    }
};

}  // namespace w740test
