#pragma once
// The points of the engine's circle outline: a midpoint circle with eightfold symmetry. The
// primitive pass plots them; a benchmark peer draws the very same points.

#include <cstdint>

// Calls point(x, y) for every point of the outline about (cx, cy) with radius r, in the
// pass's order: the four axis points first (the only ones for a negative radius).
template <class Point>
void ForEachCircleOutlinePoint(int64_t cx, int64_t cy, int64_t r, Point&& point) {
    point(cx, cy + r);
    point(cx, cy - r);
    point(cx + r, cy);
    point(cx - r, cy);
    int64_t f = 1 - r, ddFx = 0, ddFy = -2 * r, x = 0, y = r;
    while (x < y) {
        if (f >= 0) {
            y -= 1;
            ddFy += 2;
            f += ddFy;
        }
        x += 1;
        ddFx += 2;
        f += ddFx + 1;
        point(cx + x, cy + y);
        point(cx - x, cy + y);
        point(cx + x, cy - y);
        point(cx - x, cy - y);
        point(cx + y, cy + x);
        point(cx - y, cy + x);
        point(cx + y, cy - x);
        point(cx - y, cy - x);
    }
}
