// "Vehicle": a car over bumpy ground. Each wheel runs in a groove of the chassis and is held
// down it by a damped spring; a simple motor between the chassis and the rear wheel drives it
// while Q (back) or E (forward) is held, and holds it as a brake otherwise. A crate drops onto
// the car after two and a half seconds; three spare ones stand at the far end.

#include <cmath>
#include <cstdio>
#include <numbers>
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

constexpr double kGroundLevel = 520.0;
constexpr double kBumpHeight = 10.0;
constexpr double kBumpLength = 90.0;  // crest to crest
constexpr double kFlatEnds = 130.0;   // flat ground by each wall
constexpr double kGroundPiece = 10.0;
constexpr cpVect kStart = {70, 468};
constexpr double kChassisWidth = 110, kChassisHeight = 18, kChassisMass = 5.0;
constexpr double kWheelRadius = 18, kWheelMass = 1.0;
constexpr double kAxle = 40.0;  // from the chassis' centre, each way
// The groove runs down from the chassis; the spring pushes the wheel to its far end.
constexpr double kGrooveTop = 8.0, kGrooveBottom = 30.0;
constexpr double kSpringRest = 30.0, kSpringStiffness = 80.0, kSpringDamping = 16.0;
constexpr double kDriveRate = 7.0;      // radians a second of the rear wheel
constexpr double kDriveTorque = 9000;  // the motor's most
constexpr double kBrakeTorque = 20000;  // while no key drives it
constexpr int32_t kLoadStep = 150;
constexpr double kLoadMass = 6.0;
constexpr cpGroup kCarGroup = 1;

VehicleParts car;
int32_t steps = 0;

double GroundHeight(double x) {
    if (x < kFlatEnds || x > 600 - kFlatEnds) return kGroundLevel;
    const double phase = (x - kFlatEnds) / kBumpLength;
    return kGroundLevel - kBumpHeight * 0.5 * (1 - std::cos(2 * std::numbers::pi * phase));
}

void LayGround(cpBody* ground) {
    std::vector<cpVect> points;
    for (double x = 0; x <= 600; x += kGroundPiece) points.push_back(Vect(x, GroundHeight(x)));
    // Each piece knows its neighbours, so a wheel rolls over the joins without catching.
    const size_t last = points.size() - 1;
    for (size_t k = 0; k < last; ++k) {
        cpShape* piece = demo::AddWall(ground, points[k], points[k + 1]);
        cpwShapeSetFriction(piece, 1.0);
        cpwSegmentShapeSetNeighbors(piece, &points[k > 0 ? k - 1 : k],
                                    &points[k + 1 < last ? k + 2 : k + 1]);
    }
    demo::AddWall(ground, Vect(0, 40), Vect(0, kGroundLevel));
    demo::AddWall(ground, Vect(600, 40), Vect(600, kGroundLevel));
}

void InCar(cpShape* shape) {
    const cpShapeFilter filter = {kCarGroup, CP_ALL_CATEGORIES, CP_ALL_CATEGORIES};
    cpwShapeSetFilter(shape, &filter);
}

// A wheel `side` of the axle (-1 rear, 1 front) on its groove and spring.
Wheel AddWheel(double side) {
    const double x = kAxle * side;
    const cpVect zero = Vect(0, 0);
    cpBody* body = AddBody(kWheelMass, cpwMomentForCircle(kWheelMass, 0, kWheelRadius, &zero),
                           Vect(kStart.x + x, kStart.y + kGrooveBottom));
    cpShape* tyre = AddCircle(body, kWheelRadius);
    cpwShapeSetFriction(tyre, 1.2);
    InCar(tyre);
    const cpVect top = Vect(x, kGrooveTop), bottom = Vect(x, kGrooveBottom);
    Wheel wheel{body, nullptr, nullptr};
    wheel.groove = cpwSpaceAddConstraint(space, cpwGrooveJointNew(car.chassis, body, &top,
                                                                  &bottom, &zero));
    const cpVect mount = Vect(x, 0);
    wheel.spring = cpwSpaceAddConstraint(
        space, cpwDampedSpringNew(car.chassis, body, &mount, &zero, kSpringRest,
                                  kSpringStiffness, kSpringDamping));
    return wheel;
}

}  // namespace

void SetUpVehicle() {
    steps = 0;
    cpBody* ground = cpwSpaceGetStaticBody(space);
    LayGround(ground);
    car.chassis = AddBody(kChassisMass,
                          cpwMomentForBox(kChassisMass, kChassisWidth, kChassisHeight), kStart);
    InCar(AddBox(car.chassis, kChassisWidth, kChassisHeight));
    car.rear = AddWheel(-1);
    car.front = AddWheel(1);
    car.motor = cpwSpaceAddConstraint(space, cpwSimpleMotorNew(car.chassis, car.rear.body, 0));
    // Read every frame through its joints: not for the delete tool.
    for (cpBody* part : {car.chassis, car.rear.body, car.front.body}) demo::HoldSceneBody(part);
    cpwConstraintSetMaxForce(car.motor, kBrakeTorque);
    car.load = nullptr;
    // Spare crates stacked at the far end, in the way forwards.
    for (int k = 0; k < 3; ++k) AddBoxBody(Vect(565, kGroundLevel - 11 - 22 * k), 22, 22, 0.5);
}

void DriveVehicle(SceneKeys held) {
    // The motor turns the rear wheel against the chassis; a positive turn rolls it to the right.
    const int direction = (held.e ? 1 : 0) - (held.q ? 1 : 0);
    cpwSimpleMotorSetRate(car.motor, -kDriveRate * direction);
    cpwConstraintSetMaxForce(car.motor, direction != 0 ? kDriveTorque : kBrakeTorque);
}

void AfterVehicleStep() {
    if (++steps != kLoadStep) return;
    cpVect below;
    cpwBodyGetPosition(&below, car.chassis);
    car.load = AddBoxBody(Vect(below.x, below.y - 120), 30, 30, kLoadMass);
}

void DrawVehicle() {
    JointLines();
    // Each wheel's groove, along which its spring lets it travel.
    for (const Wheel* wheel : {&car.rear, &car.front}) {
        cpVect top, bottom, a, b;
        cpwGrooveJointGetGrooveA(&top, wheel->groove);
        cpwGrooveJointGetGrooveB(&bottom, wheel->groove);
        Line(*cpwBodyLocalToWorld(&a, car.chassis, &top),
             *cpwBodyLocalToWorld(&b, car.chassis, &bottom), kHighlightColour);
    }
    cpVect velocity;
    cpwBodyGetVelocity(&velocity, car.chassis);
    char text[96];
    std::snprintf(text, sizeof text, "speed %+.0f px/s   springs %.1f / %.1f px (rest %.0f)",
                  velocity.x, VehicleSpringLength(car.rear), VehicleSpringLength(car.front),
                  cpwDampedSpringGetRestLength(car.rear.spring));
    Label(Vect(20, 50), text);
    std::snprintf(text, sizeof text,
                  "stiffness %.0f, damping %.0f   motor %+.0f rad/s, torque up to %.0f",
                  cpwDampedSpringGetStiffness(car.rear.spring),
                  cpwDampedSpringGetDamping(car.rear.spring), -cpwSimpleMotorGetRate(car.motor),
                  cpwConstraintGetMaxForce(car.motor));
    Label(Vect(20, 66), text);
}

const VehicleParts& Vehicle() { return car; }
int32_t VehicleLoadStep() { return kLoadStep; }
double VehicleGround(double x) { return GroundHeight(x); }

double VehicleSpringLength(const Wheel& wheel) {
    cpVect mount, axle, a, b;
    cpwDampedSpringGetAnchorA(&mount, wheel.spring);
    cpwDampedSpringGetAnchorB(&axle, wheel.spring);
    cpwBodyLocalToWorld(&a, cpwConstraintGetBodyA(wheel.spring), &mount);
    cpwBodyLocalToWorld(&b, cpwConstraintGetBodyB(wheel.spring), &axle);
    return cpwvdist(&a, &b);
}

}  // namespace gallery
