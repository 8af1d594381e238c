/*
 * Stands in for the D3DX objects of the 3D pass and keeps what each was asked, so that a test can
 * check it afterwards. FakeMesh copies the device's render states at the moment of a draw, since
 * the engine may change them again before it returns, and then passes the draw on to the device's
 * own record. A mesh and an effect given the same log show how their calls interleave. FakeMesh
 * works through the global engine, so Engine3DTest::SetUp must have opened it before a mesh is
 * drawn.
 */
#pragma once
// Meshes, effects, animation controllers, skin information and vertex buffers that record
// what the 3D pass asks of them, and the fixture the 3D tests share.

#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "fixture.h"
#include "platform/gfx/d3dx9.h"

// What the fakes were asked, in order.
using Log3D = std::vector<std::string>;

// One subset draw with the device state that decides how it looks.
struct SubsetDraw {
    // The values are kept raw, as GetRenderState reports them.
    uint32_t subset = 0;
    uint32_t cullMode = 0, srcBlend = 0, destBlend = 0, alphaBlend = 0, alphaTest = 0;
    uint32_t zEnable = 0, blendFactor = 0, specular = 0, colourVertex = 0;
};

// Each DrawSubset is logged as "<name>.Draw:<subset>", noted with the device state and
// recorded on the device.
class FakeMesh : public platform::ID3DXMesh {
public:
    // Without a log only the draws list is kept. A log that is given must outlive the mesh, which
    // holds just the pointer.
    explicit FakeMesh(Log3D* log = nullptr, std::string name = "Mesh")
        : log_(log), name_(std::move(name)) {}

    platform::HRESULT DrawSubset(uint32_t subset) override {
        SubsetDraw draw;
        draw.subset = subset;
        draw.cullMode = State(platform::D3DRS_CULLMODE);
        draw.srcBlend = State(platform::D3DRS_SRCBLEND);
        draw.destBlend = State(platform::D3DRS_DESTBLEND);
        draw.alphaBlend = State(platform::D3DRS_ALPHABLENDENABLE);
        draw.alphaTest = State(platform::D3DRS_ALPHATESTENABLE);
        draw.zEnable = State(platform::D3DRS_ZENABLE);
        draw.blendFactor = State(platform::D3DRS_BLENDFACTOR);
        draw.specular = State(platform::D3DRS_SPECULARENABLE);
        draw.colourVertex = State(platform::D3DRS_COLORVERTEX);
        draws.push_back(draw);
        if (log_) log_->push_back(name_ + ".Draw:" + std::to_string(subset));
        // The device's result is returned, so a failure there reaches the caller as the mesh's
        // own.
        return engine.device->RecordMeshSubset(subset, 1);
    }
    // These answers describe the array below and must change with it: 4 vertices of 12 bytes,
    // three floats each, fill its 12 floats.
    uint32_t GetNumVertices() override { return 4; }
    uint32_t GetFVF() override { return platform::D3DFVF_XYZ; }
    uint32_t GetNumBytesPerVertex() override { return 12; }
    platform::HRESULT GetVertexBuffer(platform::IDirect3DVertexBuffer9**) override {
        return platform::E_FAIL;
    }
    // Hands out the array itself, so what the caller writes is visible to the test at once, even
    // before the unlock.
    platform::HRESULT LockVertexBuffer(uint32_t, void** data) override {
        *data = vertices;
        if (log_) log_->push_back(name_ + ".Lock");
        return 0;
    }
    platform::HRESULT UnlockVertexBuffer() override {
        if (log_) log_->push_back(name_ + ".Unlock");
        return 0;
    }

    std::vector<SubsetDraw> draws;
    float vertices[12] = {};

private:
    // Reads 0 when the device does not fill in a value.
    static uint32_t State(platform::D3DRENDERSTATETYPE state) {
        uint32_t value = 0;
        engine.device->GetRenderState(state, &value);
        return value;
    }
    Log3D* log_;
    std::string name_;
};

// Logs "<call>:<parameter>" and keeps the bytes of the last value set under each name.
class RecordingEffect : public platform::ID3DXEffect {
public:
    // The log is required here, unlike in FakeMesh, because Note writes to it without a check.
    RecordingEffect(Log3D* log, uint32_t passes) : log_(log), passes_(passes) {}

    platform::HRESULT SetTechnique(platform::D3DXHANDLE technique) override {
        return Note("SetTechnique:" + std::string(technique));
    }
    // The caller learns from this how many times to run BeginPass and EndPass.
    platform::HRESULT Begin(uint32_t* passes, uint32_t) override {
        *passes = passes_;
        return Note("Begin");
    }
    platform::HRESULT BeginPass(uint32_t pass) override {
        return Note("BeginPass:" + std::to_string(pass));
    }
    platform::HRESULT EndPass() override { return Note("EndPass"); }
    platform::HRESULT End() override { return Note("End"); }
    platform::HRESULT SetValue(platform::D3DXHANDLE name, const void* data,
                               uint32_t bytes) override {
        std::vector<float>& value = values[name];
        // The size must be a multiple of 4 for the copy to fit: 12 bytes make room for three
        // floats.
        value.resize(bytes / 4);
        std::memcpy(value.data(), data, bytes);
        return Note("SetValue:" + std::string(name) + "/" + std::to_string(bytes));
    }
    platform::HRESULT SetMatrix(platform::D3DXHANDLE name, const platform::D3DXMATRIX* m) override {
        matrices[name] = *m;
        return Note("SetMatrix:" + std::string(name));
    }
    platform::HRESULT SetTexture(platform::D3DXHANDLE name,
                                 platform::IDirect3DTexture9* texture) override {
        // Only the pointer is kept, with no reference taken, so the texture may be gone by the
        // time a test looks.
        textures[name] = texture;
        return Note("SetTexture:" + std::string(name));
    }
    // Device loss and reset are not logged, so they cannot disturb an expected sequence.
    platform::HRESULT OnLostDevice() override { return 0; }
    platform::HRESULT OnResetDevice() override { return 0; }

    // A later value under the same name replaces the earlier one; the log still shows both calls.
    std::map<std::string, std::vector<float>> values;
    std::map<std::string, platform::D3DXMATRIX> matrices;
    std::map<std::string, platform::IDirect3DTexture9*> textures;

private:
    // Returns success so that each call can log and answer in one statement.
    platform::HRESULT Note(const std::string& call) {
        log_->push_back(call);
        return 0;
    }
    Log3D* log_;
    uint32_t passes_;
};

// Keeps the time steps one by one instead of summing them, so a test can see how often the
// animation was advanced and by how much.
class FakeController : public platform::ID3DXAnimationController {
public:
    platform::HRESULT AdvanceTime(double seconds, void*) override {
        steps.push_back(seconds);
        return 0;
    }
    std::vector<double> steps;
};

// Keeps the bone matrices and buffers it was given.
class FakeSkinInfo : public platform::ID3DXSkinInfo {
public:
    // The count also says how many matrices UpdateSkinnedMesh reads, so the caller's array must
    // hold at least that many.
    explicit FakeSkinInfo(uint32_t bones) : bones_(bones) {}
    uint32_t GetNumBones() override { return bones_; }
    platform::HRESULT UpdateSkinnedMesh(const platform::D3DXMATRIX* boneTransforms,
                                        const platform::D3DXMATRIX*, const void* source,
                                        void* destination) override {
        // The matrices are copied, as the caller may reuse its array. Nothing is skinned, and the
        // destination's contents stay as they were.
        boneMatrices.assign(boneTransforms, boneTransforms + bones_);
        this->source = source;
        this->destination = destination;
        return 0;
    }
    std::vector<platform::D3DXMATRIX> boneMatrices;
    const void* source = nullptr;
    void* destination = nullptr;

private:
    uint32_t bones_;
};

// Notes its own destruction, so that a test sees the engine release it.
class TrackedVertexBuffer : public platform::IDirect3DVertexBuffer9 {
public:
    // The flag must outlive the buffer, and the test clears it beforehand, since only the
    // destructor writes to it.
    explicit TrackedVertexBuffer(bool* destroyed) : destroyed_(destroyed) {}
    ~TrackedVertexBuffer() override { *destroyed_ = true; }
    platform::HRESULT Lock(uint32_t, uint32_t, void**, uint32_t) override {
        return platform::E_FAIL;
    }
    platform::HRESULT Unlock() override { return 0; }
    uint32_t Size() const override { return 0; }

private:
    bool* destroyed_;
};

// An open engine with the device's recorded draws cleared.
class Engine3DTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        Open();
        // Removes whatever opening may have recorded, so index 0 is the test's own first draw.
        engine.device->ClearRecordedDraws();
    }

    // Gives the state as it is now, after any reset; SubsetDraw holds what it was during a draw.
    uint32_t State(platform::D3DRENDERSTATETYPE state) {
        uint32_t value = 0;
        engine.device->GetRenderState(state, &value);
        return value;
    }

    platform::D3DXMATRIX Transform(platform::D3DTRANSFORMSTATETYPE state) {
        platform::D3DXMATRIX m;
        engine.device->GetTransform(state, &m);
        return m;
    }

    // A small managed texture; the test releases it.
    platform::IDirect3DTexture9* NewTexture() {
        // Stays null if the device cannot create the texture.
        platform::IDirect3DTexture9* texture = nullptr;
        engine.device->CreateTexture(4, 4, 1, 0, platform::D3DFMT_A8R8G8B8,
                                     platform::D3DPOOL_MANAGED, &texture, nullptr);
        return texture;
    }

    // Refers to the device's live record, so later draws and clearing show through it.
    const std::vector<platform::RecordedDraw>& Draws() { return engine.device->RecordedDraws(); }
};

// The offsets land in _41, _42 and _43, the row where D3DX matrices keep their translation.
inline platform::D3DXMATRIX Translation(float x, float y, float z) {
    platform::D3DXMATRIX m;
    platform::D3DXMatrixTranslation(&m, x, y, z);
    return m;
}

// Compares element by element with an absolute tolerance; 0 asks for equal values.
inline void ExpectMatrixNear(const platform::D3DXMATRIX& actual,
                             const platform::D3DXMATRIX& expected, float tolerance = 1e-4f) {
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            EXPECT_NEAR(actual.m[r][c], expected.m[r][c], tolerance) << "at " << r << "," << c;
}
