#pragma once
// The sprite object: queues textured quads between Begin and End and composites them into the
// device's render target at Flush and End, with the blend states the device holds then.

#include <vector>

#include "platform/gfx/compositor.h"
#include "platform/gfx/d3dx9.h"
#include "platform/gfx/device.h"
#include "platform/gfx/ref.h"

namespace platform::gfx {

class SoftSprite : public ID3DXSprite {
public:
    explicit SoftSprite(SoftDevice& device);

    // With D3DXSPRITE_ALPHABLEND, blending is switched on with SRCALPHA / INVSRCALPHA and
    // transparent texels are not drawn; without, texels replace pixels. End puts back the
    // device's blend states as they were before Begin.
    HRESULT Begin(uint32_t flags) override;
    HRESULT SetTransform(const D3DXMATRIX* transform) override;
    HRESULT Draw(IDirect3DTexture9* texture, const RECT* src, const D3DXVECTOR3* centre,
                 const D3DXVECTOR3* position, uint32_t colour) override;
    HRESULT Flush() override;
    HRESULT End() override;
    HRESULT OnLostDevice() override;
    HRESULT OnResetDevice() override;

private:
    struct Pending {
        Ref<SoftTexture> texture;
        RECT source;
        Placement placement;
        uint32_t colour;
    };

    void Submit();

    Ref<SoftDevice> device_;
    D3DXMATRIX transform_;
    std::vector<Pending> pending_;
    uint32_t flags_ = 0;
    bool begun_ = false;
    bool lost_ = false;
    uint32_t savedBlend_[3] = {};
};

}  // namespace platform::gfx
