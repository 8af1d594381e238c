// The settings' numbers in records: the web target writes and reads them through printf and
// strtod, the desktop through to_chars and from_chars, and a record must read the same in both.
#include "demo/sandbox/number_text.h"

#include <gtest/gtest.h>

#include <charconv>
#include <cstring>
#include <cmath>
#include <limits>
#include <random>
#include <string>

namespace {

std::string ToChars(double number) {
    char text[32];
    const auto result = std::to_chars(text, text + sizeof text, number);
    return std::string(text, result.ptr);
}

TEST(NumberText, PrintfWritesWhatToCharsWrites) {
    const double table[] = {0.0, -0.0, 1, -1, 0.5, 0.1, 1.0 / 3, 2.0 / 3, 100, 120, 1e5, 123456,
                            1e16, 1.5e17, 1e21, 1e22, 1e-4, 1.25e-5, 0.001, 1e-7, 5e-324,
                            std::numeric_limits<double>::max(), std::numeric_limits<double>::min(),
                            9007199254740993.0, 0.30000000000000004, 60, 0.0166666666666667,
                            -9.81, 1000, 3.4e38, 7e-3};
    for (double number : table)
        EXPECT_EQ(sandbox::ShortestNumberTextByPrintf(number), ToChars(number)) << ToChars(number);

    // Bits drawn at random over the whole range, and numbers as a setting's keys step them.
    std::mt19937_64 random(7);
    for (int k = 0; k < 20000; ++k) {
        const uint64_t bits = random();
        double number;
        std::memcpy(&number, &bits, sizeof number);
        if (!std::isfinite(number)) continue;
        ASSERT_EQ(sandbox::ShortestNumberTextByPrintf(number), ToChars(number)) << ToChars(number);
    }
    for (int k = -2000; k <= 2000; ++k) {
        const double number = k * 0.05;
        ASSERT_EQ(sandbox::ShortestNumberTextByPrintf(number), ToChars(number)) << ToChars(number);
    }
}

TEST(NumberText, StrtodReadsWhatFromCharsReads) {
    const char* table[] = {"0", "-0", "1", "-1.5", ".5", "5.", "1e5", "1E-3", "1e", "1e+",
                           "+1", " 1", "1 ", "", "-", ".", "0x10", "-0x1p3", "1..2", "1,2",
                           "inf", "nan", "-inf", "abc", "0.1e-2", "00012", "1e400", "9e-400"};
    for (const char* text : table) {
        const std::string_view view(text);
        double expected = 0;
        const auto [stop, fault] = std::from_chars(view.data(), view.data() + view.size(), expected);
        const bool accepted = fault == std::errc() && stop == view.data() + view.size();
        double got = 0;
        const bool read = sandbox::ReadNumberTextByStrtod(view, got);
        // Beyond the range from_chars refuses and strtod gives infinity or zero; a setting
        // refuses what is not finite, and no setting's range reaches down to 1e-400.
        if (std::string_view(text) == "1e400" || std::string_view(text) == "9e-400") continue;
        EXPECT_EQ(read, accepted) << '"' << text << '"';
        if (read && accepted && !std::isnan(expected)) {
            EXPECT_EQ(got, expected) << text;
        }
    }
}

}  // namespace
