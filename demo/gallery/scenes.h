#pragma once
// The gallery scenes' hooks, a group a scene (one file each), and what each lets its tests
// watch. Every set-up runs in a fresh space from SetupSpace; the registry (registry.cpp) ties
// them into rows.

#include <cstdint>
#include <vector>

#include "demo/gallery/gallery.h"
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

// Scale: a platform on a spring weighs what lies on it from its arbiters' impulses.
void SetUpScale();
void AfterScaleStep();
void DrawScale();
double ScaleWeight();  // after the last step, in the units of mass times gravity
const std::vector<cpBody*>& ScaleLoads();  // those dropped so far
int32_t ScaleLoadCount();
int32_t ScaleFirstDrop();  // the step after which the first load drops
int32_t ScaleDropEvery();  // steps between two loads
cpBody* ScalePlatform();

// Growing polygon: its corners move out on E and in on Q; its mass and moment follow its area.
void SetUpGrowingPolygon();
void GrowingPolygonKeys(SceneKeys held);
void DrawGrowingPolygon();
cpBody* GrowingBody();
cpShape* GrowingShape();
double GrowingDensity();
double GrowingRadius();  // of its corners from its centre
double GrowingMostRadius();
double GrowingLeastRadius();

// Cradle: five elastic balls on pin joints pass a swing through the row.
void SetUpCradle();
void AfterCradleStep();
void DrawCradle();
const std::vector<cpBody*>& CradleBalls();
double CradleRaisedHeight();  // of the first ball at the start, above its rest
double CradleLastRise();      // the highest the last ball rose on its last swing

// Bridge: planks on pivots between two banks, loads dropped on them.
void SetUpPlankBridge();
void AfterPlankBridgeStep();
void DrawPlankBridge();
const std::vector<cpBody*>& BridgePlanks();  // from left to right
const std::vector<cpBody*>& BridgeLoads();   // those dropped so far
const std::vector<cpConstraint*>& BridgePivots();
int32_t BridgeDropStep(int32_t k);  // the step after which load k drops; the first is centred
int32_t BridgeDropCount();
double BridgeBankTop();
double PlankBridgeSag();  // of the lowest plank's centre below the banks

// Platformer: a player with a velocity function of its own on moving kinematic platforms.
void SetUpPlatformer();
void PlatformerKeys(SceneKeys held);
void AfterPlatformerStep();
void DrawPlatformer();
cpBody* PlatformerPlayer();
const std::vector<cpBody*>& PlatformerPlatforms();  // to and fro, then up and down
bool PlatformerGrounded();  // after the last step: it stands on something
double PlatformerJumpImpulse();
double PlatformerRunSpeed();

// Pump: cranks and pistons lift balls up two pipes past one-way valves.
void SetUpPump();
void AfterPumpStep();
void DrawPump();
const std::vector<cpBody*>& PumpBalls();
int32_t PumpBallsLifted();  // how many times a ball rose from under a valve to a pipe's top
const std::vector<cpBody*>& PumpPistons();
double PumpSpillHeight();
double PumpValveHeight();

}  // namespace gallery
