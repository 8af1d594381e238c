// "Gravity & Bounce": balls and labelled boxes dropped into a basin whose floor falls away in
// steps from right to left.

#include <iterator>

#include "demo/demo_math.h"
#include "demo/globals.h"
#include "demo/scene_pictures.h"
#include "demo/scenes/scenes.h"
#include "demo/textured_bodies.h"
#include "platform/runtime/runtime.h"

using demo::RoundToInt;

namespace {

struct Point {
    double x, y;
};

}  // namespace

intptr_t InitGravityBounce() {
    SetupSpace();
    const double H = viewHeight;
    // The basin as one chain; each segment starts where the previous one ends.
    const Point chain[] = {{0, 100},      {20, 100},     {20, H - 20},   {200, H - 20},
                           {200, H - 40}, {300, H - 40}, {300, H - 100}, {400, H - 100},
                           {400, H - 150}, {580, H - 150}, {580, 340},   {600, 340}};
    for (size_t k = 0; k + 1 < std::size(chain); ++k) {
        const Point& a = chain[k];
        const Point& b = chain[k + 1];
        demo::KeepScenePicture({cpwNewSegmentObject(space, a.x, a.y, b.x, b.y, 0, 1)});
    }

    for (int k = 0; k < 101; ++k) {
        const int32_t radius = platform::Random(20, 10);
        int32_t y = platform::Random(20, 0);
        int32_t x = platform::Random(RoundToInt(viewWidth - 200), 200);
        NewBall(x, y, radius);

        const int32_t height = platform::Random(40, 20);
        const int32_t width = platform::Random(40, 20);
        y = platform::Random(20, 0);
        x = platform::Random(RoundToInt(viewWidth - 100), 150);
        NewLabelledBox(x, y, width, height);
    }
    return 0;
}
