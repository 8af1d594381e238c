// The Benchmark group's registry, one row a scene, and the step figures they all show. The
// gallery's registry (registry.cpp) makes the scene list's procedures from these rows too.

#include "demo/gallery/benchmark_group.h"

#include <array>

#include "demo/gallery/drawing.h"
#include "demo/gallery/gallery.h"
#include "demo/globals.h"
#include "demo/sandbox/format.h"
#include "demo/sandbox/sandbox.h"
#include "demo/space_census.h"

namespace gallery {

// std::to_array counts the rows itself, so adding or dropping one without changing kBenchmarkCount
// fails to compile. Fields are filled by position: a scene without a procedure for a slot needs
// nullptr there, and Rain alone fills the one after its set-up. The sizes in the texts are typed
// by hand, so changing kBigPyramidRows from 100 also means rewriting 5,050, which is 100 x 101 /
// 2.
const std::array<GalleryScene, kBenchmarkCount> kBenchmarkScenes = std::to_array<GalleryScene>({
    {"bigpyramid", "Big Pyramid", "5,050 boxes in one pyramid, 100 on its lowest row.",
     SetUpBigPyramid, nullptr, DrawStepFigures, nullptr, nullptr},
    {"twentypyramids", "Twenty Pyramids", "Twenty small pyramids side by side: many islands.",
     SetUpPyramidRow, nullptr, DrawStepFigures, nullptr, nullptr},
    {"rain", "Rain", "Bodies rain down, up to 4,000; those below the floor are removed.",
     SetUpRain, AfterRainStep, DrawStepFigures, nullptr, nullptr},
    {"grid", "Joint Grid", "A net of 100 x 100 bodies joined by 19,800 pivots, floating free.",
     SetUpGrid, nullptr, DrawStepFigures, nullptr, nullptr},
    {"drum", "Drum", "A drum turns, tumbling 2,000 bodies.", SetUpDrum, nullptr,
     DrawStepFigures, nullptr, nullptr},
    {"beam", "Beam Stack", "40 boxes stacked on a thin static beam.", SetUpBeamStack, nullptr,
     DrawStepFigures, nullptr, nullptr},
});

void DrawStepFigures() {
    // The bodies are counted afresh at each draw, so Rain's figure follows its spawning and
    // removal.
    const std::string figures =
        sandbox::Format("step %.2f ms, %d bodies", sandbox::StageMeanMilliseconds(sandbox::Stage::kStep),
                        demo::CountBodies(space));
    Label({355, 580}, figures);
}

}  // namespace gallery
