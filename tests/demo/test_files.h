#pragma once
// Files in the demo's tests: a whole file's text, a file written whole, a fresh directory.

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace test_files {

namespace fs = std::filesystem;

inline std::string Contents(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void Write(const fs::path& file, const std::string& text) {
    std::ofstream(file, std::ios::binary) << text;
}

inline fs::path FreshDirectory(const std::string& name) {
    // The process id keeps apart two runs of the suite at once (two trees, two checkouts).
    const fs::path dir = fs::path(testing::TempDir()) / (name + "-" + std::to_string(getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    return dir;
}

}  // namespace test_files
