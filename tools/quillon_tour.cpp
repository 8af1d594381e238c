// quillon-tour: the demo's loop and scenes without a display, with scripted input; writes one
// picture of every scene. Usage: quillon-tour [--frames F] [--cycles N] [--out DIR] [--seed S]
#include <cstdio>
#include <string>

#include "tools/tour.h"

int main(int argc, char** argv) {
    tour::TourOptions options;
    std::string error;
    if (!tour::ParseTourOptions(argc, argv, options, error)) {
        std::fprintf(stderr,
                     "quillon-tour: %s\nusage: quillon-tour [--frames F>=%d] [--cycles N] "
                     "[--out DIR] [--seed S]\n",
                     error.c_str(), static_cast<int>(tour::kMinimumFrames));
        return 2;
    }
    return tour::RunTour(options).started ? 0 : 1;
}
