// "Platformer": a player box that does not turn and slides without friction of its own; its
// velocity function is its friction. Standing on something it takes that thing's velocity
// where it stands, plus its run, quickly (ground friction); in the air it steers towards its
// run slowly (air control). Q and E run left and right, W jumps with an impulse that lifts it
// a known height. Two kinematic platforms move, one to and fro, one up and down. A step moves
// bodies before it updates their velocities, so a platform that turned after the last step
// would leave the player a step behind: its position function moves it with the platform's
// velocity as it is now.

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

constexpr double kFloor = 580.0;
constexpr double kWidth = 20.0, kHeight = 30.0, kMass = 1.0;
constexpr double kRunSpeed = 150.0;      // pixels a second
constexpr double kGroundAccel = 8000.0;  // grip: a platform's turn is taken in one step
constexpr double kAirAccel = 300.0;      // how fast it steers in the air
constexpr double kJumpHeight = 90.0;
constexpr double kGroundNormal = 0.7;  // of a contact's normal pointing up: ground, not a wall

struct MovingPlatform {
    cpVect from, to;
    double width, speed;
};
constexpr MovingPlatform kPlatforms[] = {
    {{160, 430}, {380, 430}, 110, 60},  // to and fro
    {{500, 500}, {500, 280}, 90, 50},   // up and down
};

cpBody* player = nullptr;
cpShape* playerShape = nullptr;
std::vector<cpBody*> platforms;
std::vector<int> heading;  // per platform: +1 towards `to`, -1 back towards `from`
bool grounded = false;
bool jumpHeld = false;
double run = 0;  // -1, 0 or +1: the keys held

struct Ground {
    bool found = false;
    cpVect velocity = {0, 0};  // of the ground under the player, when its velocity was set
    cpBody* platform = nullptr;  // the moving platform it is, if it is one
    cpVect point = {0, 0};
    double friction = 0;
};
Ground ground;

// The player's arbiters list it as their first body, so a normal pointing down is ground.
void FindGround(cpBody*, cpArbiter* arbiter, void* data) {
    cpVect normal;
    cpwArbiterGetNormal(&normal, arbiter);
    if (normal.y < kGroundNormal) return;
    cpBody *self = nullptr, *other = nullptr;
    cpwArbiterGetBodies(arbiter, &self, &other);
    auto* found = static_cast<Ground*>(data);
    found->found = true;
    cpShape *mine = nullptr, *under = nullptr;
    cpwArbiterGetShapes(arbiter, &mine, &under);
    found->friction = cpwShapeGetFriction(under);
    cpwArbiterGetPointB(&found->point, arbiter, 0);
    cpwBodyGetVelocityAtWorldPoint(&found->velocity, other, &found->point);
    // Only the platforms are kept past the step: the workbench may delete a crate between two.
    const bool moving = std::find(platforms.begin(), platforms.end(), other) != platforms.end();
    found->platform = moving ? other : nullptr;
}

double JumpImpulse() {
    cpVect gravity;
    cpwSpaceGetGravity(&gravity, space);
    return kMass * std::sqrt(2 * gravity.y * kJumpHeight);
}

double Towards(double value, double target, double most) {
    return value + std::clamp(target - value, -most, most);
}

void PlayerVelocity(cpBody* body, cpVect gravity, cpFloat damping, cpFloat dt) {
    ground = Ground{};
    cpwBodyEachArbiter(body, FindGround, &ground);
    grounded = ground.found;
    cpwBodyUpdateVelocity(body, &gravity, damping, dt);
    cpVect v;
    cpwBodyGetVelocity(&v, body);
    if (grounded) {
        v.x = Towards(v.x, ground.velocity.x + run * kRunSpeed,
                      kGroundAccel * ground.friction * dt);
    } else if (run != 0) {
        v.x = Towards(v.x, run * kRunSpeed, kAirAccel * dt);
    }
    cpwBodySetVelocity(body, &v);
}

void PlayerPosition(cpBody* body, cpFloat dt) {
    if (grounded && ground.platform != nullptr) {
        cpVect now, v;
        cpwBodyGetVelocityAtWorldPoint(&now, ground.platform, &ground.point);
        cpwBodyGetVelocity(&v, body);
        const cpVect moved = Vect(v.x + now.x - ground.velocity.x, v.y + now.y - ground.velocity.y);
        cpwBodySetVelocity(body, &moved);
        ground.velocity = now;
    }
    cpwBodyUpdatePosition(body, dt);
}

cpBody* AddPlatform(const MovingPlatform& p) {
    cpBody* body = cpwSpaceAddBody(space, cpwBodyNewKinematic());
    cpwBodySetPosition(body, &p.from);
    cpShape* shape = cpwSpaceAddShape(space, cpwBoxShapeNew(body, p.width, 12, 0));
    cpwShapeSetFriction(shape, 1.0);
    const double dx = p.to.x - p.from.x, dy = p.to.y - p.from.y;
    const double length = std::hypot(dx, dy);
    const cpVect velocity = Vect(p.speed * dx / length, p.speed * dy / length);
    cpwBodySetVelocity(body, &velocity);
    return body;
}

}  // namespace

void SetUpPlatformer() {
    platforms.clear();
    heading.clear();
    grounded = false;
    ground = Ground{};
    jumpHeld = false;
    run = 0;
    cpBody* ground = cpwSpaceGetStaticBody(space);
    demo::AddWall(ground, Vect(0, kFloor), Vect(600, kFloor));
    demo::AddWall(ground, Vect(0, 100), Vect(0, kFloor));
    demo::AddWall(ground, Vect(600, 100), Vect(600, kFloor));
    // Ledges to jump between.
    demo::AddWall(ground, Vect(20, 330), Vect(130, 330));
    cpwShapeSetFriction(demo::AddWall(ground, Vect(400, 220), Vect(580, 220)), 0.02);
    for (const MovingPlatform& p : kPlatforms) {
        platforms.push_back(AddPlatform(p));
        heading.push_back(1);
    }
    // It starts standing on the platform that moves to and fro.
    const MovingPlatform& first = kPlatforms[0];
    player = AddBody(kMass, INFINITY, Vect(first.from.x, first.from.y - 6 - kHeight / 2));
    playerShape = AddBox(player, kWidth, kHeight);
    cpwShapeSetFriction(playerShape, 0.0);
    cpwShapeSetElasticity(playerShape, 0.0);
    cpwBodySetVelocityUpdateFunc(player, PlayerVelocity);
    cpwBodySetPositionUpdateFunc(player, PlayerPosition);
    demo::HoldSceneBody(player);  // driven by the keys: not for the delete tool
    // A few crates to push about.
    for (int k = 0; k < 3; ++k) AddBoxBody(Vect(60 + 40 * k, kFloor - 15), 28, 28, 0.5);
}

void PlatformerKeys(SceneKeys held) {
    run = (held.e ? 1.0 : 0.0) - (held.q ? 1.0 : 0.0);
    // A jump on the press alone, from the ground, relative to what it stands on.
    if (held.w && !jumpHeld && grounded) {
        const cpVect impulse = Vect(0, -JumpImpulse());
        const cpVect centre = Vect(0, 0);
        cpwBodyApplyImpulseAtLocalPoint(player, &impulse, &centre);
        grounded = false;
    }
    jumpHeld = held.w;
}

// Each platform turns back at either end of its way.
void AfterPlatformerStep() {
    for (size_t k = 0; k < platforms.size(); ++k) {
        const MovingPlatform& p = kPlatforms[k];
        cpVect at;
        cpwBodyGetPosition(&at, platforms[k]);
        const cpVect end = heading[k] > 0 ? p.to : p.from;
        const cpVect start = heading[k] > 0 ? p.from : p.to;
        const cpVect way = Vect(end.x - start.x, end.y - start.y);
        const cpVect gone = Vect(at.x - start.x, at.y - start.y);
        // Past the end when as far along the way as the way is long.
        if (gone.x * way.x + gone.y * way.y < way.x * way.x + way.y * way.y) continue;
        heading[k] = -heading[k];
        cpVect velocity;
        cpwBodyGetVelocity(&velocity, platforms[k]);
        const cpVect back = Vect(-velocity.x, -velocity.y);
        cpwBodySetVelocity(platforms[k], &back);
    }
}

void DrawPlatformer() {
    for (const MovingPlatform& p : kPlatforms) Line(p.from, p.to, 0xFF606060);
    cpBB box;
    Box(*cpwShapeGetBB(&box, playerShape), kHighlightColour);
    cpVect v;
    cpwBodyGetVelocity(&v, player);
    char text[80];
    if (grounded) {
        std::snprintf(text, sizeof text, "standing (friction %.2f), speed %.0f against the ground",
                      ground.friction, v.x - ground.velocity.x);
    } else {
        std::snprintf(text, sizeof text, "in the air, speed %.0f", v.x);
    }
    Label(Vect(40, 60), text);
    std::snprintf(text, sizeof text, "jump impulse %.1f: %.0f pixels high", JumpImpulse(),
                  kJumpHeight);
    Label(Vect(40, 78), text);
}

cpBody* PlatformerPlayer() { return player; }
const std::vector<cpBody*>& PlatformerPlatforms() { return platforms; }
bool PlatformerGrounded() { return grounded; }
double PlatformerJumpImpulse() { return JumpImpulse(); }
double PlatformerRunSpeed() { return kRunSpeed; }

}  // namespace gallery
