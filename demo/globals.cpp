/*
 * Defines the shared globals, null or zero until start-up: StartDemo sets the view size, label
 * font, mouse body and shape callback before the first scene's init runs.
 */
#include "demo/globals.h"

double viewWidth = 0.0;
double viewHeight = 0.0;
cpSpace* space = nullptr;
cpBody* mouseBody = nullptr;
cpVect zeroVector = {0.0, 0.0};
platform::RuntimeFont* labelFont = nullptr;
cpSpaceShapeIteratorFunc drawShapeFunc = nullptr;
int32_t debugToggle = 0;
double pushVelocityX = 0.0;
PhysicsObject* pushTarget = nullptr;
int32_t mouseX = 0;
int32_t mouseY = 0;
int32_t grabActive = 0;
int32_t sceneKeyHeld = 0;
int32_t quitRequested = 0;

cpBody* tumbleBody = nullptr;
cpBody* tankBody = nullptr;
cpBody* tankControlBody = nullptr;

SceneList sceneList;

Scene* CurrentScene() { return sceneList.Current(); }
