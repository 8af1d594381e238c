// "Beam Stack": a column of 40 boxes on a static beam as thin as a line: the solver has to keep
// a tall stack standing on one narrow support. Each box is four times as wide as it is tall:
// narrower, the column's slow sway grows until it topples within ten seconds.

#include <vector>

#include "demo/demo_math.h"
#include "demo/gallery/benchmark_group.h"
#include "demo/gallery/drawing.h"
#include "demo/globals.h"
#include "demo/scene_plumbing.h"

namespace gallery {

namespace {

using demo::Vect;

constexpr double kBeamY = 560;
constexpr double kBeamHalf = 60;
constexpr double kBoxWidth = 48;
constexpr double kBoxHeight = 12;

std::vector<cpBody*> stack;

}  // namespace

void SetUpBeamStack() {
    stack.clear();
    cpBody* ground = cpwSpaceGetStaticBody(space);
    const cpVect a = Vect(300 - kBeamHalf, kBeamY);
    const cpVect b = Vect(300 + kBeamHalf, kBeamY);
    cpwShapeSetFriction(cpwSpaceAddShape(space, cpwSegmentShapeNew(ground, &a, &b, 0)), 1.0);
    for (int32_t level = 0; level < kBeamBoxes; ++level) {
        cpBody* box =
            AddBoxBody(Vect(300, kBeamY - kBoxHeight / 2 - level * kBoxHeight), kBoxWidth,
                       kBoxHeight, 1.0);
        stack.push_back(box);
    }
}

cpBody* BeamBox(int32_t level) { return stack[level]; }
cpVect BeamTop() { return Vect(300, kBeamY); }

}  // namespace gallery
