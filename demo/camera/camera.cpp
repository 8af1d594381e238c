#include "demo/camera/camera.h"

#include <algorithm>
#include <cmath>

#include "demo/demo_math.h"
#include "demo/globals.h"
#include "engine/engine.h"

namespace camera {

namespace {

constexpr int32_t kMiddleButton = 2;

View view;
bool dragging = false;  // the middle button held since a press that reached the scene
int32_t dragX = 0, dragY = 0;  // the window cursor in the frame before

// Whether the box [x0, x1] x [y0, y1] of window pixels misses the window entirely.
bool OutsideWindow(double x0, double y0, double x1, double y1) {
    return x1 < 0 || y1 < 0 || x0 >= viewWidth || y0 >= viewHeight;
}

}  // namespace

const View& CurrentView() { return view; }

void ResetView() {
    view = View();
    dragging = false;
}

void HandleViewInput(int32_t x, int32_t y, bool reachesScene) {
    const bool held = MouseButtonDown(kMiddleButton) != 0;
    if (!reachesScene && !dragging) return;
    if (const int32_t wheel = MouseWheel(); wheel != 0 && reachesScene)
        ZoomAbout(wheel / kNotch, x, y);
    if (held && dragging) Pan(x - dragX, y - dragY);
    dragging = held;
    dragX = x;
    dragY = y;
}

void ZoomAbout(int32_t notches, double x, double y) {
    double zoom = view.zoom;
    // Repeated steps rather than a power, so the same notches give the same bits everywhere.
    for (int32_t k = 0; k < std::abs(notches); ++k)
        zoom = notches > 0 ? zoom * kNotchZoom : zoom / kNotchZoom;
    zoom = std::clamp(zoom, kLeastZoom, kMostZoom);
    const cpVect under = ToScene({x, y});
    view.zoom = zoom;
    view.x = x - under.x * zoom;
    view.y = y - under.y * zoom;
}

void Pan(double dx, double dy) {
    view.x += dx;
    view.y += dy;
}

cpVect ToWindow(cpVect scene) { return {scene.x * view.zoom + view.x, scene.y * view.zoom + view.y}; }

cpVect ToScene(cpVect window) {
    return {(window.x - view.x) / view.zoom, (window.y - view.y) / view.zoom};
}

void SceneLine(cpVect a, cpVect b, uint32_t colour) {
    const cpVect p = ToWindow(a), q = ToWindow(b);
    const int32_t x1 = demo::RoundToInt(p.x), y1 = demo::RoundToInt(p.y);
    const int32_t x2 = demo::RoundToInt(q.x), y2 = demo::RoundToInt(q.y);
    if (OutsideWindow(std::min(x1, x2), std::min(y1, y2), std::max(x1, x2), std::max(y1, y2)))
        return;
    DrawLine(x1, y1, x2, y2, colour);
}

void SceneCircle(cpVect centre, double radius, double margin, uint32_t colour) {
    const cpVect c = ToWindow(centre);
    const int32_t x = demo::RoundToInt(c.x), y = demo::RoundToInt(c.y);
    const int32_t r = demo::RoundToInt(radius * view.zoom + margin);
    const int32_t reach = std::abs(r);
    if (OutsideWindow(x - reach, y - reach, x + reach, y + reach)) return;
    DrawCircle(x, y, r, colour);
}

void SceneSprite(EngineSprite* sprite, cpVect centre, float degrees) {
    const cpVect c = ToWindow(centre);
    const double width = SpriteWidth(sprite) * view.zoom, height = SpriteHeight(sprite) * view.zoom;
    // However it is turned, the sprite stays within its half diagonal of its centre.
    const double reach = std::hypot(width, height) / 2 + 2;
    if (OutsideWindow(c.x - reach, c.y - reach, c.x + reach, c.y + reach)) return;
    const float scale = static_cast<float>(view.zoom);
    ScaleSprite(sprite, scale, scale);
    RotateSprite(sprite, degrees);
    DrawSprite(sprite, demo::RoundToInt(c.x - width / 2.0), demo::RoundToInt(c.y - height / 2.0));
}

}  // namespace camera
