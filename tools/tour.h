#pragma once
// The headless tour: the demo's own start-up, loop and scenes on the headless backend, with
// scripted input. It visits every scene in order, drags a body, flips the outline drawing off
// and on, switches on with F12, and writes each scene's last frame as a PNG.

#include <cstdint>
#include <string>

namespace tour {

struct TourOptions {
    int32_t frames = 240;  // per scene visit
    int32_t cycles = 1;    // rounds through the five scenes
    std::string outDir = ".";
    uint32_t seed = 1;
};

constexpr int32_t kMinimumFrames = 8;  // room for the drag and the two D presses

// Reads --frames F, --cycles N, --out DIR and --seed S. False, with the reason in `error`,
// for an unknown option, a missing or malformed value, or fewer than kMinimumFrames frames.
bool ParseTourOptions(int argc, const char* const* argv, TourOptions& options,
                      std::string& error);

struct TourReport {
    bool started = false;  // the demo's start-up succeeded
    int32_t visits = 0;    // scene visits run
    int32_t drags = 0;     // visits whose drag held a body
    int32_t pictures = 0;  // PNGs written
};

// "01-PyramidStack.png" for the first scene, "05-GravityBounce.png" for "Gravity & Bounce".
std::string PictureName(int32_t index, const std::string& sceneName);

// Runs the whole tour on a fresh headless backend and ends with the demo's exit sequence.
TourReport RunTour(const TourOptions& options);

}  // namespace tour
