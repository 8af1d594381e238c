// "Stress Pile": 2,200 small balls and boxes poured into an open box, a row every other step,
// on a spatial hash sized for them: the scale scene.

#include "demo/demo_math.h"
#include "demo/gallery/drawing.h"
#include "demo/gallery/scenes.h"
#include "demo/globals.h"
#include "demo/scene_plumbing.h"
#include "platform/runtime/runtime.h"

namespace gallery {

namespace {

using demo::Vect;

constexpr int32_t kRowSize = 40;
constexpr int32_t kRows = 55;
constexpr int32_t kStepsPerRow = 2;
constexpr double kSize = 7.0;      // a ball's diameter, a box's side
constexpr double kSpacing = 13.5;  // between the bodies of a row
constexpr cpBB kBox = {10, 40, 590, 585};  // the container, open at the top

int32_t steps = 0;
int32_t poured = 0;

void PourRow() {
    const double offset = (poured / kRowSize) % 2 == 0 ? 0.0 : kSpacing / 2;
    const cpVect fall = Vect(0, 250);
    for (int32_t k = 0; k < kRowSize; ++k) {
        const cpVect at = Vect(kBox.l + 16 + offset + k * kSpacing, 60);
        cpBody* body = platform::Random(1, 0) == 0 ? AddBallBody(at, kSize / 2, 1.0)
                                                   : AddBoxBody(at, kSize, kSize, 1.0);
        cpwBodySetVelocity(body, &fall);
        ++poured;
    }
}

// Thick, so that the pile's weight cannot press a small body through.
void AddThickWall(cpVect a, cpVect b) {
    cpBody* ground = cpwSpaceGetStaticBody(space);
    cpShape* wall = cpwSpaceAddShape(space, cpwSegmentShapeNew(ground, &a, &b, 5));
    cpwShapeSetFriction(wall, 1.0);
}

}  // namespace

void SetUpStress() {
    steps = 0;
    poured = 0;
    cpwSpaceUseSpatialHash(space, 2 * kSize, 4 * kRowSize * kRows);
    cpwSpaceSetIterations(space, 10);
    AddThickWall(Vect(kBox.l, kBox.b), Vect(kBox.l, kBox.t));
    AddThickWall(Vect(kBox.l, kBox.t), Vect(kBox.r, kBox.t));
    AddThickWall(Vect(kBox.r, kBox.t), Vect(kBox.r, kBox.b));
    PourRow();
}

void AfterStressStep() {
    ++steps;
    if (poured < StressBodiesTotal() && steps % kStepsPerRow == 0) PourRow();
}

int32_t StressBodiesPoured() { return poured; }
int32_t StressBodiesTotal() { return kRowSize * kRows; }
int32_t StressPourSteps() { return (kRows - 1) * kStepsPerRow; }
cpBB StressBox() { return kBox; }

}  // namespace gallery
