#pragma once
// The view onto the scene: window = scene x zoom + offset. The wheel zooms about the cursor,
// the middle button drags the view, C puts it back to the scene's own (zoom 1, no offset).
// Whatever is drawn of the scene (outlines, sprites, layers) goes through it, culled when it
// lies outside the window; the head-up lines, the panels and the notices do not. In the
// scene's own view every transform is exact, so the pictures are what they were before.

#include <cstdint>

#include "quillon.h"

struct EngineSprite;

namespace camera {

constexpr double kLeastZoom = 0.1;
constexpr double kMostZoom = 10.0;
constexpr double kNotchZoom = 1.25;  // a wheel notch's factor
constexpr int32_t kNotch = 120;      // wheel motion a notch

struct View {
    double zoom = 1.0;
    double x = 0.0, y = 0.0;  // where the scene's origin lies in the window
    bool operator==(const View&) const = default;
};

const View& CurrentView();
void ResetView();
// `notches` wheel notches (positive: in) about the window point (x, y), which keeps the scene
// point under it; the zoom stays within its bounds.
void ZoomAbout(int32_t notches, double x, double y);
void Pan(double dx, double dy);

// The input stage, with the window cursor at (x, y): the wheel zooms about it, the middle
// button held drags the view. `reachesScene` false (the pointer on a panel) leaves the view
// alone and ends a drag.
void HandleViewInput(int32_t x, int32_t y, bool reachesScene);

cpVect ToWindow(cpVect scene);
cpVect ToScene(cpVect window);

// Scene drawing through the view: a line, a circle outline of `radius` (plus `margin` window
// pixels), a sprite centred on `centre` turned by `degrees` and scaled by the zoom.
void SceneLine(cpVect a, cpVect b, uint32_t colour);
void SceneCircle(cpVect centre, double radius, double margin, uint32_t colour);
void SceneSprite(EngineSprite* sprite, cpVect centre, float degrees);

}  // namespace camera
