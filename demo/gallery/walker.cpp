// "Walker": a chassis with two cranks, geared together and turned by one simple motor. Each
// crank has two pins half a turn apart; from each pin hangs a leg that slides and turns in a
// groove through a point of the chassis below the crank, so its foot goes round a long, low
// loop: down, backwards along the floor, up and forwards again.

#include <cmath>

#include "demo/demo_math.h"
#include "demo/gallery/drawing.h"
#include "demo/gallery/scenes.h"
#include "demo/globals.h"
#include "demo/scene_pictures.h"
#include "demo/scene_plumbing.h"

namespace gallery {

namespace {

using demo::Vect;

constexpr double kFloor = 560.0;
constexpr cpVect kStart = {110, 470};
constexpr double kCrankOffset = 70.0;  // of each crank from the chassis' centre
constexpr double kCrankRadius = 12.0;
constexpr double kGuideDepth = 30.0;   // of the legs' guide below each crank
constexpr double kLegLength = 80.0;
constexpr double kMotorRate = 1.5;     // radians a second, against the chassis
constexpr cpGroup kWalkerGroup = 1;    // its parts never collide with one another
// It turns round where the chassis' centre passes these, before its legs reach a wall: the
// motor runs the other way, and the linkage walks the other way.
constexpr double kTurnLeft = 150.0, kTurnRight = 450.0;

cpBody* chassis = nullptr;
cpConstraint* motor = nullptr;

void InGroup(cpShape* shape) {
    const cpShapeFilter filter = {kWalkerGroup, CP_ALL_CATEGORIES, CP_ALL_CATEGORIES};
    cpwShapeSetFilter(shape, &filter);
}

cpConstraint* Add(cpConstraint* constraint) { return cpwSpaceAddConstraint(space, constraint); }

// A leg from the crank pin `pin` through the guide `guide`, in world coordinates.
void AddLeg(cpBody* crank, cpVect pin, cpVect guide) {
    const double dx = guide.x - pin.x, dy = guide.y - pin.y;
    const double distance = std::hypot(dx, dy);
    const cpVect along = Vect(dx / distance, dy / distance);
    const double half = kLegLength / 2;
    cpBody* leg = AddBody(0.3, cpwMomentForBox(0.3, 4, kLegLength),
                          Vect(pin.x + half * along.x, pin.y + half * along.y));
    cpwBodySetAngle(leg, std::atan2(-along.x, along.y));
    InGroup(AddBox(leg, 4, kLegLength));
    cpShape* foot = AddCircle(leg, 4, Vect(0, half));
    cpwShapeSetFriction(foot, 1.0);
    InGroup(foot);
    Add(cpwPivotJointNew(crank, leg, &pin));
    const cpVect top = Vect(0, -half), bottom = Vect(0, half);
    cpVect guideOnChassis;
    cpwBodyWorldToLocal(&guideOnChassis, chassis, &guide);
    Add(cpwGrooveJointNew(leg, chassis, &top, &bottom, &guideOnChassis));
}

cpBody* AddCrank(double offset) {
    const cpVect centre = Vect(kStart.x + offset, kStart.y);
    const cpVect zero = Vect(0, 0);
    cpBody* crank = AddBody(0.5, cpwMomentForCircle(0.5, 0, kCrankRadius, &zero), centre);
    InGroup(AddCircle(crank, kCrankRadius));
    Add(cpwPivotJointNew(chassis, crank, &centre));
    const cpVect guide = Vect(centre.x, centre.y + kGuideDepth);
    AddLeg(crank, Vect(centre.x + kCrankRadius, centre.y), guide);
    AddLeg(crank, Vect(centre.x - kCrankRadius, centre.y), guide);
    return crank;
}

}  // namespace

void SetUpWalker() {
    cpBody* ground = cpwSpaceGetStaticBody(space);
    demo::AddWall(ground, Vect(0, kFloor), Vect(600, kFloor));
    demo::AddWall(ground, Vect(0, 40), Vect(0, kFloor));
    demo::AddWall(ground, Vect(600, 40), Vect(600, kFloor));
    chassis = AddBody(3.0, cpwMomentForBox(3.0, 180, 14), kStart);
    demo::HoldSceneBody(chassis);  // read after every step: not for the delete tool
    InGroup(AddBox(chassis, 180, 14));
    cpBody* front = AddCrank(kCrankOffset);
    cpBody* back = AddCrank(-kCrankOffset);
    Add(cpwGearJointNew(front, back, 0, 1.0));
    motor = Add(cpwSimpleMotorNew(chassis, front, kMotorRate));
    cpwConstraintSetMaxForce(motor, 2.0e4);
    // Pebbles at the far end, for the walker to meet after a while.
    for (int k = 0; k < 4; ++k) AddBallBody(Vect(510 + 20 * k, kFloor - 6), 6, 0.2);
}

// A positive rate walks it right.
void AfterWalkerStep() {
    cpVect position;
    cpwBodyGetPosition(&position, chassis);
    const double rate = cpwSimpleMotorGetRate(motor);
    if ((rate > 0 && position.x > kTurnRight) || (rate < 0 && position.x < kTurnLeft))
        cpwSimpleMotorSetRate(motor, -rate);
}

void DrawWalker() { JointLines(); }

cpBody* WalkerChassis() { return chassis; }
cpConstraint* WalkerMotor() { return motor; }

}  // namespace gallery
