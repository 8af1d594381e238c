// "Joints": every constraint type Chipmunk has, each a small exhibit in a grid of two rows,
// hung from the static body and labelled, its joint drawn.

#include <cmath>
#include <iterator>
#include <numbers>

#include "demo/demo_math.h"
#include "demo/gallery/drawing.h"
#include "demo/gallery/scenes.h"
#include "demo/globals.h"

namespace gallery {

namespace {

using demo::Vect;

constexpr double kColumn = 120.0;   // each exhibit's cell is this wide
constexpr double kRows[] = {130.0, 380.0};  // the exhibits' mounts
constexpr double kPi = std::numbers::pi;

JointExhibits exhibits;

// Column c, row r of the grid: the mount the exhibit hangs from.
cpVect Mount(int c, int r) { return Vect(kColumn * (c + 0.5), kRows[r]); }

constexpr const char* kLabels[] = {"pin",        "slide",         "pivot",  "groove",
                                   "spring",     "rotary spring", "rotary limit",
                                   "ratchet",    "gear",          "motor"};

cpBody* Ground() { return cpwSpaceGetStaticBody(space); }

cpConstraint* Add(cpConstraint* constraint) { return cpwSpaceAddConstraint(space, constraint); }

// A wheel on a pivot at `centre`: its radius line shows how it turns.
cpBody* PivotedWheel(cpVect centre, double radius) {
    cpBody* wheel = AddBallBody(centre, radius, 1.0);
    Add(cpwPivotJointNew(Ground(), wheel, &centre));
    return wheel;
}

// A bar of `length` pivoted at its left end on `end`, lying along `angle`; `pivot` takes the
// pivot joint where it is wanted.
cpBody* PivotedBar(cpVect end, double length, double angle, cpConstraint** pivot = nullptr) {
    const cpVect centre = Vect(end.x + length / 2 * std::cos(angle),
                               end.y + length / 2 * std::sin(angle));
    cpBody* bar = AddBoxBody(centre, length, 8, 1.0);
    cpwBodySetAngle(bar, angle);
    cpConstraint* joint = Add(cpwPivotJointNew(Ground(), bar, &end));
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
        exhibits.pin = Add(cpwPinJointNew(Ground(), box, &m, &zero));
    }
    {
        const cpVect m = Mount(1, 0);
        cpBody* ball = AddBallBody(Vect(m.x, m.y + 50), 10, 1.0);
        const cpVect throwUp = Vect(160, -220);
        cpwBodySetVelocity(ball, &throwUp);
        exhibits.slide = Add(cpwSlideJointNew(Ground(), ball, &m, &zero, 30, 90));
    }
    PivotedBar(Mount(2, 0), 80, 0.0, &exhibits.pivot);
    {
        const cpVect m = Mount(3, 0);
        const cpVect top = Vect(m.x - 45, m.y), bottom = Vect(m.x + 45, m.y + 70);
        cpBody* ball = AddBallBody(top, 10, 1.0);
        exhibits.groove = Add(cpwGrooveJointNew(Ground(), ball, &top, &bottom, &zero));
    }
    {
        const cpVect m = Mount(4, 0);
        cpBody* box = AddBoxBody(Vect(m.x, m.y + 110), 24, 24, 1.0);
        exhibits.spring = Add(cpwDampedSpringNew(Ground(), box, &m, &zero, 60, 40, 0.3));
    }
    // Bottom row: joints over angles.
    {
        cpBody* wheel = PivotedWheel(Vect(Mount(0, 1).x, Mount(0, 1).y + 50), 25);
        cpwBodySetAngle(wheel, 2.0);
        exhibits.rotarySpring = Add(cpwDampedRotarySpringNew(Ground(), wheel, 0, 3000, 60));
    }
    {
        cpBody* bar = PivotedBar(Mount(1, 1), 70, 0.0);
        cpwBodySetAngularVelocity(bar, -4.0);
        exhibits.rotaryLimit = Add(cpwRotaryLimitJointNew(Ground(), bar, -kPi / 4, kPi / 4));
    }
    {
        cpBody* bar = PivotedBar(Mount(2, 1), 70, 0.0);
        exhibits.ratchet = Add(cpwRatchetJointNew(Ground(), bar, 0, kPi / 8));
    }
    {
        const cpVect m = Mount(3, 1);
        cpBody* small = PivotedWheel(Vect(m.x - 32, m.y + 50), 15);
        cpBody* large = PivotedWheel(Vect(m.x + 15, m.y + 50), 30);
        cpwBodySetAngularVelocity(small, 3.0);
        // Rims that mesh: the large wheel turns the other way at half the rate.
        exhibits.gear = Add(cpwGearJointNew(small, large, 0, -2.0));
    }
    {
        cpBody* wheel = PivotedWheel(Vect(Mount(4, 1).x, Mount(4, 1).y + 50), 25);
        exhibits.motor = Add(cpwSimpleMotorNew(Ground(), wheel, 2.0));
    }
}

void DrawJoints() {
    JointLines();
    for (int k = 0; k < static_cast<int>(std::size(kLabels)); ++k) {
        const cpVect m = Mount(k % 5, k / 5);
        Ring(m, 3, kJointColour);
        Label(Vect(m.x - kColumn / 2 + 8, m.y - 60), kLabels[k]);
    }
}

const JointExhibits& Joints() { return exhibits; }

}  // namespace gallery
