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

}  // namespace sandbox
