/*
 * Runs the Direct3D 9 adapter and device interfaces on the headless backend and checks return
 * codes, pixels, state tables and recorded draws. Both suites use the GfxTest fixture, which
 * installs a new backend before each test, so fault plans and call counts start afresh. Adapter
 * tests create the IDirect3D9 object themselves, while device tests start from MakeDevice. A fault
 * is set on CurrentBackend().faults before the call that should fail, and the call counts checked
 * here include the failed calls. Back buffer pixels are read through BackBuffer() and Frame(), and
 * presented frames through headless.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "gfx_test_support.h"

namespace platform::gfx::testing {
namespace {

using AdapterTest = GfxTest;

TEST_F(AdapterTest, StartUpChecksSucceedWithoutFaults) {
    d3d = Ref<IDirect3D9>::Adopt(Direct3DCreate9(D3D_SDK_VERSION_DEBUG));
    ASSERT_TRUE(d3d);
    D3DDISPLAYMODE mode;
    ASSERT_EQ(d3d->GetAdapterDisplayMode(D3DADAPTER_DEFAULT, &mode), D3D_OK);
    EXPECT_EQ(mode.Format, D3DFMT_X8R8G8B8);
    EXPECT_GT(mode.Width, 0u);
    // The display format found above serves as both adapter and back buffer format here, and the
    // final 1 asks about windowed mode, the way EngineParameters sets up a device.
    EXPECT_EQ(d3d->CheckDeviceType(0, D3DDEVTYPE_HAL, mode.Format, mode.Format, 1), D3D_OK);
    EXPECT_EQ(d3d->CheckDeviceFormat(0, D3DDEVTYPE_HAL, mode.Format, D3DUSAGE_DEPTHSTENCIL,
                                     D3DRTYPE_SURFACE, D3DFMT_D16),
              D3D_OK);
    D3DCAPS9 caps;
    ASSERT_EQ(d3d->GetDeviceCaps(0, D3DDEVTYPE_HAL, &caps), D3D_OK);
    EXPECT_NE(caps.VertexProcessingCaps, 0u);
    // A version number the library does not accept yields null rather than an object, and adopting
    // that null leaves the Ref empty.
    EXPECT_EQ(Ref<IDirect3D9>::Adopt(Direct3DCreate9(31)).get(), nullptr);
}

// Each fault of the plan makes exactly its own step fail.
TEST_F(AdapterTest, EachStartUpFaultFailsItsStep) {
    struct Step {
        const char* name;
        // A pointer to member lets the loop below switch on one flag of a FaultPlan without
        // knowing which one it is.
        bool FaultPlan::*fault;
        std::function<HRESULT(IDirect3D9&)> call;
    };
    const Step steps[] = {
        {"display mode", &FaultPlan::displayMode,
         [](IDirect3D9& a) {
             D3DDISPLAYMODE m;
             return a.GetAdapterDisplayMode(0, &m);
         }},
        {"device type", &FaultPlan::deviceType,
         [](IDirect3D9& a) {
             return a.CheckDeviceType(0, D3DDEVTYPE_HAL, D3DFMT_X8R8G8B8, D3DFMT_X8R8G8B8, 1);
         }},
        {"depth format", &FaultPlan::depthFormat,
         [](IDirect3D9& a) {
             return a.CheckDeviceFormat(0, D3DDEVTYPE_HAL, D3DFMT_X8R8G8B8, D3DUSAGE_DEPTHSTENCIL,
                                        D3DRTYPE_SURFACE, D3DFMT_D16);
         }},
        {"caps", &FaultPlan::caps,
         [](IDirect3D9& a) {
             D3DCAPS9 c;
             return a.GetDeviceCaps(0, D3DDEVTYPE_HAL, &c);
         }},
        {"create device", &FaultPlan::createDevice,
         [this](IDirect3D9& a) {
             // The lambda captures this, not the handle, because the table is built before
             // OpenWindow runs; window is read only when the step is called.
             D3DPRESENT_PARAMETERS p = EngineParameters(window);
             IDirect3DDevice9* d = nullptr;
             HRESULT r = a.CreateDevice(0, D3DDEVTYPE_HAL, window,
                                        D3DCREATE_SOFTWARE_VERTEXPROCESSING, &p, &d);
             // Under the createDevice fault d stays null. Otherwise the device is released at
             // once, so that the step can be run again in the next pass without devices piling up.
             if (d) d->Release();
             return r;
         }},
    };
    window = OpenWindow(64, 48);
    d3d = Ref<IDirect3D9>::Adopt(Direct3DCreate9(D3D_SDK_VERSION_DEBUG));
    ASSERT_TRUE(d3d);
    for (const Step& faulty : steps) {
        // The whole plan is replaced first, which clears the fault of the previous pass. Five
        // passes of five steps make 25 calls, of which exactly 5 must fail.
        CurrentBackend().faults = FaultPlan{};
        CurrentBackend().faults.*faulty.fault = true;
        for (const Step& step : steps) {
            HRESULT result = step.call(*d3d);
            // Steps are told apart by address, so both loops must go over the array by reference;
            // with copies the addresses would never match and no step would count as faulty.
            if (&step == &faulty)
                EXPECT_NE(result, D3D_OK) << faulty.name;
            else
                EXPECT_EQ(result, D3D_OK) << step.name << " under the fault " << faulty.name;
        }
    }
}

TEST_F(AdapterTest, NoDirect3DObjectAndNoHardwareVertexProcessing) {
    // This fault hits the creation itself, so there is no object to ask anything of; it has to be
    // cleared before the second half can create one.
    CurrentBackend().faults.direct3DCreate = true;
    EXPECT_EQ(Direct3DCreate9(D3D_SDK_VERSION_DEBUG), nullptr);
    CurrentBackend().faults = FaultPlan{};
    // Unlike the other faults, this one does not make a call fail. GetDeviceCaps still succeeds
    // and reports no vertex processing capabilities, the case in which a caller has to fall back
    // to software processing.
    CurrentBackend().faults.noHardwareVertexProcessing = true;
    d3d = Ref<IDirect3D9>::Adopt(Direct3DCreate9(D3D_SDK_VERSION_DEBUG));
    D3DCAPS9 caps;
    ASSERT_EQ(d3d->GetDeviceCaps(0, D3DDEVTYPE_HAL, &caps), D3D_OK);
    EXPECT_EQ(caps.VertexProcessingCaps, 0u);
}

TEST_F(AdapterTest, NoDeviceWithoutAnOpenWindow) {
    d3d = Ref<IDirect3D9>::Adopt(Direct3DCreate9(D3D_SDK_VERSION_DEBUG));
    // No window has been opened yet in this test, so this handle names none. The creation must
    // fail and leave the output pointer null.
    D3DPRESENT_PARAMETERS p = EngineParameters(0x1000);
    IDirect3DDevice9* made = nullptr;
    EXPECT_NE(d3d->CreateDevice(0, D3DDEVTYPE_HAL, 0x1000, D3DCREATE_HARDWARE_VERTEXPROCESSING, &p,
                                &made),
              D3D_OK);
    EXPECT_EQ(made, nullptr);
    window = OpenWindow(32, 32);
    p = EngineParameters(window);
    // The parameters now name an open window, but the window argument itself is 0. A valid
    // hDeviceWindow does not make up for it.
    EXPECT_NE(
        d3d->CreateDevice(0, D3DDEVTYPE_HAL, 0, D3DCREATE_HARDWARE_VERTEXPROCESSING, &p, &made),
        D3D_OK);
}

using DeviceTest = GfxTest;

TEST_F(DeviceTest, BackBufferTakesTheClientSizeWithADepthBuffer) {
    // EngineParameters sets no back buffer size, so the 600 by 400 checked below can only come
    // from the window's client area.
    MakeDevice(600, 400);
    EXPECT_EQ(device->BehaviourFlags(), D3DCREATE_HARDWARE_VERTEXPROCESSING);
    D3DSURFACE_DESC desc;
    BackBuffer()->GetDesc(&desc);
    EXPECT_EQ(desc.Width, 600u);
    EXPECT_EQ(desc.Height, 400u);
    EXPECT_EQ(desc.Format, D3DFMT_X8R8G8B8);
    IDirect3DSurface9* depth = nullptr;
    ASSERT_EQ(device->GetDepthStencilSurface(&depth), D3D_OK);
    depth->GetDesc(&desc);
    // GetDepthStencilSurface added a reference that no Ref holds, so it is released by hand; desc
    // is a copy and stays readable afterwards.
    depth->Release();
    EXPECT_EQ(desc.Format, D3DFMT_D16);
    EXPECT_EQ(desc.Width, 600u);
    EXPECT_EQ(params.BackBufferWidth, 0u);  // the caller's parameters are left as given
}

TEST_F(DeviceTest, GetBackBufferAddsAReferenceAndHonoursItsFault) {
    MakeDevice(16, 16);
    IDirect3DSurface9* first = nullptr;
    IDirect3DSurface9* again = nullptr;
    ASSERT_EQ(device->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &first), D3D_OK);
    ASSERT_EQ(device->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &again), D3D_OK);
    EXPECT_EQ(again, first);
    // AddRef returns the count after adding, so one less is the count before the probe. The
    // Release puts it back, which leaves the probe without effect on what it measures.
    auto references = [first] {
        const uint32_t count = first->AddRef() - 1;
        first->Release();
        return count;
    };
    // Taken while first and again both hold a reference to the same surface. Releasing one of them
    // must lower the count by exactly one, whatever references the device keeps for itself.
    const uint32_t withBoth = references();
    again->Release();
    EXPECT_EQ(references(), withBoth - 1);
    first->Release();
    CurrentBackend().faults.getBackBuffer = true;
    IDirect3DSurface9* second = nullptr;
    EXPECT_NE(device->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &second), D3D_OK);
    EXPECT_EQ(second, nullptr);
    // Two successful calls and the one that failed by its fault. A call to BackBuffer() in this
    // test would raise the number too.
    EXPECT_EQ(CurrentBackend().calls["GetBackBuffer"], 3);
}

TEST_F(DeviceTest, TwoByteBackBufferLocksWithItsFormatAndPitch) {
    MakeDevice(30, 10, D3DFMT_R5G6B5);
    Ref<IDirect3DSurface9> surface = BackBuffer();
    D3DSURFACE_DESC desc;
    surface->GetDesc(&desc);
    EXPECT_EQ(desc.Format, D3DFMT_R5G6B5);
    EXPECT_EQ(BytesPerPixel(desc.Format), 2u);
    D3DLOCKED_RECT locked;
    ASSERT_EQ(surface->LockRect(&locked, nullptr, 0), D3D_OK);
    // 30 pixels of 2 bytes each give a pitch of 60, with no padding after the row.
    EXPECT_EQ(locked.Pitch, 60);
    EXPECT_EQ(surface->LockRect(&locked, nullptr, 0), D3DERR_INVALIDCALL);  // already locked
    // The refused second lock left the first one in force, so a single unlock is enough for the
    // lock further down to succeed.
    EXPECT_EQ(surface->UnlockRect(), D3D_OK);
    ASSERT_EQ(device->ColorFill(surface.get(), nullptr, 0xFFFF0000), D3D_OK);
    ASSERT_EQ(surface->LockRect(&locked, nullptr, 0), D3D_OK);
    // Full red in 8 bits becomes 31 in the 5 red bits at the top of the pixel: 31 << 11 is 0xF800.
    // The alpha of the fill colour has no place in this format.
    EXPECT_EQ(*static_cast<uint16_t*>(locked.pBits), 0xF800);
    surface->UnlockRect();

    CurrentBackend().faults.lockBackBuffer = true;
    EXPECT_NE(surface->LockRect(&locked, nullptr, 0), D3D_OK);
    // Two locks succeeded, one was refused because the surface was already locked and one failed
    // by the fault.
    EXPECT_EQ(CurrentBackend().calls["LockRect"], 4);
}

TEST_F(DeviceTest, ColorFillNeverWritesOutsideTheSurface) {
    MakeDevice(8, 6);
    struct Case {
        RECT rect;
        // Worked out by hand after clipping to the 8 by 6 surface. For {-3, -2, 2, 2} columns 0 to
        // 1 and rows 0 to 1 remain, which is 4 pixels; for {6, 4, 20, 20} columns 6 to 7 and rows
        // 4 to 5, again 4.
        int expectedPixels;
        // A rectangle that is partly outside is clipped and accepted; one that has no pixel on the
        // surface, or no area at all, is refused.
        bool accepted;
    };
    const Case cases[] = {
        {{2, 1, 5, 3}, 6, true},    // inside
        {{-3, -2, 2, 2}, 4, true},  // over the top-left corner
        {{6, 4, 20, 20}, 4, true},  // over the bottom-right corner
        {{-5, 2, 30, 3}, 8, true},  // a row across the whole width
        {{9, 0, 12, 6}, 0, false},  // wholly to the right
        {{0, -4, 8, 0}, 0, false},  // wholly above
        {{5, 3, 2, 1}, 0, false},   // inverted
        {{3, 3, 3, 5}, 0, false},   // empty
    };
    Ref<IDirect3DSurface9> surface = BackBuffer();
    for (const Case& c : cases) {
        // Zeroing the whole surface removes the fill of the previous case, so every pixel that is
        // not zero afterwards was written by the fill under test.
        device->ColorFill(surface.get(), nullptr, 0);
        EXPECT_EQ(device->ColorFill(surface.get(), &c.rect, 0xFF00FF00) == D3D_OK, c.accepted);
        std::vector<uint32_t> frame = Frame();
        int filled = 0;
        for (int y = 0; y < 6; ++y) {
            for (int x = 0; x < 8; ++x) {
                // The unclipped rectangle can be used as it is, since x and y run only over the
                // surface. Right and bottom are exclusive, and for an inverted or empty rectangle
                // no x or y satisfies both bounds.
                const bool inside =
                    x >= c.rect.left && x < c.rect.right && y >= c.rect.top && y < c.rect.bottom;
                const uint32_t pixel = At(frame, x, y);
                EXPECT_EQ(pixel, inside ? 0xFF00FF00u : 0u) << x << "," << y;
                filled += pixel != 0;
            }
        }
        // Checks the count against the table, independently of the inside expression that the loop
        // relies on.
        EXPECT_EQ(filled, c.expectedPixels);
    }
}

TEST_F(DeviceTest, ClearFillsTheViewportOnlyAndTheDepthBuffer) {
    MakeDevice(10, 10);
    // Before SetViewport is called the viewport spans the whole target, so this clear gives all
    // 100 pixels a known colour and the farthest depth.
    ASSERT_EQ(device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF112233, 1.0f, 0),
              D3D_OK);
    // Position (2, 3) and size 4 by 5, so the second clear may touch only columns 2 to 5 and rows
    // 3 to 7, 20 pixels in all.
    const D3DVIEWPORT9 viewport{2, 3, 4, 5, 0.0f, 1.0f};
    ASSERT_EQ(device->SetViewport(&viewport), D3D_OK);
    ASSERT_EQ(device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFFAABBCC, 0.5f, 0),
              D3D_OK);
    std::vector<uint32_t> frame = Frame();
    IDirect3DSurface9* depth = nullptr;
    ASSERT_EQ(device->GetDepthStencilSurface(&depth), D3D_OK);
    D3DLOCKED_RECT locked;
    ASSERT_EQ(depth->LockRect(&locked, nullptr, 0), D3D_OK);
    for (int y = 0; y < 10; ++y) {
        for (int x = 0; x < 10; ++x) {
            const bool inside = x >= 2 && x < 6 && y >= 3 && y < 8;
            EXPECT_EQ(At(frame, x, y), inside ? 0xFFAABBCCu : 0xFF112233u) << x << "," << y;
            // The pitch counts bytes, so the row is found through a byte pointer and only then
            // read as 16-bit depth values.
            const auto* row = reinterpret_cast<const uint16_t*>(
                static_cast<const uint8_t*>(locked.pBits) + y * locked.Pitch);
            // D16 spreads 0 to 1 over 0 to 65535. A depth of 1.0 is stored as 65535, and 0.5 gives
            // 32767.5, which is rounded up to 32768.
            EXPECT_EQ(row[x], inside ? 32768 : 65535) << x << "," << y;
        }
    }
    depth->UnlockRect();
    depth->Release();
    // Starts inside the target but ends at 8 + 4 = 12, past its 10 pixels; such a viewport is
    // refused, not clipped as a fill rectangle is.
    const D3DVIEWPORT9 outside{8, 8, 4, 4, 0.0f, 1.0f};
    EXPECT_NE(device->SetViewport(&outside), D3D_OK);
}

// Walks through both misuses: an EndScene without an open scene, and a BeginScene inside one. The
// refused BeginScene must not count as a second level, so a single EndScene closes the scene and
// the next one fails.
TEST_F(DeviceTest, ScenesDoNotNest) {
    MakeDevice(4, 4);
    EXPECT_NE(device->EndScene(), D3D_OK);
    EXPECT_EQ(device->BeginScene(), D3D_OK);
    EXPECT_NE(device->BeginScene(), D3D_OK);
    EXPECT_EQ(device->EndScene(), D3D_OK);
    EXPECT_NE(device->EndScene(), D3D_OK);
}

TEST_F(DeviceTest, PresentHandsTheBackBufferToThePresenter) {
    MakeDevice(5, 3, D3DFMT_R5G6B5);
    device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF0000FF, 1.0f, 0);
    ASSERT_EQ(device->Present(nullptr, nullptr, 0, nullptr), D3D_OK);
    EXPECT_EQ(headless->PresentCount(), 1);
    ASSERT_EQ(headless->LastFrameWidth(), 5);
    EXPECT_EQ(headless->LastFrameHeight(), 3);
    // Index 14 is the last pixel of the 5 by 3 frame (2 * 5 + 4), so the whole frame must have
    // been converted. The presented frame is 32-bit and opaque although the back buffer has no
    // alpha.
    EXPECT_EQ(headless->LastFrame()[14], 0xFF0000FFu);  // widened from R5G6B5
}

// A present flips the back buffer: drawing the next frame must not reach the presented one.
TEST_F(DeviceTest, DrawingAfterAPresentLeavesThePresentedFrameAlone) {
    MakeDevice(6, 4);
    // Each colour differs from the ones before, so a frame left over from an earlier round is
    // noticed, and several rounds cover buffers that come into use again.
    for (uint32_t colour : {0xFF102030u, 0xFF405060u, 0xFF708090u}) {
        device->Clear(0, nullptr, D3DCLEAR_TARGET, colour, 1.0f, 0);
        ASSERT_EQ(device->Present(nullptr, nullptr, 0, nullptr), D3D_OK);
        // Overwrites the back buffer with white after the present. If the presenter shared its
        // pixels, the loop below would find white instead of the colour.
        device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFFFFFFFF, 1.0f, 0);
        ASSERT_EQ(headless->LastFrame().size(), 24u);
        for (uint32_t pixel : headless->LastFrame()) ASSERT_EQ(pixel, colour);
    }
}

TEST_F(DeviceTest, PresentFailsKTimesThenTheResetDeviceRecovers) {
    MakeDevice(8, 8);
    // A reference to the live plan: the backend counts the failures down in it, which is why
    // presentFailures can be checked for 0 at the end.
    FaultPlan& faults = CurrentBackend().faults;
    faults.presentFailures = 2;
    faults.resetFailures = 1;
    // The engine's recovery: each failed present is followed by a reset.
    EXPECT_EQ(device->Present(nullptr, nullptr, 0, nullptr), D3DERR_DEVICELOST);
    EXPECT_NE(device->TestCooperativeLevel(), D3D_OK);
    EXPECT_NE(device->Reset(&params), D3D_OK);  // the one reset fault
    // The failed reset has left the device lost, and this present uses up the second planned
    // failure. Only after it do both the reset and the present go through.
    EXPECT_NE(device->Present(nullptr, nullptr, 0, nullptr), D3D_OK);
    EXPECT_EQ(device->Reset(&params), D3D_OK);
    EXPECT_EQ(device->TestCooperativeLevel(), D3D_OK);
    EXPECT_EQ(device->Present(nullptr, nullptr, 0, nullptr), D3D_OK);
    EXPECT_EQ(faults.presentFailures, 0);
    // The failed presents did not reach the presenter, though they are included in the call count
    // of 3 below.
    EXPECT_EQ(headless->PresentCount(), 1);
    EXPECT_EQ(CurrentBackend().calls["Present"], 3);
    EXPECT_EQ(CurrentBackend().calls["Reset"], 2);
}

TEST_F(DeviceTest, PresentOnALostDeviceFailsUntilReset) {
    MakeDevice(8, 8);
    CurrentBackend().faults.presentFailures = 1;
    EXPECT_NE(device->Present(nullptr, nullptr, 0, nullptr), D3D_OK);
    // The plan held only one failure, already used up by the present above. This one fails because
    // the device is still lost.
    EXPECT_NE(device->Present(nullptr, nullptr, 0, nullptr), D3D_OK);
    EXPECT_EQ(device->TestCooperativeLevel(), D3DERR_DEVICENOTRESET);
    ASSERT_EQ(device->Reset(&params), D3D_OK);
    EXPECT_EQ(device->Present(nullptr, nullptr, 0, nullptr), D3D_OK);
}

TEST_F(DeviceTest, ResetRebuildsTheBackBufferAndRestoresDefaultState) {
    MakeDevice(40, 30);
    device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
    device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_DOTPRODUCT3);
    // A copy, so the fixture's params keep describing the device as MakeDevice created it.
    D3DPRESENT_PARAMETERS resized = params;
    // A size given explicitly wins over the client size of the window, which is still 40 by 30.
    resized.BackBufferWidth = 20;
    resized.BackBufferHeight = 10;
    resized.PresentationInterval = D3DPRESENT_INTERVAL_IMMEDIATE;
    ASSERT_EQ(device->Reset(&resized), D3D_OK);
    D3DSURFACE_DESC desc;
    BackBuffer()->GetDesc(&desc);
    EXPECT_EQ(desc.Width, 20u);
    EXPECT_EQ(desc.Height, 10u);
    uint32_t value = 0;
    device->GetRenderState(D3DRS_SRCBLEND, &value);
    // The defaults return: ONE for the source blend and MODULATE for the colour operation of stage
    // 0, in place of the values set before the reset.
    EXPECT_EQ(value, D3DBLEND_ONE);
    device->GetTextureStageState(0, D3DTSS_COLOROP, &value);
    EXPECT_EQ(value, D3DTOP_MODULATE);
}

TEST_F(DeviceTest, StateTablesKeepWhatIsSet) {
    MakeDevice(4, 4);
    uint32_t value = 0;
    EXPECT_EQ(device->SetRenderState(D3DRS_FOGEND, 1), D3D_OK);
    device->GetRenderState(D3DRS_FOGEND, &value);
    EXPECT_EQ(value, 1u);
    // A state number beyond the table must be refused, not written past its end.
    EXPECT_NE(device->SetRenderState(static_cast<D3DRENDERSTATETYPE>(256), 1), D3D_OK);
    EXPECT_EQ(device->SetSamplerState(1, D3DSAMP_ADDRESSU, D3DTADDRESS_CLAMP), D3D_OK);
    device->GetSamplerState(1, D3DSAMP_ADDRESSU, &value);
    EXPECT_EQ(value, D3DTADDRESS_CLAMP);
    // Only sampler 1 was changed, so sampler 0 still has its default; the samplers do not share a
    // table row.
    device->GetSamplerState(0, D3DSAMP_ADDRESSU, &value);
    EXPECT_EQ(value, D3DTADDRESS_WRAP);

    D3DLIGHT9 light;
    light.Diffuse = D3DCOLORVALUE{0.5f, 0.25f, 1, 1};
    // Light 3 does not exist until SetLight defines it. The first GetLight fails for that reason,
    // and the one after SetLight succeeds.
    EXPECT_NE(device->GetLight(3, &light), D3D_OK);
    device->SetLight(3, &light);
    device->LightEnable(3, 1);
    D3DLIGHT9 read;
    int32_t enabled = 0;
    ASSERT_EQ(device->GetLight(3, &read), D3D_OK);
    device->GetLightEnable(3, &enabled);
    EXPECT_EQ(read.Diffuse.g, 0.25f);
    EXPECT_EQ(enabled, 1);
}

TEST_F(DeviceTest, DrawsAreRecordedWithTheirState) {
    MakeDevice(16, 16);
    IDirect3DVertexBuffer9* vb = nullptr;
    // Room for 24 vertices of 36 bytes, the size that the vertex format below describes.
    ASSERT_EQ(
        device->CreateVertexBuffer(24 * 36, D3DUSAGE_WRITEONLY, 0, D3DPOOL_MANAGED, &vb, nullptr),
        D3D_OK);
    auto buffer = Ref<IDirect3DVertexBuffer9>::Adopt(vb);
    void* bytes = nullptr;
    ASSERT_EQ(buffer->Lock(0, 0, &bytes, 0), D3D_OK);
    EXPECT_EQ(buffer->Unlock(), D3D_OK);
    Ref<IDirect3DTexture9> texture = Texture(2, 2, {1, 2, 3, 4});
    D3DXMATRIX world;
    D3DXMatrixTranslation(&world, 1, 2, 3);
    // Position 12 bytes, normal 12, colour 4 and one pair of texture coordinates 8 make 36, equal
    // to the stride given to SetStreamSource.
    const uint32_t fvf = D3DFVF_XYZ | D3DFVF_NORMAL | D3DFVF_DIFFUSE | D3DFVF_TEX1;

    device->SetStreamSource(0, buffer.get(), 0, 36);
    device->SetFVF(fvf);
    device->SetTexture(0, texture.get());
    device->SetTransform(D3DTS_WORLD, &world);
    device->SetRenderState(D3DRS_ALPHABLENDENABLE, 1);
    device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
    device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_ONE);
    device->SetRenderState(D3DRS_ZWRITEENABLE, 0);
    device->BeginScene();
    // Starts at vertex 4 and draws 2 triangles. A strip needs 2 more vertices than it has
    // triangles, hence the vertexCount of 4 below.
    ASSERT_EQ(device->DrawPrimitive(D3DPT_TRIANGLESTRIP, 4, 2), D3D_OK);
    device->EndScene();
    const float points[3 * 5] = {};
    // Issued after EndScene on purpose: the draw is accepted, but its record has inScene false.
    // Five floats per point give the stride of 20.
    ASSERT_EQ(device->DrawPrimitiveUP(D3DPT_POINTLIST, 3, points, 20), D3D_OK);

    const std::vector<RecordedDraw>& draws = device->RecordedDraws();
    ASSERT_EQ(draws.size(), 2u);
    // Refers into the device's own record, so it must not be used after ClearRecordedDraws.
    const RecordedDraw& strip = draws[0];
    EXPECT_EQ(strip.kind, RecordedDraw::Primitive);
    EXPECT_EQ(strip.primitive, D3DPT_TRIANGLESTRIP);
    EXPECT_EQ(strip.startOrBase, 4u);
    EXPECT_EQ(strip.primitiveCount, 2u);
    EXPECT_EQ(strip.vertexCount, 4u);
    EXPECT_EQ(strip.fvf, fvf);
    EXPECT_EQ(strip.stride, 36u);
    EXPECT_EQ(strip.stream0, buffer.get());
    EXPECT_EQ(strip.texture0, texture.get());
    // The translation is in the fourth row of the matrix, so _43 holds the z offset of 3.
    EXPECT_EQ(strip.world._43, 3.0f);
    EXPECT_EQ(strip.srcBlend, D3DBLEND_SRCALPHA);
    EXPECT_EQ(strip.destBlend, D3DBLEND_ONE);
    EXPECT_EQ(strip.alphaBlendEnable, 1u);
    EXPECT_EQ(strip.zWriteEnable, 0u);
    EXPECT_EQ(strip.renderTarget, BackBuffer().get());
    EXPECT_TRUE(strip.inScene);
    EXPECT_FALSE(draws[1].inScene);
    EXPECT_EQ(draws[1].stride, 20u);
    EXPECT_EQ(draws[1].stream0, nullptr);

    // A draw from the caller's memory leaves stream 0 unset.
    IDirect3DVertexBuffer9* stream = nullptr;
    uint32_t offset = 0, stride = 0;
    device->GetStreamSource(0, &stream, &offset, &stride);
    EXPECT_EQ(stream, nullptr);
    // With no stream set there is nothing to read vertices from. Code that mixes both kinds of
    // draw has to call SetStreamSource again after a DrawPrimitiveUP.
    EXPECT_NE(device->DrawPrimitive(D3DPT_TRIANGLELIST, 0, 1), D3D_OK);
    device->ClearRecordedDraws();
    EXPECT_TRUE(device->RecordedDraws().empty());
}

// The record holds one frame: what the presented frame drew stays readable until the next
// frame's first scene or draw, which starts the record afresh.
TEST_F(DeviceTest, TheRecordHoldsOneFrame) {
    MakeDevice(16, 16);
    const float points[5] = {};
    // One scene with the given number of draws, each adding one entry to the record. With 0 it is
    // an empty scene.
    auto drawScene = [&](int draws) {
        device->BeginScene();
        for (int i = 0; i < draws; ++i) device->DrawPrimitiveUP(D3DPT_POINTLIST, 1, points, 20);
        device->EndScene();
    };
    drawScene(3);
    drawScene(1);
    EXPECT_EQ(device->RecordedDraws().size(), 4u) << "every scene of a frame";
    device->Present(nullptr, nullptr, 0, nullptr);
    EXPECT_EQ(device->RecordedDraws().size(), 4u) << "still readable once presented";
    // The size stays at 2 in each frame. A record that was not started afresh would grow by 2 per
    // frame and fail in the first round already.
    for (int frame = 0; frame < 1000; ++frame) {
        drawScene(2);
        device->Present(nullptr, nullptr, 0, nullptr);
        ASSERT_EQ(device->RecordedDraws().size(), 2u) << "frame " << frame;
    }
    // A draw outside any scene starts the frame's record as well.
    device->DrawPrimitiveUP(D3DPT_POINTLIST, 1, points, 20);
    EXPECT_EQ(device->RecordedDraws().size(), 1u);
    // A frame whose scenes draw nothing leaves nothing.
    device->Present(nullptr, nullptr, 0, nullptr);
    drawScene(0);
    // BeginScene alone dropped the draw of the presented frame, since this scene added none.
    EXPECT_TRUE(device->RecordedDraws().empty());
}

TEST_F(DeviceTest, RenderTargetTexturesTakeTheDrawingAndCopyBack) {
    MakeDevice(8, 8);
    IDirect3DTexture9* made = nullptr;
    ASSERT_EQ(device->CreateTexture(4, 4, 1, D3DUSAGE_RENDERTARGET, D3DFMT_X8R8G8B8,
                                    D3DPOOL_DEFAULT, &made, nullptr),
              D3D_OK);
    auto target = Ref<IDirect3DTexture9>::Adopt(made);
    // A render target has to be in the default pool, so the managed one is refused. The first
    // texture is already owned by target, which leaves made free for this call.
    EXPECT_NE(device->CreateTexture(4, 4, 1, D3DUSAGE_RENDERTARGET, D3DFMT_X8R8G8B8,
                                    D3DPOOL_MANAGED, &made, nullptr),
              D3D_OK);
    IDirect3DSurface9* level = nullptr;
    target->GetSurfaceLevel(0, &level);
    auto surface = Ref<IDirect3DSurface9>::Adopt(level);
    Ref<IDirect3DSurface9> back = BackBuffer();

    device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000, 1.0f, 0);
    // From here on Clear writes to the texture, while Frame() still reads the back buffer. That is
    // how the two checks below tell the surfaces apart.
    ASSERT_EQ(device->SetRenderTarget(0, surface.get()), D3D_OK);
    device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF00FF00, 1.0f, 0);
    EXPECT_EQ(Pixels(surface.get())[15], 0xFF00FF00u);
    EXPECT_EQ(Frame()[0], 0xFF000000u);

    // Into system memory only, as on the hardware; StretchRect is the way onto the back buffer.
    EXPECT_NE(device->GetRenderTargetData(surface.get(), back.get()), D3D_OK);
    IDirect3DTexture9* system = nullptr;
    ASSERT_EQ(
        device->CreateTexture(4, 4, 1, 0, D3DFMT_X8R8G8B8, D3DPOOL_SYSTEMMEM, &system, nullptr),
        D3D_OK);
    auto copy = Ref<IDirect3DTexture9>::Adopt(system);
    IDirect3DSurface9* copyLevel = nullptr;
    copy->GetSurfaceLevel(0, &copyLevel);
    auto copySurface = Ref<IDirect3DSurface9>::Adopt(copyLevel);
    ASSERT_EQ(device->GetRenderTargetData(surface.get(), copySurface.get()), D3D_OK);
    EXPECT_EQ(Pixels(copySurface.get())[5], 0xFF00FF00u);

    // Both rectangles are 4 by 4, so nothing is scaled. The copy covers columns and rows 2 to 5;
    // (6, 6) and (1, 2) lie just outside and must stay black.
    const RECT from{0, 0, 4, 4}, to{2, 2, 6, 6};
    ASSERT_EQ(device->StretchRect(surface.get(), &from, back.get(), &to, D3DTEXF_NONE), D3D_OK);
    std::vector<uint32_t> frame = Frame();
    EXPECT_EQ(At(frame, 2, 2), 0xFF00FF00u);
    EXPECT_EQ(At(frame, 5, 5), 0xFF00FF00u);
    EXPECT_EQ(At(frame, 6, 6), 0xFF000000u);
    EXPECT_EQ(At(frame, 1, 2), 0xFF000000u);
}

}  // namespace
}  // namespace platform::gfx::testing
