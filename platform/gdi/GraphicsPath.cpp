/*
 * Collects figures and glyph outlines in one Qt painter path and can split them up again. The fill
 * mode is held twice, in m_fillMode and as the path's own fill rule, and each method that alters
 * the path sets the rule again from m_fillMode.
 */
#include "platform/gdi/GraphicsPath.h"

#include <QFont>
#include <QFontMetricsF>

#include "platform/gdi/FontMap.h"

CGraphicsPath::CGraphicsPath(int fillMode) : m_fillMode(FillModeAlternate)
{
    SetFillMode(fillMode);
}

void CGraphicsPath::SetFillMode(int fillMode)
{
    // Any value other than winding falls back to alternate.
    m_fillMode = fillMode == FillModeWinding ? FillModeWinding : FillModeAlternate;
    m_path.setFillRule(m_fillMode == FillModeWinding ? Qt::WindingFill : Qt::OddEvenFill);
}

BOOL CGraphicsPath::AddString(const CString& text, const char* faceName, int style, float emSize, SPointF origin,
                              int alignment)
{
    // Written as a negated comparison so that a NaN size is refused too.
    if (text.IsEmpty() || !(emSize > 0.0f))
        return FALSE;
    // Outlines are asked of Qt's fonts directly, on whatever thread draws.
    AwaitFontConfigLoad();
    QFont font(CFontMap::MapFace(faceName ? faceName : "Arial"));
    // Outlines at the em size itself: no hinting to whole pixels.
    font.setPixelSize(qMax(1, qRound(emSize)));
    font.setHintingPreference(QFont::PreferNoHinting);
    font.setKerning(false);
    font.setBold((style & FontStyleBold) != 0);
    font.setItalic((style & FontStyleItalic) != 0);
    font.setUnderline((style & FontStyleUnderline) != 0);
    font.setStrikeOut((style & FontStyleStrikeout) != 0);
    const QString s = QString::fromUtf8(text.GetString());
    const QFontMetricsF fm(font);
    const double width = fm.horizontalAdvance(s);
    double x = origin.X;
    // With a width of 40 and origin.X at 100, centered text starts at 80 and far text at 60.
    if (alignment == StringAlignmentCenter)
        x -= width / 2.0;
    else if (alignment == StringAlignmentFar)
        x -= width;
    QPainterPath glyphs;
    // addText places the baseline at the given point, so the ascent is added to put the top of the
    // text at origin.Y.
    glyphs.addText(QPointF(x, origin.Y + fm.ascent()), font, s);
    glyphs.setFillRule(m_path.fillRule());
    m_path.addPath(glyphs);
    m_path.setFillRule(m_fillMode == FillModeWinding ? Qt::WindingFill : Qt::OddEvenFill);
    return TRUE;
}

std::vector<CGraphicsPath> CGraphicsPath::Figures() const
{
    std::vector<CGraphicsPath> figures;
    const int n = m_path.elementCount();
    for (int i = 0; i < n; ++i) {
        const QPainterPath::Element e = m_path.elementAt(i);
        // A path of its own starts at each move. The empty test makes sure back() has a figure to
        // return.
        if (e.isMoveTo() || figures.empty()) {
            figures.emplace_back(m_fillMode);
            figures.back().m_path.moveTo(e.x, e.y);
            if (e.isMoveTo())
                continue;
        }
        QPainterPath& figure = figures.back().m_path;
        // Qt stores a cubic curve as three elements in a row: two control points, then the end
        // point. All three are used here, so the index skips the other two; otherwise they would
        // be added again as lines.
        if (e.isCurveTo() && i + 2 < n) {
            const QPainterPath::Element c2 = m_path.elementAt(i + 1), to = m_path.elementAt(i + 2);
            figure.cubicTo(e.x, e.y, c2.x, c2.y, to.x, to.y);
            i += 2;
        } else {
            figure.lineTo(e.x, e.y);
        }
    }
    return figures;
}

void CGraphicsPath::AddPath(const CGraphicsPath& other)
{
    m_path.addPath(other.m_path);
    m_path.setFillRule(m_fillMode == FillModeWinding ? Qt::WindingFill : Qt::OddEvenFill);
}
