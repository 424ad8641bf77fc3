// main() of the benchmarks that need a GUI application (fonts, images) but
// not the Qt host: their user-interface thread waits in the runtime's own
// waits, so a simulated clock can jump while it has nothing to do.
#include <benchmark/benchmark.h>

#include <QGuiApplication>

#include <cstdlib>

int main(int argc, char** argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
