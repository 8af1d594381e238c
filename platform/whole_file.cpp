#include "platform/whole_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>

namespace platform {

// Beside the target, so that the rename stays within one file system; the process id keeps
// two writers of one name apart. A name too long for the suffix gives up its end instead.
std::string TemporaryName(const std::string& path) {
    const std::string suffix = ".part-" + std::to_string(static_cast<long>(getpid()));
    const size_t slash = path.rfind('/');
    const size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
    const size_t kept = std::min(path.size() - nameStart, size_t{NAME_MAX} - suffix.size());
    return path.substr(0, nameStart + kept) + suffix;
}

bool WriteAll(int fd, const void* data, size_t size) {
    const char* bytes = static_cast<const char*>(data);
    while (size > 0) {
        const ssize_t written = write(fd, bytes, size);
        if (written < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        bytes += written;
        size -= static_cast<size_t>(written);
    }
    return true;
}

bool WriteWholeFile(const std::string& path, const void* data, size_t size) {
    const std::string temporary = TemporaryName(path);
    const int fd =
        open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd < 0) return false;
    const bool written = WriteAll(fd, data, size);
    int reason = written ? 0 : errno;
    if (close(fd) != 0 && reason == 0) reason = errno;
    if (reason == 0 && std::rename(temporary.c_str(), path.c_str()) == 0) return true;
    if (reason == 0) reason = errno;
    unlink(temporary.c_str());
    errno = reason;
    return false;
}

}  // namespace platform
