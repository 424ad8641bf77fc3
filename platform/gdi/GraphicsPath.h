#pragma once
// An outline for the anti-aliased layer: figures that can be stroked with a
// pen or filled (alternate or winding rule). Text goes in as glyph outlines.
#include <vector>

#include <QPainterPath>

#include "platform/base/String.h"
#include "platform/base/Types.h"
#include "platform/gdi/PointF.h"

class CGraphicsPath {
public:
    enum FillMode { FillModeAlternate = 0, FillModeWinding = 1 };
    enum FontStyle { FontStyleRegular = 0, FontStyleBold = 1, FontStyleItalic = 2, FontStyleUnderline = 4,
                     FontStyleStrikeout = 8 };
    enum StringAlignment { StringAlignmentNear = 0, StringAlignmentCenter = 1, StringAlignmentFar = 2 };

    explicit CGraphicsPath(int fillMode = FillModeAlternate);

    void SetFillMode(int fillMode);
    int GetFillMode() const { return m_fillMode; }

    // The outlines of a text (UTF-8) in a face (a Windows face name, mapped
    // as the device contexts map it) and style, emSize pixels to the em.
    // The first line's top lies at origin.Y; alignment places the text's
    // start (near), middle (center) or end (far) at origin.X. FALSE, with the
    // path unchanged, for an empty text or a size that is not positive.
    BOOL AddString(const CString& text, const char* faceName, int style, float emSize, SPointF origin,
                   int alignment = StringAlignmentNear);

    // Each figure (a start and what follows it up to the next start) as a
    // path of its own, with this path's fill mode.
    std::vector<CGraphicsPath> Figures() const;
    // Appends the figures of another path, as they are.
    void AddPath(const CGraphicsPath& other);

    BOOL IsEmpty() const { return m_path.isEmpty(); }
    // Bounds of the figures (not of a pen's stroke).
    QRectF GetBounds() const { return m_path.boundingRect(); }
    const QPainterPath& Path() const { return m_path; }

private:
    QPainterPath m_path;
    int m_fillMode;
};
