// "Pump": two upright pipes over a hopper of balls. In each pipe a piston slides in a groove,
// pushed up and drawn down by a rod (a pin joint) from a crank; a simple motor turns the left
// crank and a gear turns the right one with it, half a turn behind. When a piston is down a
// ball rolls from the hopper through a port onto it; the stroke pushes it up past a one-way
// valve (a pre-solve handler lets balls through it upwards only), which holds the column above
// while the piston goes down again. Each stroke lifts the column by a ball; at the top the
// balls spill over a roof back into the hopper. The balls that reached the top are counted.

#include <cmath>
#include <cstdio>
#include <vector>

#include "demo/demo_math.h"
#include "demo/gallery/drawing.h"
#include "demo/gallery/scenes.h"
#include "demo/globals.h"
#include "demo/scene_pictures.h"
#include "demo/scene_plumbing.h"

namespace gallery {

namespace {

using demo::Vect;

constexpr double kFloor = 590.0;
constexpr double kBallRadius = 11.0;
constexpr int kBallCount = 20;
constexpr double kPipeHalf = 15.0;           // half the pipes' inner width
constexpr double kPipes[] = {190.0, 410.0};  // their centres; the hopper lies between them
constexpr double kSpill = 300.0;             // the pipes' inner walls end here, where balls spill
constexpr double kOuterTop = kSpill - 50;    // and their outer walls here
constexpr double kPortTop = 386.0;           // the port from the hopper, over the piston
constexpr double kValve = 384.0;
constexpr double kCrankY = 540.0, kCrankRadius = 28.0;
constexpr double kRod = 54.0;
constexpr double kSill = 422.0;  // the port's floor, above the piston's top when down
constexpr double kPistonHeight = 80.0;
constexpr double kMotorRate = 4.0;  // radians a second
constexpr double kRidge = 300.0;    // the top of the hopper's floor, in its middle
constexpr cpCollisionType kValveType = 1, kBallType = 2;
constexpr cpBitmask kStoppedByValves = 1u << 1;  // all but the machine: pistons and cranks
constexpr cpGroup kMachineGroup = 1;

std::vector<cpBody*> balls;
std::vector<bool> rising;  // per ball: it has been in a pipe under its valve since its last count
std::vector<cpBody*> pistons;
std::vector<cpBody*> mounts;  // the cranks' static mounts, left then right
cpConstraint* motor = nullptr;
cpConstraint* gear = nullptr;
int32_t lifted = 0;

// The lowest the piston's top goes, the crank's pin at its lowest: below the sill, so that a
// ball drops in from the port.
double PistonDownTop() { return kCrankY + kCrankRadius - kRod - kPistonHeight; }

// Contact normals point from the valve to the ball. A ball under the valve goes through.
cpBool OneWay(cpArbiter* arbiter, cpSpace*, cpDataPointer) {
    cpVect normal;
    cpwArbiterGetNormal(&normal, arbiter);
    if (normal.y < 0) return cpTrue;
    cpwArbiterIgnore(arbiter);
    return cpFalse;
}

void Machine(cpShape* shape) {
    const cpShapeFilter filter = {kMachineGroup, CP_ALL_CATEGORIES & ~kStoppedByValves,
                                  CP_ALL_CATEGORIES};
    cpwShapeSetFilter(shape, &filter);
}

cpShape* Wall(cpVect a, cpVect b) {
    cpShape* wall = demo::AddWall(cpwSpaceGetStaticBody(space), a, b);
    cpwShapeSetElasticity(wall, 0.0);
    cpwShapeSetFriction(wall, 0.2);
    return wall;
}

// One pipe, its piston and crank; `inward` is +1 where the hopper is to the pipe's right, and
// `pinSide` +1 where the crank's pin starts below its centre, -1 above.
cpBody* AddPipe(double x, double inward, double pinSide) {
    cpBody* ground = cpwSpaceGetStaticBody(space);
    const double outer = x - inward * kPipeHalf, inner = x + inward * kPipeHalf;
    const double bottom = kCrankY - kCrankRadius - kRod + 4;
    Wall(Vect(outer, kOuterTop), Vect(outer, bottom));
    Wall(Vect(inner, kSpill), Vect(inner, kPortTop));
    Wall(Vect(inner, kSill), Vect(inner, bottom));
    // The roof over the pipe's top slopes down towards the hopper.
    Wall(Vect(outer, kOuterTop - 2 * kBallRadius - 4),
         Vect(inner + inward * 40, kOuterTop + 2 * kBallRadius + 30));
    // The hopper's floor runs down from the ridge to the port's sill.
    Wall(Vect(300, kRidge), Vect(inner, kSill));

    cpShape* valve = Wall(Vect(outer, kValve), Vect(inner, kValve));
    cpwShapeSetCollisionType(valve, kValveType);
    const cpShapeFilter valveFilter = {CP_NO_GROUP, CP_ALL_CATEGORIES, kStoppedByValves};
    cpwShapeSetFilter(valve, &valveFilter);

    // The piston slides upright in its groove; it starts down or up as its crank's pin is.
    const double downCentre = PistonDownTop() + kPistonHeight / 2;
    const double startUp = pinSide < 0 ? 2 * kCrankRadius : 0;
    cpBody* piston = AddBody(1.0, INFINITY, Vect(x, downCentre - startUp));
    // Its top corners are cut, so that a ball caught half in the port is pushed back out.
    const double w = kPipeHalf - 2, h = kPistonHeight / 2, cut = 8;
    const cpVect outline[] = {{-w, h},           {w, h},           {w, -h + cut},
                              {w - cut, -h},     {-w + cut, -h},   {-w, -h + cut}};
    cpTransform identity;
    cpwTransformNew(&identity, 1, 0, 0, 1, 0, 0);
    cpShape* top = cpwSpaceAddShape(space, cpwPolyShapeNew(piston, 6, outline, &identity, 0));
    cpwShapeSetFriction(top, 0.2);
    Machine(top);
    demo::HoldSceneBody(piston);
    const cpVect grooveTop = Vect(x, downCentre - 2 * kCrankRadius - 10);
    const cpVect grooveBottom = Vect(x, downCentre + 10);
    const cpVect centre = Vect(0, 0);
    cpwSpaceAddConstraint(space, cpwGrooveJointNew(ground, piston, &grooveTop, &grooveBottom,
                                                   &centre));
    const cpVect crankCentre = Vect(x, kCrankY);
    cpBody* crank = AddBody(1.0, cpwMomentForCircle(1.0, 0, kCrankRadius + 8, &centre),
                            crankCentre);
    Machine(AddCircle(crank, kCrankRadius + 8));
    demo::HoldSceneBody(crank);
    // A static mount of its own at the crank's centre: the joints layer draws from there.
    cpBody* mount = cpwSpaceAddBody(space, cpwBodyNewStatic());
    cpwBodySetPosition(mount, &crankCentre);
    mounts.push_back(mount);
    cpwSpaceAddConstraint(space, cpwPivotJointNew(mount, crank, &crankCentre));
    // The rod from the crank's pin to the piston's foot.
    const cpVect pin = Vect(0, pinSide * kCrankRadius);
    const cpVect foot = Vect(0, kPistonHeight / 2);
    cpwSpaceAddConstraint(space, cpwPinJointNew(crank, piston, &pin, &foot));
    pistons.push_back(piston);
    return crank;
}

}  // namespace

void SetUpPump() {
    balls.clear();
    rising.clear();
    pistons.clear();
    mounts.clear();
    lifted = 0;
    Wall(Vect(0, kFloor), Vect(600, kFloor));
    // The left crank's pin starts at its lowest, the right one's at its highest.
    cpBody* left = AddPipe(kPipes[0], 1, 1);
    cpBody* right = AddPipe(kPipes[1], -1, -1);
    gear = cpwSpaceAddConstraint(space, cpwGearJointNew(left, right, 0, 1.0));
    motor = cpwSpaceAddConstraint(space, cpwSimpleMotorNew(mounts[0], left, kMotorRate));
    cpwConstraintSetMaxForce(motor, 3.0e5);
    cpCollisionHandler* handler = cpwSpaceAddCollisionHandler(space, kValveType, kBallType);
    handler->preSolveFunc = OneWay;

    for (int k = 0; k < kBallCount; ++k) {
        const cpVect at = Vect(240 + (k % 5) * 2 * (kBallRadius + 1),
                               kRidge - 40 - (k / 5) * 2 * (kBallRadius + 1));
        const cpVect centre = Vect(0, 0);
        cpBody* ball = AddBody(0.5, cpwMomentForCircle(0.5, 0, kBallRadius, &centre), at);
        cpShape* shape = AddCircle(ball, kBallRadius);
        cpwShapeSetCollisionType(shape, kBallType);
        cpwShapeSetFriction(shape, 0.2);
        demo::HoldSceneBody(ball);  // counted at the top: not for the delete tool
        balls.push_back(ball);
    }
    rising.assign(balls.size(), false);
}

void AfterPumpStep() {
    for (size_t k = 0; k < balls.size(); ++k) {
        cpVect p;
        cpwBodyGetPosition(&p, balls[k]);
        bool inPipe = false;
        for (const double x : kPipes) inPipe = inPipe || std::abs(p.x - x) < kPipeHalf;
        if (inPipe && p.y > kValve) rising[k] = true;
        if (rising[k] && p.y < kSpill) {
            rising[k] = false;
            ++lifted;
        }
    }
}

void DrawPump() {
    JointLines();
    for (const double x : kPipes)
        Line(Vect(x - kPipeHalf, kValve), Vect(x + kPipeHalf, kValve), kHighlightColour);
    char text[64];
    std::snprintf(text, sizeof text, "balls lifted to the top: %d", static_cast<int>(lifted));
    Label(Vect(200, 40), text);
    std::snprintf(text, sizeof text, "crank %.1f rad/s, gear %.0f:1", cpwSimpleMotorGetRate(motor),
                  cpwGearJointGetRatio(gear));
    Label(Vect(200, 58), text);
    // The motor's impulse over the step is the torque it turns the cranks with.
    std::snprintf(text, sizeof text, "torque %.0f of at most %.0f",
                  cpwConstraintGetImpulse(motor) / cpwSpaceGetCurrentTimeStep(space),
                  cpwConstraintGetMaxForce(motor));
    Label(Vect(200, 76), text);
}

const std::vector<cpBody*>& PumpBalls() { return balls; }
int32_t PumpBallsLifted() { return lifted; }
double PumpSpillHeight() { return kSpill; }
const std::vector<cpBody*>& PumpPistons() { return pistons; }
double PumpValveHeight() { return kValve; }

}  // namespace gallery
