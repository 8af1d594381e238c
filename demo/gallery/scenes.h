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

// Vehicle: a car on groove joints and damped springs, its rear wheel driven by a motor on the
// scene's keys (Q back, E forward), over bumpy ground; a crate drops onto it.
void SetUpVehicle();
void DriveVehicle(SceneKeys held);
void AfterVehicleStep();
void DrawVehicle();
struct Wheel {
    cpBody* body;
    cpConstraint *groove, *spring;
};
struct VehicleParts {
    cpBody* chassis;
    Wheel rear, front;
    cpConstraint* motor;
    cpBody* load;  // null until it drops
};
const VehicleParts& Vehicle();
int32_t VehicleLoadStep();
double VehicleGround(double x);  // the ground's height under x
double VehicleSpringLength(const Wheel& wheel);

// Ragdoll: ten bodies on pivots, each with a rotary limit; the left drag throws it.
void SetUpRagdoll();
void DrawRagdoll();
struct RagdollJoint {
    cpConstraint *pivot, *limit;
};
const std::vector<cpBody*>& RagdollLimbs();
const std::vector<RagdollJoint>& RagdollJoints();
double RagdollJointAngle(const RagdollJoint& joint);  // the child's angle against the parent's

// Slice: a left drag from empty space cuts the polygons it crosses in two.
void SetUpSlice();
void AfterSliceStep();
void DrawSlice();
void TearDownSlice();
struct SliceResult {
    struct Cut {
        double area, mass;       // of the polygon cut, as it was
        cpVect centre, velocity;  // its centre of gravity and velocity there
        cpBody* halves[2];       // valid until they are cut in turn
        double halfAreas[2];
    };
    std::vector<Cut> cuts;
};
// Cuts every dynamic polygon the segment crosses whole, as a drag from `from` to `to` does.
SliceResult SliceAlong(cpVect from, cpVect to);
double SliceDensity();

// Shatter: a press on a whole polygon breaks it into Voronoi cells of seeded points.
void SetUpShatter();
void AfterShatterStep();
void DrawShatter();
void TearDownShatter();
struct ShatterResult {
    double area;  // of the polygon shattered
    std::vector<std::vector<cpVect>> cells;  // their outlines in the world
};
cpShape* WholePolygonAt(cpVect point);  // null where no whole polygon is
ShatterResult ShatterAt(cpShape* whole, cpVect at);

// Sticky: balls pinned together where they first touch; a pin breaks above a force.
void SetUpSticky();
void AfterStickyStep();
void DrawSticky();
struct StickyCounts {
    int32_t made = 0, broken = 0;
};
struct StickyBreak {
    double force;  // the pin's in the step it broke
};
std::vector<cpConstraint*> StickyJoints();  // the pins in the space now
StickyCounts StickyTotals();
const std::vector<StickyBreak>& StickyBreaks();
double StickyBreakingForce();

// Conveyor: static belts that move boxes by their surface velocity; the bottom one reverses.
void SetUpConveyor();
void AfterConveyorStep();
void DrawConveyor();
constexpr int kConveyorBelts = 3;  // top, middle, bottom
double ConveyorBeltSpeed(int belt);  // its surface velocity along x, now
int ConveyorBeltUnder(cpBody* box);  // the belt it touches, or -1
const std::vector<cpBody*>& ConveyorBoxes();
int32_t ConveyorReverseSteps();

// Scale: a platform on a spring weighs what lies on it from its arbiters' impulses.
void SetUpScale();
void AfterScaleStep();
void DrawScale();
double ScaleWeight();  // after the last step, in the units of mass times gravity
const std::vector<cpBody*>& ScaleLoads();  // those dropped so far
int32_t ScaleLoadCount();
int32_t ScaleFirstDrop();  // the step after which the first load drops
int32_t ScaleDropEvery();  // steps between two loads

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
int32_t CradleKnocks();       // first contacts between neighbours so far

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
