#include "demo/sandbox/number_text.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <version>

namespace sandbox {

std::string ShortestNumberTextByPrintf(double number) {
    if (number == 0) return std::signbit(number) ? "-0" : "0";
    // The fewest significant digits that read back exactly, as d.ddde±X.
    char scientific[40];
    for (int digits = 1; digits <= 17; ++digits) {
        std::snprintf(scientific, sizeof scientific, "%.*e", digits - 1, number);
        if (std::strtod(scientific, nullptr) == number) break;
    }
    std::string text = scientific;
    const std::string sign = text[0] == '-' ? "-" : "";
    if (!sign.empty()) text.erase(0, 1);
    const size_t e = text.find('e');
    const int exponent = std::atoi(text.c_str() + e + 1);
    std::string mantissa = text.substr(0, e);
    std::string significant;
    for (char c : mantissa)
        if (c != '.') significant += c;
    while (significant.size() > 1 && significant.back() == '0') significant.pop_back();

    std::string sci = significant.substr(0, 1);
    if (significant.size() > 1) sci += "." + significant.substr(1);
    char power[16];
    std::snprintf(power, sizeof power, "e%c%02d", exponent < 0 ? '-' : '+', std::abs(exponent));
    sci += power;

    const int count = static_cast<int>(significant.size());
    std::string fixed;
    if (exponent >= 0) {
        if (count <= exponent + 1) {
            // A whole number: its exact digits, as long as the shortest padded with zeros and
            // nearer the value (to_chars prefers it so).
            char whole[320];
            std::snprintf(whole, sizeof whole, "%.0f", std::fabs(number));
            fixed = whole;
        } else {
            fixed = significant.substr(0, exponent + 1) + "." + significant.substr(exponent + 1);
        }
    } else {
        fixed = "0." + std::string(-exponent - 1, '0') + significant;
    }
    // The shorter of the two; fixed on a tie, as to_chars does.
    return sign + (sci.size() < fixed.size() ? sci : fixed);
}

bool ReadNumberTextByStrtod(std::string_view text, double& number) {
    // strtod takes leading blanks, a "+", hexadecimal and "inf"; from_chars takes none of them
    // but "inf", and neither does this.
    if (text.empty()) return false;
    const std::string whole(text);
    const size_t digitsAt = whole[0] == '-' ? 1 : 0;
    if (digitsAt >= whole.size()) return false;
    const char first = whole[digitsAt];
    if (!(std::isdigit(static_cast<unsigned char>(first)) || first == '.' || first == 'i' ||
          first == 'I' || first == 'n' || first == 'N'))
        return false;
    if (whole.size() > digitsAt + 1 && first == '0' &&
        (whole[digitsAt + 1] == 'x' || whole[digitsAt + 1] == 'X'))
        return false;
    char* end = nullptr;
    number = std::strtod(whole.c_str(), &end);
    return end == whole.c_str() + whole.size();
}

#if defined(__cpp_lib_to_chars)

std::string ShortestNumberText(double number) {
    char text[32];
    const auto result = std::to_chars(text, text + sizeof text, number);
    return std::string(text, result.ptr);
}

bool ReadNumberText(std::string_view text, double& number) {
    const char* end = text.data() + text.size();
    const auto [stop, fault] = std::from_chars(text.data(), end, number);
    if (stop != end) return false;
    if (fault == std::errc::result_out_of_range) {
        // from_chars leaves the number unread when out of range; strtod rounds an underflow to
        // zero (or the least subnormal), as the web's reading does, and an overflow to infinity.
        const std::string whole(text);
        number = std::strtod(whole.c_str(), nullptr);
        return std::fabs(number) < 1;
    }
    return fault == std::errc();
}

#else

std::string ShortestNumberText(double number) { return ShortestNumberTextByPrintf(number); }

bool ReadNumberText(std::string_view text, double& number) {
    return ReadNumberTextByStrtod(text, number);
}

#endif

}  // namespace sandbox
