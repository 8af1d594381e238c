#pragma once
// The headless tour: the demo's own start-up, loop and scenes on the headless backend, with
// scripted input. It visits every scene in order, drags a body, flips the outline drawing off
// and on, switches on with F12, and writes each scene's last frame as a PNG. Instead of the
// visits it can run the monkey (monkey.h), and it can make one start-up step fail.

#include <cstdint>
#include <string>

#include "tools/monkey.h"

namespace tour {

struct TourOptions {
    int32_t frames = 240;  // per scene visit
    int32_t cycles = 1;    // rounds through the five scenes
    std::string outDir = ".";
    uint64_t seed = 1;        // the random numbers' seed, as a record's header keeps it
    int32_t monkeyFrames = 0;  // non-zero: the monkey's frames instead of the visits
    std::string failStep;      // a start-up step to fail (fault_steps.h), or empty
    std::string replayFile;    // a record to replay (replay.h) instead of the tour, or empty
    bool fingerprints = false; // the replay writes its fingerprints too
    int32_t scene = -1;        // an index of the whole list: visit only that scene; -1: all five
    bool gallery = false;      // visit the gallery's scenes instead of the five
    uint32_t layers = 0;       // the sandbox's layers shown from the start (demo/sandbox/layers.h)
    bool ui = false;           // the UI's panels shown from the start
    bool help = false;         // print the usage instead
    bool version = false;      // print the version instead (the usage wins)
};

constexpr int32_t kMinimumFrames = 8;  // room for the drag and the two D presses

// Reads --frames F, --cycles N, --out DIR, --seed S, --monkey FRAMES, --fail STEP,
// --scene N|NAME, --gallery, --draw LIST, --ui, --help, --version and --replay FILE. False, with the reason in
// `error`, for an unknown option or step, a missing, empty or malformed value (numbers are plain
// digits; a seed may also be 0x and up to 16 hex digits, as records write it), a count of zero, fewer than kMinimumFrames frames, an option given twice, --gallery
// with --scene, or an option that the mode does not read (--monkey reads --seed, --fail, --scene
// and --draw; --replay only --out).
bool ParseTourOptions(int argc, const char* const* argv, TourOptions& options,
                      std::string& error);

struct TourReport {
    bool started = false;  // the demo's start-up succeeded
    int32_t visits = 0;    // scene visits run
    int32_t drags = 0;     // visits whose drag held a body
    int32_t pictures = 0;  // PNGs written
    int32_t unwrittenPictures = 0;  // PNGs that could not be written, each said on stderr
    bool outputMissing = false;     // the output directory could not be made (said on stderr)
    MonkeyReport monkey;   // what the monkey did, when it ran
};

// "01-PyramidStack.png" for the first scene, "05-GravityBounce.png" for "Gravity & Bounce".
std::string PictureName(int32_t index, const std::string& sceneName);

// Runs the whole tour (or the monkey) on a fresh headless backend and ends with the demo's
// exit sequence. A start-up that fails has been reported and shut down; nothing else runs. An
// output directory that cannot be made is reported and ends the tour after its start-up.
TourReport RunTour(const TourOptions& options);

}  // namespace tour
