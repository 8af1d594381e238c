#include "platform/timer.h"

namespace platform {
namespace {
// Sleeps and frame pacing here are good to about a millisecond; that is the resolution the
// engine asks for and the one in force.
constexpr uint32_t kResolution = 10000;
}  // namespace

HRESULT NtQueryTimerResolution(uint32_t* coarsest, uint32_t* finest, uint32_t* current) {
    if (!coarsest || !finest || !current) return E_FAIL;
    *coarsest = kResolution;
    *finest = kResolution;
    *current = kResolution;
    return S_OK;
}

HRESULT NtSetTimerResolution(uint32_t, int32_t, uint32_t* current) {
    if (!current) return E_FAIL;
    *current = kResolution;
    return S_OK;
}

}  // namespace platform
