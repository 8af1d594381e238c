/*
 * Keeps two lists for the scene now built, its pictures with their records and the bodies it holds
 * on to, and empties both in one call at teardown.
 */
#include "demo/scene_pictures.h"

#include <algorithm>

#include "engine/engine.h"
#include "platform/runtime/runtime.h"

namespace demo {

namespace {

std::vector<ScenePicture>& Kept() {
    static std::vector<ScenePicture> kept;
    return kept;
}

std::vector<cpBody*>& Held() {
    static std::vector<cpBody*> held;
    return held;
}

}  // namespace

void KeepScenePicture(const ScenePicture& picture) { Kept().push_back(picture); }

const std::vector<ScenePicture>& ScenePictures() { return Kept(); }

void ReleaseScenePictures() {
    for (const ScenePicture& p : Kept()) {
        if (p.sprite) FreeSprite(p.sprite);
        if (p.texture) FreeTexture(p.texture);
        if (p.image) platform::FreeImage(p.image);
        cpwFree(p.object);
    }
    // A held pointer left behind could match a later scene's body allocated at the same address,
    // and SceneHoldsBody would then claim it.
    Kept().clear();
    Held().clear();
}

void HoldSceneBody(cpBody* body) { Held().push_back(body); }

bool SceneHoldsBody(cpBody* body) {
    return std::find(Held().begin(), Held().end(), body) != Held().end();
}

}  // namespace demo
