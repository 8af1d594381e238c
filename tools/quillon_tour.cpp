// quillon-tour: the demo's loop and scenes without a display, with scripted input; writes one
// picture of every scene, or runs the monkey. Usage: see kUsage.
#include <csignal>
#include <cstdio>
#include <string>

#include "demo/scene_plumbing.h"
#include "tools/replay.h"
#include "tools/tour.h"

namespace {

constexpr const char* kUsage =
    "usage: quillon-tour [--frames F>=%d] [--cycles N] [--out DIR] [--seed S]\n"
    "                    [--scene N|NAME | --gallery]\n"
    "                    [--draw joints,contacts,sleep,bounds,stats,help] [--ui]\n"
    "       quillon-tour --monkey FRAMES [--seed S]\n"
    "       quillon-tour --replay RECORD [--out DIR] [--fingerprints]\n"
    "       quillon-tour --help | --version\n"
    "test option: --fail STEP makes one start-up step fail\n";

// On standard error, so that standard output stays the demo's own.
void SayWhatTheMonkeyDid(const tour::MonkeyReport& m, uint64_t seed) {
    std::fprintf(stderr,
                 "quillon-tour: monkey, seed %llu: %d frames, %d key presses, %d scene switches "
                 "(%d while dragging), %d drags, %d frames with the cursor outside, "
                 "%d workbench key presses, %d right-button presses, %d wheel turns, "
                 "%d middle-button presses, %d presses on the panels, %d of %d scenes visited\n",
                 static_cast<unsigned long long>(seed), static_cast<int>(m.frames),
                 static_cast<int>(m.keyPresses), static_cast<int>(m.sceneSwitches),
                 static_cast<int>(m.switchesWhileDragging), static_cast<int>(m.drags),
                 static_cast<int>(m.framesOutside), static_cast<int>(m.workbenchKeyPresses),
                 static_cast<int>(m.rightPresses), static_cast<int>(m.wheelTurns),
                 static_cast<int>(m.middlePresses), static_cast<int>(m.panelPresses),
                 static_cast<int>(m.scenesVisited),
                 static_cast<int>(demo::kWholeListCount));
}

}  // namespace

int main(int argc, char** argv) {
    // A write past the file-size limit then fails with EFBIG and is said as a full disk is.
    std::signal(SIGXFSZ, SIG_IGN);
    tour::TourOptions options;
    std::string error;
    if (!tour::ParseTourOptions(argc, argv, options, error)) {
        std::fprintf(stderr, "quillon-tour: %s\n", error.c_str());
        std::fprintf(stderr, kUsage, static_cast<int>(tour::kMinimumFrames));
        return 2;
    }
    if (options.help) {
        std::printf(kUsage, static_cast<int>(tour::kMinimumFrames));
        return 0;
    }
    if (options.version) {
        std::printf("quillon-tour %s\n", QUILLON_VERSION);
        return 0;
    }
    if (!options.replayFile.empty())
        return tour::RunReplay(options.replayFile, options.outDir, options.fingerprints);
    const tour::TourReport report = tour::RunTour(options);
    if (!report.started) return 1;
    if (options.monkeyFrames > 0) SayWhatTheMonkeyDid(report.monkey, options.seed);
    return report.outputMissing || report.unwrittenPictures > 0 ? 1 : 0;
}
