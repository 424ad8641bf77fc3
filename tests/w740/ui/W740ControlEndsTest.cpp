// "W740"'s faders and spins pushed past both ends of their ranges on its
// music input, output and level pages, linked to the simulated processor:
// no box, the fader, its field and spin, the band the graph draws and the
// processor agree (shell/LineAControlEnds.h).
#include "W740Fixture.h"
#include "shell/LineAControlEnds.h"

namespace {

using W740ControlEndsTest = TLineAControlEndsTest<w740test::W740Test>;

TEST_F(W740ControlEndsTest, EveryPagesFadersAndSpinsHoldAtTheirEndsInBothEqualiserModes)
{
    ASSERT_NO_FATAL_FAILURE(StartLinked("MPK2-WV2.04"));
    PushEveryPage("w740", {{{15, 15}, {15, 45}}, {{32, 32}, {99, 37}}, {{13, 13}, {19, 19}}});
}

}  // namespace
