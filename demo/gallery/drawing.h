#pragma once
// What the gallery's scenes draw besides the shapes' outlines, and the bodies they build from:
// small helpers over the engine's lines and text and the bridge's constructors.

#include <cstdint>
#include <string>

#include "quillon.h"

namespace gallery {

constexpr uint32_t kLabelColour = 0xFFE0E0E0;
constexpr uint32_t kJointColour = 0xFFFFFF00;
constexpr uint32_t kHighlightColour = 0xFFFF4040;
constexpr uint32_t kWaterColour = 0xFF40A0FF;
constexpr uint32_t kGroundColour = 0xFFB08850;

void Line(cpVect a, cpVect b, uint32_t colour);
void Ring(cpVect centre, double radius, uint32_t colour);
void Box(const cpBB& box, uint32_t colour);
void Label(cpVect at, const std::string& text, uint32_t colour = kLabelColour);
// Every constraint of the space as the joints layer draws them.
void JointLines();

// A dynamic body at `position` added to the space, with its mass and moment.
cpBody* AddBody(double mass, double moment, cpVect position);
// Shapes added to the space on `body`, friction 0.7.
cpShape* AddBox(cpBody* body, double width, double height, double radius = 0.0);
cpShape* AddCircle(cpBody* body, double radius, cpVect offset = cpVect{0, 0});
// A dynamic box or ball of that mass at `position`, moment from its shape.
cpBody* AddBoxBody(cpVect position, double width, double height, double mass);
cpBody* AddBallBody(cpVect position, double radius, double mass);

}  // namespace gallery
