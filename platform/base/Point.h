/*
 * Adds construction and per-axis arithmetic to a plain POINT, holding no data of its own, so
 * positions can be unpacked, shifted and compared as single values.
 */
#pragma once
#include "platform/base/Types.h"

class CSize;

class CPoint : public POINT {
public:
    constexpr CPoint() : POINT{0, 0} {}
    constexpr CPoint(int ix, int iy) : POINT{ix, iy} {}
    // Left implicit so that a plain POINT, such as MSG::pt, can stand as the right-hand operand
    // below.
    constexpr CPoint(const POINT& p) : POINT(p) {}
    // A point packed in an LPARAM, as mouse messages carry it.
    explicit constexpr CPoint(LPARAM lp) : POINT{GET_X_LPARAM(lp), GET_Y_LPARAM(lp)} {}

    void Offset(int dx, int dy) { x += dx; y += dy; }
    void SetPoint(int ix, int iy) { x = ix; y = iy; }
    constexpr bool operator==(const CPoint& o) const { return x == o.x && y == o.y; }
    constexpr bool operator!=(const CPoint& o) const { return !(*this == o); }
    CPoint operator+(const CPoint& o) const { return {x + o.x, y + o.y}; }
    // Gives the offset from o to this point: (10, 4) - (3, 6) is (7, -2).
    CPoint operator-(const CPoint& o) const { return {x - o.x, y - o.y}; }
    CPoint operator-() const { return {-x, -y}; }
    CPoint& operator+=(const CPoint& o) { x += o.x; y += o.y; return *this; }
    CPoint& operator-=(const CPoint& o) { x -= o.x; y -= o.y; return *this; }
};
