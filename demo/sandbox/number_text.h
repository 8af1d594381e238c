#pragma once
// Numbers as the settings write them into records and read them back: the shortest text that
// reads back to the very same double, fixed or scientific as std::to_chars chooses, and
// C's syntax without a "+" sign, as std::from_chars reads it. A record written by one build
// must read the same in every other, so the web target, whose C++ library has no
// floating-point to_chars, writes the very same text through the C library.

#include <string>
#include <string_view>

namespace sandbox {

std::string ShortestNumberText(double number);
// The whole text as one number; false for anything else.
bool ReadNumberText(std::string_view text, double& number);

// The same through printf and strtod, for a C++ library without floating-point to_chars.
std::string ShortestNumberTextByPrintf(double number);
bool ReadNumberTextByStrtod(std::string_view text, double& number);

}  // namespace sandbox
