// "Drum": a kinematic drum of sixteen thick walls and four paddles turns at a steady rate about
// the window's centre, tumbling 2,000 small balls and boxes: a dense, ever-moving pile whose
// contacts never settle into sleep.

#include <cmath>
#include <numbers>

#include "demo/demo_math.h"
#include "demo/gallery/benchmark_group.h"
#include "demo/gallery/drawing.h"
#include "demo/globals.h"
#include "demo/scene_plumbing.h"
#include "platform/runtime/runtime.h"

namespace gallery {

namespace {

using demo::Vect;

constexpr int32_t kWalls = 16;
constexpr int32_t kPaddles = 4;
constexpr double kWallRadius = 4;
constexpr double kSize = 8;      // a ball's diameter, a box's side
constexpr double kSpacing = 10;  // between the bodies' starting places
constexpr cpVect kCentre = {300, 300};

cpBody* drum = nullptr;

cpVect OnCircle(double radius, double angle) {
    return Vect(radius * std::cos(angle), radius * std::sin(angle));
}

void AddDrumSegment(cpVect a, cpVect b) {
    cpShape* shape = cpwSpaceAddShape(space, cpwSegmentShapeNew(drum, &a, &b, kWallRadius));
    cpwShapeSetFriction(shape, 0.8);
}

}  // namespace

void SetUpDrum() {
    cpwSpaceSetIterations(space, 10);
    drum = cpwSpaceAddBody(space, cpwBodyNewKinematic());
    cpwBodySetPosition(drum, &kCentre);
    cpwBodySetAngularVelocity(drum, kDrumRate);
    constexpr double kTurn = 2 * std::numbers::pi;
    for (int32_t k = 0; k < kWalls; ++k)
        AddDrumSegment(OnCircle(kDrumRadius, kTurn * k / kWalls),
                       OnCircle(kDrumRadius, kTurn * (k + 1) / kWalls));
    for (int32_t k = 0; k < kPaddles; ++k) {
        const double angle = kTurn * (k + 0.5) / kPaddles;
        AddDrumSegment(OnCircle(kDrumRadius, angle), OnCircle(kDrumRadius - 60, angle));
    }
    // A square grid of places clipped to the drum's inside, filled row by row.
    const double inner = kDrumRadius - 2 * kWallRadius - kSize;
    int32_t made = 0;
    for (double y = -inner; y <= inner && made < kDrumBodies; y += kSpacing) {
        for (double x = -inner; x <= inner && made < kDrumBodies; x += kSpacing) {
            if (x * x + y * y > inner * inner) continue;
            const cpVect at = Vect(kCentre.x + x, kCentre.y + y);
            if (platform::Random(1, 0) == 0) AddBallBody(at, kSize / 2, 1.0);
            else AddBoxBody(at, kSize, kSize, 1.0);
            ++made;
        }
    }
}

cpVect DrumCentre() { return kCentre; }
cpBody* Drum() { return drum; }

}  // namespace gallery
