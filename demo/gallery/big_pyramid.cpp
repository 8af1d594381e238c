// "Big Pyramid" and "Twenty Pyramids": stacked boxes, one pyramid of 5,050 or twenty small
// ones. One pyramid is one large island of contacts; twenty are many small ones.

#include "demo/demo_math.h"
#include "demo/gallery/benchmark_group.h"
#include "demo/gallery/drawing.h"
#include "demo/globals.h"
#include "demo/scene_plumbing.h"

namespace gallery {

namespace {

using demo::Vect;

constexpr double kFloor = 590;

// A pyramid of `levels` rows of square boxes of `side`, its lowest row centred on `middle` and
// resting on the floor; `gap` between neighbours.
void AddPyramid(double middle, int32_t levels, double side, double gap) {
    const double pitch = side + gap;
    for (int32_t level = 0; level < levels; ++level) {
        const int32_t boxes = levels - level;
        const double left = middle - (boxes - 1) * pitch / 2;
        const double y = kFloor - side / 2 - level * side;
        for (int32_t k = 0; k < boxes; ++k) AddBoxBody(Vect(left + k * pitch, y), side, side, 1.0);
    }
}

// The floor between two walls, so that a box toppled off the pyramid stays in the window.
void AddFloor() {
    cpBody* ground = cpwSpaceGetStaticBody(space);
    demo::AddWall(ground, Vect(0, kFloor), Vect(600, kFloor));
    demo::AddWall(ground, Vect(1, kFloor), Vect(1, kFloor - 400));
    demo::AddWall(ground, Vect(599, kFloor), Vect(599, kFloor - 400));
}

}  // namespace

void SetUpBigPyramid() {
    cpwSpaceSetIterations(space, 10);
    AddFloor();
    AddPyramid(300, kBigPyramidRows, 5.4, 0.3);
}

void SetUpPyramidRow() {
    cpwSpaceSetIterations(space, 10);
    AddFloor();
    constexpr double kPitch = 29;
    for (int32_t p = 0; p < kRowPyramids; ++p)
        AddPyramid(300 + (p - (kRowPyramids - 1) / 2.0) * kPitch, kRowPyramidLevels, 3.6, 0.3);
}

}  // namespace gallery
