// "Joints": every constraint type Chipmunk has, each a small exhibit in a grid of two rows,
// hung from a static mount and labelled, its joint drawn.

#include <cmath>
#include <iterator>
#include <numbers>
#include <string>
#include <vector>

#include "demo/demo_math.h"
#include "demo/gallery/drawing.h"
#include "demo/gallery/scenes.h"
#include "demo/globals.h"
#include "demo/sandbox/format.h"
#include "demo/scene_pictures.h"

namespace gallery {

namespace {

using demo::Vect;

constexpr double kColumn = 120.0;           // each exhibit's cell is this wide
constexpr double kRows[] = {130.0, 380.0};  // the heights of the exhibits' mounts
constexpr double kPi = std::numbers::pi;

JointExhibits exhibits;

// Column c, row r of the grid: the mount the exhibit hangs from.
cpVect Mount(int c, int r) { return Vect(kColumn * (c + 0.5), kRows[r]); }

constexpr const char* kLabels[] = {"pin",        "slide",         "pivot",  "groove",
                                   "spring",     "rotary spring", "rotary limit",
                                   "ratchet",    "gear",          "motor"};

// Each exhibit hangs from a static body of its own at its mount, so that the joints layer
// draws a joint without anchors from the mount and not from the window's corner.
cpBody* MountBody(cpVect mount) {
    cpBody* body = cpwSpaceAddBody(space, cpwBodyNewStatic());
    cpwBodySetPosition(body, &mount);
    return body;
}

cpConstraint* Add(cpConstraint* constraint) { return cpwSpaceAddConstraint(space, constraint); }

// A wheel on a pivot at `centre`: its radius line shows how it turns.
cpBody* PivotedWheel(cpBody* mount, cpVect centre, double radius) {
    cpBody* wheel = AddBallBody(centre, radius, 1.0);
    Add(cpwPivotJointNew(mount, wheel, &centre));
    return wheel;
}

// A bar of `length` pivoted at one end on the mount, lying along `angle`; `pivot` takes the
// pivot joint where it is wanted.
cpBody* PivotedBar(cpBody* mount, double length, double angle, cpConstraint** pivot = nullptr) {
    cpVect end;
    cpwBodyGetPosition(&end, mount);
    const cpVect centre = Vect(end.x + length / 2 * std::cos(angle),
                               end.y + length / 2 * std::sin(angle));
    cpBody* bar = AddBoxBody(centre, length, 8, 1.0);
    cpwBodySetAngle(bar, angle);
    cpConstraint* joint = Add(cpwPivotJointNew(mount, bar, &end));
    if (pivot != nullptr) *pivot = joint;
    return bar;
}

}  // namespace

void SetUpJoints() {
    const cpVect zero = Vect(0, 0);
    // Top row: joints that hold points together or apart.
    {
        const cpVect m = Mount(0, 0);
        cpBody* box = AddBoxBody(Vect(m.x + 45, m.y + 30), 20, 20, 1.0);
        exhibits.pin = Add(cpwPinJointNew(MountBody(m), box, &zero, &zero));
    }
    {
        const cpVect m = Mount(1, 0);
        cpBody* ball = AddBallBody(Vect(m.x, m.y + 50), 10, 1.0);
        const cpVect throwUp = Vect(110, -160);
        cpwBodySetVelocity(ball, &throwUp);
        exhibits.slide = Add(cpwSlideJointNew(MountBody(m), ball, &zero, &zero, 30, 90));
    }
    PivotedBar(MountBody(Mount(2, 0)), 80, 0.0, &exhibits.pivot);
    {
        const cpVect m = Mount(3, 0);
        const cpVect top = Vect(-45, 0), bottom = Vect(45, 70);
        cpBody* ball = AddBallBody(Vect(m.x + top.x, m.y + top.y), 10, 1.0);
        exhibits.groove = Add(cpwGrooveJointNew(MountBody(m), ball, &top, &bottom, &zero));
    }
    {
        const cpVect m = Mount(4, 0);
        cpBody* box = AddBoxBody(Vect(m.x, m.y + 110), 24, 24, 1.0);
        exhibits.spring = Add(cpwDampedSpringNew(MountBody(m), box, &zero, &zero, 60, 40, 2.0));
    }
    // Bottom row: joints over angles, each wheel or bar on a pivot at its mount.
    {
        cpBody* mount = MountBody(Mount(0, 1));
        cpBody* wheel = PivotedWheel(mount, Mount(0, 1), 25);
        cpwBodySetAngle(wheel, 2.0);
        exhibits.rotarySpring = Add(cpwDampedRotarySpringNew(mount, wheel, 0, 3000, 300));
    }
    {
        cpBody* mount = MountBody(Mount(1, 1));
        cpBody* bar = PivotedBar(mount, 70, 0.0);
        cpwBodySetAngularVelocity(bar, -9.0);
        exhibits.rotaryLimit = Add(cpwRotaryLimitJointNew(mount, bar, -kPi / 4, kPi / 4));
    }
    {
        cpBody* mount = MountBody(Mount(2, 1));
        cpBody* bar = PivotedBar(mount, 70, 0.0);
        exhibits.ratchet = Add(cpwRatchetJointNew(mount, bar, 0, kPi / 8));
    }
    {
        const cpVect m = Mount(3, 1);
        cpBody* mount = MountBody(m);
        cpBody* small = PivotedWheel(mount, Vect(m.x - 32, m.y), 15);
        cpBody* large = PivotedWheel(mount, Vect(m.x + 15, m.y), 30);
        cpwBodySetAngularVelocity(small, 3.0);
        cpwBodySetAngularVelocity(large, -1.5);
        // Rims that mesh: the large wheel turns the other way at half the rate.
        exhibits.gear = Add(cpwGearJointNew(small, large, 0, -2.0));
    }
    {
        cpBody* mount = MountBody(Mount(4, 1));
        cpBody* wheel = PivotedWheel(mount, Mount(4, 1), 25);
        exhibits.motor = Add(cpwSimpleMotorNew(mount, wheel, 2.0));
    }
    // Every exhibit's joint is read for its card every frame: not for the delete tool.
    for (cpConstraint* joint : {exhibits.pin, exhibits.slide, exhibits.pivot, exhibits.groove,
                                exhibits.spring, exhibits.rotarySpring, exhibits.rotaryLimit,
                                exhibits.ratchet, exhibits.gear, exhibits.motor}) {
        demo::HoldSceneBody(cpwConstraintGetBodyA(joint));
        demo::HoldSceneBody(cpwConstraintGetBodyB(joint));
    }
}

namespace {

double Degrees(double radians) { return radians * 180.0 / kPi; }

// Each exhibit's own figures as Chipmunk reports them, live: the lines under its name, each
// short enough for its column.
std::vector<std::string> Figures(int k) {
    using sandbox::Format;
    const JointExhibits& j = exhibits;
    cpVect a, b;
    switch (k) {
        case 0: return {Format("%.0f long", cpwPinJointGetDist(j.pin))};
        case 1:
            return {Format("%.0f to %.0f", cpwSlideJointGetMin(j.slide),
                           cpwSlideJointGetMax(j.slide))};
        case 2:
            cpwPivotJointGetAnchorA(&a, j.pivot);
            return {Format("at %.0f, %.0f", a.x, a.y)};
        case 3:
            cpwGrooveJointGetGrooveA(&a, j.groove);
            cpwGrooveJointGetGrooveB(&b, j.groove);
            return {Format("%.0f long", cpwvdist(&a, &b))};
        case 4: return {Format("rest %.0f", cpwDampedSpringGetRestLength(j.spring))};
        case 5:
            return {Format("rest %.0f°", Degrees(cpwDampedRotarySpringGetRestAngle(j.rotarySpring))),
                    Format("k %.0f, c %.0f", cpwDampedRotarySpringGetStiffness(j.rotarySpring),
                           cpwDampedRotarySpringGetDamping(j.rotarySpring))};
        case 6:
            return {Format("%.0f° to %.0f°", Degrees(cpwRotaryLimitJointGetMin(j.rotaryLimit)),
                           Degrees(cpwRotaryLimitJointGetMax(j.rotaryLimit)))};
        case 7:
            return {Format("%.1f° a click", Degrees(cpwRatchetJointGetRatchet(j.ratchet))),
                    Format("at %.0f°", Degrees(cpwRatchetJointGetAngle(j.ratchet) -
                                               cpwRatchetJointGetPhase(j.ratchet)))};
        case 8:
            return {Format("ratio %.0f", cpwGearJointGetRatio(j.gear)),
                    Format("phase %.0f°", Degrees(cpwGearJointGetPhase(j.gear)))};
        default: return {Format("%.0f rad/s", cpwSimpleMotorGetRate(j.motor))};
    }
}

}  // namespace

void DrawJoints() {
    JointLines();
    for (int k = 0; k < static_cast<int>(std::size(kLabels)); ++k) {
        const cpVect m = Mount(k % 5, k / 5);
        Ring(m, 3, kJointColour);
        Label(Vect(m.x - kColumn / 2 + 8, m.y - 60), kLabels[k]);
        double y = m.y - 46;
        for (const std::string& line : Figures(k)) {
            Label(Vect(m.x - kColumn / 2 + 8, y), line);
            y += 14;
        }
    }
}

const JointExhibits& Joints() { return exhibits; }

}  // namespace gallery
