/*
 * Runs a scene's life around the one global `space`: SetupSpace makes it, StepAndDraw advances and
 * draws it each frame, TeardownSpace frees it and sets it to null. Between setup and teardown the
 * scene's own procedures work on that same pointer. The scene list is filled from a fixed table
 * here, followed by the gallery's rows.
 */
#include "demo/scene_plumbing.h"

#include "demo/globals.h"
#include "demo/sandbox/sandbox.h"
#include "demo/scene_pictures.h"
#include "demo/scenes/scenes.h"

intptr_t SetupSpace() {
    space = cpwSpaceNew();
    cpwSetSpace(space);
    cpwSpaceSetIterations(space, 30);
    cpVect gravity;
    // Positive y points down the view, whose bottom edge is at viewHeight, so bodies fall towards
    // it.
    cpwSpaceSetGravity(space, cpwv(&gravity, 0.0, 100.0));
    cpwSpaceSetSleepTimeThreshold(space, 0.5);
    cpwSpaceSetCollisionSlop(space, 0.5);
    return 0;
}

intptr_t StepAndDraw() {
    demo::StepCurrentSpace();
    // Runs between the step and the walk, so the drawing shows whatever it changed.
    if (CurrentScene()->afterStep != nullptr) cpwCall(CurrentScene()->afterStep);
    demo::WalkCurrentSpace();
    return 0;
}

intptr_t TeardownSpace() {
    cpwRemoveAll(space);
    cpwSpaceFree(space);
    space = nullptr;
    // The scene's pictures and object records are unreachable once its shapes are gone.
    demo::ReleaseScenePictures();
    return 0;
}

namespace demo {

void StepCurrentSpace() {
    sandbox::Timed(sandbox::Stage::kStep, [] { sandbox::StepSpace(CurrentScene()->timeStep); });
}

void WalkCurrentSpace() {
    sandbox::Timed(sandbox::Stage::kWalk, [] {
        cpwSpaceEachShape(space, drawShapeFunc, nullptr);
        if (CurrentScene()->draw != nullptr) cpwCall(CurrentScene()->draw);
    });
}

namespace {

struct SceneEntry {
    const char* name;
    double timeStep;
    cpwProcedure init;
    cpwProcedure update;
    cpwProcedure destroy;
};

// The order fixes each scene's index. A row too few would still compile and leave null procedures
// at the end.
constexpr SceneEntry kScenes[kSceneCount] = {
    {"PyramidStack", 1.0 / 45.0, InitPyramidStack, UpdatePyramidStack, DestroyPyramidStack},
    {"PyramidTopple", 1.0 / 45.0, InitPyramidTopple, UpdatePyramidTopple, DestroyPyramidTopple},
    {"Tumble", 1.0 / 45.0, InitTumble, UpdateTumble, DestroyTumble},
    {"Tank", 0.05, InitTank, UpdateTank, DestroyTank},
    {"Gravity & Bounce", 0.05, InitGravityBounce, UpdateGravityBounce, DestroyGravityBounce},
};

}  // namespace

void BuildSceneList() {
    sceneList.Clear();
    for (const SceneEntry& entry : kScenes) {
        Scene& scene = sceneList.Add();
        scene.name = entry.name;
        scene.timeStep = entry.timeStep;
        scene.init = entry.init;
        scene.update = entry.update;
        scene.destroy = entry.destroy;
    }
    gallery::AppendGalleryScenes(sceneList);
}

// Reads the tables rather than sceneList, so it works before BuildSceneList. Index 5 gives the
// gallery's row 0; a negative index is not caught.
const char* SceneName(int32_t index) {
    return InGallery(index) ? gallery::RowOf(index - kSceneCount).title
                            : kScenes[index].name;
}

cpShape* AddWall(cpBody* body, cpVect a, cpVect b) {
    cpShape* shape = cpwSpaceAddShape(space, cpwSegmentShapeNew(body, &a, &b, 0.0));
    cpwShapeSetElasticity(shape, 1.0);
    cpwShapeSetFriction(shape, 1.0);
    return shape;
}

}  // namespace demo
