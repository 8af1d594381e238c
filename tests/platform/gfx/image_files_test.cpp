/*
 * Builds Windows bitmaps in memory, sends them through the D3DX loader and PNG saver, and checks
 * the sizes, level counts, formats and pixels that come back. The source is a grid of 0xRRGGBB
 * values, top row first, which Bmp packs into file bytes. Load turns those bytes into a texture on
 * the fixture's device, and Level and Desc open one mip level for inspection. Expected values are
 * computed from the same grid, so any swap of rows or channels shows up as a mismatch. The fault
 * test sets flags on the current backend, and the order of its steps matters.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "gfx_test_support.h"

namespace platform::gfx::testing {
namespace {

// Stores v lowest byte first, as bitmap headers need whatever the host's byte order: 54 (0x36)
// becomes 36 00 00 00. There is no bounds check, so out must already hold at + 4 bytes.
void Put32(std::vector<uint8_t>& out, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) out[at + i] = static_cast<uint8_t>(v >> (8 * i));
}

// A Windows bitmap file of 0xRRGGBB pixels given top row first.
std::vector<uint8_t> Bmp(uint32_t width, uint32_t height, const std::vector<uint32_t>& rgb,
                         int bits, bool bottomUp) {
    // Bitmap rows are padded to a multiple of four bytes. Seven pixels at 24 bits are 168 bits,
    // (168 + 31) / 32 = 6 words, so the stride is 24 bytes: 21 of pixels and 3 of padding.
    const uint32_t stride = ((width * bits + 31) / 32) * 4;
    // The 14-byte file header and the 40-byte info header make 54. The zero fill matters, because
    // header fields not set below, such as compression, must read as 0.
    std::vector<uint8_t> file(54 + stride * height, 0);
    file[0] = 'B', file[1] = 'M';
    Put32(file, 2, static_cast<uint32_t>(file.size()));
    Put32(file, 10, 54);
    Put32(file, 14, 40);
    Put32(file, 18, width);
    // A negative height marks a file whose first row is the top one; a height of 5 is stored as
    // 0xFFFFFFFB.
    Put32(file, 22, bottomUp ? height : static_cast<uint32_t>(-static_cast<int32_t>(height)));
    file[26] = 1;
    file[28] = static_cast<uint8_t>(bits);
    for (uint32_t y = 0; y < height; ++y) {
        // The grid starts at the top, so in a bottom-up file of 5 rows grid row 0 lands in file
        // row 4.
        const uint32_t row = bottomUp ? height - 1 - y : y;
        for (uint32_t x = 0; x < width; ++x) {
            const uint32_t c = rgb[y * width + x];
            uint8_t* p = &file[54 + row * stride + x * (bits / 8)];
            // Pixels are stored blue, green, red. At 32 bits the fourth byte stays 0, yet the
            // tests below expect such pixels to load as opaque.
            p[0] = static_cast<uint8_t>(c), p[1] = static_cast<uint8_t>(c >> 8);
            p[2] = static_cast<uint8_t>(c >> 16);
        }
    }
    return file;
}

// A pattern with pure black and near-black pixels among colours.
std::vector<uint32_t> Pattern(uint32_t width, uint32_t height) {
    std::vector<uint32_t> rgb(width * height);
    for (uint32_t y = 0; y < height; ++y)
        for (uint32_t x = 0; x < width; ++x) {
            uint32_t c = ((x * 7) & 0xFF) << 16 | ((y * 13) & 0xFF) << 8 | ((x + y) & 0xFF);
            // The near-black rule comes second and wins where both hold: pixel (0,0) meets both
            // and ends as 0x010101, while (5,0) meets just the first and is pure black.
            if ((x + y) % 5 == 0) c = 0x000000;
            if ((x + 2 * y) % 7 == 0) c = 0x010101;
            rgb[y * width + x] = c;
        }
    return rgb;
}

class ImageFilesTest : public GfxTest {
protected:
    void SetUp() override {
        GfxTest::SetUp();
        MakeDevice(16, 16);
    }

    // Loads an image with a full set of arguments and checks the result code against expected. A
    // key of 0 turns colour keying off. On failure the returned Ref is empty as long as the call
    // leaves made null, which the failure test relies on.
    Ref<IDirect3DTexture9> Load(const void* data, size_t size, uint32_t width, uint32_t height,
                                uint32_t levels, D3DFORMAT format, uint32_t key,
                                HRESULT expected = D3D_OK) {
        IDirect3DTexture9* made = nullptr;
        // This has to be EXPECT: the fatal ASSERT form returns without a value and does not
        // compile here. Callers therefore test the returned Ref before using it.
        EXPECT_EQ(
            D3DXCreateTextureFromFileInMemoryEx(
                device.get(), data, static_cast<uint32_t>(size), width, height, levels, 0, format,
                D3DPOOL_MANAGED, D3DX_FILTER_TRIANGLE, D3DX_DEFAULT, key, nullptr, nullptr, &made),
            expected);
        return Ref<IDirect3DTexture9>::Adopt(made);
    }

    // GetSurfaceLevel hands out a counted reference, so the surface goes into a Ref to be released
    // again.
    static Ref<IDirect3DSurface9> Level(IDirect3DTexture9* texture, uint32_t level) {
        IDirect3DSurface9* surface = nullptr;
        EXPECT_EQ(texture->GetSurfaceLevel(level, &surface), D3D_OK);
        return Ref<IDirect3DSurface9>::Adopt(surface);
    }

    static D3DSURFACE_DESC Desc(IDirect3DTexture9* texture, uint32_t level) {
        D3DSURFACE_DESC desc;
        EXPECT_EQ(texture->GetLevelDesc(level, &desc), D3D_OK);
        return desc;
    }
};

// The engine's texture-to-sprite path: a 32-bit bottom-up BMP becomes an R8G8B8 texture with a
// full chain; its top level goes out as PNG and comes back keyed, one level, A8R8G8B8.
TEST_F(ImageFilesTest, BmpToTextureToPngToKeyedTexturePixelByPixel) {
    constexpr uint32_t w = 65, h = 33;
    const std::vector<uint32_t> rgb = Pattern(w, h);
    const std::vector<uint8_t> bmp = Bmp(w, h, rgb, 32, true);

    // A level count of 0 asks for the whole mip chain.
    Ref<IDirect3DTexture9> first = Load(bmp.data(), bmp.size(), w, h, 0, D3DFMT_R8G8B8, 0);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->GetLevelCount(), 7u);  // 65 x 33 down to 1 x 1
    D3DSURFACE_DESC desc = Desc(first.get(), 0);
    EXPECT_EQ(desc.Format, D3DFMT_R8G8B8);
    EXPECT_EQ(desc.Width, w);
    EXPECT_EQ(desc.Height, h);
    D3DLOCKED_RECT locked;
    ASSERT_EQ(first->LockRect(0, &locked, nullptr, 0), D3D_OK);
    for (uint32_t y = 0; y < h; ++y)
        for (uint32_t x = 0; x < w; ++x) {
            // R8G8B8 keeps three bytes per pixel, blue first. Rows are stepped by Pitch because it
            // may be larger than 65 * 3 = 195.
            const uint8_t* p = static_cast<uint8_t*>(locked.pBits) + y * locked.Pitch + x * 3;
            ASSERT_EQ(uint32_t{p[2]} << 16 | uint32_t{p[1]} << 8 | p[0], rgb[y * w + x])
                << x << "," << y;
        }
    first->UnlockRect(0);

    ID3DXBuffer* png = nullptr;
    ASSERT_EQ(D3DXSaveSurfaceToFileInMemory(&png, D3DXIFF_PNG, Level(first.get(), 0).get(), nullptr,
                                            nullptr),
              D3D_OK);
    auto file = Ref<ID3DXBuffer>::Adopt(png);
    ASSERT_GT(file->GetBufferSize(), 8u);
    // A PNG signature is eight bytes and starts with these four. The hex escape ends before the P,
    // which is no hex digit.
    EXPECT_EQ(std::memcmp(file->GetBufferPointer(), "\x89PNG", 4), 0);

    // The key is opaque black, alpha included. The saved surface had no alpha channel, so its
    // black pixels come back as 0xFF000000 and match.
    Ref<IDirect3DTexture9> keyed =
        Load(file->GetBufferPointer(), file->GetBufferSize(), D3DX_DEFAULT_NONPOW2,
             D3DX_DEFAULT_NONPOW2, 1, D3DFMT_A8R8G8B8, 0xFF000000);
    ASSERT_TRUE(keyed);
    EXPECT_EQ(keyed->GetLevelCount(), 1u);
    desc = Desc(keyed.get(), 0);
    EXPECT_EQ(desc.Format, D3DFMT_A8R8G8B8);
    EXPECT_EQ(desc.Width, w);
    EXPECT_EQ(desc.Height, h);
    const std::vector<uint32_t> pixels = Pixels(Level(keyed.get(), 0).get());
    int transparent = 0, nearBlack = 0;
    for (uint32_t i = 0; i < w * h; ++i) {
        // A keyed pixel becomes 0, alpha and colour alike. The match must be exact: 0x010101 stays
        // visible as 0xFF010101.
        const uint32_t expected = rgb[i] == 0 ? 0u : 0xFF000000u | rgb[i];
        ASSERT_EQ(pixels[i], expected) << i;
        transparent += pixels[i] == 0;
        nearBlack += pixels[i] == 0xFF010101u;
    }
    // Shows that the pattern held both kinds of pixel, without which the loop above would prove
    // nothing about the key.
    EXPECT_GT(transparent, 0);
    EXPECT_GT(nearBlack, 0);
}

TEST_F(ImageFilesTest, BmpDepthsAndRowOrdersReadAlike) {
    constexpr uint32_t w = 7, h = 5;  // rows with padding at 24 bits
    const std::vector<uint32_t> rgb = Pattern(w, h);
    // At 24 bits a row is 21 bytes plus 3 of padding, at 32 bits 28 bytes with none, so a reader
    // that ignores padding or row order fails in at least one of the four cases.
    for (int bits : {24, 32}) {
        for (bool bottomUp : {true, false}) {
            const std::vector<uint8_t> bmp = Bmp(w, h, rgb, bits, bottomUp);
            Ref<IDirect3DTexture9> texture = Load(bmp.data(), bmp.size(), D3DX_DEFAULT_NONPOW2,
                                                  D3DX_DEFAULT_NONPOW2, 1, D3DFMT_A8R8G8B8, 0);
            ASSERT_TRUE(texture);
            const std::vector<uint32_t> pixels = Pixels(Level(texture.get(), 0).get());
            for (uint32_t i = 0; i < w * h; ++i)
                ASSERT_EQ(pixels[i], 0xFF000000u | rgb[i])
                    << bits << " bits, bottom-up " << bottomUp;
        }
    }
}

TEST_F(ImageFilesTest, MipChainHalvesDownToOneByOneWithBoxAverages) {
    constexpr uint32_t w = 64, h = 32;
    std::vector<uint32_t> rgb(w * h);
    // The width is even, so i % 2 is the parity of the column. Each 2 x 2 box holds two black and
    // two white pixels: 510 / 4 = 127.5, which rounds to 0x80, and later levels average equal
    // greys.
    for (uint32_t i = 0; i < w * h; ++i) rgb[i] = (i % 2) ? 0xFFFFFF : 0x000000;  // columns
    const std::vector<uint8_t> bmp = Bmp(w, h, rgb, 24, true);
    Ref<IDirect3DTexture9> texture =
        Load(bmp.data(), bmp.size(), w, h, D3DX_DEFAULT, D3DFMT_X8R8G8B8, 0);
    ASSERT_TRUE(texture);
    // Height reaches 1 first and stays there while the width goes on halving.
    const uint32_t sizes[][2] = {{64, 32}, {32, 16}, {16, 8}, {8, 4}, {4, 2}, {2, 1}, {1, 1}};
    ASSERT_EQ(texture->GetLevelCount(), std::size(sizes));
    for (uint32_t level = 0; level < std::size(sizes); ++level) {
        const D3DSURFACE_DESC desc = Desc(texture.get(), level);
        EXPECT_EQ(desc.Width, sizes[level][0]) << level;
        EXPECT_EQ(desc.Height, sizes[level][1]) << level;
        if (level > 0) {
            // The top byte of X8R8G8B8 carries no meaning, so it is masked off.
            for (uint32_t pixel : Pixels(Level(texture.get(), level).get()))
                EXPECT_EQ(pixel & 0xFFFFFF, 0x808080u) << level;
        }
    }
}

TEST_F(ImageFilesTest, DefaultSizeRoundsUpToPowersOfTwo) {
    const std::vector<uint8_t> bmp = Bmp(65, 33, Pattern(65, 33), 24, true);
    // D3DX_DEFAULT and 0 both mean the file's own size rounded up, 65 to 128 and 33 to 64.
    // D3DFMT_UNKNOWN takes the format from the file.
    Ref<IDirect3DTexture9> texture =
        Load(bmp.data(), bmp.size(), D3DX_DEFAULT, 0, 1, D3DFMT_UNKNOWN, 0);
    ASSERT_TRUE(texture);
    const D3DSURFACE_DESC desc = Desc(texture.get(), 0);
    EXPECT_EQ(desc.Width, 128u);
    EXPECT_EQ(desc.Height, 64u);
    EXPECT_EQ(desc.Format, D3DFMT_X8R8G8B8);  // no alpha in the file
}

TEST_F(ImageFilesTest, FaultsAndBadFilesFail) {
    const std::vector<uint8_t> bmp = Bmp(4, 4, Pattern(4, 4), 24, true);
    const std::string garbage = "not an image file at all";
    EXPECT_FALSE(
        Load(garbage.data(), garbage.size(), 0, 0, 1, D3DFMT_A8R8G8B8, 0, D3DXERR_INVALIDDATA));
    // The whole file is 54 + 4 * 12 = 102 bytes; 40 bytes end inside the headers.
    EXPECT_FALSE(Load(bmp.data(), 40, 0, 0, 1, D3DFMT_A8R8G8B8, 0, D3DXERR_INVALIDDATA));

    // Made before the fault is set, because the save further down needs a working surface.
    Ref<IDirect3DTexture9> texture = Load(bmp.data(), bmp.size(), 4, 4, 1, D3DFMT_A8R8G8B8, 0);
    CurrentBackend().faults.createTexture = true;
    IDirect3DTexture9* made = nullptr;
    EXPECT_NE(D3DXCreateTextureFromFileInMemoryEx(
                  device.get(), bmp.data(), static_cast<uint32_t>(bmp.size()), 4, 4, 1, 0,
                  D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, 0, 0, 0, nullptr, nullptr, &made),
              D3D_OK);
    EXPECT_EQ(made, nullptr);
    CurrentBackend().faults.saveSurface = true;
    ID3DXBuffer* png = nullptr;
    EXPECT_NE(D3DXSaveSurfaceToFileInMemory(&png, D3DXIFF_PNG, Level(texture.get(), 0).get(),
                                            nullptr, nullptr),
              D3D_OK);
    EXPECT_EQ(png, nullptr);
}

TEST_F(ImageFilesTest, CreateTextureFillsInD3dxDefaults) {
    IDirect3DTexture9* made = nullptr;
    // Zero sizes become 256, and 256 halves down to 1 in nine levels.
    ASSERT_EQ(D3DXCreateTexture(device.get(), 0, 0, D3DX_DEFAULT, 0, D3DFMT_UNKNOWN,
                                D3DPOOL_MANAGED, &made),
              D3D_OK);
    auto texture = Ref<IDirect3DTexture9>::Adopt(made);
    EXPECT_EQ(texture->GetLevelCount(), 9u);
    const D3DSURFACE_DESC desc = Desc(texture.get(), 0);
    EXPECT_EQ(desc.Width, 256u);
    EXPECT_EQ(desc.Format, D3DFMT_A8R8G8B8);
    EXPECT_NE(D3DXCreateTexture(device.get(), 4097, 1, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED,
                                &made),
              D3D_OK);  // longer than the caps allow
}

}  // namespace
}  // namespace platform::gfx::testing
