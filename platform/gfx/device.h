#pragma once
// The software device: a swap chain of one lockable back buffer with an optional D16 depth
// buffer, the 2D pixel operations, and the 3D state that is kept and recorded.

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <vector>

#include "platform/gfx/d3d9.h"
#include "platform/gfx/ref.h"
#include "platform/gfx/state_table.h"
#include "platform/gfx/surface.h"
#include "platform/gfx/texture.h"

namespace platform::gfx {

class SoftDevice : public IDirect3DDevice9 {
public:
    // Fails when the window is not open or the parameters ask for what the device cannot make.
    static HRESULT Create(HWND window, uint32_t behaviourFlags, const D3DPRESENT_PARAMETERS& params,
                          IDirect3DDevice9** device);

    HRESULT TestCooperativeLevel() override;
    HRESULT Reset(D3DPRESENT_PARAMETERS* params) override;
    HRESULT Present(const RECT* src, const RECT* dst, HWND window, const void* dirty) override;

    HRESULT SetRenderState(D3DRENDERSTATETYPE state, uint32_t value) override;
    HRESULT GetRenderState(D3DRENDERSTATETYPE state, uint32_t* value) override;
    HRESULT SetSamplerState(uint32_t sampler, D3DSAMPLERSTATETYPE type, uint32_t value) override;
    HRESULT GetSamplerState(uint32_t sampler, D3DSAMPLERSTATETYPE type, uint32_t* value) override;

    HRESULT Clear(uint32_t count, const RECT* rects, uint32_t flags, uint32_t colour, float z,
                  uint32_t stencil) override;
    HRESULT BeginScene() override;
    HRESULT EndScene() override;
    HRESULT GetBackBuffer(uint32_t swapChain, uint32_t index, D3DBACKBUFFER_TYPE type,
                          IDirect3DSurface9** surface) override;
    HRESULT ColorFill(IDirect3DSurface9* surface, const RECT* rect, uint32_t colour) override;

    HRESULT CreateTexture(uint32_t width, uint32_t height, uint32_t levels, uint32_t usage,
                          D3DFORMAT format, D3DPOOL pool, IDirect3DTexture9** texture,
                          void* shared) override;
    HRESULT CreateVertexBuffer(uint32_t length, uint32_t usage, uint32_t fvf, D3DPOOL pool,
                               IDirect3DVertexBuffer9** buffer, void* shared) override;

    HRESULT SetTransform(D3DTRANSFORMSTATETYPE state, const D3DMATRIX* matrix) override;
    HRESULT GetTransform(D3DTRANSFORMSTATETYPE state, D3DMATRIX* matrix) override;
    HRESULT SetViewport(const D3DVIEWPORT9* viewport) override;
    HRESULT GetViewport(D3DVIEWPORT9* viewport) override;
    HRESULT SetLight(uint32_t index, const D3DLIGHT9* light) override;
    HRESULT GetLight(uint32_t index, D3DLIGHT9* light) override;
    HRESULT LightEnable(uint32_t index, int32_t enable) override;
    HRESULT GetLightEnable(uint32_t index, int32_t* enable) override;
    HRESULT SetMaterial(const D3DMATERIAL9* material) override;
    HRESULT GetMaterial(D3DMATERIAL9* material) override;
    HRESULT SetTexture(uint32_t stage, IDirect3DTexture9* texture) override;
    HRESULT GetTexture(uint32_t stage, IDirect3DTexture9** texture) override;
    HRESULT SetTextureStageState(uint32_t stage, uint32_t type, uint32_t value) override;
    HRESULT GetTextureStageState(uint32_t stage, uint32_t type, uint32_t* value) override;
    HRESULT SetStreamSource(uint32_t stream, IDirect3DVertexBuffer9* buffer, uint32_t offset,
                            uint32_t stride) override;
    HRESULT GetStreamSource(uint32_t stream, IDirect3DVertexBuffer9** buffer, uint32_t* offset,
                            uint32_t* stride) override;
    HRESULT SetFVF(uint32_t fvf) override;
    HRESULT GetFVF(uint32_t* fvf) override;
    HRESULT SetRenderTarget(uint32_t index, IDirect3DSurface9* surface) override;
    HRESULT GetRenderTarget(uint32_t index, IDirect3DSurface9** surface) override;
    HRESULT SetDepthStencilSurface(IDirect3DSurface9* surface) override;
    HRESULT GetDepthStencilSurface(IDirect3DSurface9** surface) override;
    HRESULT StretchRect(IDirect3DSurface9* src, const RECT* srcRect, IDirect3DSurface9* dst,
                        const RECT* dstRect, uint32_t filter) override;
    HRESULT GetRenderTargetData(IDirect3DSurface9* renderTarget, IDirect3DSurface9* dst) override;
    HRESULT DrawPrimitive(D3DPRIMITIVETYPE type, uint32_t start, uint32_t count) override;
    HRESULT DrawIndexedPrimitive(D3DPRIMITIVETYPE type, int32_t baseVertex, uint32_t minIndex,
                                 uint32_t vertices, uint32_t startIndex, uint32_t count) override;
    HRESULT DrawPrimitiveUP(D3DPRIMITIVETYPE type, uint32_t count, const void* vertices,
                            uint32_t stride) override;
    HRESULT RecordMeshSubset(uint32_t subset, uint32_t primitiveCount) override;

    uint32_t BehaviourFlags() const override { return behaviourFlags_; }
    const std::vector<RecordedDraw>& RecordedDraws() const override { return draws_; }
    void ClearRecordedDraws() override { draws_.clear(); }

    // For the sprite and font objects: where 2D drawing goes and how it blends.
    SoftSurface& RenderTargetSurface() { return *renderTarget_; }
    // The viewport as a rectangle of the render target.
    RECT ViewportRect() const;
    uint32_t State(D3DRENDERSTATETYPE state) const { return renderStates_[0][state]; }

private:
    explicit SoftDevice(uint32_t behaviourFlags) : behaviourFlags_(behaviourFlags) {}
    // The back buffer and depth buffer for `params`; the render target, depth surface and
    // viewport point at them afterwards.
    HRESULT BuildSwapChain(const D3DPRESENT_PARAMETERS& params);
    void ResetState();
    HRESULT Record(RecordedDraw draw);
    // The first scene or draw after a Present starts a new frame, whose draws replace the
    // record of the frame before.
    void StartFrameRecord();

    uint32_t behaviourFlags_;
    D3DPRESENT_PARAMETERS params_{};
    bool inScene_ = false;
    bool lost_ = false;

    Ref<SoftSurface> backBuffer_, autoDepth_, renderTarget_, depthStencil_;

    StateTable<1, kRenderStateCount> renderStates_;
    StateTable<kSamplerCount, kSamplerStateCount> samplerStates_;
    StateTable<kTextureStageCount, kTextureStageStateCount> stageStates_;
    std::map<uint32_t, D3DMATRIX> transforms_;
    struct LightSlot {
        D3DLIGHT9 light;
        bool enabled = false;
    };
    std::map<uint32_t, LightSlot> lights_;
    D3DMATERIAL9 material_{};
    std::array<Ref<IDirect3DTexture9>, kTextureStageCount> textures_;
    struct Stream {
        Ref<IDirect3DVertexBuffer9> buffer;
        uint32_t offset = 0, stride = 0;
    };
    static constexpr uint32_t kStreamCount = 16;
    std::array<Stream, kStreamCount> streams_;
    uint32_t fvf_ = 0;
    D3DVIEWPORT9 viewport_{};

    std::vector<RecordedDraw> draws_;
    bool frameEnded_ = false;  // a Present since the last scene or draw
    std::optional<PixelStore> widened_;  // a 2-byte back buffer widened for the presenter
};

SoftDevice* AsSoft(IDirect3DDevice9* device);

}  // namespace platform::gfx
