// "Slice": blocks and stones on the floor. A drag of the left button that starts in empty
// space draws a cut; let go, and every polygon the cut crosses whole is split along it into
// two bodies, each as heavy as its area and with its own moment, moving as that part of the
// polygon moved. A drag that starts on a polygon grabs it as everywhere.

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
constexpr double kDensity = 0.01;     // mass per square pixel
constexpr double kLeastPiece = 4.0;   // square pixels: a cut that leaves less is no cut
constexpr double kGrabReach = 5.0;    // as the grab's: a press this near a shape grabs it
constexpr int32_t kLeftButton = 0;

bool wasDown = false;
bool cutting = false;  // the press was in empty space
cpVect cutFrom;
SliceResult lastCut;

struct Crossed {
    std::vector<cpShape*> shapes;
};

void NoteCrossed(cpShape* shape, cpVect, cpVect, cpFloat, void* crossed) {
    if (cpwBodyGetType(cpwShapeGetBody(shape)) == CP_BODY_TYPE_DYNAMIC)
        static_cast<Crossed*>(crossed)->shapes.push_back(shape);
}

// Whether `point` lies outside `shape` (the cut must cross a polygon, not end inside it).
bool Outside(cpShape* shape, cpVect point) {
    cpPointQueryInfo info;
    return cpwShapePointQuery(shape, &point, &info) > 0;
}

Outline Rectangle(double x, double y, double width, double height) {
    return {Vect(x, y), Vect(x + width, y), Vect(x + width, y + height), Vect(x, y + height)};
}

}  // namespace

void SetUpSlice() {
    wasDown = cutting = false;
    lastCut = SliceResult{};
    cpBody* ground = cpwSpaceGetStaticBody(space);
    demo::AddWall(ground, Vect(0, kFloor), Vect(600, kFloor));
    demo::AddWall(ground, Vect(0, 40), Vect(0, kFloor));
    demo::AddWall(ground, Vect(600, 40), Vect(600, kFloor));
    AddPiece(Rectangle(40, kFloor - 60, 140, 60), kDensity, nullptr);
    AddPiece(Rectangle(70, kFloor - 160, 80, 100), kDensity, nullptr);
    AddPiece(Rectangle(230, kFloor - 200, 40, 200), kDensity, nullptr);
    AddPiece(Rectangle(300, kFloor - 90, 120, 90), kDensity, nullptr);
    // Stones: hulls of random points round a centre, one in each eighth of a turn.
    for (int k = 0; k < 4; ++k) {
        const cpVect centre = Vect(470 + 75 * (k % 2), kFloor - 40 - 80 * (k / 2));
        std::vector<cpVect> points(8);
        for (size_t p = 0; p < points.size(); ++p) {
            const double degrees = 45.0 * static_cast<double>(p) + platform::Random(15, -15);
            cpVect direction, spoke;
            cpwvforangle(&direction, degrees * std::numbers::pi / 180);
            cpwvmult(&spoke, &direction, platform::Random(28, 18));
            points[p] = demo::Add(centre, spoke);
        }
        // One vertex more than the points: Chipmunk's hull reads one past the end of its
        // buffer when its last partition is empty (the value is not used).
        Outline hull(points.size() + 1);
        const int count = cpwConvexHull(static_cast<int>(points.size()), points.data(),
                                        hull.data(), nullptr, 0);
        hull.resize(static_cast<size_t>(count));
        AddPiece(hull, kDensity, nullptr);
    }
    // One cut made already, to show what a cut makes.
    SliceAlong(Vect(20, kFloor - 40), Vect(200, kFloor - 15));
}

SliceResult SliceAlong(cpVect from, cpVect to) {
    SliceResult result;
    if (cpwvdist(&from, &to) < 1) return result;
    Crossed crossed;
    const cpShapeFilter all = CP_SHAPE_FILTER_ALL;
    cpwSpaceSegmentQuery(space, &from, &to, 0, &all, NoteCrossed, &crossed);
    cpVect along, across, normal, away;
    cpwvsub(&along, &to, &from);
    cpwvnormalize(&normal, cpwvperp(&across, &along));
    cpwvneg(&away, &normal);
    for (cpShape* shape : crossed.shapes) {
        if (!Outside(shape, from) || !Outside(shape, to)) continue;
        const Outline whole = WorldOutline(shape);
        const Outline one = ClipOutline(whole, from, normal);
        const Outline other = ClipOutline(whole, from, away);
        if (OutlineArea(one) < kLeastPiece || OutlineArea(other) < kLeastPiece) continue;
        cpBody* body = cpwShapeGetBody(shape);
        SliceResult::Cut cut;
        cut.area = cpwShapeGetArea(shape);
        cut.mass = cpwBodyGetMass(body);
        cpwBodyGetPosition(&cut.centre, body);
        cpwBodyGetVelocity(&cut.velocity, body);
        cut.halves[0] = cpwShapeGetBody(AddPiece(one, kDensity, body));
        cut.halves[1] = cpwShapeGetBody(AddPiece(other, kDensity, body));
        cut.halfAreas[0] = OutlineArea(one);
        cut.halfAreas[1] = OutlineArea(other);
        RetirePolygonBody(shape);
        result.cuts.push_back(cut);
    }
    lastCut = result;
    return result;
}

void AfterSliceStep() {
    FreeRetired();
    const bool down = MouseButtonDown(kLeftButton) != 0;
    const cpVect cursor = Vect(mouseX, mouseY);
    if (down && !wasDown) {
        const cpShapeFilter all = CP_SHAPE_FILTER_ALL;
        cpPointQueryInfo info;
        cutting = cpwSpacePointQueryNearest(space, &cursor, kGrabReach, &all, &info) == nullptr;
        cutFrom = cursor;
    } else if (!down && wasDown && cutting) {
        cutting = false;
        SliceAlong(cutFrom, cursor);
    }
    wasDown = down;
}

void DrawSlice() {
    if (cutting) Line(cutFrom, Vect(mouseX, mouseY), kHighlightColour);
    char text[96];
    if (lastCut.cuts.empty()) {
        std::snprintf(text, sizeof text, "drag across the blocks from empty space to cut them");
    } else {
        const SliceResult::Cut& cut = lastCut.cuts.back();
        std::snprintf(text, sizeof text, "last cut: %d polygon(s); area %.0f = %.0f + %.0f",
                      static_cast<int>(lastCut.cuts.size()), cut.area, cut.halfAreas[0],
                      cut.halfAreas[1]);
    }
    Label(Vect(20, 50), text);
}

void TearDownSlice() { FreeRetired(); }

double SliceDensity() { return kDensity; }

}  // namespace gallery
