/*
 * Queues textured quads and composites them in the order they were drawn. Draw fixes the geometry
 * and colour of a quad at once, while Submit reads the blend states, viewport and texels later,
 * when Flush or End calls it. Begin and End bracket the work: Draw, Flush and End fail outside the
 * pair, and the device's saved blend states return at End or when the device is lost.
 */
#include "platform/gfx/sprite.h"

#include "platform/backend.h"

namespace platform::gfx {

namespace {

// savedBlend_ uses the same indices, so saving and restoring must both go through this order.
constexpr D3DRENDERSTATETYPE kBlendStates[3] = {D3DRS_ALPHABLENDENABLE, D3DRS_SRCBLEND,
                                                D3DRS_DESTBLEND};

}  // namespace

// The shared reference keeps the device alive as long as the sprite. The identity transform lets
// Draw work before any SetTransform.
SoftSprite::SoftSprite(SoftDevice& device) : device_(Ref<SoftDevice>::Share(&device)) {
    D3DXMatrixIdentity(&transform_);
}

HRESULT SoftSprite::Begin(uint32_t flags) {
    CurrentBackend().calls.Hit(Call::Begin);
    // A second Begin must fail, or it would save the sprite's own blend states over the ones End
    // has to restore.
    if (begun_ || lost_) return D3DERR_INVALIDCALL;
    for (int i = 0; i < 3; ++i) savedBlend_[i] = device_->State(kBlendStates[i]);
    const bool blend = (flags & D3DXSPRITE_ALPHABLEND) != 0;
    device_->SetRenderState(D3DRS_ALPHABLENDENABLE, blend ? 1 : 0);
    if (blend) {
        device_->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
        device_->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
    }
    flags_ = flags;
    begun_ = true;
    return D3D_OK;
}

HRESULT SoftSprite::SetTransform(const D3DXMATRIX* transform) {
    if (!transform) return D3DERR_INVALIDCALL;
    // Affects later Draw calls only; quads already queued had the old transform worked into their
    // placement.
    transform_ = *transform;
    return D3D_OK;
}

HRESULT SoftSprite::Draw(IDirect3DTexture9* texture, const RECT* src, const D3DXVECTOR3* centre,
                         const D3DXVECTOR3* position, uint32_t colour) {
    CurrentBackend().calls.Hit(Call::Draw);
    SoftTexture* soft = AsSoft(texture);
    if (!begun_ || !soft) return D3DERR_INVALIDCALL;
    const RECT whole = soft->Level(0)->Bounds();
    RECT source = src ? *src : whole;
    // A source reaching past the texture is trimmed to it, and one with nothing left inside is
    // refused.
    if (!ClipRect(source, whole)) return D3DERR_INVALIDCALL;

    // Texel t of the source lands at (t - centre + position) * transform.
    const D3DXVECTOR3 c = centre ? *centre : D3DXVECTOR3{};
    const D3DXVECTOR3 p = position ? *position : D3DXVECTOR3{};
    // Only x and y count; z is ignored. With centre (8, 8), position (100, 50) and an identity
    // transform the offset is (92, 42), so texel (8, 8) lands on (100, 50).
    const float ox = p.x - c.x, oy = p.y - c.y;
    const D3DXMATRIX& m = transform_;
    Placement placement{m._11,
                        m._12,
                        m._21,
                        m._22,
                        ox * m._11 + oy * m._21 + m._41,
                        ox * m._12 + oy * m._22 + m._42};
    // The queue holds its own reference, so the caller may release the texture before the quad is
    // composited.
    pending_.push_back(Pending{Ref<SoftTexture>::Share(soft), source, placement, colour});
    return D3D_OK;
}

void SoftSprite::Submit() {
    if (pending_.empty()) return;
    SoftSurface& target = device_->RenderTargetSurface();
    // Read once for the whole queue, so a state changed between Draw and Flush applies to the
    // quads already waiting too.
    BlendState blend;
    blend.enabled = device_->State(D3DRS_ALPHABLENDENABLE) != 0;
    blend.source = device_->State(D3DRS_SRCBLEND);
    blend.dest = device_->State(D3DRS_DESTBLEND);
    blend.blendFactor = device_->State(D3DRS_BLENDFACTOR);
    blend.alphaTest = (flags_ & D3DXSPRITE_ALPHABLEND) != 0;
    const RECT clip = device_->ViewportRect();
    for (const Pending& item : pending_) {
        const TexelView& all = item.texture->Level(0)->Texels();
        QuadDraw quad;
        // The view starts at the source's corner but keeps the full stride, counted in texels:
        // with a stride of 65, a source at left 16, top 8 starts at 8 * 65 + 16 = 536.
        quad.source = TexelView{all.pixels + item.source.top * all.stride + item.source.left,
                                item.source.right - item.source.left,
                                item.source.bottom - item.source.top, all.stride};
        quad.placement = item.placement;
        quad.colour = item.colour;
        quad.blend = blend;
        quad.clip = clip;
        CompositeQuad(target, quad);
    }
    pending_.clear();
}

HRESULT SoftSprite::Flush() {
    CurrentBackend().calls.Hit(Call::Flush);
    if (!begun_) return D3DERR_INVALIDCALL;
    Submit();
    return D3D_OK;
}

HRESULT SoftSprite::End() {
    CurrentBackend().calls.Hit(Call::End);
    if (!begun_) return D3DERR_INVALIDCALL;
    // Must come before the restore, because Submit takes its blending from the device's current
    // states.
    Submit();
    for (int i = 0; i < 3; ++i) device_->SetRenderState(kBlendStates[i], savedBlend_[i]);
    begun_ = false;
    return D3D_OK;
}

HRESULT SoftSprite::OnLostDevice() {
    // Queued quads are dropped undrawn, which also releases their textures.
    pending_.clear();
    if (begun_)
        for (int i = 0; i < 3; ++i) device_->SetRenderState(kBlendStates[i], savedBlend_[i]);
    begun_ = false;
    lost_ = true;
    return D3D_OK;
}

HRESULT SoftSprite::OnResetDevice() {
    lost_ = false;
    return D3D_OK;
}

}  // namespace platform::gfx

platform::HRESULT platform::D3DXCreateSprite(IDirect3DDevice9* device, ID3DXSprite** sprite) {
    if (!sprite) return D3DERR_INVALIDCALL;
    *sprite = nullptr;
    gfx::SoftDevice* soft = gfx::AsSoft(device);
    if (!soft) return D3DERR_INVALIDCALL;
    // Lets the backend make creation fail on demand; `*sprite` is already null by then.
    if (CurrentBackend().faults.createSprite) return D3DERR_NOTAVAILABLE;
    *sprite = new gfx::SoftSprite(*soft);
    return D3D_OK;
}
