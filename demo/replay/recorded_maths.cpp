/*
 * Switches the process to the maths a record's header names and restores the earlier choice when
 * destroyed.
 */
#include "demo/replay/recorded_maths.h"

#include "platform/maths/maths.h"

namespace replay {

RecordedMaths::RecordedMaths(const RecordHeader& header)
    : before_(quillon_maths_platform_in_use()) {
    quillon_maths_use_platform(header.portableMaths ? 0 : 1);
}

RecordedMaths::~RecordedMaths() { quillon_maths_use_platform(before_); }

}  // namespace replay
