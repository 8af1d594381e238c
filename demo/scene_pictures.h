#pragma once
// The object records and pictures a scene makes while it is built. The scene's teardown
// releases them, so memory and the sprite pass's cost stay flat however often scenes switch.

#include <vector>

#include "quillon.h"

namespace platform {
struct Image;
}
struct EngineTexture;
struct EngineSprite;

namespace demo {

struct ScenePicture {
    PhysicsObject* object = nullptr;
    platform::Image* image = nullptr;
    EngineTexture* texture = nullptr;
    EngineSprite* sprite = nullptr;
};

// Takes ownership of a record and of whatever picture was made for it (any may be null).
void KeepScenePicture(const ScenePicture& picture);

// What the current scene has made so far, in the order made.
const std::vector<ScenePicture>& ScenePictures();

// Frees every kept sprite, texture, image and record, and forgets the held bodies. Call after
// the scene's shapes are gone.
void ReleaseScenePictures();

// A body the scene keeps a pointer to and acts on every frame (Tank's tank): the workbench's
// delete leaves it alone.
void HoldSceneBody(cpBody* body);
bool SceneHoldsBody(cpBody* body);

}  // namespace demo
