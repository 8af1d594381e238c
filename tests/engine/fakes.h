/*
 * Stands in for Direct3D fonts, sprites and effects, so that a test can check which calls the
 * engine made and in what order. Each fake hands its calls to the recorder base, which appends
 * them to a log owned by the test; fakes that share a log give one sequence across all of them.
 * They keep only a pointer to that log, so it has to live as long as they do. Some calls, such as
 * measuring text or setting effect parameters, succeed without an entry.
 */
#pragma once
// Font, sprite and effect objects that record what the engine asks of them.

#include <string>
#include <vector>

#include "engine/state.h"
#include "platform/gfx/d3dx9.h"

// What the fakes were asked, in order: "<name>.<call>[:<text>]".
using CallLog = std::vector<std::string>;

// Writes a fake's calls into a shared log under the fake's name.
class Recorder {
protected:
    Recorder(CallLog* log, std::string name) : log_(log), name_(std::move(name)) {}
    // Returns 0, the success code, so an override can log and succeed in one statement. The name
    // "Font" and the call "OnLostDevice" give "Font.OnLostDevice".
    platform::HRESULT Note(const std::string& call) {
        log_->push_back(name_ + "." + call);
        return 0;
    }

private:
    CallLog* log_;
    std::string name_;
};

// Measures every character as `charWidth` pixels wide.
class FakeFont : public platform::ID3DXFont, Recorder {
public:
    FakeFont(CallLog* log, std::string name, int32_t charWidth)
        : Recorder(log, std::move(name)), charWidth_(charWidth) {}

    int32_t DrawTextW(platform::ID3DXSprite* sprite, const char* text, int32_t, platform::RECT* rect,
                      uint32_t format, uint32_t colour) override {
        // Measuring only fills in the rectangle: it adds no log entry and leaves the values of the
        // last real draw alone. With a width of 8, "back" measures 32 by 16.
        if (format & platform::DT_CALCRECT) {
            rect->right = rect->left + charWidth_ * static_cast<int32_t>(std::string(text).size());
            rect->bottom = rect->top + 16;
            return 16;
        }
        lastSprite = sprite;
        lastFormat = format;
        lastColour = colour;
        Note(std::string("DrawText:") + text);
        return 16;
    }
    platform::HRESULT OnLostDevice() override { return Note("OnLostDevice"); }
    platform::HRESULT OnResetDevice() override { return Note("OnResetDevice"); }

    platform::ID3DXSprite* lastSprite = nullptr;
    uint32_t lastFormat = 0;
    uint32_t lastColour = 0;

private:
    int32_t charWidth_;
};

class FakeSprite : public platform::ID3DXSprite, Recorder {
public:
    FakeSprite(CallLog* log, std::string name) : Recorder(log, std::move(name)) {}

    platform::HRESULT Begin(uint32_t flags) override {
        beginFlags = flags;
        return Note("Begin");
    }
    platform::HRESULT SetTransform(const platform::D3DXMATRIX* m) override {
        // Copies the matrix, since the caller's own may be gone by the time the test looks.
        transforms.push_back(*m);
        return 0;
    }
    platform::HRESULT Draw(platform::IDirect3DTexture9*, const platform::RECT*,
                           const platform::D3DXVECTOR3*, const platform::D3DXVECTOR3*,
                           uint32_t) override {
        return Note("Draw");
    }
    platform::HRESULT Flush() override { return 0; }
    platform::HRESULT End() override { return Note("End"); }
    platform::HRESULT OnLostDevice() override { return Note("OnLostDevice"); }
    platform::HRESULT OnResetDevice() override { return Note("OnResetDevice"); }

    uint32_t beginFlags = 0;
    std::vector<platform::D3DXMATRIX> transforms;
};

// Logs only device loss and reset. The other calls succeed silently, and Begin leaves the caller's
// pass count unwritten.
class FakeEffect : public platform::ID3DXEffect, Recorder {
public:
    FakeEffect(CallLog* log, std::string name) : Recorder(log, std::move(name)) {}

    platform::HRESULT SetTechnique(platform::D3DXHANDLE) override { return 0; }
    platform::HRESULT Begin(uint32_t*, uint32_t) override { return 0; }
    platform::HRESULT BeginPass(uint32_t) override { return 0; }
    platform::HRESULT EndPass() override { return 0; }
    platform::HRESULT End() override { return 0; }
    platform::HRESULT SetValue(platform::D3DXHANDLE, const void*, uint32_t) override { return 0; }
    platform::HRESULT SetMatrix(platform::D3DXHANDLE, const platform::D3DXMATRIX*) override {
        return 0;
    }
    platform::HRESULT SetTexture(platform::D3DXHANDLE, platform::IDirect3DTexture9*) override {
        return 0;
    }
    platform::HRESULT OnLostDevice() override { return Note("OnLostDevice"); }
    platform::HRESULT OnResetDevice() override { return Note("OnResetDevice"); }
};

// Adds a font of fake objects after the current font; the engine owns and releases them.
inline EngineFont* AddFakeFont(CallLog* log, const std::string& name, int32_t charWidth,
                               FakeFont** font = nullptr, FakeSprite** sprite = nullptr) {
    EngineFont& record = engine.fontList.Add();
    auto* f = new FakeFont(log, name, charWidth);
    // The suffix keeps the pair apart in the log: the font "Font" gets the sprite "FontSprite".
    auto* s = new FakeSprite(log, name + "Sprite");
    record.font = f;
    record.sprite = s;
    // Both out pointers are optional; they let a test inspect the fakes while the engine still
    // holds them.
    if (font) *font = f;
    if (sprite) *sprite = s;
    return &record;
}
