// Start-up and end hooks and the procedure-call helper.
#include "quillon.h"

#include <cstdio>
#include <string_view>

namespace {

constexpr std::string_view versionBanner = "Quillon Version: 20170831";
constexpr std::string_view endLine = "This is our end function\n";

// One write to standard output, flushed, so the text lands after whatever the
// host has printed before and before whatever it prints next.
void WriteOut(std::string_view text)
{
    std::fwrite(text.data(), 1, text.size(), stdout);
    std::fflush(stdout);
}

}  // namespace

extern "C" {

int32_t cpwInit(void)
{
    WriteOut(versionBanner);
    WriteOut("\n");
    return 0;
}

int32_t cpwEnd(void)
{
    WriteOut(endLine);
    return 0;
}

intptr_t cpwCall(cpwProcedure proc)
{
    return proc();
}

}  // extern "C"
