#pragma once
// "DSP827"'s form linked to the simulated processor with its output page at
// hand: every output in a group of its own, a way to connect that leaves
// what a test sets up in the model unsent, and the choice of the output the
// page and the graph show.
#include "DSP827LinkedFixture.h"
#include "lineb/ui/OutputDlg.h"

class DSP827PageFixture : public DSP827LinkedFixture {
protected:
    using DSP827LinkedFixture::DSP827LinkedFixture;

    void SetUp() override
    {
        DSP827LinkedFixture::SetUp();
        page = view->GetOutputPage();
        ASSERT_NE(page, nullptr);
        for (int o = 0; o < lineb::kOutputCount; ++o)
            lineb::g_outputLinkGroup[o] = o;
    }

    // Connected; what the test then sets up in the model stays unsent, so
    // only what the commands under test send reaches the processor.
    void ConnectQuietly()
    {
        ASSERT_NO_FATAL_FAILURE(Connect());
        lineb::g_deviceConnected = 0;
    }
    void Select(int output)
    {
        view->Graph().ShowOutputChannel(output);
        page->ShowOutput(output);
        view->Crossover().Refresh();
        ui.RunUntilIdle();
    }

    lineb::COutputDlg* page = nullptr;
};
