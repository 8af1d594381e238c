// The device's state tables and the 3D calls, which keep state and record draws.

#include "platform/float_bits.h"
#include "platform/gfx/device.h"

namespace platform::gfx {

namespace {

// The state tables hold plain 32-bit integers, so a float-valued state such as the fog end is
// stored as its bit pattern; 1.0f goes in as 0x3F800000, not as 1.
uint32_t Bits(float value) { return FloatBits(value); }

// One default: `state` is the index into a state table and `value` what goes there. ResetState
// writes these through the table's unchecked operator[], so an index past the end of the table
// would not be refused.
struct StateValue {
    uint32_t state;
    uint32_t value;
};

// Render states that do not start at 0, as a freshly created or reset device has them.
const StateValue kRenderStateDefaults[] = {
    {D3DRS_FILLMODE, D3DFILL_SOLID},
    {D3DRS_SHADEMODE, D3DSHADE_GOURAUD},
    {D3DRS_ZWRITEENABLE, 1},
    {D3DRS_LASTPIXEL, 1},
    {D3DRS_SRCBLEND, D3DBLEND_ONE},
    {D3DRS_DESTBLEND, D3DBLEND_ZERO},
    {D3DRS_CULLMODE, D3DCULL_CCW},
    {D3DRS_ZFUNC, D3DCMP_LESSEQUAL},
    {D3DRS_ALPHAFUNC, D3DCMP_ALWAYS},
    {D3DRS_FOGEND, Bits(1.0f)},
    {D3DRS_FOGDENSITY, Bits(1.0f)},
    {D3DRS_TEXTUREFACTOR, 0xFFFFFFFF},
    {D3DRS_CLIPPING, 1},
    {D3DRS_LIGHTING, 1},
    {D3DRS_COLORVERTEX, 1},
    {D3DRS_POINTSIZE, Bits(1.0f)},
    {D3DRS_POINTSIZE_MIN, Bits(1.0f)},
    {D3DRS_POINTSCALE_A, Bits(1.0f)},
    {D3DRS_BLENDOP, D3DBLENDOP_ADD},
    {D3DRS_BLENDFACTOR, 0xFFFFFFFF},
};

// Applied to each sampler alike; sampler states not listed stay 0 from the clearing in ResetState.
const StateValue kSamplerStateDefaults[] = {
    {D3DSAMP_ADDRESSU, D3DTADDRESS_WRAP}, {D3DSAMP_ADDRESSV, D3DTADDRESS_WRAP},
    {D3DSAMP_ADDRESSW, D3DTADDRESS_WRAP}, {D3DSAMP_MAGFILTER, D3DTEXF_POINT},
    {D3DSAMP_MINFILTER, D3DTEXF_POINT},   {D3DSAMP_MIPFILTER, D3DTEXF_NONE},
};

D3DMATRIX Identity() {
    D3DMATRIX m{};
    m._11 = m._22 = m._33 = m._44 = 1.0f;
    return m;
}

// Accepts view, projection, eight texture matrices and 256 world matrices. Both SetTransform and
// GetTransform use it, so the map never holds a key that cannot be read back.
bool IsTransformState(uint32_t state) {
    return state == D3DTS_VIEW || state == D3DTS_PROJECTION ||
           (state >= D3DTS_TEXTURE0 && state < D3DTS_TEXTURE0 + 8) ||
           (state >= D3DTS_WORLD && state < D3DTS_WORLD + 256);
}

// Strips and fans share vertices between neighbours: 4 triangles take 12 vertices as a list but 6
// as a strip or fan. A type outside the enumeration falls through to 0. The formulas assume a
// count above zero, which both callers check first; a strip of 0 would otherwise give 2.
uint32_t VerticesFor(D3DPRIMITIVETYPE type, uint32_t primitives) {
    switch (type) {
        case D3DPT_POINTLIST: return primitives;
        case D3DPT_LINELIST: return primitives * 2;
        case D3DPT_LINESTRIP: return primitives + 1;
        case D3DPT_TRIANGLELIST: return primitives * 3;
        case D3DPT_TRIANGLESTRIP:
        case D3DPT_TRIANGLEFAN: return primitives + 2;
    }
    return 0;
}

D3DLIGHT9 DefaultLight() {
    D3DLIGHT9 light;
    light.Type = D3DLIGHT_DIRECTIONAL;
    light.Diffuse = D3DCOLORVALUE{1, 1, 1, 0};
    light.Direction = D3DVECTOR{0, 0, 1};
    return light;
}

}  // namespace

// Puts the states back to their defaults and drops the bound textures and vertex streams.
// autoDepth_ must be settled before the call, since the depth test default depends on it. The
// viewport, the render target and the recorded draws are left alone.
void SoftDevice::ResetState() {
    // Clearing first matters: the default list names only nonzero states, so anything set earlier
    // and not listed would otherwise survive.
    renderStates_ = {};
    auto& render = renderStates_[0];
    render[D3DRS_ZENABLE] = autoDepth_ ? D3DZB_TRUE : D3DZB_FALSE;
    for (const StateValue& d : kRenderStateDefaults) render[d.state] = d.value;
    samplerStates_ = {};
    for (uint32_t sampler = 0; sampler < kSamplerCount; ++sampler)
        for (const StateValue& d : kSamplerStateDefaults)
            samplerStates_[sampler][d.state] = d.value;
    stageStates_ = {};
    for (uint32_t stage = 0; stage < kTextureStageCount; ++stage) {
        auto& s = stageStates_[stage];
        // Only stage 0 is active: it modulates colour and takes alpha from its first argument, the
        // texture. The later stages are disabled until the caller sets them up.
        s[D3DTSS_COLOROP] = stage == 0 ? D3DTOP_MODULATE : D3DTOP_DISABLE;
        s[D3DTSS_ALPHAOP] = stage == 0 ? D3DTOP_SELECTARG1 : D3DTOP_DISABLE;
        s[D3DTSS_COLORARG1] = s[D3DTSS_ALPHAARG1] = D3DTA_TEXTURE;
        s[D3DTSS_COLORARG2] = s[D3DTSS_ALPHAARG2] = D3DTA_CURRENT;
        // Each stage starts with the texture coordinate set of its own number.
        s[D3DTSS_TEXCOORDINDEX] = stage;
    }
    // An empty map means identity for every transform, because GetTransform supplies that for
    // missing entries.
    transforms_.clear();
    lights_.clear();
    material_ = D3DMATERIAL9{};
    // Assigning an empty Ref releases the device's reference, so the device no longer keeps these
    // textures alive; the streams below let go of their buffers the same way.
    for (auto& texture : textures_) texture = Ref<IDirect3DTexture9>();
    for (auto& stream : streams_) stream = Stream{};
    fvf_ = 0;
}

// Render states form a single group, hence the 0. The table checks the state's index but not its
// value, so a meaningless value is stored as given.
HRESULT SoftDevice::SetRenderState(D3DRENDERSTATETYPE state, uint32_t value) {
    return renderStates_.Set(0, state, value);
}

HRESULT SoftDevice::GetRenderState(D3DRENDERSTATETYPE state, uint32_t* value) {
    return renderStates_.Get(0, state, value);
}

HRESULT SoftDevice::SetSamplerState(uint32_t sampler, D3DSAMPLERSTATETYPE type, uint32_t value) {
    return samplerStates_.Set(sampler, type, value);
}

HRESULT SoftDevice::GetSamplerState(uint32_t sampler, D3DSAMPLERSTATETYPE type, uint32_t* value) {
    return samplerStates_.Get(sampler, type, value);
}

HRESULT SoftDevice::SetTransform(D3DTRANSFORMSTATETYPE state, const D3DMATRIX* matrix) {
    if (!matrix || !IsTransformState(state)) return D3DERR_INVALIDCALL;
    transforms_[state] = *matrix;
    return D3D_OK;
}

// A transform that was never set reads as identity and is not added to the map.
HRESULT SoftDevice::GetTransform(D3DTRANSFORMSTATETYPE state, D3DMATRIX* matrix) {
    if (!matrix || !IsTransformState(state)) return D3DERR_INVALIDCALL;
    auto it = transforms_.find(state);
    *matrix = it == transforms_.end() ? Identity() : it->second;
    return D3D_OK;
}

HRESULT SoftDevice::SetViewport(const D3DVIEWPORT9* viewport) {
    // The viewport must be nonempty and lie wholly within the current render target, though it may
    // touch the edge: on a target 640 wide, X 320 with Width 320 passes and X 321 is refused. A
    // refused call keeps the previous viewport.
    if (!viewport || viewport->Width == 0 || viewport->Height == 0 ||
        viewport->X + viewport->Width > renderTarget_->Width() ||
        viewport->Y + viewport->Height > renderTarget_->Height())
        return D3DERR_INVALIDCALL;
    viewport_ = *viewport;
    return D3D_OK;
}

HRESULT SoftDevice::GetViewport(D3DVIEWPORT9* viewport) {
    if (!viewport) return D3DERR_INVALIDCALL;
    *viewport = viewport_;
    return D3D_OK;
}

HRESULT SoftDevice::SetLight(uint32_t index, const D3DLIGHT9* light) {
    if (!light) return D3DERR_INVALIDCALL;
    // Creates the entry if the index is new; for a known light only the description changes and
    // its enabled flag stays as it was.
    lights_[index].light = *light;
    return D3D_OK;
}

HRESULT SoftDevice::GetLight(uint32_t index, D3DLIGHT9* light) {
    auto it = lights_.find(index);
    if (!light || it == lights_.end()) return D3DERR_INVALIDCALL;
    *light = it->second.light;
    return D3D_OK;
}

// Switching a light that was never set creates it with the default description, even when
// switching it off, so GetLight succeeds for that index afterwards. try_emplace leaves an existing
// light's description intact.
HRESULT SoftDevice::LightEnable(uint32_t index, int32_t enable) {
    auto [it, added] = lights_.try_emplace(index);
    if (added) it->second.light = DefaultLight();
    it->second.enabled = enable != 0;
    return D3D_OK;
}

HRESULT SoftDevice::GetLightEnable(uint32_t index, int32_t* enable) {
    auto it = lights_.find(index);
    if (!enable || it == lights_.end()) return D3DERR_INVALIDCALL;
    *enable = it->second.enabled ? 1 : 0;
    return D3D_OK;
}

HRESULT SoftDevice::SetMaterial(const D3DMATERIAL9* material) {
    if (!material) return D3DERR_INVALIDCALL;
    material_ = *material;
    return D3D_OK;
}

HRESULT SoftDevice::GetMaterial(D3DMATERIAL9* material) {
    if (!material) return D3DERR_INVALIDCALL;
    *material = material_;
    return D3D_OK;
}

HRESULT SoftDevice::SetTexture(uint32_t stage, IDirect3DTexture9* texture) {
    if (stage >= kTextureStageCount) return D3DERR_INVALIDCALL;
    // Share takes the new reference before the old one is dropped, so binding the texture already
    // bound cannot destroy it in between. A null texture empties the stage.
    textures_[stage] = Ref<IDirect3DTexture9>::Share(texture);
    return D3D_OK;
}

// Copying the Ref adds a reference and release() hands it over, so the caller must Release the
// texture. An empty stage gives null and still succeeds.
HRESULT SoftDevice::GetTexture(uint32_t stage, IDirect3DTexture9** texture) {
    if (stage >= kTextureStageCount || !texture) return D3DERR_INVALIDCALL;
    *texture = Ref<IDirect3DTexture9>(textures_[stage]).release();
    return D3D_OK;
}

HRESULT SoftDevice::SetTextureStageState(uint32_t stage, uint32_t type, uint32_t value) {
    return stageStates_.Set(stage, type, value);
}

HRESULT SoftDevice::GetTextureStageState(uint32_t stage, uint32_t type, uint32_t* value) {
    return stageStates_.Get(stage, type, value);
}

// A null buffer unbinds the stream, after which DrawPrimitive and DrawIndexedPrimitive refuse to
// draw if it is stream 0. Offset and stride are stored unchecked.
HRESULT SoftDevice::SetStreamSource(uint32_t stream, IDirect3DVertexBuffer9* buffer,
                                    uint32_t offset, uint32_t stride) {
    if (stream >= kStreamCount) return D3DERR_INVALIDCALL;
    streams_[stream] = Stream{Ref<IDirect3DVertexBuffer9>::Share(buffer), offset, stride};
    return D3D_OK;
}

// All three outputs are required. The buffer comes with a reference of its own, which the caller
// must Release.
HRESULT SoftDevice::GetStreamSource(uint32_t stream, IDirect3DVertexBuffer9** buffer,
                                    uint32_t* offset, uint32_t* stride) {
    if (stream >= kStreamCount || !buffer || !offset || !stride) return D3DERR_INVALIDCALL;
    const Stream& s = streams_[stream];
    *buffer = Ref<IDirect3DVertexBuffer9>(s.buffer).release();
    *offset = s.offset;
    *stride = s.stride;
    return D3D_OK;
}

HRESULT SoftDevice::SetFVF(uint32_t fvf) {
    fvf_ = fvf;
    return D3D_OK;
}

HRESULT SoftDevice::GetFVF(uint32_t* fvf) {
    if (!fvf) return D3DERR_INVALIDCALL;
    *fvf = fvf_;
    return D3D_OK;
}

// Completes a draw with a snapshot of the device state, so later state changes do not alter it.
// The callers fill in only what is particular to their kind of call.
HRESULT SoftDevice::Record(RecordedDraw draw) {
    StartFrameRecord();
    draw.fvf = fvf_;
    // A PrimitiveUP draw brings its own stride and has no buffer, so stream 0 must not overwrite
    // them.
    if (draw.kind != RecordedDraw::PrimitiveUP) {
        draw.stride = streams_[0].stride;
        draw.stream0 = streams_[0].buffer.get();
    }
    // These are bare pointers without a reference: a record does not keep its textures, vertex
    // buffer or render target alive.
    draw.texture0 = textures_[0].get();
    draw.texture1 = textures_[1].get();
    // The result needs no check: the state is valid and the pointer is not null. An unset world
    // matrix is recorded as identity.
    GetTransform(D3DTS_WORLD, &draw.world);
    const auto& render = renderStates_[0];
    draw.srcBlend = render[D3DRS_SRCBLEND];
    draw.destBlend = render[D3DRS_DESTBLEND];
    draw.alphaBlendEnable = render[D3DRS_ALPHABLENDENABLE];
    draw.zWriteEnable = render[D3DRS_ZWRITEENABLE];
    draw.zEnable = render[D3DRS_ZENABLE];
    draw.alphaTestEnable = render[D3DRS_ALPHATESTENABLE];
    draw.pointSpriteEnable = render[D3DRS_POINTSPRITEENABLE];
    draw.cullMode = render[D3DRS_CULLMODE];
    draw.lighting = render[D3DRS_LIGHTING];
    draw.textureFactor = render[D3DRS_TEXTUREFACTOR];
    draw.renderTarget = renderTarget_.get();
    draw.inScene = inScene_;
    draws_.push_back(draw);
    return D3D_OK;
}

HRESULT SoftDevice::DrawPrimitive(D3DPRIMITIVETYPE type, uint32_t start, uint32_t count) {
    if (count == 0 || !streams_[0].buffer) return D3DERR_INVALIDCALL;
    RecordedDraw draw;
    draw.kind = RecordedDraw::Primitive;
    draw.primitive = type;
    draw.startOrBase = start;
    draw.primitiveCount = count;
    draw.vertexCount = VerticesFor(type, count);
    return Record(draw);
}

// The two unnamed parameters, the lowest vertex index and the start index, are not recorded.
HRESULT SoftDevice::DrawIndexedPrimitive(D3DPRIMITIVETYPE type, int32_t baseVertex, uint32_t,
                                         uint32_t vertices, uint32_t, uint32_t count) {
    if (count == 0 || !streams_[0].buffer) return D3DERR_INVALIDCALL;
    RecordedDraw draw;
    draw.kind = RecordedDraw::IndexedPrimitive;
    draw.primitive = type;
    // A negative base vertex wraps, -1 becoming 0xFFFFFFFF; a reader gets it back by casting to
    // int32_t.
    draw.startOrBase = static_cast<uint32_t>(baseVertex);
    draw.primitiveCount = count;
    draw.vertexCount = vertices;
    return Record(draw);
}

HRESULT SoftDevice::DrawPrimitiveUP(D3DPRIMITIVETYPE type, uint32_t count, const void* vertices,
                                    uint32_t stride) {
    if (count == 0 || !vertices || stride == 0) return D3DERR_INVALIDCALL;
    RecordedDraw draw;
    draw.kind = RecordedDraw::PrimitiveUP;
    draw.primitive = type;
    draw.primitiveCount = count;
    draw.vertexCount = VerticesFor(type, count);
    draw.stride = stride;
    const HRESULT result = Record(draw);
    // As in Direct3D 9, drawing from user memory leaves stream 0 unset, so the caller must call
    // SetStreamSource before the next buffered draw.
    streams_[0] = Stream{};
    return result;
}

// Unlike the draw calls above, this checks neither the count nor stream 0, and it leaves
// vertexCount unset by hand.
HRESULT SoftDevice::RecordMeshSubset(uint32_t subset, uint32_t primitiveCount) {
    RecordedDraw draw;
    draw.kind = RecordedDraw::MeshSubset;
    draw.startOrBase = subset;
    draw.primitiveCount = primitiveCount;
    return Record(draw);
}

}  // namespace platform::gfx
