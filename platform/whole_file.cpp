#include "platform/whole_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

namespace platform {
namespace {

// Beside the target, so that the rename stays within one file system; the process id keeps
// two writers of one name apart.
std::string TemporaryName(const std::string& path) {
    return path + ".part-" + std::to_string(static_cast<long>(getpid()));
}

bool WriteAll(int fd, const char* bytes, size_t size) {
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

}  // namespace

bool WriteWholeFile(const std::string& path, const void* data, size_t size) {
    const std::string temporary = TemporaryName(path);
    const int fd =
        open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd < 0) return false;
    const bool written = WriteAll(fd, static_cast<const char*>(data), size);
    int reason = written ? 0 : errno;
    if (close(fd) != 0 && reason == 0) reason = errno;
    if (reason == 0 && std::rename(temporary.c_str(), path.c_str()) == 0) return true;
    if (reason == 0) reason = errno;
    unlink(temporary.c_str());
    errno = reason;
    return false;
}

}  // namespace platform
