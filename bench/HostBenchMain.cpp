// main() of the benchmarks that run inside the Qt host, headless.
#include <benchmark/benchmark.h>

#include <QApplication>

#include <cstdlib>

#include "platform/host/QtHost.h"

int main(int argc, char** argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    CQtHost::PrepareApplication();
    QApplication app(argc, argv);
    CQtHost::Install();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    CQtHost::Uninstall();
    return 0;
}
