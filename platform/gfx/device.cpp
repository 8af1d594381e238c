// The device's swap chain, presenting and reset, and its pixel operations on surfaces.

#include "platform/gfx/device.h"

#include <algorithm>

#include "platform/backend.h"
#include "platform/gfx/compositor.h"
#include "platform/gfx/pixel_format.h"

namespace platform::gfx {

namespace {

// The graphics window is the window service's window 0.
constexpr int kDeviceWindow = 0;

// Gates both the back buffer and render-target textures. Two of the formats take four bytes a
// pixel and R5G6B5 takes two, which is why Present has a second path that widens rows.
bool IsBackBufferFormat(D3DFORMAT format) {
    return format == D3DFMT_X8R8G8B8 || format == D3DFMT_A8R8G8B8 || format == D3DFMT_R5G6B5;
}

// The rectangle, or the whole surface for null; false when it is not inside the surface.
bool ResolveRect(const RECT* rect, const SoftSurface& surface, RECT& out) {
    // Set before any test, so on a false return `out` holds the whole surface and not the refused
    // rectangle; callers must check the result first.
    out = surface.Bounds();
    if (!rect) return true;
    RECT inside = *rect;
    // An edge that clipping moved means the rectangle stuck out. On a 64-wide surface, 0 to 70
    // would clip to 0 to 64, so it is refused instead of being trimmed.
    if (!ClipRect(inside, out) || inside.left != rect->left || inside.top != rect->top ||
        inside.right != rect->right || inside.bottom != rect->bottom)
        return false;
    out = inside;
    return true;
}

// Accepts null and answers false, so callers can pass the result of AsSoft without a null test of
// their own.
bool IsColourSurface(const SoftSurface* surface) {
    return surface && surface->Format() != D3DFMT_D16;
}

}  // namespace

// Null when the device is null or is another implementation of the interface, such as a test's
// own.
SoftDevice* AsSoft(IDirect3DDevice9* device) { return dynamic_cast<SoftDevice*>(device); }

// On every failure past the first check `*device` is null; on success the caller owns the one
// reference handed over.
HRESULT SoftDevice::Create(HWND window, uint32_t behaviourFlags,
                           const D3DPRESENT_PARAMETERS& params, IDirect3DDevice9** device) {
    if (!device) return D3DERR_INVALIDCALL;
    *device = nullptr;
    const uint32_t processing = behaviourFlags & (D3DCREATE_SOFTWARE_VERTEXPROCESSING |
                                                  D3DCREATE_HARDWARE_VERTEXPROCESSING);
    // Exactly one of the two flags must be set: both together equal neither constant, and none
    // leaves 0. Other flags are not checked here, but are kept for BehaviourFlags.
    if (processing != D3DCREATE_SOFTWARE_VERTEXPROCESSING &&
        processing != D3DCREATE_HARDWARE_VERTEXPROCESSING)
        return D3DERR_INVALIDCALL;
    if (window == 0 || !CurrentBackend().Windows().IsOpen(kDeviceWindow)) return D3DERR_INVALIDCALL;
    // The Ref owns the device until release() below, so an early return from a failed build frees
    // it.
    Ref<SoftDevice> created = Ref<SoftDevice>::Adopt(new SoftDevice(behaviourFlags));
    const HRESULT built = created->BuildSwapChain(params);
    if (built != D3D_OK) return built;
    created->ResetState();
    *device = created.release();
    return D3D_OK;
}

// Every check comes before the first member is assigned, so refused parameters leave the current
// surfaces, viewport and params_ untouched. Reset depends on this.
HRESULT SoftDevice::BuildSwapChain(const D3DPRESENT_PARAMETERS& params) {
    int width = static_cast<int>(params.BackBufferWidth);
    int height = static_cast<int>(params.BackBufferHeight);
    // Each zero side is filled in on its own: 640 x 0 with an 800 x 600 client area gives 640 x
    // 600.
    if (width == 0 || height == 0) {
        int clientWidth = 0, clientHeight = 0;
        if (!CurrentBackend().Windows().ClientSize(kDeviceWindow, &clientWidth, &clientHeight))
            return D3DERR_INVALIDCALL;
        if (width == 0) width = clientWidth;
        if (height == 0) height = clientHeight;
    }
    const D3DFORMAT format =
        params.BackBufferFormat == D3DFMT_UNKNOWN ? D3DFMT_X8R8G8B8 : params.BackBufferFormat;
    // Tested as signed numbers, so a requested side too large for int, which the cast turned
    // negative, is refused along with an empty client area.
    if (width <= 0 || height <= 0 || !IsBackBufferFormat(format)) return D3DERR_INVALIDCALL;
    const bool depth = params.EnableAutoDepthStencil != 0;
    if (depth && params.AutoDepthStencilFormat != D3DFMT_D16) return D3DERR_INVALIDCALL;

    const auto w = static_cast<uint32_t>(width), h = static_cast<uint32_t>(height);
    backBuffer_ = Ref<SoftSurface>::Adopt(new SoftSurface(
        w, h, format, D3DUSAGE_RENDERTARGET, D3DPOOL_DEFAULT, SoftSurface::Role::BackBuffer));
    autoDepth_ = depth ? Ref<SoftSurface>::Adopt(
                             new SoftSurface(w, h, D3DFMT_D16, D3DUSAGE_DEPTHSTENCIL,
                                             D3DPOOL_DEFAULT, SoftSurface::Role::DepthBuffer))
                       : Ref<SoftSurface>();
    // widened_ holds a value exactly when the back buffer is not four bytes a pixel, and Present
    // picks its path by that. The cast to size_t comes before the product so that it is not
    // computed in 32 bits.
    if (StorageBytes(format) == 4)
        widened_.reset();
    else
        widened_.emplace(static_cast<size_t>(w) * h);
    // Drops whatever target and depth surface the caller had bound, so after a Reset drawing goes
    // to the new back buffer again.
    renderTarget_ = backBuffer_;
    depthStencil_ = autoDepth_;
    viewport_ = D3DVIEWPORT9{0, 0, w, h, 0.0f, 1.0f};
    params_ = params;
    return D3D_OK;
}

// Reads the fault counters without lowering them; Present and Reset do that. DEVICENOTRESET is
// returned once both are zero, when no planned fault stands in the way of a Reset.
HRESULT SoftDevice::TestCooperativeLevel() {
    if (!lost_) return D3D_OK;
    const FaultPlan& faults = CurrentBackend().faults;
    return faults.presentFailures > 0 || faults.resetFailures > 0 ? D3DERR_DEVICELOST
                                                                  : D3DERR_DEVICENOTRESET;
}

HRESULT SoftDevice::Reset(D3DPRESENT_PARAMETERS* params) {
    Backend& backend = CurrentBackend();
    backend.calls.Hit(Call::Reset);
    if (!params) return D3DERR_INVALIDCALL;
    // A planned failure loses the device even if it was working, and leaves the swap chain as it
    // was.
    if (backend.faults.resetFailures > 0) {
        --backend.faults.resetFailures;
        lost_ = true;
        return D3DERR_DEVICELOST;
    }
    const HRESULT built = BuildSwapChain(*params);
    // Bad parameters change nothing, so a lost device stays lost and can be reset again.
    if (built != D3D_OK) return built;
    ResetState();
    // Lets BeginScene succeed after a Reset made in the middle of a scene, which otherwise would
    // still count as open.
    inScene_ = false;
    lost_ = false;
    return D3D_OK;
}

// The rectangles, window and dirty region are ignored: the whole back buffer goes to the display.
HRESULT SoftDevice::Present(const RECT*, const RECT*, HWND, const void*) {
    Backend& backend = CurrentBackend();
    backend.calls.Hit(Call::Present);
    // Set before the failure checks, so a frame that could not be shown still ends and the next
    // scene starts a new draw record.
    frameEnded_ = true;
    // With presentFailures at 1, this call lowers it to 0 and sets lost_; later calls keep failing
    // through lost_ until a Reset succeeds.
    if (backend.faults.presentFailures > 0) {
        --backend.faults.presentFailures;
        lost_ = true;
    }
    if (lost_) return D3DERR_DEVICELOST;

    SoftSurface& frame = *backBuffer_;
    const auto width = static_cast<int>(frame.Width()), height = static_cast<int>(frame.Height());
    const bool wait = params_.PresentationInterval != D3DPRESENT_INTERVAL_IMMEDIATE;
    // Four-byte rows touch, so the back buffer's own store is the frame.
    if (!widened_) {
        backend.Display().Present(frame.Store(), width, height, wait);
        return D3D_OK;
    }
    uint32_t* wide = widened_->Pixels().data();
    // The widened rows are packed without gaps, so row y starts at y * width.
    for (uint32_t y = 0; y < frame.Height(); ++y)
        ReadRow(frame.Row(y), frame.Format(), frame.Width(), wide + y * frame.Width());
    backend.Display().Present(*widened_, width, height, wait);
    return D3D_OK;
}

// Clips on each call instead of storing the result, so it follows whichever render target is bound
// now.
RECT SoftDevice::ViewportRect() const {
    RECT r{static_cast<int32_t>(viewport_.X), static_cast<int32_t>(viewport_.Y),
           static_cast<int32_t>(viewport_.X + viewport_.Width),
           static_cast<int32_t>(viewport_.Y + viewport_.Height)};
    ClipRect(r, renderTarget_->Bounds());
    return r;
}

HRESULT SoftDevice::Clear(uint32_t count, const RECT* rects, uint32_t flags, uint32_t colour,
                          float z, uint32_t) {
    CurrentBackend().calls.Hit(Call::Clear);
    // D16 has no stencil bits, so a stencil clear cannot be met. Refusing here, before the loop,
    // means a bad call does not clear the colour either.
    if ((flags & D3DCLEAR_STENCIL) || ((flags & D3DCLEAR_ZBUFFER) && !depthStencil_))
        return D3DERR_INVALIDCALL;
    const RECT viewport = ViewportRect();
    // A null list or a zero count means one pass over the whole viewport.
    const uint32_t areas = rects && count > 0 ? count : 1;
    for (uint32_t i = 0; i < areas; ++i) {
        // Starts again from the viewport for each rectangle, because ClipRect narrows `area` in
        // place. With a viewport 0 to 100 wide, a rectangle from 50 to 150 clears 50 to 100.
        RECT area = viewport;
        if (rects && count > 0 && !ClipRect(area, rects[i])) continue;
        if (flags & D3DCLEAR_TARGET) renderTarget_->Fill(area, colour);
        // The depth surface may be smaller than the target, as SetDepthStencilSurface does not
        // compare sizes. This second clip must follow the colour fill, or it would narrow that
        // too.
        if ((flags & D3DCLEAR_ZBUFFER) && ClipRect(area, depthStencil_->Bounds()))
            depthStencil_->FillDepth(area, z);
    }
    return D3D_OK;
}

HRESULT SoftDevice::BeginScene() {
    CurrentBackend().calls.Hit(Call::BeginScene);
    if (inScene_) return D3DERR_INVALIDCALL;
    inScene_ = true;
    // Comes after the nesting check, so a refused call leaves the record alone. A second scene
    // before the next Present adds to the same record.
    StartFrameRecord();
    return D3D_OK;
}

void SoftDevice::StartFrameRecord() {
    if (!frameEnded_) return;
    draws_.clear();
    frameEnded_ = false;
}

HRESULT SoftDevice::EndScene() {
    CurrentBackend().calls.Hit(Call::EndScene);
    if (!inScene_) return D3DERR_INVALIDCALL;
    inScene_ = false;
    return D3D_OK;
}

// The caller receives a reference of its own and must release it. A surface kept across a Reset is
// no longer the one presented.
HRESULT SoftDevice::GetBackBuffer(uint32_t swapChain, uint32_t index, D3DBACKBUFFER_TYPE,
                                  IDirect3DSurface9** surface) {
    Backend& backend = CurrentBackend();
    backend.calls.Hit(Call::GetBackBuffer);
    if (!surface) return D3DERR_INVALIDCALL;
    *surface = nullptr;
    if (swapChain != 0 || index != 0 || backend.faults.getBackBuffer) return D3DERR_INVALIDCALL;
    *surface = Ref<SoftSurface>(backBuffer_).release();
    return D3D_OK;
}

HRESULT SoftDevice::ColorFill(IDirect3DSurface9* surface, const RECT* rect, uint32_t colour) {
    CurrentBackend().calls.Hit(Call::ColorFill);
    SoftSurface* target = AsSoft(surface);
    if (!IsColourSurface(target)) return D3DERR_INVALIDCALL;
    RECT area = rect ? *rect : target->Bounds();
    // Unlike StretchRect, an overhanging rectangle is trimmed, and the call fails only when
    // nothing is left. The viewport plays no part, unlike in Clear.
    if (!ClipRect(area, target->Bounds())) return D3DERR_INVALIDCALL;
    target->Fill(area, colour);
    return D3D_OK;
}

HRESULT SoftDevice::CreateTexture(uint32_t width, uint32_t height, uint32_t levels, uint32_t usage,
                                  D3DFORMAT format, D3DPOOL pool, IDirect3DTexture9** texture,
                                  void*) {
    CurrentBackend().calls.Hit(Call::CreateTexture);
    if (!texture) return D3DERR_INVALIDCALL;
    *texture = nullptr;
    // Depth textures are not offered, and a StorageBytes of 0 marks a format that cannot be
    // stored.
    if (width == 0 || height == 0 || width > kMaxTextureSide || height > kMaxTextureSide ||
        format == D3DFMT_D16 || StorageBytes(format) == 0)
        return D3DERR_INVALIDCALL;
    if ((usage & D3DUSAGE_RENDERTARGET) && (pool != D3DPOOL_DEFAULT || !IsBackBufferFormat(format)))
        return D3DERR_INVALIDCALL;
    *texture = new SoftTexture(width, height, levels, usage, format, pool);
    return D3D_OK;
}

// Usage and pool are ignored; only the length and the vertex format reach the buffer.
HRESULT SoftDevice::CreateVertexBuffer(uint32_t length, uint32_t, uint32_t fvf, D3DPOOL,
                                       IDirect3DVertexBuffer9** buffer, void*) {
    if (!buffer) return D3DERR_INVALIDCALL;
    *buffer = nullptr;
    if (length == 0) return D3DERR_INVALIDCALL;
    *buffer = new SoftVertexBuffer(length, fvf);
    return D3D_OK;
}

HRESULT SoftDevice::SetRenderTarget(uint32_t index, IDirect3DSurface9* surface) {
    SoftSurface* target = AsSoft(surface);
    // Null is refused because renderTarget_ is used without a null test elsewhere, as in
    // ViewportRect.
    if (index != 0 || !target || !target->IsRenderTarget()) return D3DERR_INVALIDCALL;
    renderTarget_ = Ref<SoftSurface>::Share(target);
    // Binding a target resets the viewport to all of it, so a caller wanting a smaller one must
    // set it afterwards.
    viewport_ = D3DVIEWPORT9{0, 0, target->Width(), target->Height(), 0.0f, 1.0f};
    return D3D_OK;
}

HRESULT SoftDevice::GetRenderTarget(uint32_t index, IDirect3DSurface9** surface) {
    if (!surface || index != 0) return D3DERR_INVALIDCALL;
    *surface = Ref<SoftSurface>(renderTarget_).release();
    return D3D_OK;
}

HRESULT SoftDevice::SetDepthStencilSurface(IDirect3DSurface9* surface) {
    SoftSurface* depth = AsSoft(surface);
    // A null surface is valid and unbinds depth; only a surface that is given but is not D16 is an
    // error.
    if (surface && (!depth || depth->Format() != D3DFMT_D16)) return D3DERR_INVALIDCALL;
    depthStencil_ = Ref<SoftSurface>::Share(depth);
    return D3D_OK;
}

HRESULT SoftDevice::GetDepthStencilSurface(IDirect3DSurface9** surface) {
    if (!surface) return D3DERR_INVALIDCALL;
    *surface = Ref<SoftSurface>(depthStencil_).release();
    // With no depth surface bound, the caller gets null together with the error code.
    return *surface ? D3D_OK : D3DERR_INVALIDCALL;
}

// Linear filtering goes through the compositor as a scaled quad; every other filter value takes
// the nearest-texel loop. Both rectangles must lie wholly inside their surfaces, and a surface
// cannot be copied onto itself.
HRESULT SoftDevice::StretchRect(IDirect3DSurface9* srcSurface, const RECT* srcRect,
                                IDirect3DSurface9* dstSurface, const RECT* dstRect,
                                uint32_t filter) {
    SoftSurface* src = AsSoft(srcSurface);
    SoftSurface* dst = AsSoft(dstSurface);
    RECT from, to;
    if (!IsColourSurface(src) || !IsColourSurface(dst) || src == dst ||
        !ResolveRect(srcRect, *src, from) || !ResolveRect(dstRect, *dst, to))
        return D3DERR_INVALIDCALL;
    const int32_t fw = from.right - from.left, fh = from.bottom - from.top;
    const int32_t tw = to.right - to.left, th = to.bottom - to.top;
    if (filter == D3DTEXF_LINEAR) {
        const TexelView& all = src->Texels();
        QuadDraw copy;
        // The view starts at the source rectangle's corner and has its size, but keeps the full
        // surface's stride so that stepping down a row still lands correctly.
        copy.source = TexelView{all.pixels + from.top * all.stride + from.left, fw, fh, all.stride};
        // Scales, then moves: a source 100 wide stretched to 200 at left 10 has scale 2 and offset
        // 10, so source x 50 lands on 110.
        copy.placement = Placement{static_cast<float>(tw) / fw,
                                   0,
                                   0,
                                   static_cast<float>(th) / fh,
                                   static_cast<float>(to.left),
                                   static_cast<float>(to.top)};
        copy.clip = to;
        return CompositeQuad(*dst, copy) ? D3D_OK : D3DERR_INVALIDCALL;
    }
    // Nearest texel: each target pixel takes the source pixel under its centre.
    const uint32_t srcBytes = StorageBytes(src->Format()), dstBytes = StorageBytes(dst->Format());
    for (int32_t y = 0; y < th; ++y) {
        // (2y + 1) / (2th) is the centre of target row y in whole-number arithmetic. Shrinking 4
        // rows to 2 takes rows 1 and 3; growing 2 to 4 takes 0, 0, 1, 1. The result stays below
        // fh, so the last row is never overrun.
        const auto sy = static_cast<uint32_t>(from.top + (2 * y + 1) * fh / (2 * th));
        const uint8_t* in = src->Row(sy);
        uint8_t* out = dst->Row(static_cast<uint32_t>(to.top + y));
        for (int32_t x = 0; x < tw; ++x) {
            const int32_t sx = from.left + (2 * x + 1) * fw / (2 * tw);
            // Going through ARGB lets the two surfaces differ in format and pixel size.
            WriteArgb(out + static_cast<size_t>(to.left + x) * dstBytes, dst->Format(),
                      ReadArgb(in + static_cast<size_t>(sx) * srcBytes, src->Format()));
        }
    }
    dst->Touch();
    return D3D_OK;
}

HRESULT SoftDevice::GetRenderTargetData(IDirect3DSurface9* renderTarget,
                                        IDirect3DSurface9* dstSurface) {
    SoftSurface* src = AsSoft(renderTarget);
    SoftSurface* dst = AsSoft(dstSurface);
    // As on the hardware, the copy goes from a render target into system memory only.
    if (!src || !dst || !src->IsRenderTarget() || dst->Pool() != D3DPOOL_SYSTEMMEM ||
        src->Width() != dst->Width() || src->Height() != dst->Height() ||
        src->Format() != dst->Format())
        return D3DERR_INVALIDCALL;
    // Sizes and formats are equal by now, so bytes are copied without conversion. Copying by row
    // means the two surfaces need not share a stride.
    const size_t rowBytes = static_cast<size_t>(src->Width()) * StorageBytes(src->Format());
    for (uint32_t y = 0; y < src->Height(); ++y) std::copy_n(src->Row(y), rowBytes, dst->Row(y));
    dst->Touch();
    return D3D_OK;
}

}  // namespace platform::gfx
