/* A ball dropped from rest under gravity 100 for 60 steps of 1/60 s. Chipmunk moves the
 * bodies before it applies the step's gravity, so the ball falls
 * 100 * (1/60)^2 * (0 + 1 + ... + 59) = 49.17. */
#include <quillon.h>

#include <stdio.h>

int main(void)
{
    cpSpace *space = cpwSpaceNew();
    cpVect gravity, position;
    cpwSpaceSetGravity(space, cpwv(&gravity, 0, 100));
    PhysicsObject *ball = cpwNewCircleObject(space, 0, 0, 5, 0);
    for (int i = 0; i < 60; ++i) cpwSpaceStep(space, 1.0 / 60);
    cpwBodyGetPosition(&position, ball->body);
    printf("fell %.2f\n", position.y);
    cpwRemoveAll(space);
    cpwSpaceFree(space);
    cpwFree(ball);
    return 0;
}
