#pragma once
// The demo's state: globals that its procedures share, the Scene record and the SceneList.
// Scene procedures take no arguments, so everything they need lives here.

#include <cstdint>
#include <string>

#include "quillon.h"
#include "platform/runtime/list.h"
#include "platform/runtime/runtime.h"

// One physics set-up the demo can show. The procedures run through cpwCall.
struct Scene {
    std::string name;
    double timeStep = 0.0;
    cpwProcedure init = nullptr;
    cpwProcedure update = nullptr;
    cpwProcedure destroy = nullptr;
    cpwProcedure afterStep = nullptr;  // after each step of its space; null for none
    cpwProcedure draw = nullptr;       // after the shapes' walk, paused or not; null for none
    std::string message;
};

using SceneList = platform::RuntimeList<Scene>;

extern double viewWidth;
extern double viewHeight;
extern cpSpace* space;
extern cpBody* mouseBody;
extern cpVect zeroVector;
extern platform::RuntimeFont* labelFont;
extern cpSpaceShapeIteratorFunc drawShapeFunc;
extern int32_t debugToggle;
extern double pushVelocityX;
extern PhysicsObject* pushTarget;
extern int32_t mouseX;
extern int32_t mouseY;
extern int32_t grabActive;
extern int32_t sceneKeyHeld;
extern int32_t quitRequested;

// The bridge's number for the button that grabs: the demo's left button, which the sandbox's
// delete lets go of too.
constexpr int32_t kGrabButton = 1;

// Valid only while their scene is current.
extern cpBody* tumbleBody;
extern cpBody* tankBody;
extern cpBody* tankControlBody;

extern SceneList sceneList;

// The current scene, null before start-up.
Scene* CurrentScene();
