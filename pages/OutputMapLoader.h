#pragma once
// Where the output page's map import reads an output-map file from: the
// file is chosen and read into the output role bytes and g_outputMap.
#include "platform/base/Types.h"

class IOutputMapLoader {
public:
    // TRUE when a file was read; FALSE when none was chosen or it could not
    // be read (the loader has told the user).
    virtual BOOL LoadOutputMapFile() = 0;

protected:
    ~IOutputMapLoader() = default;
};
