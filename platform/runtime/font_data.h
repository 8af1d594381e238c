#pragma once
// The layout of a runtime font, shared by the font calls and the drawing calls.

#include <memory>

#include "platform/runtime/font_face.h"

namespace platform {

struct RuntimeFont {
    std::unique_ptr<FontFace> face;  // opened for mono rendering
};

}  // namespace platform
