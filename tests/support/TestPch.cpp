// The test programs' shared precompiled header is built with this source's
// options (see tests/CMakeLists.txt); the source itself adds nothing.
