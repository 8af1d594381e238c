/*
 * Turns BMP and PNG bytes into top-down pixel arrays and writes such arrays back as PNG.
 * DecodeImage chooses a decoder by the leading signature bytes; the BMP headers are parsed by
 * hand, while PNG goes through libpng's simplified API. Both decoders check the dimensions before
 * allocating pixels. Malformed input and libpng errors come back as an empty optional or an empty
 * vector.
 */
#include "platform/gfx/image_codec.h"

#include <png.h>

#include <bit>
#include <cstring>

namespace platform::gfx {

// PNG_FORMAT_BGRA rows read straight into 0xAARRGGBB words on a little-endian machine.
static_assert(std::endian::native == std::endian::little);

namespace {

constexpr uint32_t kMaxSide = 16384;

// The top byte is widened to unsigned first: as a promoted int, a value of 0x80 or more shifted by
// 24 would reach the sign bit.
uint32_t Read32(const uint8_t* p) { return p[0] | p[1] << 8 | p[2] << 16 | uint32_t{p[3]} << 24; }
uint16_t Read16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }

std::optional<ArgbImage> DecodeBmp(const uint8_t* data, size_t size) {
    // The 14-byte file header plus the 40-byte info header; every fixed offset read below lies
    // within these 54 bytes.
    constexpr size_t kHeaders = 14 + 40;
    if (size < kHeaders) return std::nullopt;
    const uint32_t pixelOffset = Read32(data + 10);
    const uint32_t infoSize = Read32(data + 14);
    const auto width = static_cast<int32_t>(Read32(data + 18));
    const auto height = static_cast<int32_t>(Read32(data + 22));
    const uint16_t bits = Read16(data + 28);
    const uint32_t compression = Read32(data + 30);
    constexpr uint32_t kUncompressed = 0;
    // A longer info header is accepted because the pixels are found through pixelOffset. Limiting
    // height on both sides also makes the negation below safe from overflow.
    if (infoSize < 40 || Read16(data + 26) != 1 || compression != kUncompressed ||
        (bits != 24 && bits != 32) || width <= 0 || height == 0 ||
        static_cast<uint32_t>(width) > kMaxSide || height < -static_cast<int32_t>(kMaxSide) ||
        height > static_cast<int32_t>(kMaxSide))
        return std::nullopt;

    ArgbImage image;
    image.width = static_cast<uint32_t>(width);
    image.height = static_cast<uint32_t>(height < 0 ? -height : height);
    // BMP rows are padded to whole 32-bit words: 3 pixels of 24 bits take 9 bytes, and (72 + 31) /
    // 32 * 4 gives 12.
    const size_t stride = ((image.width * bits + 31u) / 32u) * 4u;
    // The offset is compared first so that the subtraction cannot wrap, and dividing avoids a
    // product of stride and height.
    if (pixelOffset > size || (size - pixelOffset) / stride < image.height) return std::nullopt;

    const bool bottomUp = height > 0;
    const uint32_t step = bits / 8u;
    image.pixels.resize(static_cast<size_t>(image.width) * image.height);
    for (uint32_t y = 0; y < image.height; ++y) {
        // A positive height means the file starts with the bottom row: with 4 rows, output row 0
        // comes from file row 3.
        const uint32_t fileRow = bottomUp ? image.height - 1 - y : y;
        const uint8_t* in = data + pixelOffset + fileRow * stride;
        uint32_t* out = image.pixels.data() + static_cast<size_t>(y) * image.width;
        for (uint32_t x = 0; x < image.width; ++x, in += step)
            out[x] = 0xFF000000u | uint32_t{in[2]} << 16 | uint32_t{in[1]} << 8 | in[0];
    }
    return image;
}

std::optional<ArgbImage> DecodePng(const uint8_t* data, size_t size) {
    png_image png{};
    png.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&png, data, size)) return std::nullopt;
    if (png.width == 0 || png.height == 0 || png.width > kMaxSide || png.height > kMaxSide) {
        // finish_read is not reached on this path, so libpng's read state has to be freed here.
        png_image_free(&png);
        return std::nullopt;
    }
    ArgbImage image;
    image.width = png.width;
    image.height = png.height;
    // Must be read before the next line replaces the file's own format with the requested one.
    image.hasAlpha = (png.format & PNG_FORMAT_FLAG_ALPHA) != 0;
    png.format = PNG_FORMAT_BGRA;
    image.pixels.resize(static_cast<size_t>(image.width) * image.height);
    if (!png_image_finish_read(&png, nullptr, image.pixels.data(),
                               static_cast<png_int_32>(image.width * 4), nullptr)) {
        png_image_free(&png);
        return std::nullopt;
    }
    return image;
}

}  // namespace

// The length is tested before each signature, so short buffers are not read past their end.
std::optional<ArgbImage> DecodeImage(const void* data, size_t size) {
    const auto* bytes = static_cast<const uint8_t*>(data);
    if (!bytes) return std::nullopt;
    if (size >= 2 && bytes[0] == 'B' && bytes[1] == 'M') return DecodeBmp(bytes, size);
    if (size >= 8 && png_sig_cmp(bytes, 0, 8) == 0) return DecodePng(bytes, size);
    return std::nullopt;
}

std::vector<uint8_t> EncodePng(const ArgbImage& image, bool withAlpha) {
    png_image png{};
    png.version = PNG_IMAGE_VERSION;
    png.width = image.width;
    png.height = image.height;
    png.format = withAlpha ? PNG_FORMAT_BGRA : PNG_FORMAT_BGR;

    std::vector<uint8_t> rgb;
    const void* rows = image.pixels.data();
    if (!withAlpha) {
        rgb.resize(image.pixels.size() * 3);
        // On a little-endian machine the low three bytes are blue, green, red: 0xFF112233 yields
        // 33 22 11, and the alpha byte is dropped.
        for (size_t i = 0; i < image.pixels.size(); ++i)
            std::memcpy(&rgb[i * 3], &image.pixels[i], 3);
        rows = rgb.data();
    }
    const auto stride = static_cast<png_int_32>(image.width * (withAlpha ? 4 : 3));
    // The first call has no destination and only reports the size needed; the second writes the
    // file and updates `bytes`, to which the vector is then trimmed.
    png_alloc_size_t bytes = 0;
    if (!png_image_write_to_memory(&png, nullptr, &bytes, 0, rows, stride, nullptr)) return {};
    std::vector<uint8_t> file(bytes);
    if (!png_image_write_to_memory(&png, file.data(), &bytes, 0, rows, stride, nullptr)) return {};
    file.resize(bytes);
    return file;
}

}  // namespace platform::gfx
