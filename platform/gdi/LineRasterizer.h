#pragma once
// One-pixel lines as the system draws them: a Bresenham walk from the start
// point that stops one pixel short of the end point. Qt's own line drawing
// gives other pixels (and drops or adds end points), so lines never use it.

class CLineRasterizer {
public:
    // Receives runs of pixels: (x, y, length, horizontal). A run holds
    // neighbouring pixels of one row (horizontal) or one column; x, y is its
    // pixel with the smallest coordinate, and it extends toward growing x
    // (horizontal) or y.
    template <class Fn>
    static void Walk(int x0, int y0, int x1, int y1, Fn&& run);

    // Visits every pixel of the line in drawing order.
    template <class Fn>
    static void Pixels(int x0, int y0, int x1, int y1, Fn&& pixel);

    // Whether the minor coordinate steps at this error value: the one place
    // where the rule for exact halves lives.
    static bool StepsOnTie(int error, bool positiveMajor)
    {
        // Exact halves step only when the major direction is negative, so a
        // line and its reverse cover the same pixels apart from the ends.
        return error > 0 || (error == 0 && !positiveMajor);
    }
};

template <class Fn>
void CLineRasterizer::Pixels(int x0, int y0, int x1, int y1, Fn&& pixel)
{
    int dx = x1 - x0, dy = y1 - y0;
    const int sx = dx < 0 ? -1 : 1, sy = dy < 0 ? -1 : 1;
    dx = dx < 0 ? -dx : dx;
    dy = dy < 0 ? -dy : dy;
    int x = x0, y = y0;
    if (dx >= dy) {
        int e = 2 * dy - dx;
        for (int i = 0; i < dx; ++i) {
            pixel(x, y);
            if (StepsOnTie(e, sx > 0)) {
                y += sy;
                e -= 2 * dx;
            }
            e += 2 * dy;
            x += sx;
        }
    } else {
        int e = 2 * dx - dy;
        for (int i = 0; i < dy; ++i) {
            pixel(x, y);
            if (StepsOnTie(e, sy > 0)) {
                x += sx;
                e -= 2 * dy;
            }
            e += 2 * dx;
            y += sy;
        }
    }
}

template <class Fn>
void CLineRasterizer::Walk(int x0, int y0, int x1, int y1, Fn&& run)
{
    const int adx = x1 > x0 ? x1 - x0 : x0 - x1;
    const int ady = y1 > y0 ? y1 - y0 : y0 - y1;
    const bool horizontal = adx >= ady;
    bool open = false;
    int rx = 0, ry = 0, len = 0, minX = 0, minY = 0;
    Pixels(x0, y0, x1, y1, [&](int x, int y) {
        if (open && (horizontal ? y == ry : x == rx)) {
            ++len;
            if (x < minX) minX = x;
            if (y < minY) minY = y;
            return;
        }
        if (open)
            run(minX, minY, len, horizontal);
        open = true;
        rx = minX = x;
        ry = minY = y;
        len = 1;
    });
    if (open)
        run(minX, minY, len, horizontal);
}
