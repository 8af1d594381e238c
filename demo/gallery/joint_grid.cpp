// "Joint Grid": a net of 100 x 100 small bodies floating without gravity, each joined to its
// right and lower neighbour by a pivot at their midpoint. Its bodies collide and never sleep,
// so every step solves all of its joints: the cost is the joints'. A hinged net has a mode in
// which its squares turn alternately and draw together; under gravity, or hung by its edge,
// that mode folds it up within seconds, so it floats still until a drag pulls on it, and its
// bodies' collisions stop a fold.

#include <cmath>
#include <vector>

#include "demo/demo_math.h"
#include "demo/gallery/benchmark_group.h"
#include "demo/gallery/drawing.h"
#include "demo/globals.h"
#include "demo/scene_plumbing.h"

namespace gallery {

namespace {

using demo::Vect;

constexpr double kPitch = 4.0;
constexpr double kRadius = 1.5;
constexpr double kMass = 1.0;
constexpr cpVect kMiddle = {300, 300};

std::vector<cpBody*> sheet;

void Join(cpBody* a, cpBody* b) {
    cpVect pa, pb;
    cpwBodyGetPosition(&pa, a);
    cpwBodyGetPosition(&pb, b);
    const cpVect middle = Vect((pa.x + pb.x) / 2, (pa.y + pb.y) / 2);
    cpwSpaceAddConstraint(space, cpwPivotJointNew(a, b, &middle));
}

}  // namespace

void SetUpGrid() {
    sheet.clear();
    cpwSpaceSetIterations(space, 10);
    cpwSpaceSetSleepTimeThreshold(space, INFINITY);
    const cpVect none = {0, 0};
    cpwSpaceSetGravity(space, &none);
    sheet.reserve(kGridSide * kGridSide);
    const double half = (kGridSide - 1) * kPitch / 2;
    for (int32_t row = 0; row < kGridSide; ++row) {
        for (int32_t column = 0; column < kGridSide; ++column) {
            const double x = column * kPitch - half;
            const double y = row * kPitch - half;
            const cpVect centre = {0, 0};
            cpBody* body = AddBody(kMass, cpwMomentForCircle(kMass, 0, kRadius, &centre),
                                   Vect(kMiddle.x + x, kMiddle.y + y));
            AddCircle(body, kRadius);
            sheet.push_back(body);
            if (column > 0) Join(GridBody(column - 1, row), body);
            if (row > 0) Join(GridBody(column, row - 1), body);
        }
    }
}

cpBody* GridBody(int32_t column, int32_t row) { return sheet[row * kGridSide + column]; }

}  // namespace gallery
