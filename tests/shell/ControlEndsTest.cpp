// "DSP QE305"'s faders and spins pushed past both ends of their ranges on
// its music input, output and level pages, linked to the simulated
// processor: no box, the fader, its field and spin, the band the graph
// draws and the processor agree (LineAControlEnds.h).
#include "EditorFixture.h"
#include "LineAControlEnds.h"

namespace {

using QE305ControlEndsTest = TLineAControlEndsTest<editortest::EditorTest>;

TEST_F(QE305ControlEndsTest, EveryPagesFadersAndSpinsHoldAtTheirEndsInBothEqualiserModes)
{
    ASSERT_NO_FATAL_FAILURE(StartLinked("MPKA-DV1.00"));
    PushEveryPage("qe305", {{{15, 15}, {15, 45}}, {{17, 17}, {45, 25}}, {{13, 13}, {19, 19}}});
}

}  // namespace
