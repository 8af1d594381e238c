#pragma once
// printf-style formatting into a string, for the overlays' and the tools' short lines.

#include <cstdio>
#include <string>

namespace sandbox {

std::string Format(const char* format, auto... values) {
    char text[96];
    std::snprintf(text, sizeof text, format, values...);
    return text;
}

// `value` with `decimals` places; a value that rounds to zero has no sign ("0.00", never
// "-0.00").
inline std::string Fixed(double value, int decimals) {
    std::string text = Format("%.*f", decimals, value);
    if (text.front() == '-' && text.find_first_not_of("-0.") == std::string::npos) text.erase(0, 1);
    return text;
}

}  // namespace sandbox
