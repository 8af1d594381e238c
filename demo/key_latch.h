#pragma once
// Keys that act once a press, for the sandbox's keys and the playback's: a key acts when it is
// read down, or its press was seen though it is up again (a tap between two reads), unless it
// was down at the read before. So a held key acts only once, and a press the last read already
// saw does not act again.

#include <cstddef>
#include <cstdint>

namespace demo {

class KeyLatch {
public:
    static constexpr size_t kMostKeys = 32;  // a bit each

    // Whether key `row` acts at this read; remembers whether it is down for the next.
    bool Acts(size_t row, bool down, bool pressed) {
        const uint32_t bit = uint32_t{1} << row;
        const bool acts = (down || pressed) && (held_ & bit) == 0;
        held_ = down ? held_ | bit : held_ & ~bit;
        return acts;
    }
    // Every key read up.
    void Release() { held_ = 0; }

private:
    uint32_t held_ = 0;
};

}  // namespace demo
