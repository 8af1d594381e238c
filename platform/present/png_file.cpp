/*
 * Carries frames between memory and PNG files, leaving the coding to the codec. Writing packs the
 * rows, encodes them and stores the bytes; reading loads the whole file, checks its signature,
 * decodes it and clears the top byte of each pixel. A read that returns false has not touched the
 * caller's outputs.
 */
#include "platform/present/png_file.h"

#include <cstring>
#include <fstream>
#include <iterator>

#include "platform/gfx/image_codec.h"
#include "platform/whole_file.h"

// Files only: the PNG coding itself is the device's in-memory codec, so there is one.
namespace platform {
namespace {

constexpr uint8_t kPngSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
constexpr uint32_t kColourBits = 0x00FFFFFF;

}  // namespace

bool WritePngFile(const std::string& path, const uint32_t* pixels, int width, int height,
                  int pitch) {
    if (pixels == nullptr || width <= 0 || height <= 0) return false;
    gfx::ArgbImage image;
    image.width = static_cast<uint32_t>(width);
    image.height = static_cast<uint32_t>(height);
    image.pixels.resize(static_cast<size_t>(width) * height);
    // Rows are copied singly because the source pitch may exceed the packed row: at width 3 and
    // pitch 16, 12 bytes are copied and 4 skipped.
    for (int y = 0; y < height; ++y)
        std::memcpy(&image.pixels[static_cast<size_t>(y) * width],
                    reinterpret_cast<const uint8_t*>(pixels) + static_cast<size_t>(y) * pitch,
                    static_cast<size_t>(width) * 4);
    const std::vector<uint8_t> file = gfx::EncodePng(image, false);
    // An empty encoding counts as failure, before the path is touched.
    if (file.empty()) return false;
    return WriteWholeFile(path, file.data(), file.size());
}

bool ReadPngFile(const std::string& path, std::vector<uint32_t>& pixels, int& width, int& height) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    const std::vector<uint8_t> file{std::istreambuf_iterator<char>(in),
                                    std::istreambuf_iterator<char>()};
    // Refuses anything but a PNG here, whatever other formats DecodeImage might accept.
    if (file.size() < sizeof kPngSignature ||
        std::memcmp(file.data(), kPngSignature, sizeof kPngSignature) != 0)
        return false;
    std::optional<gfx::ArgbImage> image = gfx::DecodeImage(file.data(), file.size());
    if (!image) return false;
    width = static_cast<int>(image->width);
    height = static_cast<int>(image->height);
    pixels = std::move(image->pixels);
    for (uint32_t& pixel : pixels) pixel &= kColourBits;  // the alpha is dropped, not composited
    return true;
}

}  // namespace platform
