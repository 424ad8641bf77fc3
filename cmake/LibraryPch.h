// Precompiled for every library: the standard headers most sources use and,
// where a library sees Qt, the two Qt headers the drawing and window layers
// include everywhere (they are most of a source's parse time).
#pragma once
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>
#if __has_include(<QImage>)
#include <QImage>
#include <QRegion>
#endif
