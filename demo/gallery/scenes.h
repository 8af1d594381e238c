#pragma once
// The gallery scenes' hooks, a group a scene (one file each), and what each lets its tests
// watch. Every set-up runs in a fresh space from SetupSpace; the registry (registry.cpp) ties
// them into rows.

#include <cstdint>
#include <vector>

#include "quillon.h"

namespace gallery {

// Joints: every constraint type as a small labelled exhibit.
void SetUpJoints();
void DrawJoints();
struct JointExhibits {
    cpConstraint *pin, *slide, *pivot, *groove, *spring, *rotarySpring, *rotaryLimit, *ratchet,
        *gear, *motor;
};
const JointExhibits& Joints();

// Breakable: a chain bridge whose joints break under too great an impulse in one step.
void SetUpBreakable();
void AfterBreakableStep();
void DrawBreakable();
int32_t ChainJointsHolding();
int32_t ChainJointsMade();
cpBody* LightWeight();
cpBody* HeavyWeight();  // null until it is dropped
int32_t HeavyWeightStep();  // the step after which it is dropped

// One-way platforms and a counting sensor; two groups of boxes that pass through each other.
void SetUpOneWay();
void AfterOneWayStep();
void DrawOneWay();
int32_t SensorCount();
cpShape* SensorZone();
const std::vector<cpBody*>& Jumpers();
cpShape* LowerPlatform();
const std::vector<cpBody*>& FilteredBoxes(int group);  // group 0 or 1

// Queries: segment, nearest-point and bounding-box queries from the cursor.
void SetUpQueries();
void DrawQueries();
struct SegmentHit {
    cpShape* shape;
    double alpha;
};
struct QueryResults {
    std::vector<SegmentHit> hits;  // every hit along the segment, in the space's order
    SegmentHit first;              // the first hit, shape null for none
    cpShape* nearest;              // the nearest shape within reach of the cursor, or null
    cpVect nearestPoint;           // the point of it nearest the cursor, where there is one
    std::vector<cpShape*> inBox;   // shapes whose bounding boxes meet the box round the cursor
};
QueryResults RunQueries(cpVect from, cpVect cursor);
cpVect QueryOrigin();

// Planet: inverse-square gravity towards a centre through a custom velocity function.
void SetUpPlanet();
void DrawPlanet();
cpVect PlanetCentre();
const std::vector<cpBody*>& Orbiters();
double OrbitPeriod(double radius);

// Buoyancy: a water sensor whose handler lifts and brakes each box by its submerged area.
void SetUpBuoyancy();
void DrawBuoyancy();
struct FloatingBox {
    cpBody* body;
    double density;  // relative to the water's
};
const std::vector<FloatingBox>& FloatingBoxes();
double WaterLevel();

// Terrain: a random bitmap traced by marching squares, simplified into static segments.
void SetUpTerrain();
void DrawTerrain();
void TearDownTerrain();
const std::vector<cpBody*>& TerrainBalls();
double TerrainDensity(cpVect point);  // the bitmap's density there, 0 (air) to 1 (ground)
int32_t TerrainSegments();

// Walker: a crank driven by a simple motor moves a linkage of legs.
void SetUpWalker();
void AfterWalkerStep();
void DrawWalker();
cpBody* WalkerChassis();
cpConstraint* WalkerMotor();

// Shapes: rounded polygons, convex hulls of random points and thick segments in one pile.
void SetUpShapes();
void DrawShapes();
struct ShapePile {
    std::vector<cpShape*> rounded, hulls, thick;  // boxes with a radius, hulls, segments
};
const ShapePile& PileShapes();
double ShapesFloor();

// Stress pile: thousands of small bodies poured into a box.
void SetUpStress();
void AfterStressStep();
int32_t StressBodiesPoured();
int32_t StressBodiesTotal();
int32_t StressPourSteps();
cpBB StressBox();

}  // namespace gallery
