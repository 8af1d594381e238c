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

}  // namespace gallery
