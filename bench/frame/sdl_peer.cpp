/*
 * Copies the engine's draw queues for each frame of a scene, then replays a frame either into
 * those queues or through SDL's software renderer. The SdlPeer constructor prepares the textures
 * and circle points, so Draw only looks them up and issues the drawing calls. Both lookups go by
 * address: Draw needs the very RecordedFrame objects the constructor saw, still alive and with
 * their vectors unchanged, not copies of them. Ready must answer true before Draw or Picture is
 * used.
 */
#include "bench/frame/sdl_peer.h"

#include <SDL.h>

#include <cmath>
#include <unordered_map>

#include "bench/frame/scene_frames.h"
#include "bench/frame/sprite_texels.h"
#include "demo/scene_plumbing.h"
#include "engine/circle_outline.h"
#include "engine/engine.h"

using namespace platform;

namespace bench {

namespace {

constexpr int kScreen = 600;
constexpr double kDegreesPerRadian = 180.0 / 3.14159265358979323846;

template <class T>
std::vector<T> Snapshot(const RuntimeList<T>& list) {
    return std::vector<T>(list.begin(), list.end());
}

template <class T>
void Append(RuntimeList<T>& list, const std::vector<T>& items) {
    list.Last();
    for (const T& item : items) list.Add() = item;
}

// The same outline points as the engine's circle.
std::vector<SDL_Point> CirclePoints(const PrimitiveItem& item) {
    std::vector<SDL_Point> points;
    ForEachCircleOutlinePoint(item.a, item.b, item.c, [&](int64_t x, int64_t y) {
        points.push_back({static_cast<int>(x), static_cast<int>(y)});
    });
    return points;
}

// The sprite's level-0 texels as an SDL texture that blends by their alpha; null when any
// step failed.
SDL_Texture* TextureOf(SDL_Renderer* renderer, const EngineSprite& sprite) {
    SpriteTexels texels;
    if (!ReadSpriteTexels(sprite, texels)) return nullptr;
    // The surface borrows the texels instead of copying them, so texels must outlive it. The
    // texture made from it has its own copy, which is why both can go before the return. A null
    // surface needs no check of its own: SDL then makes no texture, and SDL_FreeSurface accepts
    // null.
    SDL_Surface* pixels = SDL_CreateRGBSurfaceWithFormatFrom(
        texels.argb.data(), texels.width, texels.height, 32, texels.width * 4,
        SDL_PIXELFORMAT_ARGB8888);
    SDL_Texture* made = SDL_CreateTextureFromSurface(renderer, pixels);
    SDL_FreeSurface(pixels);
    // Our sprites are filtered bilinearly; the peer filters the same way, so both do the same
    // work for the same picture.
    if (made != nullptr && (SDL_SetTextureBlendMode(made, SDL_BLENDMODE_BLEND) != 0 ||
                            SDL_SetTextureScaleMode(made, SDL_ScaleModeLinear) != 0)) {
        SDL_DestroyTexture(made);
        return nullptr;
    }
    return made;
}

}  // namespace

std::vector<RecordedFrame> RecordFrames() {
    DemoSession& session = DemoSession::Get();
    std::vector<RecordedFrame> frames(framesPerVisit);
    for (RecordedFrame& frame : frames) {
        session.BeforeStep();
        demo::StepCurrentSpace();
        demo::WalkCurrentSpace();
        // The copies are taken after the walk has queued the frame's items and before RenderWorld
        // is handed the queues.
        frame.sprites = Snapshot(engine.spriteDrawQueue);
        frame.primitives = Snapshot(engine.primitiveQueue);
        frame.texts = Snapshot(engine.textQueue);
        RenderWorld();
        Flip();
    }
    return frames;
}

void QueueRecorded(const RecordedFrame& frame) {
    Append(engine.spriteDrawQueue, frame.sprites);
    Append(engine.primitiveQueue, frame.primitives);
    Append(engine.textQueue, frame.texts);
}

struct SdlPeer::Impl {
    SDL_Surface* target = nullptr;
    SDL_Renderer* renderer = nullptr;
    std::unordered_map<const EngineSprite*, SDL_Texture*> textures;
    // Outline points per circle, made once: the peer is not charged for the midpoint walk.
    std::unordered_map<const PrimitiveItem*, std::vector<SDL_Point>> circles;
};

SdlPeer::SdlPeer(const std::vector<RecordedFrame>& frames) : impl_(new Impl) {
    impl_->target = SDL_CreateRGBSurfaceWithFormat(0, kScreen, kScreen, 32,
                                                   SDL_PIXELFORMAT_RGB888);
    if (impl_->target == nullptr) return;
    impl_->renderer = SDL_CreateSoftwareRenderer(impl_->target);
    if (impl_->renderer == nullptr) return;
    // A sprite seen in many frames gets one texture. A failed one is stored as null, so it is not
    // tried again and Ready finds it. Circles are keyed by the item's address inside the caller's
    // frames, so the same circle recorded in two frames has two entries.
    for (const RecordedFrame& frame : frames) {
        for (const SpriteDrawItem& item : frame.sprites)
            if (!impl_->textures.count(item.sprite))
                impl_->textures[item.sprite] = TextureOf(impl_->renderer, *item.sprite);
        for (const PrimitiveItem& item : frame.primitives)
            if (item.kind == kPrimitiveCircle) impl_->circles[&item] = CirclePoints(item);
    }
}

// Textures go before the renderer, because destroying an SDL renderer frees the textures left in
// it and the pointers here would dangle. The surface goes last, as the renderer draws into it.
// After a constructor that stopped early, the map is empty and the remaining pointers may be null.
SdlPeer::~SdlPeer() {
    for (auto& [sprite, texture] : impl_->textures)
        if (texture != nullptr) SDL_DestroyTexture(texture);
    if (impl_->renderer != nullptr) SDL_DestroyRenderer(impl_->renderer);
    SDL_FreeSurface(impl_->target);
    delete impl_;
}

bool SdlPeer::Ready() const {
    // Covers a missing surface too, since the constructor returns before making a renderer without
    // one.
    if (impl_->renderer == nullptr) return false;
    for (const auto& [sprite, texture] : impl_->textures)
        if (texture == nullptr) return false;
    return true;
}

PictureView SdlPeer::Picture() const {
    const SDL_Surface* target = impl_->target;
    // Hands over the address of the surface's own pixels, so the next Draw changes what is seen
    // there.
    return {static_cast<const uint8_t*>(target->pixels), target->pitch, target->w, target->h};
}

bool SdlPeer::Draw(const RecordedFrame& frame) {
    SDL_Renderer* renderer = impl_->renderer;
    // Each call answers 0, or a negative code when it fails: or-ed, any failure stays.
    int failed = SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255) | SDL_RenderClear(renderer);
    for (const SpriteDrawItem& item : frame.sprites) {
        const EngineSprite& sprite = *item.sprite;
        // The casts drop the fraction: an x of 10.9 is drawn at 10.
        const SDL_Rect to{static_cast<int>(item.x), static_cast<int>(item.y), sprite.width,
                          sprite.height};
        // SDL measures the rotation centre from the corner of the destination rectangle, not from
        // the corner of the screen.
        const SDL_Point centre{static_cast<int>(sprite.centre.x),
                               static_cast<int>(sprite.centre.y)};
        failed |= SDL_RenderCopyEx(renderer, impl_->textures[item.sprite], nullptr, &to,
                                   item.rotation * kDegreesPerRadian, &centre, SDL_FLIP_NONE);
    }
    for (const PrimitiveItem& item : frame.primitives) {
        // Alpha sits in the top byte, then red, green and blue: 0x80FF4000 gives red 255, green
        // 64, blue 0 and alpha 128.
        const uint32_t c = item.colour;
        failed |= SDL_SetRenderDrawColor(renderer, (c >> 16) & 0xFF, (c >> 8) & 0xFF, c & 0xFF,
                                         c >> 24);
        if (item.kind == kPrimitiveLine) {
            failed |= SDL_RenderDrawLine(renderer, item.a, item.b, item.c, item.d);
        } else {
            // at throws for an item whose address the constructor did not store, as a copied
            // frame's would be.
            const std::vector<SDL_Point>& points = impl_->circles.at(&item);
            failed |= SDL_RenderDrawPoints(renderer, points.data(),
                                           static_cast<int>(points.size()));
        }
    }
    // SDL may hold drawing calls back in a batch; presenting runs them, so the target has the
    // whole picture on return.
    SDL_RenderPresent(renderer);
    return failed == 0;
}

}  // namespace bench
