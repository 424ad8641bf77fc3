#pragma once
// A pen of the anti-aliased layer: an ARGB colour (alpha in the top byte), a
// width in pixels and the join of its segments.
#include "platform/base/Types.h"

class CGraphicsPen {
public:
    enum LineJoin { LineJoinMiter = 0, LineJoinBevel = 1, LineJoinRound = 2, LineJoinMiterClipped = 3 };

    explicit CGraphicsPen(DWORD argb, float width = 1.0f) : m_argb(argb), m_width(width) {}

    void SetColor(DWORD argb) { m_argb = argb; }
    DWORD GetColor() const { return m_argb; }
    void SetWidth(float width) { m_width = width; }
    float GetWidth() const { return m_width; }
    void SetLineJoin(int join) { m_lineJoin = join; }
    int GetLineJoin() const { return m_lineJoin; }

private:
    DWORD m_argb;
    float m_width;
    int m_lineJoin = LineJoinMiter;
};
