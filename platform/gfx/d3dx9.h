#pragma once
// Helpers shaped as the engine uses D3DX 9: the 2D placement matrix and the 3D matrix and
// vector functions, sprite and font objects that draw into the device's back buffer, the
// in-memory image file round trips (BMP in, PNG out and in with a colour key), and the mesh,
// effect, animation-controller and skin-information interfaces that the 3D pass drives.

#include <cstdint>
#include <string>

#include "platform/gfx/d3d9.h"

namespace platform {

// ---- vectors and matrices ------------------------------------------------------------------
struct D3DXVECTOR2 {
    float x = 0, y = 0;
};
struct D3DXVECTOR3 {
    float x = 0, y = 0, z = 0;
};
struct D3DXVECTOR4 {
    float x = 0, y = 0, z = 0, w = 0;
};
struct D3DXPLANE {
    float a = 0, b = 0, c = 0, d = 0;
};
using D3DXMATRIX = D3DMATRIX;

D3DXMATRIX* D3DXMatrixIdentity(D3DXMATRIX* out);
D3DXMATRIX* D3DXMatrixMultiply(D3DXMATRIX* out, const D3DXMATRIX* a, const D3DXMATRIX* b);
// Null when the matrix is singular; determinant written when asked.
D3DXMATRIX* D3DXMatrixInverse(D3DXMATRIX* out, float* determinant, const D3DXMATRIX* m);
D3DXMATRIX* D3DXMatrixTranslation(D3DXMATRIX* out, float x, float y, float z);
D3DXMATRIX* D3DXMatrixScaling(D3DXMATRIX* out, float x, float y, float z);
// Turns by `angle` radians about one axis; about z, x turns towards y (clockwise on a screen
// whose y grows downwards).
D3DXMATRIX* D3DXMatrixRotationX(D3DXMATRIX* out, float angle);
D3DXMATRIX* D3DXMatrixRotationY(D3DXMATRIX* out, float angle);
D3DXMATRIX* D3DXMatrixRotationZ(D3DXMATRIX* out, float angle);
// Roll about z, then pitch about x, then yaw about y.
D3DXMATRIX* D3DXMatrixRotationYawPitchRoll(D3DXMATRIX* out, float yaw, float pitch, float roll);
D3DXMATRIX* D3DXMatrixLookAtLH(D3DXMATRIX* out, const D3DXVECTOR3* eye, const D3DXVECTOR3* at,
                               const D3DXVECTOR3* up);
D3DXMATRIX* D3DXMatrixLookAtRH(D3DXMATRIX* out, const D3DXVECTOR3* eye, const D3DXVECTOR3* at,
                               const D3DXVECTOR3* up);
D3DXMATRIX* D3DXMatrixPerspectiveFovLH(D3DXMATRIX* out, float fovY, float aspect, float zn,
                                       float zf);
// Scaling about a centre with a scaling rotation, then rotation about a centre, then
// translation; any pointer may be null (no centre, no scaling, no translation).
D3DXMATRIX* D3DXMatrixTransformation2D(D3DXMATRIX* out, const D3DXVECTOR2* scalingCentre,
                                       float scalingRotation, const D3DXVECTOR2* scaling,
                                       const D3DXVECTOR2* rotationCentre, float rotation,
                                       const D3DXVECTOR2* translation);
D3DXVECTOR3* D3DXVec3Normalize(D3DXVECTOR3* out, const D3DXVECTOR3* v);
D3DXVECTOR3* D3DXVec3TransformCoord(D3DXVECTOR3* out, const D3DXVECTOR3* v, const D3DXMATRIX* m);
D3DXVECTOR4* D3DXVec3Transform(D3DXVECTOR4* out, const D3DXVECTOR3* v, const D3DXMATRIX* m);
D3DXVECTOR4* D3DXVec4Transform(D3DXVECTOR4* out, const D3DXVECTOR4* v, const D3DXMATRIX* m);
// Divides the plane by the length of its normal (a, b, c).
D3DXPLANE* D3DXPlaneNormalize(D3DXPLANE* out, const D3DXPLANE* p);
// a * x + b * y + c * z + d.
float D3DXPlaneDotCoord(const D3DXPLANE* p, const D3DXVECTOR3* v);

// ---- buffers -------------------------------------------------------------------------------
class ID3DXBuffer : public Unknown {
public:
    virtual void* GetBufferPointer() = 0;
    virtual uint32_t GetBufferSize() = 0;
};

// ---- sprites -------------------------------------------------------------------------------
constexpr uint32_t D3DXSPRITE_ALPHABLEND = 16;

class ID3DXSprite : public Unknown {
public:
    virtual HRESULT Begin(uint32_t flags) = 0;
    virtual HRESULT SetTransform(const D3DXMATRIX* transform) = 0;
    // Composites the texture (the whole of it when src is null) into the device's back buffer:
    // the texel at `centre` lands on `position` (origin when null) transformed by the current
    // transform, modulated by `colour` (0xAARRGGBB), blended with the device's D3DRS_SRCBLEND and
    // D3DRS_DESTBLEND when the sprite began with D3DXSPRITE_ALPHABLEND.
    virtual HRESULT Draw(IDirect3DTexture9* texture, const RECT* src, const D3DXVECTOR3* centre,
                         const D3DXVECTOR3* position, uint32_t colour) = 0;
    virtual HRESULT Flush() = 0;
    virtual HRESULT End() = 0;
    virtual HRESULT OnLostDevice() = 0;
    virtual HRESULT OnResetDevice() = 0;
};

HRESULT D3DXCreateSprite(IDirect3DDevice9* device, ID3DXSprite** sprite);

// ---- fonts ---------------------------------------------------------------------------------
constexpr uint32_t DT_LEFT = 0x0;
constexpr uint32_t DT_CENTER = 0x1;
constexpr uint32_t DT_RIGHT = 0x2;
constexpr uint32_t DT_NOCLIP = 0x100;
constexpr uint32_t DT_CALCRECT = 0x400;

struct D3DXFONT_DESCW {
    int32_t Height = 0;
    uint32_t Width = 0;
    uint32_t Weight = 0;
    uint32_t MipLevels = 0;
    int32_t Italic = 0;
    uint8_t CharSet = 0;
    uint8_t OutputPrecision = 0;
    uint8_t Quality = 0;
    uint8_t PitchAndFamily = 0;
    char FaceName[32] = {};  // UTF-8; empty chooses the default face
};

class ID3DXFont : public Unknown {
public:
    // Text is UTF-8; count -1 means up to the terminating zero. With DT_CALCRECT only measures:
    // rect's right and bottom become left + width and top + height. Otherwise draws the text
    // through `sprite` (with its transform; a private sprite when null) in `colour`. The lines
    // are aligned (DT_LEFT, DT_CENTER, DT_RIGHT) within the block of text, and the block within
    // rect; without a rect the block's top-left is the origin, as the caller has placed the
    // block itself. Returns the text's height in pixels.
    virtual int32_t DrawTextW(ID3DXSprite* sprite, const char* text, int32_t count, RECT* rect,
                              uint32_t format, uint32_t colour) = 0;
    virtual HRESULT OnLostDevice() = 0;
    virtual HRESULT OnResetDevice() = 0;
};

HRESULT D3DXCreateFontIndirectW(IDirect3DDevice9* device, const D3DXFONT_DESCW* desc,
                                ID3DXFont** font);

// ---- image files in memory -----------------------------------------------------------------
constexpr HRESULT D3DXERR_INVALIDDATA = static_cast<HRESULT>(0x88760B59u);
constexpr uint32_t D3DX_DEFAULT = 0xFFFFFFFF;
constexpr uint32_t D3DX_DEFAULT_NONPOW2 = 0xFFFFFFFE;
constexpr uint32_t D3DX_FILTER_NONE = 0x1;
constexpr uint32_t D3DX_FILTER_POINT = 0x2;
constexpr uint32_t D3DX_FILTER_LINEAR = 0x3;
constexpr uint32_t D3DX_FILTER_TRIANGLE = 0x4;

enum D3DXIMAGE_FILEFORMAT : uint32_t { D3DXIFF_BMP = 0, D3DXIFF_PNG = 3 };

// Reads a BMP (24 or 32 bit, bottom-up or top-down; a 32-bit BMP's fourth byte is not alpha)
// or PNG file image. Width and height 0 or D3DX_DEFAULT round the image's size up to powers of
// two, D3DX_DEFAULT_NONPOW2 keeps it, any other value is the size; a size other than the
// image's scales it (point sampling for D3DX_FILTER_NONE and _POINT, else bilinear). Format
// D3DFMT_UNKNOWN takes A8R8G8B8 for images with alpha, else X8R8G8B8. MipLevels 0 or
// D3DX_DEFAULT makes a full chain, each level a 2 x 2 box average of the one above. Pixels
// equal to colorKey (compared as A8R8G8B8, 0 for none) become transparent black.
HRESULT D3DXCreateTextureFromFileInMemoryEx(IDirect3DDevice9* device, const void* data,
                                            uint32_t size, uint32_t width, uint32_t height,
                                            uint32_t mipLevels, uint32_t usage, D3DFORMAT format,
                                            D3DPOOL pool, uint32_t filter, uint32_t mipFilter,
                                            uint32_t colorKey, void* srcInfo, void* palette,
                                            IDirect3DTexture9** texture);
// PNG only: 8-bit RGBA for surfaces with alpha, RGB for the others. rect null saves it all.
HRESULT D3DXSaveSurfaceToFileInMemory(ID3DXBuffer** buffer, D3DXIMAGE_FILEFORMAT format,
                                      IDirect3DSurface9* surface, const void* palette,
                                      const RECT* rect);
HRESULT D3DXCreateTexture(IDirect3DDevice9* device, uint32_t width, uint32_t height,
                          uint32_t levels, uint32_t usage, D3DFORMAT format, D3DPOOL pool,
                          IDirect3DTexture9** texture);

// ---- 3D interfaces the 3D pass drives; tests implement them ----------------------------------
using D3DXHANDLE = const char*;

class ID3DXEffect : public Unknown {
public:
    virtual HRESULT SetTechnique(D3DXHANDLE technique) = 0;
    virtual HRESULT Begin(uint32_t* passes, uint32_t flags) = 0;
    virtual HRESULT BeginPass(uint32_t pass) = 0;
    virtual HRESULT EndPass() = 0;
    virtual HRESULT End() = 0;
    virtual HRESULT SetValue(D3DXHANDLE parameter, const void* data, uint32_t bytes) = 0;
    virtual HRESULT SetMatrix(D3DXHANDLE parameter, const D3DXMATRIX* matrix) = 0;
    virtual HRESULT SetTexture(D3DXHANDLE parameter, IDirect3DTexture9* texture) = 0;
    virtual HRESULT OnLostDevice() = 0;
    virtual HRESULT OnResetDevice() = 0;
};

class ID3DXMesh : public Unknown {
public:
    virtual HRESULT DrawSubset(uint32_t subset) = 0;
    virtual uint32_t GetNumVertices() = 0;
    virtual uint32_t GetFVF() = 0;
    virtual uint32_t GetNumBytesPerVertex() = 0;
    virtual HRESULT GetVertexBuffer(IDirect3DVertexBuffer9** buffer) = 0;
    virtual HRESULT LockVertexBuffer(uint32_t flags, void** data) = 0;
    virtual HRESULT UnlockVertexBuffer() = 0;
};

class ID3DXAnimationController : public Unknown {
public:
    virtual HRESULT AdvanceTime(double seconds, void* callbackHandler) = 0;
};

class ID3DXSkinInfo : public Unknown {
public:
    virtual uint32_t GetNumBones() = 0;
    virtual HRESULT UpdateSkinnedMesh(const D3DXMATRIX* boneTransforms,
                                      const D3DXMATRIX* inverseTransposes, const void* source,
                                      void* destination) = 0;
};

}  // namespace platform
