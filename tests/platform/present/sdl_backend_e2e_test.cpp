// The SDL2 backend against a real X server: a private Xvfb, driven with xdotool and read back
// with ImageMagick's import. Skipped where those programs are missing; failed, with Xvfb's
// reason, where they are there but the server does not start.
#include <gtest/gtest.h>

#include <SDL2/SDL.h>
#include <SDL2/SDL_syswm.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "platform/gfx/d3d9.h"
#include "platform/gfx/ref.h"
#include "platform/headless.h"
#include "platform/input/dinput.h"
#include "platform/present/png_file.h"
#include "tests/platform/gfx/gfx_test_support.h"
#include "tools/private_x/private_x_server.h"

namespace platform {
namespace {

constexpr int kScreenWidth = 1024, kScreenHeight = 768;
constexpr int kWidth = 320, kHeight = 240;
// Where a centred window's client area lands on an undecorated Xvfb screen.
constexpr int kLeft = (kScreenWidth - kWidth) / 2, kTop = (kScreenHeight - kHeight) / 2;

std::string Output(const std::string& command) {
    std::string out;
    if (FILE* pipe = popen(command.c_str(), "r")) {
        char buffer[256];
        while (fgets(buffer, sizeof buffer, pipe)) out += buffer;
        pclose(pipe);
    }
    return out;
}

bool Shell(const std::string& command) { return std::system(command.c_str()) == 0; }

class SdlBackendOnX : public testing::Test {
protected:
    static void SetUpTestSuite() {
        using privatex::OnPath;
        toolsMissing = !OnPath("Xvfb") || !OnPath("xdotool") || !OnPath("import");
        if (toolsMissing) return;
        server = new privatex::PrivateXServer;
        const std::string screen =
            std::to_string(kScreenWidth) + "x" + std::to_string(kScreenHeight) + "x24";
        if (!server->Start(screen)) return;
        setenv("DISPLAY", server->Display().c_str(), 1);
        unsetenv("WAYLAND_DISPLAY");
        setenv("SDL_VIDEODRIVER", "x11", 1);
        InstallBackend(nullptr);  // a fresh SDL backend on this display
        ready = true;
    }
    static void TearDownTestSuite() {
        InstallHeadlessBackend();  // SDL lets go of the display
        delete server;
        server = nullptr;
        ready = false;
    }
    void SetUp() override {
        if (toolsMissing) GTEST_SKIP() << "needs Xvfb, xdotool and ImageMagick's import";
        ASSERT_TRUE(ready) << server->Failure();
        windows = &CurrentBackend().Windows();
        handle = windows->Open(0, 0, 0, kWidth, kHeight, "First", kWindowCentred);
        ASSERT_NE(handle, 0) << "SDL: " << SDL_GetError();
        Shell("xdotool mousemove 0 0");
    }
    void TearDown() override {
        if (windows) windows->CloseAll();
    }

    // A device of the given kind, set up as the engine does.
    IDirectInputDevice8W* Device(const GUID& kind, const DIDATAFORMAT& format) {
        IDirectInput8W* input = nullptr;
        IDirectInputDevice8W* device = nullptr;
        EXPECT_EQ(DirectInput8Create(0, DIRECTINPUT_VERSION, IID_IDirectInput8W, &input, nullptr), S_OK);
        EXPECT_EQ(input->CreateDevice(kind, &device, nullptr), S_OK);
        input->Release();
        EXPECT_EQ(device->SetDataFormat(&format), S_OK);
        EXPECT_EQ(device->SetCooperativeLevel(0x1, DISCL_NONEXCLUSIVE | DISCL_BACKGROUND), S_OK);
        EXPECT_EQ(device->Acquire(), S_OK);
        return device;
    }

    static inline privatex::PrivateXServer* server = nullptr;
    static inline bool toolsMissing = false;
    static inline bool ready = false;
    WindowService* windows = nullptr;
    intptr_t handle = 0;
};

TEST_F(SdlBackendOnX, WindowHasItsTitleClientSizeAndPlace) {
    int width = 0, height = 0;
    ASSERT_TRUE(windows->ClientSize(0, &width, &height));
    EXPECT_EQ(width, kWidth);
    EXPECT_EQ(height, kHeight);
    EXPECT_EQ(windows->Title(0), "First");
    windows->SetTitle(0, "PyramidStack");
    EXPECT_EQ(windows->Title(0), "PyramidStack");

    // The X server sees the same title and a centred window.
    std::string id = Output("xdotool search --name '^PyramidStack$' | head -1");
    ASSERT_FALSE(id.empty());
    std::string geometry = Output("xdotool getwindowgeometry " + id);
    EXPECT_NE(geometry.find("Position: " + std::to_string(kLeft) + "," + std::to_string(kTop)),
              std::string::npos) << geometry;
    EXPECT_NE(geometry.find("Geometry: 320x240"), std::string::npos) << geometry;
}

TEST_F(SdlBackendOnX, CursorIsInClientPixelsAndMinusOneOutside) {
    EXPECT_EQ(windows->CursorX(), -1);
    EXPECT_EQ(windows->CursorY(), -1);
    ASSERT_TRUE(Shell("xdotool mousemove " + std::to_string(kLeft + 10) + " " + std::to_string(kTop + 20)));
    EXPECT_EQ(windows->CursorX(), 10);
    EXPECT_EQ(windows->CursorY(), 20);
    ASSERT_TRUE(Shell("xdotool mousemove " + std::to_string(kLeft + kWidth) + " " + std::to_string(kTop + 5)));
    EXPECT_EQ(windows->CursorX(), -1);  // one pixel right of the client area
    EXPECT_EQ(windows->CursorY(), -1);
}

TEST_F(SdlBackendOnX, KeysPressedAnywhereShowInTheKeyboardState) {
    IDirectInputDevice8W* keyboard = Device(GUID_SysKeyboard, c_dfDIKeyboard);
    struct Key {
        const char* name;
        int code;
    };
    for (Key key : {Key{"d", DIK_D}, Key{"space", DIK_SPACE}, Key{"F12", DIK_F12},
                    Key{"Left", DIK_LEFT}, Key{"Right", DIK_RIGHT}, Key{"Escape", DIK_ESCAPE},
                    Key{"KP_Enter", DIK_NUMPADENTER}}) {
        uint8_t state[256];
        ASSERT_TRUE(Shell(std::string("xdotool keydown ") + key.name));
        ASSERT_EQ(keyboard->GetDeviceState(sizeof state, state), S_OK);
        int down = 0;
        for (uint8_t b : state) down += b != 0;
        EXPECT_EQ(state[key.code], 0x80) << key.name;
        EXPECT_EQ(down, 1) << key.name;
        ASSERT_TRUE(Shell(std::string("xdotool keyup ") + key.name));
        ASSERT_EQ(keyboard->GetDeviceState(sizeof state, state), S_OK);
        EXPECT_EQ(state[key.code], 0) << key.name;
    }
    keyboard->Release();
}

// A key pressed and let go before the keyboard is read shows in the presses the window's key
// events bring, once; a key's repeats while held add nothing.
TEST_F(SdlBackendOnX, AKeyLetGoBeforeAnyReadShowsInTheWindowsKeyPresses) {
    IDirectInputDevice8W* keyboard = Device(GUID_SysKeyboard, c_dfDIKeyboard);
    const std::string id = Output("xdotool search --name '^First$' | head -1");
    ASSERT_FALSE(id.empty());
    ASSERT_TRUE(Shell("xdotool windowfocus --sync " + id));
    uint8_t pressed[256], state[256];
    while (windows->PollEvent() != kEventNone) {
    }
    ASSERT_EQ(keyboard->GetDevicePresses(sizeof pressed, pressed), S_OK);
    ASSERT_TRUE(Shell("xdotool key --delay 0 p"));
    // The events reach SDL's queue in their own time: poll until they have.
    ASSERT_EQ(keyboard->GetDeviceState(sizeof state, state), S_OK);
    EXPECT_EQ(state[DIK_P], 0);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    int presses = 0;
    while (presses == 0 && std::chrono::steady_clock::now() < deadline) {
        windows->PollEvent();
        ASSERT_EQ(keyboard->GetDevicePresses(sizeof pressed, pressed), S_OK);
        for (int code = 0; code < 256; ++code) presses += pressed[code] != 0;
        if (presses == 0) usleep(1000);
    }
    EXPECT_EQ(presses, 1);
    EXPECT_EQ(pressed[DIK_P], 0x80);
    SDL_Event repeat{};
    repeat.type = SDL_KEYDOWN;
    repeat.key.keysym.scancode = SDL_SCANCODE_O;
    repeat.key.repeat = 1;
    SDL_PushEvent(&repeat);
    windows->PollEvent();
    ASSERT_EQ(keyboard->GetDevicePresses(sizeof pressed, pressed), S_OK);
    EXPECT_EQ(pressed[DIK_O], 0);
    EXPECT_EQ(pressed[DIK_P], 0);  // given once
    keyboard->Release();
}

TEST_F(SdlBackendOnX, MouseButtonsAndMovementShowInTheMouseState) {
    IDirectInputDevice8W* mouse = Device(GUID_SysMouse, c_dfDIMouse);
    DIMOUSESTATE state;
    ASSERT_EQ(mouse->GetDeviceState(sizeof state, &state), S_OK);
    ASSERT_TRUE(Shell("xdotool mousemove 30 40 mousedown 1"));
    ASSERT_EQ(mouse->GetDeviceState(sizeof state, &state), S_OK);
    EXPECT_EQ(state.lX, 30);
    EXPECT_EQ(state.lY, 40);
    EXPECT_EQ(state.rgbButtons[0], 0x80);
    EXPECT_EQ(state.rgbButtons[1], 0);
    ASSERT_TRUE(Shell("xdotool mouseup 1 mousedown 3"));
    ASSERT_EQ(mouse->GetDeviceState(sizeof state, &state), S_OK);
    EXPECT_EQ(state.rgbButtons[0], 0);
    EXPECT_EQ(state.rgbButtons[1], 0x80);
    EXPECT_EQ(state.rgbButtons[2], 0);
    ASSERT_TRUE(Shell("xdotool mouseup 3 mousedown 2"));  // the middle button is the third
    ASSERT_EQ(mouse->GetDeviceState(sizeof state, &state), S_OK);
    EXPECT_EQ(state.rgbButtons[0], 0);
    EXPECT_EQ(state.rgbButtons[1], 0);
    EXPECT_EQ(state.rgbButtons[2], 0x80);
    ASSERT_TRUE(Shell("xdotool mouseup 2"));
    mouse->Release();
}

TEST_F(SdlBackendOnX, PollReportsACloseBehindOtherEventsAtOnce) {
    while (windows->PollEvent() != kEventNone) {
    }
    SDL_Event user{};
    user.type = SDL_USEREVENT;
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    for (int i = 0; i < 5; ++i) SDL_PushEvent(&user);
    SDL_PushEvent(&quit);
    SDL_PushEvent(&user);
    EXPECT_EQ(windows->PollEvent(), kEventCloseRequested);  // not five polls later
    EXPECT_EQ(windows->PollEvent(), kEventNone);
}

// The window's client area as the X server shows it.
std::vector<uint32_t> Shown(const std::string& display) {
    std::string path = testing::TempDir() + "sdl_present_" + std::to_string(getpid()) + ".png";
    std::vector<uint32_t> shown;
    int width = 0, height = 0;
    const bool taken = Shell("import -display " + display + " -window root -crop " +
                             std::to_string(kWidth) + "x" + std::to_string(kHeight) + "+" +
                             std::to_string(kLeft) + "+" + std::to_string(kTop) + " +repage " +
                             path);
    if (!taken || !ReadPngFile(path, shown, width, height) || width != kWidth || height != kHeight)
        shown.clear();
    std::remove(path.c_str());
    return shown;
}

// Quadrants of four colours, to catch swapped channels, a shifted copy or a flipped one.
uint32_t QuadrantColour(int x, int y, int width, int height) {
    const bool left = x < width / 2, top = y < height / 2;
    return top ? (left ? 0x00336699 : 0x00CC2211) : (left ? 0x0011AA44 : 0x00FFEE00);
}

Window XWindowOf(intptr_t handle) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(reinterpret_cast<SDL_Window*>(handle), &info)) return 0;
    return info.info.x11.window;
}

// The frame the window's size is shown pixel for pixel, every one of them (the last row and
// column too); a smaller one (a window resized since
// the back buffer was made) fills the window, each pixel the nearest source pixel's.
TEST_F(SdlBackendOnX, PresentedFramesAppearInTheWindow) {
    struct Case {
        int width, height;
    };
    for (Case c : {Case{kWidth, kHeight}, Case{kWidth / 2, kHeight / 2}}) {
        std::vector<uint32_t> frame(c.width * c.height);
        for (int y = 0; y < c.height; ++y)
            for (int x = 0; x < c.width; ++x)
                frame[y * c.width + x] = QuadrantColour(x, y, c.width, c.height);
        for (int i = 0; i < 3; ++i) {
            PixelStore store(frame);
            CurrentBackend().Display().Present(store, c.width, c.height, false);
        }
        const std::vector<uint32_t> shown = Shown(server->Display());
        ASSERT_EQ(shown.size(), static_cast<size_t>(kWidth * kHeight)) << c.width;
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x)
                ASSERT_EQ(shown[y * kWidth + x], QuadrantColour(x, y, kWidth, kHeight))
                    << c.width << "x" << c.height << " at " << x << "," << y;
    }
}

// A window resized in one direction only no longer fits the frame: it shows the frame
// stretched to its size, as SDL's scaled blit makes it.
TEST_F(SdlBackendOnX, AWindowResizedOneWayShowsTheFrameStretched) {
    std::vector<uint32_t> frame(kWidth * kHeight);
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x)
            frame[y * kWidth + x] = QuadrantColour(x, y, kWidth, kHeight);
    SDL_Window* window = reinterpret_cast<SDL_Window*>(handle);
    for (auto [width, height] : {std::pair{kWidth, kHeight + 60}, {kWidth + 80, kHeight}}) {
        SDL_SetWindowSize(window, width, height);
        windows->PollEvent();
        PixelStore store(frame);
        CurrentBackend().Display().Present(store, kWidth, kHeight, false);
        SDL_Surface* shown = SDL_GetWindowSurface(window);
        ASSERT_NE(shown, nullptr);
        ASSERT_EQ(std::pair(shown->w, shown->h), std::pair(width, height));
        SDL_Surface* source = SDL_CreateRGBSurfaceWithFormatFrom(
            frame.data(), kWidth, kHeight, 32, kWidth * 4, SDL_PIXELFORMAT_RGB888);
        SDL_Surface* stretched =
            SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, shown->format->format);
        ASSERT_EQ(SDL_BlitScaled(source, nullptr, stretched, nullptr), 0);
        for (int y = 0; y < height; ++y)
            ASSERT_EQ(std::memcmp(static_cast<uint8_t*>(shown->pixels) + y * shown->pitch,
                                  static_cast<uint8_t*>(stretched->pixels) + y * stretched->pitch,
                                  static_cast<size_t>(width) * 4), 0)
                << width << "x" << height << ", row " << y;
        SDL_FreeSurface(stretched);
        SDL_FreeSurface(source);
    }
}

// Presenting needs no other X window than the one opened: a script that looked the window up
// at start keeps a live one.
TEST_F(SdlBackendOnX, PresentingKeepsTheWindowItOpened) {
    const Window opened = XWindowOf(handle);
    ASSERT_NE(opened, 0u);
    PixelStore frame(std::vector<uint32_t>(kWidth * kHeight, 0x00336699));
    for (bool wait : {false, true})
        CurrentBackend().Display().Present(frame, kWidth, kHeight, wait);
    EXPECT_EQ(XWindowOf(handle), opened);
    EXPECT_EQ(Output("xdotool search --name '^First$'"), std::to_string(opened) + "\n");
}

// Xvfb has no retrace: the presenter must keep 60 frames a second itself. The pacer's first
// deadline is the moment the first waited present returns, and each later one comes at least
// a period less a fiftieth after the one before (a present back within a fiftieth of its
// deadline counts as the display's own retrace). So, timed from before that first present,
// 30 more frames take at least 30 * 0.98 / 60 s. Only that lower bound is checked: a loaded
// machine can only make the frames slower.
TEST_F(SdlBackendOnX, WaitingForTheRetraceKeepsTheRefreshRate) {
    PixelStore frame(kWidth * kHeight);
    Presenter& display = CurrentBackend().Display();
    const auto start = std::chrono::steady_clock::now();
    display.Present(frame, kWidth, kHeight, true);
    constexpr int kFrames = 30;
    for (int i = 0; i < kFrames; ++i) display.Present(frame, kWidth, kHeight, true);
    double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    EXPECT_GE(seconds, 0.49);
}

// Without the retrace asked for, nothing holds a present back: 31 frames of this small window
// take a few milliseconds, and however loaded the machine, less than the 30 * 0.98 / 60 s
// that pacing them would take at least (see above).
TEST_F(SdlBackendOnX, FramesNotWaitingForTheRetraceAreNotPaced) {
    PixelStore frame(kWidth * kHeight);
    Presenter& display = CurrentBackend().Display();
    display.Present(frame, kWidth, kHeight, true);  // a cadence under way, to be let go
    const auto start = std::chrono::steady_clock::now();
    constexpr int kFrames = 31;
    for (int i = 0; i < kFrames; ++i) display.Present(frame, kWidth, kHeight, false);
    double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    EXPECT_LT(seconds, 0.45);
}

// A device on the window, as the engine makes one: its back buffer takes the window's size
// and format, so after one copy each frame is drawn in the window's own image.
class DeviceOnX : public SdlBackendOnX {
protected:
    void SetUp() override {
        SdlBackendOnX::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        d3d = gfx::Ref<IDirect3D9>::Adopt(Direct3DCreate9(D3D_SDK_VERSION_DEBUG));
        ASSERT_TRUE(d3d);
        params = gfx::testing::EngineParameters(handle);
        IDirect3DDevice9* made = nullptr;
        ASSERT_EQ(d3d->CreateDevice(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, handle,
                                    D3DCREATE_HARDWARE_VERTEXPROCESSING, &params, &made),
                  D3D_OK);
        device = gfx::Ref<IDirect3DDevice9>::Adopt(made);
    }
    void TearDown() override {
        device = gfx::Ref<IDirect3DDevice9>();
        d3d = gfx::Ref<IDirect3D9>();
        SdlBackendOnX::TearDown();
    }

    SDL_Window* Sdl() const { return reinterpret_cast<SDL_Window*>(handle); }

    // Quadrants, and a bar that moves with `frame`, so a stale frame cannot pass for the new
    // one. Rows from `top` to `bottom` only: a frame may be drawn in parts.
    void Draw(int frame, int top = 0, int bottom = kHeight) {
        for (int y = top; y < bottom; ++y) {
            const RECT left{0, y, kWidth / 2, y + 1}, right{kWidth / 2, y, kWidth, y + 1};
            device->Clear(1, &left, D3DCLEAR_TARGET, QuadrantColour(0, y, kWidth, kHeight), 1, 0);
            device->Clear(1, &right, D3DCLEAR_TARGET,
                          QuadrantColour(kWidth - 1, y, kWidth, kHeight), 1, 0);
        }
        const RECT bar{10 + 20 * frame, top, 30 + 20 * frame, bottom};
        device->Clear(1, &bar, D3DCLEAR_TARGET, 0x00FFFFFF, 1, 0);
    }
    static uint32_t Expected(int frame, int x, int y) {
        return x >= 10 + 20 * frame && x < 30 + 20 * frame ? 0x00FFFFFFu
                                                           : QuadrantColour(x, y, kWidth, kHeight);
    }
    // Presents, then compares every pixel the X server shows with the frame drawn.
    void PresentAndCompare(int frame) {
        ASSERT_EQ(device->Present(nullptr, nullptr, 0, nullptr), D3D_OK);
        const std::vector<uint32_t> shown = Shown(server->Display());
        ASSERT_EQ(shown.size(), static_cast<size_t>(kWidth * kHeight)) << "frame " << frame;
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x)
                ASSERT_EQ(shown[y * kWidth + x], Expected(frame, x, y))
                    << "frame " << frame << " at " << x << "," << y;
    }
    // Whether the back buffer's rows are the window surface's own pixels.
    bool DrawsInTheWindowImage() {
        IDirect3DSurface9* back = nullptr;
        EXPECT_EQ(device->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &back), D3D_OK);
        auto held = gfx::Ref<IDirect3DSurface9>::Adopt(back);
        D3DLOCKED_RECT locked;
        EXPECT_EQ(back->LockRect(&locked, nullptr, 0), D3D_OK);
        back->UnlockRect();
        SDL_Surface* surface = SDL_GetWindowSurface(Sdl());
        return surface != nullptr && locked.pBits == surface->pixels;
    }
    // The first frame is copied into the window's image, the next drawn there.
    void CopyThenInPlace(int first) {
        Draw(first);
        PresentAndCompare(first);
        ASSERT_TRUE(DrawsInTheWindowImage());
        Draw(first + 1);
        PresentAndCompare(first + 1);
    }

    gfx::Ref<IDirect3D9> d3d;
    gfx::Ref<IDirect3DDevice9> device;
    D3DPRESENT_PARAMETERS params;
};

TEST_F(DeviceOnX, FramesDrawnInTheWindowImageShowAsTheCopiedOneDid) {
    CopyThenInPlace(0);
    Draw(2);
    PresentAndCompare(2);
}

// SDL frees the window's image when the window's size has changed and its surface is asked
// for again: the frame drawn so far, half of it before the resizes, must survive that.
TEST_F(DeviceOnX, AResizeBackAndForthKeepsTheFrameAndDrawsInPlaceAgain) {
    CopyThenInPlace(0);
    Draw(2, 0, kHeight / 2);
    SDL_SetWindowSize(Sdl(), kWidth + 80, kHeight + 60);
    windows->PollEvent();
    SDL_SetWindowSize(Sdl(), kWidth, kHeight);
    windows->PollEvent();
    Draw(2, kHeight / 2, kHeight);
    EXPECT_FALSE(DrawsInTheWindowImage());
    PresentAndCompare(2);
    ASSERT_TRUE(DrawsInTheWindowImage());
    Draw(3);
    PresentAndCompare(3);
}

// A window made larger shows the frame stretched over it, and the cursor goes through the same
// scale: the pointer at a place of the window is at the frame's pixel shown there.
TEST_F(DeviceOnX, OverAResizedWindowTheCursorIsInTheFramesPixels) {
    Draw(0);
    ASSERT_EQ(device->Present(nullptr, nullptr, 0, nullptr), D3D_OK);
    SDL_SetWindowSize(Sdl(), 2 * kWidth, 2 * kHeight);
    windows->PollEvent();
    Draw(1);
    ASSERT_EQ(device->Present(nullptr, nullptr, 0, nullptr), D3D_OK);
    int left = 0, top = 0;
    SDL_GetWindowPosition(Sdl(), &left, &top);
    ASSERT_TRUE(Shell("xdotool mousemove " + std::to_string(left + 201) + " " +
                      std::to_string(top + 101)));
    EXPECT_EQ(windows->CursorX(), 100);
    EXPECT_EQ(windows->CursorY(), 50);
    ASSERT_TRUE(Shell("xdotool mousemove " + std::to_string(left + 2 * kWidth - 1) + " " +
                      std::to_string(top + 2 * kHeight - 1)));
    EXPECT_EQ(windows->CursorX(), kWidth - 1);
    EXPECT_EQ(windows->CursorY(), kHeight - 1);
}

// A window closed while the device lives takes its image back: the device draws in pixels of
// its own again, and the frame drawn so far stays.
TEST_F(DeviceOnX, AWindowClosedWhileTheDeviceLivesTakesItsImageBack) {
    CopyThenInPlace(0);
    ASSERT_TRUE(DrawsInTheWindowImage());
    const void* image = SDL_GetWindowSurface(Sdl())->pixels;
    windows->Close(0);
    Draw(2, 0, kHeight / 2);
    IDirect3DSurface9* back = nullptr;
    ASSERT_EQ(device->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &back), D3D_OK);
    auto held = gfx::Ref<IDirect3DSurface9>::Adopt(back);
    D3DLOCKED_RECT locked;
    ASSERT_EQ(back->LockRect(&locked, nullptr, 0), D3D_OK);
    EXPECT_NE(locked.pBits, image);
    for (int y : {0, kHeight / 2 - 1, kHeight / 2, kHeight - 1}) {
        const auto* row = reinterpret_cast<const uint32_t*>(
            static_cast<const uint8_t*>(locked.pBits) + y * locked.Pitch);
        for (int x = 0; x < kWidth; ++x)
            ASSERT_EQ(row[x] & 0xFFFFFF, Expected(y < kHeight / 2 ? 2 : 1, x, y))
                << x << "," << y;
    }
    back->UnlockRect();
}

// A reset builds a new back buffer; the first frame after it is copied, then drawn in place.
TEST_F(DeviceOnX, AfterDeviceLossAndResetFramesAreDrawnInPlaceAgain) {
    CopyThenInPlace(0);
    CurrentBackend().faults.presentFailures = 1;
    Draw(2);
    EXPECT_EQ(device->Present(nullptr, nullptr, 0, nullptr), D3DERR_DEVICELOST);
    ASSERT_EQ(device->Reset(&params), D3D_OK);
    EXPECT_FALSE(DrawsInTheWindowImage());
    CopyThenInPlace(3);
}

}  // namespace
}  // namespace platform
