// "Cradle": five balls in a row, each hung from a static bar by a pin joint, perfectly elastic
// and without friction. The first starts raised; its swing passes through the three at rest
// and lifts the last as high, and so on back and forth. The heights the two end balls last
// rose to, the row's kinetic energy, and the knocks between neighbours with the energy they
// lost show.

#include <algorithm>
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

constexpr int kBalls = 5;
constexpr double kRadius = 20.0;
constexpr double kGap = 1.0;  // between neighbours at rest: each collision is a pair's alone
constexpr double kBar = 150.0;
constexpr double kString = 260.0;
constexpr double kFirstX = 300.0 - 2 * (2 * kRadius + kGap);
constexpr double kRaisedAngle = 0.9;  // radians from the vertical, the first ball's start

std::vector<cpBody*> balls;
std::vector<cpConstraint*> pins;
cpShape* firstShape = nullptr;
double rise[2] = {0, 0};  // the highest the first and the last ball rose on their last swing
int32_t knocks = 0;
double lost = 0;  // kinetic energy lost in the knocks

// Ball k's height above where it hangs at rest, under its pin's mount.
double Rise(int k) {
    cpVect position, mount;
    cpwBodyGetPosition(&position, balls[k]);
    cpwPinJointGetAnchorA(&mount, pins[k]);
    return mount.y + cpwPinJointGetDist(pins[k]) - position.y;
}

// A knock is the first contact of a ball with its right-hand neighbour.
void CountKnock(cpBody*, cpArbiter* arbiter, void* data) {
    const size_t k = *static_cast<size_t*>(data);
    cpBody *self = nullptr, *other = nullptr;
    cpwArbiterGetBodies(arbiter, &self, &other);
    if (k + 1 >= balls.size() || other != balls[k + 1] || !cpwArbiterIsFirstContact(arbiter))
        return;
    ++knocks;
    lost += cpwArbiterTotalKE(arbiter);
}

}  // namespace

void SetUpCradle() {
    balls.clear();
    pins.clear();
    rise[0] = rise[1] = 0;
    knocks = 0;
    lost = 0;
    cpBody* ground = cpwSpaceGetStaticBody(space);
    demo::AddWall(ground, Vect(kFirstX - 60, kBar), Vect(600 - kFirstX + 60, kBar));
    for (int k = 0; k < kBalls; ++k) {
        const cpVect mount = Vect(kFirstX + k * (2 * kRadius + kGap), kBar);
        const double angle = k == 0 ? -kRaisedAngle : 0.0;
        const cpVect at = Vect(mount.x + kString * std::sin(angle),
                               mount.y + kString * std::cos(angle));
        const cpVect centre = Vect(0, 0);
        cpBody* ball = AddBody(1.0, cpwMomentForCircle(1.0, 0, kRadius, &centre), at);
        cpShape* shape = AddCircle(ball, kRadius);
        cpwShapeSetElasticity(shape, 1.0);
        cpwShapeSetFriction(shape, 0.0);
        pins.push_back(cpwSpaceAddConstraint(space, cpwPinJointNew(ground, ball, &mount, &centre)));
        demo::HoldSceneBody(ball);  // watched every step: not for the delete tool
        balls.push_back(ball);
        if (k == 0) firstShape = shape;
    }
}

// A swing's height is the highest an end ball gets while it is away from the row.
void AfterCradleStep() {
    for (size_t k = 0; k + 1 < balls.size(); ++k) cpwBodyEachArbiter(balls[k], CountKnock, &k);
    for (int end = 0; end < 2; ++end) {
        const int k = end == 0 ? 0 : kBalls - 1;
        cpVect position, mount;
        cpwBodyGetPosition(&position, balls[k]);
        cpwPinJointGetAnchorA(&mount, pins[k]);
        const bool away = end == 0 ? position.x < mount.x - 1 : position.x > mount.x + 1;
        if (!away) continue;
        cpVect velocity;
        cpwBodyGetVelocity(&velocity, balls[k]);
        // Moving out, the swing has begun afresh; the height then grows to its top.
        const bool outwards = end == 0 ? velocity.x < 0 : velocity.x > 0;
        if (outwards && rise[end] > Rise(k) + 1) rise[end] = 0;
        rise[end] = std::max(rise[end], Rise(k));
    }
}

void DrawCradle() {
    JointLines();
    double energy = 0;
    for (cpBody* ball : balls) energy += cpwBodyKineticEnergy(ball);
    char text[64];
    std::snprintf(text, sizeof text, "first ball rose %.1f, last %.1f", rise[0], rise[1]);
    Label(Vect(150, 480), text);
    std::snprintf(text, sizeof text, "kinetic energy %.0f", energy / 2);
    Label(Vect(150, 498), text);
    std::snprintf(text, sizeof text, "%d knocks, %.1f of it lost in them", static_cast<int>(knocks),
                  lost);
    Label(Vect(150, 516), text);
    std::snprintf(text, sizeof text, "elasticity %.1f, friction %.1f",
                  cpwShapeGetElasticity(firstShape), cpwShapeGetFriction(firstShape));
    Label(Vect(150, 534), text);
}

const std::vector<cpBody*>& CradleBalls() { return balls; }
double CradleLastRise() { return rise[1]; }
int32_t CradleKnocks() { return knocks; }
double CradleRaisedHeight() { return kString * (1 - std::cos(kRaisedAngle)); }

}  // namespace gallery
