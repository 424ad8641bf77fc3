// Precompiled once for every benchmark program: Google Benchmark, the
// standard headers and, where Qt is found, the Qt headers most benchmarks
// read. They are most of a benchmark source's compile time.
#pragma once
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>
#if __has_include(<QImage>)
#include <QCoreApplication>
#include <QImage>
#include <QRegion>
#endif
