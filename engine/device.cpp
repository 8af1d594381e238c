// Opening the engine: start-up values, the window and its device, the default render states,
// the input devices and the default font.

#include "engine/device.h"

#include "engine/clock.h"
#include "engine/engine.h"
#include "engine/state.h"
#include "engine/units.h"
#include "platform/backend.h"
#include "platform/gfx/d3d9.h"
#include "platform/gfx/d3dx9.h"
#include "platform/input/dinput.h"
#include "platform/runtime/runtime.h"

using namespace platform;

namespace {

// Builds the engine up in stages that all work on the shared engine record. InitEngine sets the
// start values and creates the Direct3D and DirectInput objects, and CreateWindowedDevice uses the
// first of these to check the adapter, open the window and create the device. Render states, input
// devices and the font come last because they need the device, the window handle or the
// DirectInput object. Stages report through small codes in which 1 is success, and one number can
// mean different things in different stages. A single shutdown hook, registered before those
// objects are created, releases the engine.
constexpr int32_t kOpened = 1;
constexpr int32_t kNoDevice = 2;
// Two stages share this code: InitEngine answers it without a DirectInput object,
// CreateWindowedDevice without D16 depth, so a 3 from OpenGraphicsWindow can mean either.
constexpr int32_t kNoInputOrDepth = 3;
constexpr int32_t kBadBackBufferFormat = 4;
constexpr int32_t kNoDisplayMode = 5;
constexpr int32_t kNoFont = 10;
constexpr int32_t kNoCaps = 11;
constexpr int32_t kAlreadyOpen = 12;

constexpr HMODULE kProgramModule = 0;  // the program itself, as GetModuleHandleW(null)
constexpr int kGraphicsWindow = 0;

// SetRenderState takes a raw 32-bit word, so a state that Direct3D reads as a float receives these
// bits unconverted.
struct RenderStateValue {
    D3DRENDERSTATETYPE state;
    uint32_t value;
};

// In the order they are set.
constexpr RenderStateValue kDefaultRenderStates[] = {
    {D3DRS_ZENABLE, D3DZB_TRUE},
    {D3DRS_FILLMODE, D3DFILL_SOLID},
    {D3DRS_SHADEMODE, D3DSHADE_GOURAUD},
    {D3DRS_ZWRITEENABLE, 1},
    {D3DRS_ALPHATESTENABLE, 0},
    {D3DRS_LASTPIXEL, 1},
    {D3DRS_SRCBLEND, D3DBLEND_ONE},
    {D3DRS_CULLMODE, D3DCULL_NONE},
    {D3DRS_ZFUNC, D3DCMP_LESSEQUAL},
    {D3DRS_ALPHAREF, 0},
    {D3DRS_ALPHAFUNC, D3DCMP_ALWAYS},
    {D3DRS_DITHERENABLE, 0},
    {D3DRS_ALPHABLENDENABLE, 0},
    {D3DRS_FOGENABLE, 0},
    {D3DRS_FOGCOLOR, 0},
    {D3DRS_FOGTABLEMODE, D3DFOG_NONE},
    {D3DRS_FOGSTART, 0},
    {D3DRS_FOGEND, 1},      // the integer 1, not the bits of 1.0f
    {D3DRS_FOGDENSITY, 1},  // likewise
    {D3DRS_RANGEFOGENABLE, 0},
    {D3DRS_CLIPPING, 1},
    {D3DRS_LIGHTING, 1},
    {D3DRS_SPECULARENABLE, 0},
};

struct SamplerStateValue {
    D3DSAMPLERSTATETYPE state;
    uint32_t value;
};

// Set on samplers 0 and 1.
constexpr SamplerStateValue kDefaultSamplerStates[] = {
    {D3DSAMP_MINFILTER, D3DTEXF_LINEAR},
    {D3DSAMP_MAGFILTER, D3DTEXF_LINEAR},
    {D3DSAMP_MIPFILTER, D3DTEXF_LINEAR},
    {D3DSAMP_ADDRESSU, D3DTADDRESS_WRAP},
    {D3DSAMP_ADDRESSV, D3DTADDRESS_WRAP},
};
constexpr uint32_t kDefaultSamplerCount = 2;

// Ties a device's GUID and data format to the engine field that holds it; the member pointer lets
// InitInputDevice serve keyboard and mouse with the same code.
struct InputDeviceKind {
    const GUID& guid;
    const DIDATAFORMAT& format;
    IDirectInputDevice8W* EngineState::*field;
};

const InputDeviceKind kKeyboardKind{GUID_SysKeyboard, c_dfDIKeyboard, &EngineState::keyboard};
const InputDeviceKind kMouseKind{GUID_SysMouse, c_dfDIMouse, &EngineState::mouse};

// 1, or the code of the step that failed; a failed device is released and its field nulled.
int32_t InitInputDevice(const InputDeviceKind& kind, HWND window, uint32_t level) {
    // A reference to the engine's own field, so every assignment below is seen at once by the
    // input queries.
    IDirectInputDevice8W*& device = engine.*kind.field;
    device = nullptr;
    if (engine.directInput->CreateDevice(kind.guid, &device, nullptr) != 0) {
        // The queries in input.cpp test this field for null and then answer 0, so a missing device
        // reads as no input.
        device = nullptr;
        return 5;
    }
    // DirectInput wants the data format and cooperative level set before Acquire. The chain stops
    // at the first failure: if SetCooperativeLevel fails, the code is 3 and Acquire is not tried.
    int32_t code = 1;
    if (device->SetDataFormat(&kind.format) != 0) code = 4;
    else if (device->SetCooperativeLevel(window, level) != 0) code = 3;
    else if (device->Acquire() != 0) code = 2;
    if (code != 1) {
        device->Release();
        device = nullptr;
    }
    return code;
}

D3DXFONT_DESCW DefaultFontDescription() {
    D3DXFONT_DESCW description;
    description.Height = 16;
    description.Width = 0;
    // Weight 600 is semi-bold (400 is normal, 700 bold); a Width of 0 above leaves the character
    // width to the font mapper.
    description.Weight = 600;
    description.MipLevels = 0;
    description.Italic = 0;
    description.CharSet = 1;          // DEFAULT_CHARSET
    description.OutputPrecision = 4;  // OUT_TT_PRECIS
    description.Quality = 0;          // DEFAULT_QUALITY
    description.PitchAndFamily = 0;
    description.FaceName[0] = '\0';   // the system's default face
    return description;
}

// The default font becomes element 0 of fontList. A font that cannot be created leaves no
// record, so that text drawing finds no font instead of a null one.
bool AddDefaultFont() {
    // Being element 0 relies on the list being empty here, so this must run before any other font
    // is added.
    EngineFont& font = engine.fontList.Add();
    font.description = DefaultFontDescription();
    D3DXCreateSprite(engine.device, &font.sprite);
    if (D3DXCreateFontIndirectW(engine.device, &font.description, &font.font) != 0) {
        // The sprite object was made before the font, so a font failure has to give it back before
        // the record that points to it goes.
        if (font.sprite) font.sprite->Release();
        engine.fontList.DeleteCurrent();
        return false;
    }
    return true;
}

void SetStartValues() {
    // Stands in as the frame time until the first Flip measures a real one.
    engine.frameTime = 1.0f / 60.0f;
    // Without a fresh tick here the first Flip would measure from a stale or zero time and report
    // a huge frame.
    engine.lastFrameTick = ReadInterruptTime();
    engine.fpsAccumulator = 0;
    engine.fpsFrameCount = 0;
    engine.fpsValue = 0;
    ForgetInputState();
    engine.textScaleX = 1.0f;
    engine.textScaleY = 1.0f;
    engine.textDepth = 0.0f;
    engine.clearColour = 0;
    engine.frustumCulling = 0;
    engine.shadowMode = 0;
    engine.viewportCallback = nullptr;
    engine.leftHanded = 1;
    engine.bumpLightDirection = {-1.0f, 0.0f, 1.0f};
    engine.drawnEntityCount = 0;
    engine.currentEffect = nullptr;
    engine.shadowEpsilon = 0;
}

// The engine keeps its objects until the runtime shuts down, then gives them all back; one
// hook covers every attempt to open within one run of the runtime.
bool releaseAtShutdown = false;

void ReleaseEngineAtShutdown() {
    if (releaseAtShutdown) return;
    releaseAtShutdown = true;
    AddShutdownHook([] {
        // Cleared so that an open in the next run of the runtime registers a hook again; while it
        // is set, further attempts add none.
        releaseAtShutdown = false;
        ReleaseEngine();
    });
}

}  // namespace

int32_t InitEngine() {
    // Leaves before the lists are cleared and the start values set, so a second call does not
    // disturb a running engine.
    if (engine.windowHandle != 0) return kAlreadyOpen;
    // Registered before anything is created, so objects left by an attempt that fails halfway are
    // still released.
    ReleaseEngineAtShutdown();
    ClearEngineLists();
    SetStartValues();
    SetTimerResolution(kOneMillisecond);
    // An object left by an earlier failed attempt is used again, unlike the DirectInput object,
    // which is recreated below.
    if (engine.direct3d == nullptr) engine.direct3d = Direct3DCreate9(D3D_SDK_VERSION_DEBUG);
    if (engine.direct3d == nullptr) return kNoDevice;
    // A retry after a failed open replaces the object of the earlier attempt.
    if (engine.directInput) engine.directInput->Release();
    engine.directInput = nullptr;
    if (DirectInput8Create(kProgramModule, DIRECTINPUT_VERSION, IID_IDirectInput8W,
                           &engine.directInput, nullptr) != 0) {
        engine.directInput = nullptr;
        return kNoInputOrDepth;
    }
    return kOpened;
}

// Requires the Direct3D object from InitEngine. All adapter checks come before the window is
// opened, so an unsuitable adapter returns its code without a window appearing.
int32_t CreateWindowedDevice(int32_t x, int32_t y, int32_t width, int32_t height,
                             const std::string& title, int32_t flags) {
    engine.screenWidth = width;
    engine.screenHeight = height;
    IDirect3D9* d3d = engine.direct3d;

    D3DDISPLAYMODE mode;
    if (d3d->GetAdapterDisplayMode(D3DADAPTER_DEFAULT, &mode) != 0) return kNoDisplayMode;
    const D3DFORMAT desktop = mode.Format;
    // A windowed device presents onto the desktop, so the desktop's format is tested as both
    // display and back-buffer format; the final 1 asks about windowed mode.
    if (d3d->CheckDeviceType(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, desktop, desktop, 1) != 0)
        return kBadBackBufferFormat;
    // Tests the same D16 format that AutoDepthStencilFormat requests below; change the two
    // together.
    if (d3d->CheckDeviceFormat(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, desktop,
                               D3DUSAGE_DEPTHSTENCIL, D3DRTYPE_SURFACE, D3DFMT_D16) != 0)
        return kNoInputOrDepth;
    D3DCAPS9 caps;
    if (d3d->GetDeviceCaps(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, &caps) != 0) return kNoCaps;
    // Adapters that report no vertex processing capabilities get software processing, since asking
    // them for hardware processing would make CreateDevice fail.
    const uint32_t behaviour = caps.VertexProcessingCaps != 0
                                   ? D3DCREATE_HARDWARE_VERTEXPROCESSING
                                   : D3DCREATE_SOFTWARE_VERTEXPROCESSING;

    engine.windowHandle = CurrentBackend().Windows().Open(kGraphicsWindow, x, y, width, height,
                                                          title, flags);

    // A reference into the engine record, because ResetDevice later passes these same parameters
    // to Reset, changing only a few fields.
    D3DPRESENT_PARAMETERS& params = engine.presentParams;
    params = D3DPRESENT_PARAMETERS{};
    params.BackBufferWidth = 0;  // the window's client size
    params.BackBufferHeight = 0;
    params.BackBufferFormat = desktop;
    params.BackBufferCount = 1;
    params.MultiSampleType = D3DMULTISAMPLE_NONE;
    params.MultiSampleQuality = 0;
    // Discard leaves the back buffer's contents undefined after Present, so each frame has to be
    // drawn in full.
    params.SwapEffect = D3DSWAPEFFECT_DISCARD;
    params.hDeviceWindow = engine.windowHandle;
    params.Windowed = 1;
    params.EnableAutoDepthStencil = 1;
    params.AutoDepthStencilFormat = D3DFMT_D16;
    params.Flags = D3DPRESENTFLAG_LOCKABLE_BACKBUFFER;  // lines and circles lock it
    params.FullScreen_RefreshRateInHz = 0;
    // The same interval as kResetWaitForRetrace, so SetVSync(1) on a freshly opened, usable device
    // finds nothing to reset.
    params.PresentationInterval = D3DPRESENT_INTERVAL_DEFAULT;

    // Without a window (no display) there is nothing to create a device for.
    if (engine.windowHandle == 0) return kNoDevice;
    if (d3d->CreateDevice(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, engine.windowHandle, behaviour,
                          &params, &engine.device) != 0) {
        engine.device = nullptr;
        CurrentBackend().Windows().Close(kGraphicsWindow);
        return kNoDevice;
    }
    return kOpened;
}

// Needs an existing device. ResetDevice calls it too, because Reset puts Direct3D's own defaults
// back.
void ApplyDefaultRenderStates() {
    for (const RenderStateValue& rs : kDefaultRenderStates)
        engine.device->SetRenderState(rs.state, rs.value);
    for (uint32_t sampler = 0; sampler < kDefaultSamplerCount; ++sampler)
        for (const SamplerStateValue& ss : kDefaultSamplerStates)
            engine.device->SetSamplerState(sampler, ss.state, ss.value);
}

int32_t InitKeyboard(HWND window, uint32_t level) {
    return InitInputDevice(kKeyboardKind, window, level);
}

int32_t InitMouse(HWND window, uint32_t level) {
    return InitInputDevice(kMouseKind, window, level);
}

// Stops at the first failing stage and returns its code. The order matters: each stage uses
// objects that the ones before it stored in the engine record.
int32_t OpenGraphicsWindow(int32_t x, int32_t y, int32_t width, int32_t height,
                           const std::string& title, int32_t flags) {
    int32_t code = InitEngine();
    if (code != kOpened) return code;
    code = CreateWindowedDevice(x, y, width, height, title, flags);
    if (code != kOpened) return code;
    engine.screenWidth = width;
    engine.screenHeight = height;
    ApplyDefaultRenderStates();
    // The results of both input calls are ignored, so the window opens even without a keyboard or
    // mouse. Background level keeps input readable while another window has the focus.
    InitKeyboard(engine.windowHandle, DISCL_NONEXCLUSIVE | DISCL_BACKGROUND);
    InitMouse(engine.windowHandle, DISCL_NONEXCLUSIVE | DISCL_BACKGROUND);
    if (!AddDefaultFont()) return kNoFont;
    return kOpened;
}
