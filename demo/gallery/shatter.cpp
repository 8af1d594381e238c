// "Shatter": whole polygons stand on posts and on the floor; they cannot be grabbed. A press
// of the left button on one breaks it into the Voronoi cells of ten points: the press itself
// and nine from the runtime's seeded random numbers within its bounding box. Each cell is the
// polygon clipped by the bisectors towards every other point, a body as heavy as its area,
// thrown gently outwards from the press. The cells can be grabbed: the one under the press is
// held at once while the button stays down.

#include <cstdio>
#include <numbers>

#include "demo/demo_math.h"
#include "demo/gallery/drawing.h"
#include "demo/gallery/pieces.h"
#include "demo/gallery/scenes.h"
#include "demo/globals.h"
#include "demo/scene_plumbing.h"
#include "engine/engine.h"
#include "platform/runtime/runtime.h"

namespace gallery {

namespace {

using demo::Vect;

constexpr double kFloor = 560.0;
constexpr double kDensity = 0.01;
constexpr int kSeeds = 10;
constexpr double kLeastCell = 2.0;  // square pixels
constexpr double kBurst = 50.0;     // pixels a second outwards from the press
constexpr int32_t kLeftButton = 0;
// Whole polygons are in a category of their own and not in the grab's (bit 31); their cells
// are in every category but the whole polygons'.
constexpr cpBitmask kWholeCategory = 1;
constexpr cpBitmask kGrabCategory = 0x80000000u;
constexpr cpShapeFilter kWholeFilter = {CP_NO_GROUP, kWholeCategory, CP_ALL_CATEGORIES};
constexpr cpShapeFilter kCellFilter = {CP_NO_GROUP, ~kWholeCategory, CP_ALL_CATEGORIES};
constexpr cpShapeFilter kFindWhole = {CP_NO_GROUP, CP_ALL_CATEGORIES & ~kGrabCategory,
                                      kWholeCategory};

bool wasDown = false;
int32_t shattered = 0, cells = 0;

void AddWhole(const Outline& outline) {
    cpwShapeSetFilter(AddPiece(outline, kDensity, nullptr), &kWholeFilter);
}

Outline Rectangle(double x, double y, double width, double height) {
    return {Vect(x, y), Vect(x + width, y), Vect(x + width, y + height), Vect(x, y + height)};
}

// A regular polygon of `corners` round `centre`, the first corner at angle `first`.
Outline Regular(cpVect centre, double radius, int corners, double first) {
    Outline outline;
    cpVect spoke = Vect(radius, 0), turned;
    for (int k = 0; k < corners; ++k) {
        cpVect rotation;
        cpwvforangle(&rotation, first + 2 * std::numbers::pi * k / corners);
        cpwvrotate(&turned, &spoke, &rotation);
        outline.push_back(demo::Add(centre, turned));
    }
    return outline;
}

void Post(cpBody* ground, double x, double top) {
    cpBB box;
    cpwBBNew(&box, x - 8, top, x + 8, kFloor);
    cpwShapeSetFriction(cpwSpaceAddShape(space, cpwBoxShapeNew2(ground, &box, 0)), 0.9);
}

}  // namespace

void SetUpShatter() {
    wasDown = false;
    shattered = cells = 0;
    cpBody* ground = cpwSpaceGetStaticBody(space);
    demo::AddWall(ground, Vect(0, kFloor), Vect(600, kFloor));
    demo::AddWall(ground, Vect(0, 40), Vect(0, kFloor));
    demo::AddWall(ground, Vect(600, 40), Vect(600, kFloor));
    Post(ground, 70, 440);
    Post(ground, 250, 440);
    AddWhole(Rectangle(50, 416, 220, 24));                 // a slab across the posts
    AddWhole(Regular(Vect(160, 393), 46, 3, -std::numbers::pi / 2));  // a triangle on it
    AddWhole(Rectangle(320, 460, 110, 100));               // a block on the floor
    AddWhole(Regular(Vect(375, 417), 50, 6, 0));           // a hexagon on the block
    AddWhole(Rectangle(480, 340, 60, 220));                // a pane standing on end
}

ShatterResult ShatterAt(cpShape* whole, cpVect at) {
    ShatterResult result;
    result.area = cpwShapeGetArea(whole);
    cpBody* body = cpwShapeGetBody(whole);
    const Outline outline = WorldOutline(whole);
    cpBB bounds;
    cpwShapeGetBB(&bounds, whole);
    std::vector<cpVect> seeds = {at};
    while (static_cast<int>(seeds.size()) < kSeeds) {
        using demo::RoundToInt;
        // One draw a statement, y first: the order the pictures were made in, on every
        // compiler.
        const int32_t y = platform::Random(RoundToInt(bounds.t), RoundToInt(bounds.b));
        const int32_t x = platform::Random(RoundToInt(bounds.r), RoundToInt(bounds.l));
        const cpVect seed = Vect(x, y);
        bool twice = false;
        for (const cpVect& other : seeds) twice = twice || cpwveql(&seed, &other);
        if (!twice) seeds.push_back(seed);
    }
    for (const cpVect& seed : seeds) {
        Outline cell = outline;
        for (const cpVect& other : seeds) {
            if (&other == &seed) continue;
            // Keep the side nearer `seed` of the bisector between the two.
            cpVect middle, towards;
            cpwvlerp(&middle, &seed, &other, 0.5);
            cpwvsub(&towards, &other, &seed);
            cell = ClipOutline(cell, middle, towards);
        }
        if (cell.size() < 3 || OutlineArea(cell) < kLeastCell) continue;
        cpShape* piece = AddPiece(cell, kDensity, body);
        cpwShapeSetFilter(piece, &kCellFilter);
        cpBody* moving = cpwShapeGetBody(piece);
        cpVect centre, outwards, push;
        cpwBodyGetPosition(&centre, moving);
        cpwvsub(&outwards, &centre, &at);
        if (cpwvlengthsq(&outwards) > 0) {
            // An impulse at the centre of gravity: the cell moves off, it does not turn.
            const cpVect middle = Vect(0, 0);
            cpwvmult(&push, cpwvnormalize(&outwards, &outwards), kBurst * cpwBodyGetMass(moving));
            cpwBodyApplyImpulseAtLocalPoint(moving, &push, &middle);
        }
        result.cells.push_back(cell);
    }
    RetirePolygonBody(whole);
    ++shattered;
    cells += static_cast<int32_t>(result.cells.size());
    return result;
}

namespace {

// The walls are in every category too: a whole polygon is told by its own filter.
void NoteWhole(cpShape* shape, cpVect, cpFloat, cpVect, void* found) {
    cpShapeFilter filter;
    if (cpwShapeGetFilter(&filter, shape)->categories == kWholeCategory)
        *static_cast<cpShape**>(found) = shape;
}

}  // namespace

cpShape* WholePolygonAt(cpVect point) {
    cpShape* found = nullptr;
    cpwSpacePointQuery(space, &point, 0, &kFindWhole, NoteWhole, &found);
    return found;
}

void AfterShatterStep() {
    FreeRetired();
    const bool down = MouseButtonDown(kLeftButton) != 0;
    if (down && !wasDown) {
        const cpVect cursor = Vect(mouseX, mouseY);
        if (cpShape* whole = WholePolygonAt(cursor)) {
            ShatterAt(whole, cursor);
            // The press found nothing to grab; now the cell under the cursor is in its hand.
            cpwMouseGrab(space, kGrabButton, 1, mouseX, mouseY);
        }
    }
    wasDown = down;
}

void DrawShatter() {
    char text[80];
    std::snprintf(text, sizeof text, "shattered %d polygon(s) into %d cells",
                  static_cast<int>(shattered), static_cast<int>(cells));
    Label(Vect(20, 50), text);
}

void TearDownShatter() { FreeRetired(); }

}  // namespace gallery
