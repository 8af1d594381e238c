#pragma once
// Calls between the runtime's own modules.

namespace platform {

struct Image;
struct RuntimeFont;

// ShutdownRuntime releases what is still held, one call per kind of object.
void FreeAllImages();
void FreeAllFonts();

// A freed image or font must not stay the drawing target or the drawing font.
void StopDrawingOn(const Image* image);
void ForgetDrawingFont(const RuntimeFont* font);

}  // namespace platform
