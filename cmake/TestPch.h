// Precompiled once for every test program: GoogleTest, the standard headers
// the tests use most and, where Qt is found, the Qt headers the window layer
// includes everywhere. They are most of a test source's parse time.
#pragma once
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#if __has_include(<QImage>)
#include <QDir>
#include <QImage>
#include <QRegion>
#endif
