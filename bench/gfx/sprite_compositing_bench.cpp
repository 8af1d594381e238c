// Sprite compositing: 200 rotated, alpha-blended sprites of 20 to 40 pixels into a 600 x 600
// back buffer, drawn the way the engine's sprite pass draws them, against SDL2's own software
// renderer drawing the same textures at the same places and angles. OursOverSdl times the two
// frame by frame in turn and reports ours / SDL as "ratio".

#include <SDL.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "bench/support/bench_main.h"
#include "platform/backend.h"
#include "platform/gfx/d3d9.h"
#include "platform/gfx/d3dx9.h"

namespace {

using namespace platform;

constexpr int kSide = 600;
constexpr int kSprites = 200;

struct SpriteSpec {
    int width, height;
    float centreX, centreY, degrees;
    std::vector<uint32_t> pixels;  // 0xAARRGGBB
};

// Boxes with a border, and balls whose outside is transparent with a soft rim, like the
// demo's labelled boxes and green balls.
std::vector<SpriteSpec> MakeScene() {
    std::mt19937 random(20170831);
    std::uniform_int_distribution<int> side(20, 40), channel(0, 255);
    std::uniform_real_distribution<float> place(0.0f, kSide), turn(0.0f, 360.0f);
    std::vector<SpriteSpec> scene;
    for (int i = 0; i < kSprites; ++i) {
        SpriteSpec s{side(random), side(random), place(random), place(random), turn(random), {}};
        const uint32_t fill =
            0xFF000000u | channel(random) << 16 | channel(random) << 8 | channel(random);
        const bool ball = i % 2 == 1;
        s.pixels.resize(static_cast<size_t>(s.width) * s.height);
        for (int y = 0; y < s.height; ++y)
            for (int x = 0; x < s.width; ++x) {
                uint32_t c = fill;
                if (ball) {
                    const float dx = (x + 0.5f) / s.width - 0.5f, dy = (y + 0.5f) / s.height - 0.5f;
                    const float edge = (0.5f - std::sqrt(dx * dx + dy * dy)) * s.width;
                    const float alpha = std::fmin(std::fmax(edge, 0.0f), 1.0f);
                    c = static_cast<uint32_t>(alpha * 255.0f) << 24 | (fill & 0xFFFFFF);
                } else if (x < 2 || y < 2 || x >= s.width - 2 || y >= s.height - 2) {
                    c = 0xFF000000u;
                }
                s.pixels[static_cast<size_t>(y) * s.width + x] = c;
            }
        scene.push_back(std::move(s));
    }
    return scene;
}

const std::vector<SpriteSpec>& Scene() {
    static const std::vector<SpriteSpec> scene = MakeScene();
    return scene;
}

// The software device on a headless backend; one sprite object per sprite, as the engine has.
class OurRenderer {
public:
    OurRenderer() {
        bench::InstallHeadlessBackend();
        const HWND window = CurrentBackend().Windows().Open(0, 0, 0, kSide, kSide, "bench", 0);
        if (!Made(window != 0, "opening the window")) return;
        d3d_ = Direct3DCreate9(D3D_SDK_VERSION_DEBUG);
        if (!Made(d3d_ != nullptr, "Direct3DCreate9")) return;
        D3DPRESENT_PARAMETERS params;
        params.BackBufferFormat = D3DFMT_X8R8G8B8;
        params.hDeviceWindow = window;
        params.Windowed = 1;
        params.EnableAutoDepthStencil = 1;
        params.AutoDepthStencilFormat = D3DFMT_D16;
        if (!Succeeded(d3d_->CreateDevice(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, window,
                                          D3DCREATE_HARDWARE_VERTEXPROCESSING, &params, &device_),
                       "CreateDevice"))
            return;
        for (const SpriteSpec& s : Scene()) {
            IDirect3DTexture9* texture = nullptr;
            if (!Succeeded(device_->CreateTexture(s.width, s.height, 1, 0, D3DFMT_A8R8G8B8,
                                                  D3DPOOL_MANAGED, &texture, nullptr),
                           "CreateTexture"))
                return;
            ID3DXSprite* sprite = nullptr;
            if (!Filled(texture, s) ||
                !Succeeded(D3DXCreateSprite(device_, &sprite), "D3DXCreateSprite")) {
                texture->Release();
                return;
            }
            const D3DXVECTOR2 scaling{1, 1}, position{s.centreX, s.centreY};
            D3DXMATRIX placement;
            const float radians = s.degrees * 0.017453f;
            D3DXMatrixTransformation2D(&placement, nullptr, radians, &scaling, nullptr, radians,
                                       &position);
            items_.push_back(
                Item{texture, sprite, placement, D3DXVECTOR3{s.width / 2.0f, s.height / 2.0f, 0}});
        }
    }

    ~OurRenderer() {
        for (Item& item : items_) {
            item.sprite->Release();
            item.texture->Release();
        }
        if (device_ != nullptr) device_->Release();
        if (d3d_ != nullptr) d3d_->Release();
    }

    // The first set-up step that failed, or empty when every one succeeded.
    const std::string& Failure() const { return failure_; }

    // False when any call of the frame failed.
    bool Frame() {
        // Every call answers D3D_OK (0) or a failure code: or-ed, any failure stays.
        HRESULT failed =
            device_->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0, 1.0f, 0) |
            device_->BeginScene();
        for (Item& item : items_) {
            failed |= item.sprite->Begin(D3DXSPRITE_ALPHABLEND);
            failed |= device_->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
            failed |= device_->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
            failed |= item.sprite->SetTransform(&item.placement);
            failed |= item.sprite->Draw(item.texture, nullptr, &item.centre, nullptr, 0xFFFFFFFF);
            failed |= item.sprite->Flush();
            failed |= item.sprite->End();
        }
        failed |= device_->EndScene();
        return failed == D3D_OK;
    }

private:
    // Notes `step` as the failure unless an earlier one was; answers `made`.
    bool Made(bool made, const char* step) {
        if (!made && failure_.empty()) failure_ = std::string("set-up: ") + step + " failed";
        return made;
    }
    bool Succeeded(HRESULT result, const char* step) { return Made(result == D3D_OK, step); }

    // The texture's level 0 filled with the sprite's pixels.
    bool Filled(IDirect3DTexture9* texture, const SpriteSpec& s) {
        D3DLOCKED_RECT locked;
        if (!Succeeded(texture->LockRect(0, &locked, nullptr, 0), "LockRect")) return false;
        for (int y = 0; y < s.height; ++y)
            std::copy_n(s.pixels.data() + y * s.width, s.width,
                        reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(locked.pBits) +
                                                    y * locked.Pitch));
        return Succeeded(texture->UnlockRect(0), "UnlockRect");
    }

    struct Item {
        IDirect3DTexture9* texture;
        ID3DXSprite* sprite;
        D3DXMATRIX placement;
        D3DXVECTOR3 centre;
    };
    IDirect3D9* d3d_ = nullptr;
    IDirect3DDevice9* device_ = nullptr;
    std::vector<Item> items_;
    std::string failure_;
};

// SDL2's software renderer on a 600 x 600 surface, linear filtering, alpha blending.
class SdlRenderer {
public:
    SdlRenderer() {
        SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
        target_ = SDL_CreateRGBSurfaceWithFormat(0, kSide, kSide, 32, SDL_PIXELFORMAT_ARGB8888);
        if (target_ == nullptr) return;
        renderer_ = SDL_CreateSoftwareRenderer(target_);
        if (renderer_ == nullptr) return;
        for (const SpriteSpec& s : Scene()) {
            SDL_Surface* image = SDL_CreateRGBSurfaceWithFormatFrom(
                const_cast<uint32_t*>(s.pixels.data()), s.width, s.height, 32, s.width * 4,
                SDL_PIXELFORMAT_ARGB8888);
            SDL_Texture* texture = SDL_CreateTextureFromSurface(renderer_, image);
            SDL_FreeSurface(image);
            if (texture == nullptr || SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND) != 0) {
                if (texture != nullptr) SDL_DestroyTexture(texture);
                return;
            }
            const SDL_FRect where{s.centreX - s.width / 2.0f, s.centreY - s.height / 2.0f,
                                  static_cast<float>(s.width), static_cast<float>(s.height)};
            items_.push_back(Item{texture, where, s.degrees});
        }
    }

    ~SdlRenderer() {
        for (Item& item : items_) SDL_DestroyTexture(item.texture);
        if (renderer_ != nullptr) SDL_DestroyRenderer(renderer_);
        SDL_FreeSurface(target_);
    }

    bool Ready() const { return renderer_ && items_.size() == Scene().size(); }

    // False, with the reason in SDL_GetError, when any call of the frame failed.
    bool Frame() {
        // Each call answers 0, or a negative code when it fails: or-ed, any failure stays.
        int failed = SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255) | SDL_RenderClear(renderer_);
        for (const Item& item : items_)
            failed |= SDL_RenderCopyExF(renderer_, item.texture, nullptr, &item.where,
                                        item.degrees, nullptr, SDL_FLIP_NONE);
        return (failed | SDL_RenderFlush(renderer_)) == 0;
    }

private:
    struct Item {
        SDL_Texture* texture;
        SDL_FRect where;
        double degrees;
    };
    SDL_Surface* target_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    std::vector<Item> items_;
};

// False, the benchmark ended with the reason, when a renderer could not be set up.
bool Ready(benchmark::State& state, const OurRenderer& ours) {
    if (ours.Failure().empty()) return true;
    state.SkipWithError(ours.Failure().c_str());
    return false;
}

bool Ready(benchmark::State& state, const SdlRenderer& sdl) {
    if (sdl.Ready()) return true;
    state.SkipWithError(SDL_GetError());
    return false;
}

constexpr const char* kOurFrameFailed = "a call of our frame failed";

void Ours(benchmark::State& state) {
    OurRenderer ours;
    if (!Ready(state, ours)) return;
    for (auto _ : state)
        if (!ours.Frame()) {
            state.SkipWithError(kOurFrameFailed);
            break;
        }
    state.SetItemsProcessed(state.iterations() * kSprites);
}
BENCHMARK(Ours)->Unit(benchmark::kMicrosecond);

void Sdl(benchmark::State& state) {
    SdlRenderer sdl;
    if (!Ready(state, sdl)) return;
    for (auto _ : state)
        if (!sdl.Frame()) {
            state.SkipWithError(SDL_GetError());
            break;
        }
    state.SetItemsProcessed(state.iterations() * kSprites);
}
BENCHMARK(Sdl)->Unit(benchmark::kMicrosecond);

// Both frames in each iteration, each timed on its own, so a noisy machine slows both alike.
void OursOverSdl(benchmark::State& state) {
    OurRenderer ours;
    SdlRenderer sdl;
    if (!Ready(state, ours) || !Ready(state, sdl)) return;
    using Clock = std::chrono::steady_clock;
    Clock::duration oursTime{}, sdlTime{};
    for (auto _ : state) {
        const auto start = Clock::now();
        const bool oursDrawn = ours.Frame();
        const auto middle = Clock::now();
        const bool sdlDrawn = sdl.Frame();
        if (!oursDrawn || !sdlDrawn) {
            state.SkipWithError(oursDrawn ? SDL_GetError() : kOurFrameFailed);
            break;
        }
        oursTime += middle - start;
        sdlTime += Clock::now() - middle;
    }
    const double oursMs = std::chrono::duration<double, std::milli>(oursTime).count();
    const double sdlMs = std::chrono::duration<double, std::milli>(sdlTime).count();
    const double frames = static_cast<double>(state.iterations());
    state.counters["ours_ms"] = oursMs / frames;
    state.counters["sdl_ms"] = sdlMs / frames;
    state.counters["ratio"] = oursMs / sdlMs;
}
BENCHMARK(OursOverSdl)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) { return bench::RunBenchmarks(argc, argv); }
