#pragma once
// A point with sub-pixel position, as the anti-aliased layer takes it.

struct SPointF {
    float X = 0.0f;
    float Y = 0.0f;
};
