// The browser's maths: emscripten's C library computes with the musl sources the desktop
// build compiles as its portable maths, so both choices are one code. The choice is kept, as
// the records that make it read it back.

#include "platform/maths/maths.h"

namespace {

bool usePlatform = false;

}  // namespace

extern "C" {

void quillon_maths_use_platform(int platform) { usePlatform = platform != 0; }

int quillon_maths_platform_in_use(void) { return usePlatform ? 1 : 0; }

}  // extern "C"
