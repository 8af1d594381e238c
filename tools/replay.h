#pragma once
// The replay: a record of the demo's input (demo/replay) run again on the headless backend,
// frame for frame with the recorded seed, options and input, writing the state file and the
// last frame.

#include <cstdint>
#include <string>

namespace tour {

constexpr const char* kReplayState = "replay.state";
constexpr const char* kReplayPicture = "replay.png";
constexpr const char* kReplayFingerprints = "replay.fingerprints";

// Replays the record in `recordPath` and writes `outDir`/replay.state and replay.png, and with
// `fingerprints` replay.fingerprints (demo/replay/state_dump.h) too. A record
// that cannot be read is said on standard error with its line and fault, and nothing runs or
// is written. Returns the exit code: 0, 2 for a record that cannot be read, 1 when the demo
// cannot start or an output file cannot be written.
int RunReplay(const std::string& recordPath, const std::string& outDir,
              bool fingerprints = false);

// A long replay's progress for standard error: nothing for its first kQuietSeconds, then a
// line at most once a second.
class ReplayProgress {
public:
    static constexpr double kQuietSeconds = 2;

    ReplayProgress(int32_t frames, double startSeconds)
        : frames_(frames), due_(startSeconds + kQuietSeconds) {}
    // The line to show when `frame` frames have run at `nowSeconds`, or empty.
    std::string Note(int32_t frame, double nowSeconds);

private:
    int32_t frames_;
    double due_;
};

}  // namespace tour
