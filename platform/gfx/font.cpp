// The font object: measures text with a FreeType face and draws it by rendering the glyphs'
// coverage into a texture (white, alpha = coverage) that a sprite composites in the text's
// colour, so text follows the sprite's transform like any other sprite.

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/backend.h"
#include "platform/gfx/d3dx9.h"
#include "platform/gfx/device.h"
#include "platform/gfx/ref.h"
#include "platform/gfx/texture.h"
#include "platform/runtime/font_face.h"

namespace platform {

namespace {

// The desktop's default text height, for a description that gives none.
constexpr int32_t kDefaultHeight = 16;
constexpr uint32_t kRegularWeight = 400;
// Glyphs may reach past their advances (italics, negative side bearings): room on both sides.
constexpr int32_t kOverhang = 2;

std::vector<std::string_view> Lines(std::string_view text) {
    std::vector<std::string_view> lines;
    size_t start = 0;
    for (size_t end; (end = text.find('\n', start)) != std::string_view::npos; start = end + 1)
        lines.push_back(text.substr(start, end - start));
    lines.push_back(text.substr(start));
    return lines;
}

class SoftFont : public ID3DXFont {
public:
    SoftFont(gfx::SoftDevice& device, std::unique_ptr<FontFace> face)
        : device_(gfx::Ref<gfx::SoftDevice>::Share(&device)), face_(std::move(face)) {}

    int32_t DrawTextW(ID3DXSprite* sprite, const char* text, int32_t count, RECT* rect,
                      uint32_t format, uint32_t colour) override {
        CurrentBackend().calls.Hit(Call::DrawTextW);
        if (!text) return 0;
        const std::string_view all =
            count < 0 ? std::string_view(text) : std::string_view(text, count);
        const std::vector<std::string_view> lines = Lines(all);
        int32_t width = 0;
        for (std::string_view line : lines) width = std::max(width, face_->TextWidth(line));
        const int32_t height =
            static_cast<int32_t>(lines.size() - 1) * face_->LineSpacing() + face_->TextHeight();
        if (format & DT_CALCRECT) {
            if (rect) {
                rect->right = rect->left + width;
                rect->bottom = rect->top + height;
            }
            return height;
        }
        if (width > 0) Draw(sprite, TextTexture(all, lines, width, height, format), width, rect,
                            format, colour);
        return height;
    }

    HRESULT OnLostDevice() override {
        return privateSprite_ ? privateSprite_->OnLostDevice() : D3D_OK;
    }
    HRESULT OnResetDevice() override {
        return privateSprite_ ? privateSprite_->OnResetDevice() : D3D_OK;
    }

private:
    // A frame's texts are mostly those of the frame before, and a text's texture never changes
    // once made: the last few are kept, so that a repeated text costs no glyph rendering.
    struct RenderedText {
        std::string text;
        uint32_t alignment;
        gfx::Ref<gfx::SoftTexture> texture;
        uint64_t lastUse;
    };
    static constexpr size_t kKeptTexts = 8;
    static constexpr uint32_t kAlignments = DT_RIGHT | DT_CENTER;

    static int32_t AlignmentOffset(uint32_t format, int32_t room) {
        if (format & DT_RIGHT) return room;
        if (format & DT_CENTER) return room / 2;
        return 0;
    }

    // White texels whose alpha is the coverage of the lines, each aligned within the block.
    gfx::Ref<gfx::SoftTexture> TextTexture(std::string_view text,
                                           const std::vector<std::string_view>& lines,
                                           int32_t width, int32_t height, uint32_t format) {
        const uint32_t alignment = format & kAlignments;
        ++uses_;
        for (RenderedText& kept : kept_) {
            if (kept.alignment == alignment && kept.text == text) {
                kept.lastUse = uses_;
                return kept.texture;
            }
        }
        auto texture = gfx::Ref<gfx::SoftTexture>::Adopt(new gfx::SoftTexture(
            static_cast<uint32_t>(width + 2 * kOverhang), static_cast<uint32_t>(height), 1, 0,
            D3DFMT_A8R8G8B8, D3DPOOL_MANAGED));
        gfx::SoftSurface& level = *texture->Level(0);
        for (size_t i = 0; i < lines.size(); ++i) {
            face_->Render(lines[i],
                          kOverhang + AlignmentOffset(format, width - face_->TextWidth(lines[i])),
                          static_cast<int32_t>(i) * face_->LineSpacing(),
                          [&](const GlyphCoverage& glyph) { Stamp(level, glyph); });
        }
        level.Touch();
        RenderedText entry{std::string(text), alignment, texture, uses_};
        if (kept_.size() < kKeptTexts) {
            kept_.push_back(std::move(entry));
        } else {
            *std::min_element(kept_.begin(), kept_.end(), [](const auto& a, const auto& b) {
                return a.lastUse < b.lastUse;
            }) = std::move(entry);
        }
        return texture;
    }

    // The block of text is aligned within the rectangle. Without one it starts at the origin:
    // the caller has placed the block there by its own alignment, and the lines have theirs
    // within the block already.
    void Draw(ID3DXSprite* sprite, const gfx::Ref<gfx::SoftTexture>& texture, int32_t width,
              const RECT* rect, uint32_t format, uint32_t colour) {
        const int32_t blockLeft =
            rect ? rect->left + AlignmentOffset(format, rect->right - rect->left - width) : 0;
        const int32_t top = rect ? rect->top : 0;
        const D3DXVECTOR3 at{static_cast<float>(blockLeft - kOverhang), static_cast<float>(top),
                             0.0f};
        if (sprite) {
            sprite->Draw(texture.get(), nullptr, nullptr, &at, colour);
            return;
        }
        if (!privateSprite_) {
            ID3DXSprite* made = nullptr;
            if (D3DXCreateSprite(device_.get(), &made) != D3D_OK) return;
            privateSprite_ = gfx::Ref<ID3DXSprite>::Adopt(made);
        }
        if (privateSprite_->Begin(D3DXSPRITE_ALPHABLEND) != D3D_OK) return;
        privateSprite_->Draw(texture.get(), nullptr, nullptr, &at, colour);
        privateSprite_->End();
    }

    // White texels whose alpha is the glyph's coverage; overlapping glyphs keep the larger.
    static void Stamp(gfx::SoftSurface& level, const GlyphCoverage& glyph) {
        const RECT bounds = level.Bounds();
        for (int32_t gy = 0; gy < glyph.height; ++gy) {
            const int32_t y = glyph.y + gy;
            if (y < bounds.top || y >= bounds.bottom) continue;
            auto* row = reinterpret_cast<uint32_t*>(level.Row(static_cast<uint32_t>(y)));
            const uint8_t* coverage = glyph.coverage + gy * glyph.pitch;
            for (int32_t gx = 0; gx < glyph.width; ++gx) {
                const int32_t x = glyph.x + gx;
                if (x < bounds.left || x >= bounds.right || coverage[gx] == 0) continue;
                const uint32_t alpha = std::max<uint32_t>(coverage[gx], row[x] >> 24);
                row[x] = alpha << 24 | 0x00FFFFFF;
            }
        }
    }

    gfx::Ref<gfx::SoftDevice> device_;
    std::unique_ptr<FontFace> face_;
    gfx::Ref<ID3DXSprite> privateSprite_;
    std::vector<RenderedText> kept_;
    uint64_t uses_ = 0;
};

}  // namespace

HRESULT D3DXCreateFontIndirectW(IDirect3DDevice9* device, const D3DXFONT_DESCW* desc,
                                ID3DXFont** font) {
    if (!font) return D3DERR_INVALIDCALL;
    *font = nullptr;
    gfx::SoftDevice* soft = gfx::AsSoft(device);
    if (!soft || !desc) return D3DERR_INVALIDCALL;
    if (CurrentBackend().faults.createFont) return D3DERR_NOTAVAILABLE;
    // A positive height is the whole line (cell), a negative one the em size.
    FontRequest request;
    request.family = std::string(desc->FaceName, strnlen(desc->FaceName, sizeof desc->FaceName));
    request.pixelSize = desc->Height == 0 ? kDefaultHeight : std::abs(desc->Height);
    request.basis = desc->Height >= 0 ? SizeBasis::Cell : SizeBasis::Em;
    request.weight = static_cast<int32_t>(desc->Weight == 0 ? kRegularWeight : desc->Weight);
    request.italic = desc->Italic != 0;
    std::unique_ptr<FontFace> face = FontFace::Open(request);
    if (!face) return D3DERR_NOTAVAILABLE;
    *font = new SoftFont(*soft, std::move(face));
    return D3D_OK;
}

}  // namespace platform
