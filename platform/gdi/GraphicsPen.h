#pragma once
// A pen of the anti-aliased layer: an ARGB colour (alpha in the top byte), a
// width in pixels, the join of its segments and solid or dashed strokes.
#include "platform/base/Types.h"

class CGraphicsPen {
public:
    enum LineJoin { LineJoinMiter = 0, LineJoinBevel = 1, LineJoinRound = 2, LineJoinMiterClipped = 3 };
    // Dashes and gaps scale with the width (3 and 1 widths long).
    enum DashStyle { DashStyleSolid = 0, DashStyleDash = 1 };

    explicit CGraphicsPen(DWORD argb, float width = 1.0f) : m_argb(argb), m_width(width) {}

    void SetColor(DWORD argb) { m_argb = argb; }
    DWORD GetColor() const { return m_argb; }
    void SetWidth(float width) { m_width = width; }
    float GetWidth() const { return m_width; }
    void SetLineJoin(int join) { m_lineJoin = join; }
    int GetLineJoin() const { return m_lineJoin; }
    // Any style but a dash draws solid.
    void SetDashStyle(int style) { m_dashStyle = style; }
    int GetDashStyle() const { return m_dashStyle; }

private:
    DWORD m_argb;
    float m_width;
    int m_lineJoin = LineJoinMiter;
    int m_dashStyle = DashStyleSolid;
};
