#pragma once
// The output chosen as the source of an output copy and paste.
class CCopySource {
public:
    // No source, no output flagged.
    void Clear();
    // Output i becomes the source; i < 0 clears it.
    void Select(int i);

    int index = -1;
    int flags[8] = {};
};

extern CCopySource g_copySource;
