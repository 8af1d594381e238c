#pragma once
// The DOM's KeyboardEvent.code names of the PC keyboard's keys, by their DirectInput codes.
// Like the codes, the names stand for physical key positions whatever the layout.

#include <cstdint>
#include <string_view>

namespace platform {

// The DirectInput code of the key the DOM names `code`; 0 for a key the PC keyboard lacks.
uint8_t DikFromDomCode(std::string_view code);

}  // namespace platform
