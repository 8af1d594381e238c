// The start-up and end hooks' standard output, and the procedure call helper.
#include "quillon.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <functional>
#include <iostream>
#include <string>
#include <vector>

namespace {

// Runs body with file descriptor 1 sent to a temporary file; returns what
// reached the descriptor, in the order it got there.
std::string CaptureDescriptor(const std::function<void()> &body)
{
    std::fflush(stdout);
    std::FILE *file = std::tmpfile();
    const int saved = dup(STDOUT_FILENO);
    dup2(fileno(file), STDOUT_FILENO);
    body();
    std::fflush(stdout);
    dup2(saved, STDOUT_FILENO);
    close(saved);
    std::string text;
    std::rewind(file);
    for (int c; (c = std::fgetc(file)) != EOF;) {
        text.push_back(static_cast<char>(c));
    }
    std::fclose(file);
    return text;
}

// Runs body with stdout replaced by a stream that records each write that
// leaves the stream's buffer.
std::vector<std::string> CaptureWrites(const std::function<void()> &body)
{
    std::vector<std::string> writes;
    cookie_io_functions_t functions = {};
    functions.write = [](void *cookie, const char *data, size_t size) -> ssize_t {
        static_cast<std::vector<std::string> *>(cookie)->emplace_back(data, size);
        return static_cast<ssize_t>(size);
    };
    std::fflush(stdout);
    std::FILE *saved = stdout;
    stdout = fopencookie(&writes, "w", functions);
    body();
    std::fclose(stdout);
    stdout = saved;
    return writes;
}

TEST(Hooks, InitWritesTheBannerThenTheLineBreakSeparately)
{
    int32_t result = -1;
    const std::vector<std::string> writes = CaptureWrites([&] { result = cpwInit(); });
    EXPECT_EQ(result, 0);
    EXPECT_EQ(writes, (std::vector<std::string>{"Quillon Version: 20170831", "\n"}));
}

TEST(Hooks, EndWritesItsLineInOneWrite)
{
    int32_t result = -1;
    const std::vector<std::string> writes = CaptureWrites([&] { result = cpwEnd(); });
    EXPECT_EQ(result, 0);
    EXPECT_EQ(writes, (std::vector<std::string>{"This is our end function\n"}));
}

// The host prints through stdio, iostreams and the raw descriptor; the
// bridge's lines must land between them exactly where they were called.
TEST(Hooks, LinesKeepTheirPlaceAmongTheHostsOutput)
{
    const std::string text = CaptureDescriptor([] {
        std::printf("host stdio|");
        cpwInit();
        (void)!write(STDOUT_FILENO, "host raw|", 9);
        std::cout << "host stream|";
        cpwEnd();
        (void)!write(STDOUT_FILENO, "host raw again", 14);
    });
    EXPECT_EQ(text,
              "host stdio|Quillon Version: 20170831\nhost raw|host stream|"
              "This is our end function\nhost raw again");
}

TEST(Hooks, CallReturnsTheProceduresResult)
{
    static int calls = 0;
    calls = 0;
    EXPECT_EQ(cpwCall([]() -> intptr_t { return ++calls, 7; }), 7);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(cpwCall([]() -> intptr_t { return INTPTR_MIN; }), INTPTR_MIN);
}

}  // namespace
