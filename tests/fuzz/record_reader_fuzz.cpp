// libFuzzer target for the record reader: any bytes at all, and the reader's promises
// (record_properties.h) must hold, with no crash, hang or sanitizer report.
#include <cstdint>
#include <cstdlib>

#include "tests/fuzz/record_properties.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    if (!replay::ReaderKeepsItsPromises(text)) std::abort();
    return 0;
}
