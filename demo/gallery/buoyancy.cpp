// "Buoyancy": a tank half full of water. The water is a sensor; its handler lifts every box by
// the weight of the water its submerged part displaces, at that part's centroid, and brakes
// it by that part's share of its area. Boxes of five densities settle at five depths.

#include <cmath>
#include <cstdio>

#include "demo/demo_math.h"
#include "demo/gallery/drawing.h"
#include "demo/gallery/scenes.h"
#include "demo/globals.h"
#include "demo/scene_pictures.h"
#include "demo/scene_plumbing.h"

namespace gallery {

namespace {

using demo::Vect;

constexpr double kLevel = 300.0;            // the water's surface
constexpr double kWaterDensity = 0.01;      // mass per square pixel
constexpr double kDrag = 6.0;               // per second, for a box wholly under water
constexpr double kWidth = 70.0, kHeight = 30.0;
constexpr double kDensities[] = {0.2, 0.4, 0.6, 0.8, 1.6};
constexpr cpCollisionType kWater = 1, kFloating = 2;

std::vector<FloatingBox> boxes;

// The part of the polygon below the surface (Sutherland and Hodgman against one line).
std::vector<cpVect> Submerged(const std::vector<cpVect>& polygon) {
    std::vector<cpVect> below;
    for (size_t k = 0; k < polygon.size(); ++k) {
        const cpVect a = polygon[k], b = polygon[(k + 1) % polygon.size()];
        const bool aIn = a.y >= kLevel, bIn = b.y >= kLevel;
        if (aIn) below.push_back(a);
        if (aIn != bIn) {
            const double t = (kLevel - a.y) / (b.y - a.y);
            below.push_back(Vect(a.x + t * (b.x - a.x), kLevel));
        }
    }
    return below;
}

cpBool FloatBox(cpArbiter* arbiter, cpSpace* space, cpDataPointer) {
    cpShape *water = nullptr, *shape = nullptr;
    cpwArbiterGetShapes(arbiter, &water, &shape);
    cpBody* body = cpwShapeGetBody(shape);
    std::vector<cpVect> polygon;
    for (int k = 0; k < cpwPolyShapeGetCount(shape); ++k) {
        cpVect local, world;
        cpwPolyShapeGetVert(&local, shape, k);
        polygon.push_back(*cpwBodyLocalToWorld(&world, body, &local));
    }
    const std::vector<cpVect> below = Submerged(polygon);
    if (below.size() < 3) return cpTrue;
    const int count = static_cast<int>(below.size());
    const double area = cpwAreaForPoly(count, below.data(), 0);
    cpVect centroid;
    cpwCentroidForPoly(&centroid, count, below.data());
    const double dt = cpwSpaceGetCurrentTimeStep(space);
    // The brake first: braking the lift too would make it fall short of the weight.
    const double whole = cpwAreaForPoly(static_cast<int>(polygon.size()), polygon.data(), 0);
    const double brake = std::exp(-kDrag * (area / whole) * dt);
    cpVect velocity;
    cpwBodyGetVelocity(&velocity, body);
    const cpVect braked = Vect(velocity.x * brake, velocity.y * brake);
    cpwBodySetVelocity(body, &braked);
    cpwBodySetAngularVelocity(body, cpwBodyGetAngularVelocity(body) * brake);

    cpVect gravity;
    cpwSpaceGetGravity(&gravity, space);
    const cpVect lift = Vect(-gravity.x * kWaterDensity * area * dt,
                             -gravity.y * kWaterDensity * area * dt);
    cpwBodyApplyImpulseAtWorldPoint(body, &lift, &centroid);
    return cpTrue;
}

}  // namespace

void SetUpBuoyancy() {
    boxes.clear();
    cpBody* ground = cpwSpaceGetStaticBody(space);
    demo::AddWall(ground, Vect(20, 120), Vect(20, 580));
    demo::AddWall(ground, Vect(20, 580), Vect(580, 580));
    demo::AddWall(ground, Vect(580, 580), Vect(580, 120));
    cpBB water;
    cpwBBNew(&water, 20, kLevel, 580, 580);
    cpShape* sensor = cpwSpaceAddShape(space, cpwBoxShapeNew2(ground, &water, 0));
    cpwShapeSetSensor(sensor, cpTrue);
    cpwShapeSetCollisionType(sensor, kWater);
    cpCollisionHandler* handler = cpwSpaceAddCollisionHandler(space, kWater, kFloating);
    handler->preSolveFunc = FloatBox;

    double x = 80;
    for (double density : kDensities) {
        const double mass = density * kWaterDensity * kWidth * kHeight;
        cpBody* body = AddBody(mass, cpwMomentForBox(mass, kWidth, kHeight), Vect(x, 160));
        cpwShapeSetCollisionType(AddBox(body, kWidth, kHeight), kFloating);
        boxes.push_back({body, density});
        demo::HoldSceneBody(body);  // labelled every frame: not for the delete tool
        x += 110;
    }
}

void DrawBuoyancy() {
    Line(Vect(20, kLevel), Vect(580, kLevel), kWaterColour);
    for (double y = kLevel + 40; y < 580; y += 40) Line(Vect(30, y), Vect(570, y), 0xFF183050);
    for (const FloatingBox& box : boxes) {
        cpVect position;
        cpwBodyGetPosition(&position, box.body);
        char text[16];
        std::snprintf(text, sizeof text, "%.1f", box.density);
        Label(Vect(position.x - 10, position.y - 36), text);
    }
}

const std::vector<FloatingBox>& FloatingBoxes() { return boxes; }

double WaterLevel() { return kLevel; }

}  // namespace gallery
