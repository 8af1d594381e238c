// "PyramidStack": a stepped pyramid of 120 boxes in an open box, with a heavy ball at the
// bottom centre. Plain Chipmunk objects without sprites.

#include "demo/demo_math.h"
#include "demo/globals.h"
#include "demo/scenes/scenes.h"

using demo::Vect;

intptr_t InitPyramidStack() {
    SetupSpace();
    cpBody* ground = cpwSpaceGetStaticBody(space);
    demo::AddWall(ground, Vect(0, 0), Vect(0, viewHeight));
    demo::AddWall(ground, Vect(0, viewHeight), Vect(viewWidth, viewHeight));
    demo::AddWall(ground, Vect(viewWidth, viewHeight), Vect(viewWidth, 0));

    // Row i holds 15 - i boxes of 30 on a pitch of 32, each row half a pitch to the right.
    for (int i = 0; i <= 14; ++i) {
        for (int j = 0; j <= 14 - i; ++j) {
            cpBody* body =
                cpwSpaceAddBody(space, cpwBodyNew(1.0, cpwMomentForBox(1.0, 30, 30)));
            const cpVect position = Vect(60 + 32 * j + 16 * i, viewHeight - 32 * i);
            cpwBodySetPosition(body, &position);
            cpShape* shape = cpwSpaceAddShape(space, cpwBoxShapeNew(body, 30, 30, 0.5));
            cpwShapeSetElasticity(shape, 0.0);
            cpwShapeSetFriction(shape, 0.8);
        }
    }

    cpBody* ball =
        cpwSpaceAddBody(space, cpwBodyNew(10.0, cpwMomentForCircle(10.0, 0, 20, &zeroVector)));
    const cpVect ballPosition = Vect(viewWidth / 2, viewHeight - 20);
    cpwBodySetPosition(ball, &ballPosition);
    cpShape* ballShape = cpwSpaceAddShape(space, cpwCircleShapeNew(ball, 20, &zeroVector));
    cpwShapeSetElasticity(ballShape, 0.0);
    cpwShapeSetFriction(ballShape, 0.9);
    return 0;
}
