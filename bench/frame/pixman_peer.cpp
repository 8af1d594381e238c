#include "bench/frame/pixman_peer.h"

#include <pixman.h>

#include <algorithm>
#include <cmath>
#include <unordered_map>

#include "bench/frame/sprite_texels.h"
#include "engine/engine.h"
#include "engine/state.h"

using namespace platform;

namespace bench {

namespace {

constexpr int kScreen = 600;

// A sprite's texture as pixman composites it. Our quads cover the pixels whose centres map
// inside the texture, and sample it with its edge texels repeated beyond the last texel
// centre; pixman gets the same edges from a coverage mask (opaque inside the texture, nothing
// outside, sampled at the nearest texel) through the same transform, over the texels padded
// at their edges. Without it pixman fades every edge over a texel into the pixels beyond.
struct Texture {
    std::vector<uint32_t> premultiplied, coverage;
    pixman_image_t* image = nullptr;
    pixman_image_t* mask = nullptr;
};

uint32_t Premultiplied(uint32_t argb) {
    const uint32_t a = argb >> 24;
    uint32_t out = a << 24;
    for (int shift = 0; shift < 24; shift += 8)
        out |= ((((argb >> shift) & 0xFF) * a + 127) / 255) << shift;
    return out;
}

pixman_image_t* ImageOf(pixman_format_code_t format, int width, int height,
                        std::vector<uint32_t>& bits, int stride, pixman_repeat_t repeat,
                        pixman_filter_t filter) {
    pixman_image_t* image = pixman_image_create_bits(format, width, height, bits.data(), stride);
    if (image == nullptr) return nullptr;
    pixman_image_set_repeat(image, repeat);
    if (pixman_image_set_filter(image, filter, nullptr, 0)) return image;
    pixman_image_unref(image);
    return nullptr;
}

// False when the sprite's level-0 texels could not be read or an image could not be made.
bool MakeTexture(const EngineSprite& sprite, Texture& out) {
    SpriteTexels texels;
    if (!ReadSpriteTexels(sprite, texels)) return false;
    const int width = texels.width, height = texels.height;
    out.premultiplied.resize(texels.argb.size());
    std::transform(texels.argb.begin(), texels.argb.end(), out.premultiplied.begin(),
                   Premultiplied);
    // a8 rows of whole 32-bit words.
    const int maskStride = (width + 3) & ~3;
    out.coverage.assign(static_cast<size_t>(maskStride / 4) * height, 0xFFFFFFFFu);
    out.image = ImageOf(PIXMAN_a8r8g8b8, width, height, out.premultiplied, width * 4,
                        PIXMAN_REPEAT_PAD, PIXMAN_FILTER_BILINEAR);
    out.mask = ImageOf(PIXMAN_a8, width, height, out.coverage, maskStride, PIXMAN_REPEAT_NONE,
                       PIXMAN_FILTER_NEAREST);
    return out.image != nullptr && out.mask != nullptr;
}

// What our sprite pass blends as OVER: alpha blending on, SRCALPHA / INVSRCALPHA, the colour
// unmodulated.
bool DrawnOver(const SpriteDrawItem& item) {
    return (item.sprite->beginFlags & D3DXSPRITE_ALPHABLEND) != 0 &&
           item.srcBlend == D3DBLEND_SRCALPHA && item.destBlend == D3DBLEND_INVSRCALPHA &&
           (item.alpha & 0xFF) == 0xFF;
}

using SpritePlaces = std::unordered_map<const EngineSprite*, size_t>;

// Each sprite's place in the engine's sprite list, which the replayed frames do not change.
SpritePlaces PlacesInSpriteList() {
    SpritePlaces place;
    for (const EngineSprite& sprite : engine.spriteList) place.emplace(&sprite, place.size());
    return place;
}

// The sprite pass's order: by the sprite's place in the engine's sprite list, in queue order
// within each sprite.
std::vector<const SpriteDrawItem*> PassOrder(const RecordedFrame& frame,
                                             const SpritePlaces& place) {
    std::vector<const SpriteDrawItem*> order;
    for (const SpriteDrawItem& item : frame.sprites) order.push_back(&item);
    std::stable_sort(order.begin(), order.end(), [&](const auto* a, const auto* b) {
        return place.at(a->sprite) < place.at(b->sprite);
    });
    return order;
}

// Texel space to the picture, as the engine places a queued sprite: about its centre, turned
// and scaled, its centre at the requested top-left plus the scaled centre.
pixman_f_transform Forward(const SpriteDrawItem& item, int nudge) {
    const EngineSprite& sprite = *item.sprite;
    const D3DXVECTOR2 position{item.x + sprite.centre.x * item.scaleX,
                               item.y + sprite.centre.y * item.scaleY};
    const D3DXVECTOR2 scaling{item.scaleX, item.scaleY};
    D3DXMATRIX m;
    D3DXMatrixTransformation2D(&m, nullptr, item.rotation, &scaling, nullptr, item.rotation,
                               &position);
    const double ox = -sprite.centre.x, oy = -sprite.centre.y;
    pixman_f_transform forward{};
    forward.m[0][0] = m._11;
    forward.m[0][1] = m._21;
    forward.m[0][2] = ox * m._11 + oy * m._21 + m._41 + nudge;
    forward.m[1][0] = m._12;
    forward.m[1][1] = m._22;
    forward.m[1][2] = ox * m._12 + oy * m._22 + m._42;
    forward.m[2][2] = 1;
    return forward;
}

// The picture pixels the texture's corners enclose, cut to the picture; empty when the sprite
// lies wholly off it.
struct Box {
    int x1, y1, x2, y2;
    bool Empty() const { return x1 >= x2 || y1 >= y2; }
};

Box Bounds(const pixman_f_transform& forward, double width, double height) {
    double x1 = kScreen, y1 = kScreen, x2 = 0, y2 = 0;
    for (const auto& [u, v] :
         {std::pair{0.0, 0.0}, {width, 0.0}, {0.0, height}, {width, height}}) {
        pixman_f_vector corner{{u, v, 1}};
        pixman_f_transform_point(&forward, &corner);
        x1 = std::min(x1, corner.v[0]);
        y1 = std::min(y1, corner.v[1]);
        x2 = std::max(x2, corner.v[0]);
        y2 = std::max(y2, corner.v[1]);
    }
    const auto cut = [](double x) {
        return static_cast<int>(std::clamp(x, 0.0, double{kScreen}));
    };
    return {cut(std::floor(x1)), cut(std::floor(y1)), cut(std::ceil(x2)), cut(std::ceil(y2))};
}

}  // namespace

struct PixmanPeer::Impl {
    std::vector<uint32_t> pixels = std::vector<uint32_t>(kScreen * kScreen);
    pixman_image_t* target = nullptr;
    std::unordered_map<const EngineSprite*, Texture> textures;
    std::unordered_map<const RecordedFrame*, std::vector<const SpriteDrawItem*>> order;
    std::string failure;
    int nudge = 0;
};

PixmanPeer::PixmanPeer(const std::vector<RecordedFrame>& frames, int nudge) : impl_(new Impl) {
    impl_->nudge = nudge;
    impl_->target =
        pixman_image_create_bits(PIXMAN_x8r8g8b8, kScreen, kScreen, impl_->pixels.data(),
                                 kScreen * 4);
    if (impl_->target == nullptr) {
        impl_->failure = "pixman: the picture cannot be made";
        return;
    }
    const SpritePlaces place = PlacesInSpriteList();
    for (const RecordedFrame& frame : frames) {
        impl_->order[&frame] = PassOrder(frame, place);
        for (const SpriteDrawItem& item : frame.sprites) {
            if (!DrawnOver(item)) {
                impl_->failure = "pixman peer: a sprite drawn other than over at full alpha";
                return;
            }
            if (impl_->textures.count(item.sprite)) continue;
            if (!MakeTexture(*item.sprite, impl_->textures[item.sprite])) {
                impl_->failure = "pixman peer: a sprite's texture cannot be read";
                return;
            }
        }
    }
}

PixmanPeer::~PixmanPeer() {
    for (auto& [sprite, texture] : impl_->textures)
        for (pixman_image_t* image : {texture.image, texture.mask})
            if (image != nullptr) pixman_image_unref(image);
    if (impl_->target != nullptr) pixman_image_unref(impl_->target);
    delete impl_;
}

const std::string& PixmanPeer::Failure() const { return impl_->failure; }

void PixmanPeer::Clear() { std::fill(impl_->pixels.begin(), impl_->pixels.end(), 0u); }

bool PixmanPeer::Draw(const RecordedFrame& frame) {
    for (const SpriteDrawItem* item : impl_->order.at(&frame)) {
        const Texture& texture = impl_->textures.at(item->sprite);
        pixman_image_t* image = texture.image;
        const pixman_f_transform forward = Forward(*item, impl_->nudge);
        // A sprite wholly off the picture changes no pixel (ours clips it away); pixman's 16.16
        // transform could not even reach one that has fallen far out of the scene.
        const Box box =
            Bounds(forward, pixman_image_get_width(image), pixman_image_get_height(image));
        if (box.Empty()) continue;
        // pixman maps each picture pixel back into the texture.
        pixman_f_transform backward;
        pixman_transform transform;
        if (!pixman_f_transform_invert(&backward, &forward) ||
            !pixman_transform_from_pixman_f_transform(&transform, &backward) ||
            !pixman_image_set_transform(image, &transform) ||
            !pixman_image_set_transform(texture.mask, &transform))
            return false;
        pixman_image_composite32(PIXMAN_OP_OVER, image, texture.mask, impl_->target, box.x1,
                                 box.y1, box.x1, box.y1, box.x1, box.y1, box.x2 - box.x1,
                                 box.y2 - box.y1);
    }
    return true;
}

PictureView PixmanPeer::Picture() const {
    return {reinterpret_cast<const uint8_t*>(impl_->pixels.data()), kScreen * 4, kScreen,
            kScreen};
}

}  // namespace bench
