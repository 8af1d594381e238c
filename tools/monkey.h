#pragma once
// The monkey run: the demo's real loop on the headless backend under seeded random input.
// Keys (the demo's own, the workbench's and any others) go down and up after random spans, the
// cursor wanders inside the window and leaves it, the left button presses, drags and lets go,
// F12 comes while dragging, so releases land in the next scene, the right button uses the
// tool in force, the wheel and the middle button move the view, U shows the panels and the
// left button then often presses on them; a close request ends it.

#include <cstdint>

namespace platform {
class HeadlessBackend;
}

namespace tour {

struct MonkeyReport {
    int32_t frames = 0;            // loop passes run, the closing one included
    int32_t keyPresses = 0;        // key downs, of every key
    int32_t sceneSwitches = 0;
    int32_t switchesWhileDragging = 0;
    int32_t drags = 0;             // presses that took hold of a body
    int32_t framesOutside = 0;     // frames with the cursor outside the window
    int32_t workbenchKeyPresses = 0;  // of the tool and the settings keys, T to Backspace
    int32_t rightPresses = 0;      // of the right button
    int32_t wheelTurns = 0;
    int32_t middlePresses = 0;     // of the middle button, which drags the view
    int32_t panelPresses = 0;      // left presses aimed at the panels while they show
    int32_t scenesVisited = 0;     // distinct scenes of the list shown, the first one included
};

// Runs `frames` random frames on the demo that StartDemo has opened over `input`, then the
// close request's frame. The demo is left running; the caller finishes it.
MonkeyReport RunMonkey(platform::HeadlessBackend& input, int32_t frames, uint64_t seed);

}  // namespace tour
