// "Tank": a walled field of 101 boxes braked by joints to the ground, and a heavier tank that a
// kinematic control body drags after the cursor with bounded force.

#include "demo/demo_math.h"
#include "demo/globals.h"
#include "demo/scene_pictures.h"
#include "demo/scenes/scenes.h"
#include "platform/runtime/runtime.h"

using demo::RoundToInt;
using demo::Vect;

namespace {

// Pins b's centre to a's origin with a pivot joint of limited correction and force.
void AddPivot(cpBody* a, cpBody* b, double maxBias, double maxForce) {
    cpConstraint* pivot =
        cpwSpaceAddConstraint(space, cpwPivotJointNew2(a, b, &zeroVector, &zeroVector));
    cpwConstraintSetMaxBias(pivot, maxBias);
    cpwConstraintSetMaxForce(pivot, maxForce);
}

cpConstraint* AddGear(cpBody* a, cpBody* b) {
    return cpwSpaceAddConstraint(space, cpwGearJointNew(a, b, 0.0, 1.0));
}

}  // namespace

cpBody* AddRandomBox(cpSpace* space, double size, double mass) {
    const cpVect corner = Vect(size, size);
    const double diagonal = cpwvlength(&corner);
    cpBody* body = cpwSpaceAddBody(space, cpwBodyNew(mass, cpwMomentForBox(mass, size, size)));
    const int32_t y = platform::Random(RoundToInt(viewHeight - diagonal), RoundToInt(diagonal));
    const int32_t x = platform::Random(RoundToInt(viewWidth - diagonal), RoundToInt(diagonal));
    const cpVect position = Vect(x, y);
    cpwBodySetPosition(body, &position);
    cpShape* shape = cpwSpaceAddShape(space, cpwBoxShapeNew(body, size, size, 0));
    cpwShapeSetElasticity(shape, 0.0);
    cpwShapeSetFriction(shape, 0.7);
    return body;
}

intptr_t InitTank() {
    SetupSpace();
    CurrentScene()->message = "Use the mouse to drive the tank, it will follow the cursor.";

    cpBody* ground = cpwSpaceGetStaticBody(space);
    demo::AddWall(ground, Vect(0, 0), Vect(0, viewHeight));
    demo::AddWall(ground, Vect(0, viewHeight), Vect(viewWidth, viewHeight));
    demo::AddWall(ground, Vect(viewWidth, viewHeight), Vect(viewWidth, 0));
    demo::AddWall(ground, Vect(viewWidth, 0), Vect(0, 0));

    // Without correction the joints only brake each box: friction against the table top.
    for (int k = 0; k < 101; ++k) {
        cpBody* box = AddRandomBox(space, 20, 1.0);
        AddPivot(ground, box, 0, 1000);
        cpConstraint* gear = AddGear(ground, box);
        cpwConstraintSetMaxBias(gear, 0);
        cpwConstraintSetMaxForce(gear, 5000);
    }

    tankControlBody = cpwSpaceAddBody(space, cpwBodyNewKinematic());
    tankBody = AddRandomBox(space, 30, 10.0);
    demo::HoldSceneBody(tankBody);
    AddPivot(tankControlBody, tankBody, 0, 10000);
    cpConstraint* gear = AddGear(tankControlBody, tankBody);
    cpwConstraintSetErrorBias(gear, 0);
    cpwConstraintSetMaxBias(gear, 1.2);
    return 0;
}

void SteerTank() {
    const cpVect cursor = Vect(mouseX, mouseY);
    cpVect position;
    cpwBodyGetPosition(&position, tankBody);
    cpVect delta;
    cpwvsub(&delta, &cursor, &position);
    cpVect rotation;
    cpwBodyGetRotation(&rotation, tankBody);
    cpVect local;
    const double turn = cpwvtoangle(cpwvunrotate(&local, &rotation, &delta));
    // The control body faces the cursor; the gear turns the tank after it.
    cpwBodySetAngle(tankControlBody, cpwBodyGetAngle(tankBody) - turn);

    if (cpwvnear(&cursor, &position, 100)) {
        cpwBodySetAngle(tankControlBody, cpwBodyGetAngle(tankBody));
        cpwBodySetVelocity(tankControlBody, &zeroVector);
    } else {
        const double direction = cpwvdot(&delta, &rotation) > 0 ? 1.0 : -1.0;
        const cpVect forwards = Vect(30 * direction, 0);
        cpVect velocity;
        cpwBodySetVelocity(tankControlBody, cpwvrotate(&velocity, &rotation, &forwards));
    }
}

intptr_t UpdateTank() {
    SteerTank();
    return StepAndDraw();
}
