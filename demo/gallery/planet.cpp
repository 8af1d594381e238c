// "Planet": no gravity of the space's own; a custom velocity function pulls every body towards
// the planet's centre with inverse-square gravity. Boxes start in circular orbits on four
// rings, each turning so it keeps its face to the planet; a few balls start at rest and fall.

#include <cmath>
#include <numbers>

#include "demo/demo_math.h"
#include "demo/gallery/drawing.h"
#include "demo/gallery/scenes.h"
#include "demo/globals.h"
#include "demo/scene_plumbing.h"

namespace gallery {

namespace {

using demo::Vect;

constexpr cpVect kCentre = {300, 320};
constexpr double kPlanetRadius = 50.0;
constexpr double kStrength = 1.0e7;  // the planet's mass times the constant of gravitation
constexpr uint32_t kRingColour = 0xFF404060;

struct OrbitRing {
    double radius;
    int boxes;
};
constexpr OrbitRing kRings[] = {{110, 6}, {160, 8}, {205, 10}, {250, 12}};

std::vector<cpBody*> orbiters;

void PlanetGravity(cpBody* body, cpVect, cpFloat damping, cpFloat dt) {
    cpVect position;
    cpwBodyGetPosition(&position, body);
    const double dx = position.x - kCentre.x, dy = position.y - kCentre.y;
    const double distanceSquared = dx * dx + dy * dy;
    const double pull = -kStrength / (distanceSquared * std::sqrt(distanceSquared));
    const cpVect gravity = Vect(pull * dx, pull * dy);
    cpwBodyUpdateVelocity(body, &gravity, damping, dt);
}

}  // namespace

double OrbitPeriod(double radius) {
    return 2 * std::numbers::pi * std::sqrt(radius * radius * radius / kStrength);
}

void SetUpPlanet() {
    cpwSpaceSetGravity(space, &zeroVector);
    orbiters.clear();
    AddCircle(cpwSpaceGetStaticBody(space), kPlanetRadius, kCentre);
    for (const OrbitRing& ring : kRings) {
        const double speed = std::sqrt(kStrength / ring.radius);
        for (int k = 0; k < ring.boxes; ++k) {
            const double angle = 2 * std::numbers::pi * k / ring.boxes;
            const cpVect out = Vect(std::cos(angle), std::sin(angle));
            cpBody* box = AddBoxBody(Vect(kCentre.x + ring.radius * out.x,
                                          kCentre.y + ring.radius * out.y),
                                     12, 12, 1.0);
            const cpVect velocity = Vect(-speed * out.y, speed * out.x);
            cpwBodySetVelocity(box, &velocity);
            cpwBodySetAngle(box, angle);
            cpwBodySetAngularVelocity(box, speed / ring.radius);
            cpwBodySetVelocityUpdateFunc(box, PlanetGravity);
            orbiters.push_back(box);
        }
    }
    for (int k = 0; k < 4; ++k) {
        const double angle = std::numbers::pi * (0.25 + 0.5 * k);
        cpBody* ball = AddBallBody(Vect(kCentre.x + 85 * std::cos(angle),
                                        kCentre.y + 85 * std::sin(angle)),
                                   6, 1.0);
        cpwBodySetVelocityUpdateFunc(ball, PlanetGravity);
    }
}

void DrawPlanet() {
    for (const OrbitRing& ring : kRings) gallery::Ring(kCentre, ring.radius, kRingColour);
}

cpVect PlanetCentre() { return kCentre; }

const std::vector<cpBody*>& Orbiters() { return orbiters; }

}  // namespace gallery
