/*
 * Gives scenes their drawing calls and builds their bodies, working on the global space, which
 * must exist before a builder or JointLines runs. Lines and rings are handed to the camera in
 * scene coordinates, while a label has just its anchor converted. AddBoxBody and AddBallBody first
 * get a placed body from AddBody, then hang one shape on it.
 */
#include "demo/gallery/drawing.h"

#include "demo/camera/camera.h"
#include "demo/demo_math.h"
#include "demo/globals.h"
#include "demo/sandbox/layers.h"
#include "demo/sandbox/space_layers.h"
#include "engine/engine.h"

namespace gallery {

using demo::RoundToInt;

void Line(cpVect a, cpVect b, uint32_t colour) { camera::SceneLine(a, b, colour); }

void Ring(cpVect centre, double radius, uint32_t colour) {
    camera::SceneCircle(centre, radius, 0.0, colour);
}

void Box(const cpBB& box, uint32_t colour) {
    // With y growing downwards, b is the upper edge on screen: Buoyancy's water has b 300 and t
    // 580.
    Line({box.l, box.b}, {box.r, box.b}, colour);
    Line({box.r, box.b}, {box.r, box.t}, colour);
    Line({box.r, box.t}, {box.l, box.t}, colour);
    Line({box.l, box.t}, {box.l, box.b}, colour);
}

// A label stays beside what it names, at its own size.
void Label(cpVect at, const std::string& text, uint32_t colour) {
    const cpVect window = camera::ToWindow(at);
    DrawText(RoundToInt(window.x), RoundToInt(window.y), text, nullptr, colour, 0, 0.0f);
}

void JointLines() { sandbox::DrawSpaceLayers(space, sandbox::kJoints); }

// The body has no shape yet, so it touches nothing until AddBox or AddCircle gives it one.
cpBody* AddBody(double mass, double moment, cpVect position) {
    cpBody* body = cpwSpaceAddBody(space, cpwBodyNew(mass, moment));
    cpwBodySetPosition(body, &position);
    return body;
}

cpShape* AddBox(cpBody* body, double width, double height, double radius) {
    cpShape* shape = cpwSpaceAddShape(space, cpwBoxShapeNew(body, width, height, radius));
    // Callers may replace this through the returned shape, as the conveyor does with 1.0.
    cpwShapeSetFriction(shape, 0.7);
    return shape;
}

// An offset does not alter the body's moment; the caller must allow for it.
cpShape* AddCircle(cpBody* body, double radius, cpVect offset) {
    cpShape* shape = cpwSpaceAddShape(space, cpwCircleShapeNew(body, radius, &offset));
    cpwShapeSetFriction(shape, 0.7);
    return shape;
}

cpBody* AddBoxBody(cpVect position, double width, double height, double mass) {
    // A 48 by 12 box of mass 1 gets (48² + 12²) / 12 = 204.
    cpBody* body = AddBody(mass, cpwMomentForBox(mass, width, height), position);
    AddBox(body, width, height);
    return body;
}

cpBody* AddBallBody(cpVect position, double radius, double mass) {
    const cpVect centre = {0, 0};
    // Inner radius 0 makes a solid disc: radius 4 and mass 1 give 8.
    cpBody* body = AddBody(mass, cpwMomentForCircle(mass, 0, radius, &centre), position);
    AddCircle(body, radius);
    return body;
}

}  // namespace gallery
