// "PyramidTopple": a pyramid of 246 dominoes, standing and lying across each other, on a floor
// 10 units above the bottom of the view. Plain Chipmunk objects without sprites.

#include "demo/demo_math.h"
#include "demo/globals.h"
#include "demo/scenes/scenes.h"

using demo::Add;
using demo::Vect;

namespace {

constexpr double kThickness = 4;  // T
constexpr double kLength = 30;    // L
constexpr int kSize = 11;         // n: rows 0 to n

}  // namespace

int32_t AddDomino(cpSpace* space, cpVect position, int32_t upright) {
    // Both orientations get the upright box's moment.
    cpBody* body =
        cpwSpaceAddBody(space, cpwBodyNew(1.0, cpwMomentForBox(1.0, kThickness, kLength)));
    cpwBodySetPosition(body, &position);
    cpShape* shape = upright ? cpwBoxShapeNew(body, kThickness, kLength, 0)
                             : cpwBoxShapeNew(body, kLength, kThickness, 0);
    cpwSpaceAddShape(space, shape);
    cpwShapeSetElasticity(shape, 0.0);
    cpwShapeSetFriction(shape, 0.6);
    return 0;
}

intptr_t InitPyramidTopple() {
    SetupSpace();
    const cpVect floorA = Vect(0, viewHeight - 10);
    const cpVect floorB = Vect(viewWidth, viewHeight - 10);
    demo::AddWall(cpwSpaceGetStaticBody(space), floorA, floorB);

    const double L = kLength;
    const double T = kThickness;
    const int n = kSize;
    for (int i = 0; i <= n; ++i) {
        for (int j = 0; j <= n - i; ++j) {
            const cpVect p = Vect(viewWidth / 2 - L + (j - (n - i - 1) / 2.0) * 1.5 * L,
                                  viewHeight - T - (i + 0.5) * (L + 2 * T) - T - 10);
            AddDomino(space, p, 0);
            AddDomino(space, Add(p, Vect(0, (L + T) / 2)), 1);
            if (j == n - i) {
                AddDomino(space, Add(p, Vect((L - T) / 2, 3 * T - L)), 1);
            } else {
                AddDomino(space, Add(p, Vect(L - L / 4, -T)), 0);
            }
            if (j == 0) AddDomino(space, Add(p, Vect((T - L) / 2, 3 * T - L)), 1);
        }
    }
    return 0;
}
