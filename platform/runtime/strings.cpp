/*
 * Converts integers to decimal text and radians to degrees.
 */
#include <string>

#include "platform/runtime/runtime.h"

namespace platform {

std::string IntToString(int32_t value) { return std::to_string(value); }

float DegreesFromRadians(double radians) {
    constexpr double kDegreesPerRadian = 57.29577951308232;
    // Rounding to float first drops the double's extra digits before scaling.
    float angle = static_cast<float>(radians);
    return static_cast<float>(static_cast<double>(angle) * kDegreesPerRadian);
}

}  // namespace platform
