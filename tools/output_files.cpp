/*
 * Makes folders and saves frames without throwing on file system errors: the reason comes from an
 * error_code or errno, and callers test for false or an empty string.
 */
#include "tools/output_files.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <system_error>

namespace tour {

bool MakeOutputDirectory(const std::string& dir) {
    std::error_code error;
    std::filesystem::create_directories(dir, error);
    // An error from this check also lands in `error`; a plain false sets none, so the next line
    // supplies one.
    if (!error && !std::filesystem::is_directory(dir, error))
        error = std::make_error_code(std::errc::not_a_directory);
    if (!error) return true;
    std::fprintf(stderr, "quillon-tour: cannot make the output directory %s: %s\n", dir.c_str(),
                 error.message().c_str());
    return false;
}

std::string MakeTemporaryFolder(const std::string& prefix) {
    const char* root = std::getenv("TMPDIR");
    std::string pattern = std::string(root != nullptr && *root != '\0' ? root : "/tmp") + "/" +
                          prefix + "-XXXXXX";
    // mkdtemp fills in the X's in place, so `pattern` becomes the folder's real name.
    if (mkdtemp(pattern.data()) != nullptr) return pattern;
    std::fprintf(stderr, "quillon-tour: cannot make a folder %s: %s\n", pattern.c_str(),
                 std::strerror(errno));
    return {};
}

bool WritePicture(const platform::HeadlessBackend& backend, const std::string& path) {
    // Cleared so that a stale errno can't pass for this write's reason; zero afterwards selects
    // the "no frame" text.
    errno = 0;
    if (backend.WriteLastFramePng(path)) return true;
    const int reason = errno;
    std::fprintf(stderr, "quillon-tour: cannot write %s: %s\n", path.c_str(),
                 reason != 0 ? std::strerror(reason) : "no frame to write");
    return false;
}

}  // namespace tour
