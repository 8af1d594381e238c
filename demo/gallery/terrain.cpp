// "Terrain": a bitmap of ground and air made from the runtime's seeded random numbers (hills
// from random heights, and a floating rock or two), traced by marching squares into polylines,
// simplified, and laid down as static segments; balls dropped from the top roll over it.

// The polyline records, to read a traced line's vertices: their header needs chipmunk.h first
// and has no C++ linkage guard of its own.
#include <chipmunk/chipmunk.h>

extern "C" {
#include <chipmunk/cpPolyline.h>
}

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "demo/demo_math.h"
#include "demo/gallery/drawing.h"
#include "demo/gallery/scenes.h"
#include "demo/globals.h"
#include "demo/scene_plumbing.h"
#include "platform/runtime/runtime.h"

namespace gallery {

namespace {

using demo::Vect;

constexpr int kCell = 10;                  // pixels between samples
constexpr int kSamples = 600 / kCell + 1;  // each way, over the whole view
constexpr int kHillPoints = 7;
constexpr double kThreshold = 0.5;
constexpr double kSimplification = 1.5;    // pixels the simplified line may stray
constexpr int kBalls = 30;

std::vector<double> bitmap;  // kSamples x kSamples, row by row, 0 air and 1 ground
std::vector<cpBody*> balls;
int32_t segments = 0;

double& Sample(int column, int row) { return bitmap[row * kSamples + column]; }

void MakeBitmap() {
    bitmap.assign(kSamples * kSamples, 0.0);
    double heights[kHillPoints];
    for (double& h : heights) h = platform::Random(520, 330);
    for (int c = 0; c < kSamples; ++c) {
        // Between the random heights along a cosine, so the hills are smooth.
        const double along = static_cast<double>(c) / (kSamples - 1) * (kHillPoints - 1);
        const int left = std::min(static_cast<int>(along), kHillPoints - 2);
        const double t = (1 - std::cos((along - left) * std::numbers::pi)) / 2;
        const double height = heights[left] * (1 - t) + heights[left + 1] * t;
        for (int r = 0; r < kSamples; ++r) Sample(c, r) = r * kCell > height ? 1.0 : 0.0;
    }
    for (int rock = 0; rock < 2; ++rock) {
        const int cx = platform::Random(50, 10), cy = platform::Random(22, 16);
        const int radius = platform::Random(4, 2);
        for (int r = cy - radius; r <= cy + radius; ++r)
            for (int c = cx - radius; c <= cx + radius; ++c)
                if ((r - cy) * (r - cy) + (c - cx) * (c - cx) <= radius * radius)
                    Sample(c, r) = 1.0;
    }
}

cpFloat SampleAt(cpVect point, void*) {
    const int c = std::clamp(demo::RoundToInt(point.x / kCell), 0, kSamples - 1);
    const int r = std::clamp(demo::RoundToInt(point.y / kCell), 0, kSamples - 1);
    return Sample(c, r);
}

void CollectSegment(cpVect a, cpVect b, void* lines) {
    cpwPolylineSetCollectSegment(&a, &b, static_cast<cpPolylineSet*>(lines));
}

void LayDown(const cpPolyline* line) {
    cpBody* ground = cpwSpaceGetStaticBody(space);
    for (int k = 0; k + 1 < line->count; ++k) {
        cpVect a = line->verts[k], b = line->verts[k + 1];
        cpShape* shape = cpwSpaceAddShape(space, cpwSegmentShapeNew(ground, &a, &b, 1.0));
        cpwShapeSetFriction(shape, 0.8);
        // Neighbours keep a ball rolling over a joint from catching on the next segment's end.
        const cpVect previous = line->verts[k > 0 ? k - 1 : k];
        const cpVect next = line->verts[k + 2 < line->count ? k + 2 : k + 1];
        cpwSegmentShapeSetNeighbors(shape, &previous, &next);
        ++segments;
    }
}

}  // namespace

void SetUpTerrain() {
    balls.clear();
    segments = 0;
    MakeBitmap();
    cpBody* ground = cpwSpaceGetStaticBody(space);
    demo::AddWall(ground, Vect(0, 0), Vect(0, 600));
    demo::AddWall(ground, Vect(600, 0), Vect(600, 600));

    cpBB bounds;
    cpwBBNew(&bounds, 0, 0, 600, 600);
    cpPolylineSet* lines = cpwPolylineSetNew();
    cpwMarchSoft(&bounds, kSamples, kSamples, kThreshold, CollectSegment, lines, SampleAt,
                 nullptr);
    for (int k = 0; k < lines->count; ++k) {
        cpPolyline* simpler = cpwPolylineSimplifyCurves(lines->lines[k], kSimplification);
        LayDown(simpler);
        cpwPolylineFree(simpler);
    }
    cpwPolylineSetFree(lines, cpTrue);

    for (int k = 0; k < kBalls; ++k) {
        // Above the rocks, which start below row 12, and the hills, which start below 330.
        const int column = platform::Random(kSamples - 3, 2);
        // The radius before the height, as the scene has always drawn them.
        const int radius = platform::Random(9, 5);
        const int y = platform::Random(90, 50);
        balls.push_back(AddBallBody(Vect(column * kCell, y), radius, 1.0));
    }
}

// The ground hatched, a vertical line down every run of ground samples of a column.
void DrawTerrain() {
    for (int c = 0; c < kSamples; ++c) {
        for (int r = 0; r < kSamples;) {
            if (Sample(c, r) <= kThreshold) {
                ++r;
                continue;
            }
            const int top = r;
            while (r < kSamples && Sample(c, r) > kThreshold) ++r;
            Line(Vect(c * kCell, top * kCell + 4), Vect(c * kCell, (r - 1) * kCell), kGroundColour);
        }
    }
}

void TearDownTerrain() {
    bitmap.clear();
    balls.clear();
}

const std::vector<cpBody*>& TerrainBalls() { return balls; }

double TerrainDensity(cpVect point) {
    // Bilinear between the four samples round the point, as the soft tracing sees it.
    const double x = std::clamp(point.x / kCell, 0.0, kSamples - 1.001);
    const double y = std::clamp(point.y / kCell, 0.0, kSamples - 1.001);
    const int c = static_cast<int>(x), r = static_cast<int>(y);
    const double fx = x - c, fy = y - r;
    return Sample(c, r) * (1 - fx) * (1 - fy) + Sample(c + 1, r) * fx * (1 - fy) +
           Sample(c, r + 1) * (1 - fx) * fy + Sample(c + 1, r + 1) * fx * fy;
}

int32_t TerrainSegments() { return segments; }

}  // namespace gallery
