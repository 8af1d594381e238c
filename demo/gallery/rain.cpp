// "Rain": small balls and boxes appear along the window's top edge every step and fall onto two
// shelves and a floor that slopes down to a gap between walls at the window's sides; what
// falls through the gap and below the floor is removed, so the space holds at most
// kMostRaindrops bodies and bodies keep coming and going.

#include <vector>

#include "demo/demo_math.h"
#include "demo/gallery/benchmark_group.h"
#include "demo/gallery/drawing.h"
#include "demo/globals.h"
#include "demo/sandbox/tools.h"
#include "demo/scene_plumbing.h"
#include "platform/runtime/runtime.h"

namespace gallery {

namespace {

using demo::Vect;

constexpr int32_t kDropsPerStep = 6;
int32_t removed = 0;

void AddDrop() {
    // One call a line: the order of the draws is the order written.
    const int32_t x = platform::Random(580, 20);
    const int32_t size = platform::Random(9, 4);
    const cpVect at = Vect(x, 5);
    if (platform::Random(1, 0) == 0) AddBallBody(at, size / 2.0, 1.0);
    else AddBoxBody(at, size, size, 1.0);
}

// One walk over the space's bodies: how many there are, and those below the floor.
struct Census {
    int32_t bodies = 0;
    std::vector<cpBody*> fallen;
};

void Count(cpBody* body, void* data) {
    auto* census = static_cast<Census*>(data);
    ++census->bodies;
    cpVect at;
    if (cpwBodyGetPosition(&at, body)->y > kRainFloor) census->fallen.push_back(body);
}

}  // namespace

void SetUpRain() {
    removed = 0;
    cpwSpaceSetIterations(space, 10);
    cpBody* ground = cpwSpaceGetStaticBody(space);
    demo::AddWall(ground, Vect(30, 190), Vect(330, 250));
    demo::AddWall(ground, Vect(570, 330), Vect(270, 390));
    demo::AddWall(ground, Vect(0, 520), Vect(260, 575));
    demo::AddWall(ground, Vect(340, 575), Vect(600, 520));
    // Walls at the window's sides: a drop pushed aside leaves only through the floor's gap.
    demo::AddWall(ground, Vect(1, 0), Vect(1, 520));
    demo::AddWall(ground, Vect(599, 0), Vect(599, 520));
}

void AfterRainStep() {
    Census census;
    cpwSpaceEachBody(space, Count, &census);
    for (cpBody* body : census.fallen) {
        if (!sandbox::DeleteBody(space, body)) continue;
        ++removed;
        --census.bodies;
    }
    const int32_t room = kMostRaindrops - census.bodies;
    for (int32_t k = 0; k < kDropsPerStep && k < room; ++k) AddDrop();
}

int32_t RaindropsRemoved() { return removed; }

}  // namespace gallery
