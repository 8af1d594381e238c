#include "demo/sandbox/space_layers.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "demo/camera/camera.h"
#include "demo/demo_math.h"
#include "demo/draw_procedures.h"
#include "demo/globals.h"
#include "demo/sandbox/collected.h"
#include "demo/sandbox/layers.h"
#include "demo/space_census.h"
#include "engine/engine.h"

namespace sandbox {

namespace {

constexpr uint32_t kJointColour = 0xFFFFFF00;
constexpr uint32_t kMouseJointColour = 0xFFFF00FF;
constexpr uint32_t kContactColour = 0xFFFF8000;
constexpr uint32_t kNormalColour = 0xFFFFFFFF;
constexpr uint32_t kSleepingColour = 0xFF505078;
constexpr uint32_t kStaticColour = 0xFF8C6E3C;
constexpr uint32_t kBoundsColour = 0xFF00C0C0;

constexpr int32_t kAnchorHalf = 2;   // anchor and contact squares, pixels each way
constexpr double kNormalLength = 8.0;

void Line(cpVect a, cpVect b, uint32_t colour) { camera::SceneLine(a, b, colour); }

// A marker of `half` window pixels each way, whatever the zoom.
void Square(cpVect centre, int32_t half, uint32_t colour) {
    const cpVect at = camera::ToWindow(centre);
    const int32_t x = demo::RoundToInt(at.x), y = demo::RoundToInt(at.y);
    DrawLine(x - half, y - half, x + half, y - half, colour);
    DrawLine(x + half, y - half, x + half, y + half, colour);
    DrawLine(x + half, y + half, x - half, y + half, colour);
    DrawLine(x - half, y + half, x - half, y - half, colour);
}

// Distinct, in the order the walk first met them: iterators over bodies meet a pair's arbiter
// and a joint from each of its two bodies. The walk's order is the space's own, which follows
// what was made when; an address order would draw the layers differently from run to run.
// The seen ones in an open-addressed table at most half full, far cheaper for the thousands of
// a big pile than a set's node an item.
template <class T>
void MakeDistinct(std::vector<T*>& items) {
    int bits = 4;
    while ((size_t{1} << bits) < 2 * items.size()) ++bits;
    const size_t mask = (size_t{1} << bits) - 1;
    std::vector<T*> seen(mask + 1, nullptr);
    size_t kept = 0;
    for (T* item : items) {
        // Fibonacci hashing: the product's top bits.
        size_t at = static_cast<size_t>(static_cast<uint64_t>(reinterpret_cast<uintptr_t>(item)) *
                                        0x9E3779B97F4A7C15ull >> (64 - bits));
        while (seen[at] != nullptr && seen[at] != item) at = (at + 1) & mask;
        if (seen[at] != nullptr) continue;
        seen[at] = item;
        items[kept++] = item;
    }
    items.resize(kept);
}

// The space's iterator skips the joints of sleeping bodies; their bodies still list them.
void KeepConstraintsOfBody(cpBody* body, void* kept) {
    cpwBodyEachConstraint(body, KeepOfBody<cpConstraint>, kept);
}

std::vector<cpConstraint*> Constraints(cpSpace* space) {
    std::vector<cpConstraint*> constraints;
    cpwSpaceEachConstraint(space, Keep<cpConstraint>, &constraints);
    cpwSpaceEachBody(space, KeepConstraintsOfBody, &constraints);
    MakeDistinct(constraints);
    return constraints;
}

void KeepArbitersOfBody(cpBody* body, void* kept) {
    cpwBodyEachArbiter(body, KeepOfBody<cpArbiter>, kept);
}

// A pair with the space's own static body is still found, through its other body. The pointers are
// borrowed from the space, so the list is for use at once and not across a step.
std::vector<cpArbiter*> Arbiters(cpSpace* space) {
    std::vector<cpArbiter*> arbiters;
    cpwSpaceEachBody(space, KeepArbitersOfBody, &arbiters);
    MakeDistinct(arbiters);
    return arbiters;
}

// Joints whose two anchors are points on their bodies; the rest join the bodies' centres.
struct AnchoredJoint {
    cpBool (*is)(const cpConstraint*);
    cpVect* (*anchorA)(cpVect*, const cpConstraint*);
    cpVect* (*anchorB)(cpVect*, const cpConstraint*);
};

// A groove joint has no anchor point on its first body, so one end of the groove stands in for it.
constexpr AnchoredJoint kAnchoredJoints[] = {
    {cpwConstraintIsPinJoint, cpwPinJointGetAnchorA, cpwPinJointGetAnchorB},
    {cpwConstraintIsSlideJoint, cpwSlideJointGetAnchorA, cpwSlideJointGetAnchorB},
    {cpwConstraintIsPivotJoint, cpwPivotJointGetAnchorA, cpwPivotJointGetAnchorB},
    {cpwConstraintIsDampedSpring, cpwDampedSpringGetAnchorA, cpwDampedSpringGetAnchorB},
    {cpwConstraintIsGrooveJoint, cpwGrooveJointGetGrooveA, cpwGrooveJointGetAnchorB},
};

cpVect WorldPoint(cpBody* body, const cpVect& local) {
    cpVect world;
    return *cpwBodyLocalToWorld(&world, body, &local);
}

void DrawJoint(cpConstraint* joint) {
    cpBody* a = cpwConstraintGetBodyA(joint);
    cpBody* b = cpwConstraintGetBodyB(joint);
    // The mouse body may be at either end of the joint, so both are compared.
    const uint32_t colour = a == mouseBody || b == mouseBody ? kMouseJointColour : kJointColour;
    for (const AnchoredJoint& kind : kAnchoredJoints) {
        if (!kind.is(joint)) continue;
        // One scratch vector serves both getters, because WorldPoint has returned its result by
        // value before the second getter runs.
        cpVect local;
        const cpVect anchorA = WorldPoint(a, *kind.anchorA(&local, joint));
        const cpVect anchorB = WorldPoint(b, *kind.anchorB(&local, joint));
        Line(anchorA, anchorB, colour);
        Square(anchorA, kAnchorHalf, colour);
        Square(anchorB, kAnchorHalf, colour);
        return;
    }
    cpVect centreA, centreB;
    Line(*cpwBodyGetPosition(&centreA, a), *cpwBodyGetPosition(&centreB, b), colour);
}

void DrawJoints(cpSpace* space) {
    for (cpConstraint* joint : Constraints(space)) DrawJoint(joint);
}

void DrawContacts(cpSpace* space) {
    for (cpArbiter* arbiter : Arbiters(space)) {
        cpContactPointSet set;
        cpwArbiterGetContactPointSet(&set, arbiter);
        for (int k = 0; k < set.count; ++k) {
            const cpVect& a = set.points[k].pointA;
            const cpVect& b = set.points[k].pointB;
            // The two points lie on the surfaces of the two shapes, apart by their overlap, so the
            // mark goes halfway: x 10 and x 12 give 11.
            const cpVect middle{(a.x + b.x) / 2, (a.y + b.y) / 2};
            Square(middle, kAnchorHalf, kContactColour);
            // The normal has unit length, so the stroke is kNormalLength pixels long: from (11,
            // 20) a normal of (0, 1) reaches (11, 28).
            Line(middle,
                 {middle.x + kNormalLength * set.normal.x, middle.y + kNormalLength * set.normal.y},
                 kNormalColour);
        }
    }
}

// The bridge's walk draws a shape's outline whatever its kind; for this layer its outline
// procedures are swapped for ones that draw in the layer's colour.
uint32_t outlineColour = 0;

// The last argument from the bridge is dropped in favour of outlineColour. The cast only changes
// the type to the signed one the drawing procedure takes; the colour's bits stay the same.
int32_t ColouredCircle(const cpVect* centre, double angle, double radius, int32_t) {
    return DrawCircleOutline(centre, angle, radius, static_cast<int32_t>(outlineColour));
}

int32_t ColouredSegment(const cpVect* a, const cpVect* b, double radius, int32_t) {
    return DrawSegmentOutline(a, b, radius, static_cast<int32_t>(outlineColour));
}

int32_t ColouredPolygon(int32_t count, const cpVect* vertices, int32_t) {
    return DrawPolygonOutline(count, vertices, static_cast<int32_t>(outlineColour));
}

// Shapes of awake bodies return without drawing. The colour must be set before cpwDrawShape,
// because the outline procedures read it during that call.
void OutlineIfResting(cpShape* shape, void*) {
    cpBody* body = cpwShapeGetBody(shape);
    if (cpwBodyGetType(body) == CP_BODY_TYPE_STATIC) outlineColour = kStaticColour;
    else if (cpwBodyIsSleeping(body)) outlineColour = kSleepingColour;
    else return;
    cpwDrawShape(shape, nullptr);
}

void OutlineShape(cpBody*, cpShape* shape, void*) { cpwDrawShape(shape, nullptr); }

// Runs `walk` with these outline procedures, outlines on and sprites left out; the demo's own
// procedures and switch come back afterwards.
template <class Walk>
void WithOutlineProcedures(DrawCircleCallback circle, DrawSegmentCallback segment,
                           DrawPolygonCallback polygon, Walk&& walk) {
    const int32_t outlines = cpwGetDebugDraw();
    cpwSetDebugDraw(1);
    cpwSetDrawObjectCallback(nullptr);
    cpwSetDrawCircleCallback(circle);
    cpwSetDrawSegmentCallback(segment);
    cpwSetDrawPolygonCallback(polygon);
    walk();
    cpwSetDrawCircleCallback(DrawCircleOutline);
    cpwSetDrawSegmentCallback(DrawSegmentOutline);
    cpwSetDrawPolygonCallback(DrawPolygonOutline);
    cpwSetDrawObjectCallback(DrawObjectSprite);
    cpwSetDebugDraw(outlines);
}

// The walk's outlines in outlineColour.
template <class Walk>
void WithColouredOutlines(Walk&& walk) {
    WithOutlineProcedures(ColouredCircle, ColouredSegment, ColouredPolygon, walk);
}

void DrawSleep(cpSpace* space) {
    WithColouredOutlines([space] { cpwSpaceEachShape(space, OutlineIfResting, nullptr); });
}

// What the walk's one call for a shape says of its kind.
std::string shapeKind;

int32_t NoteCircle(const cpVect*, double, double, int32_t) {
    shapeKind = "circle";
    return 0;
}

int32_t NoteSegment(const cpVect*, const cpVect*, double, int32_t) {
    shapeKind = "segment";
    return 0;
}

int32_t NotePolygon(int32_t count, const cpVect*, int32_t) {
    shapeKind = "polygon of " + std::to_string(count);
    return 0;
}

void DrawShapeBounds(cpShape* shape, void*) {
    cpBB box;
    cpwShapeGetBB(&box, shape);
    const cpVect lb{box.l, box.b}, rb{box.r, box.b}, rt{box.r, box.t}, lt{box.l, box.t};
    Line(lb, rb, kBoundsColour);
    Line(rb, rt, kBoundsColour);
    Line(rt, lt, kBoundsColour);
    Line(lt, lb, kBoundsColour);
}

void DrawBounds(cpSpace* space) { cpwSpaceEachShape(space, DrawShapeBounds, nullptr); }

struct SpaceLayer {
    Layer layer;
    void (*draw)(cpSpace*);
};

// Rows are drawn in this order, not in the order of their bits: contacts are queued last, so that
// outlines and boxes do not cover them.
constexpr SpaceLayer kSpaceLayers[] = {
    {kSleep, DrawSleep},
    {kBounds, DrawBounds},
    {kJoints, DrawJoints},
    {kContacts, DrawContacts},
};

// What one walk over the bodies gathers for the counts: the bodies by kind, and the joints
// and arbiters each lists (met from both of their bodies).
struct Census {
    SpaceFigures figures;
    std::vector<cpConstraint*> constraints;
    std::vector<cpArbiter*> arbiters;
};

void CountBody(cpBody* body, void* data) {
    auto* census = static_cast<Census*>(data);
    SpaceFigures& figures = census->figures;
    if (cpwBodyGetType(body) == CP_BODY_TYPE_STATIC) ++figures.statics;
    else if (cpwBodyIsSleeping(body)) ++figures.sleeping;
    else ++figures.awake;
    KeepConstraintsOfBody(body, &census->constraints);
    KeepArbitersOfBody(body, &census->arbiters);
}

}  // namespace

std::string ShapeKind(cpShape* shape) {
    shapeKind.clear();
    WithOutlineProcedures(NoteCircle, NoteSegment, NotePolygon,
                          [shape] { cpwDrawShape(shape, nullptr); });
    return shapeKind;
}

void OutlineBody(cpBody* body, uint32_t colour) {
    outlineColour = colour;
    WithColouredOutlines([body] { cpwBodyEachShape(body, OutlineShape, nullptr); });
}

// Bits without a row, such as kStats and kHelp, are ignored here, and a mask of 0 draws nothing.
void DrawSpaceLayers(cpSpace* space, uint32_t layers) {
    for (const SpaceLayer& entry : kSpaceLayers)
        if (layers & entry.layer) entry.draw(space);
}

// The joints and arbiters as Constraints and Arbiters collect them, in the same walk as the
// bodies are counted in.
SpaceFigures MeasureSpace(cpSpace* space) {
    Census census;
    SpaceFigures& figures = census.figures;
    figures.statics = 1;  // the space's own static body, which the body iterator leaves out
    cpwSpaceEachConstraint(space, Keep<cpConstraint>, &census.constraints);
    cpwSpaceEachBody(space, CountBody, &census);
    figures.shapes = demo::CountShapes(space);
    MakeDistinct(census.constraints);
    figures.constraints = static_cast<int32_t>(census.constraints.size());
    MakeDistinct(census.arbiters);
    figures.arbiters = static_cast<int32_t>(census.arbiters.size());
    for (cpArbiter* arbiter : census.arbiters) figures.contactPoints += cpwArbiterGetCount(arbiter);
    return figures;
}

}  // namespace sandbox
