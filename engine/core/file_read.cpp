#include "engine/core/file_read.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>

namespace engine {

bool ReadRegularFile(const std::string& path, size_t maxBytes, std::string* text, std::string* error) {
    // Opened without blocking (a FIFO with no writer would wait for ever in open), then asked
    // what it is: the answer is about the file actually opened, not the name a moment before.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        // A missing file needs no further reason; anything else (no permission, a loop of links) does.
        *error = errno == ENOENT ? std::string("cannot open the file")
                                 : std::string("cannot open the file: ") + std::strerror(errno);
        return false;
    }
    struct Closer {
        int fd;
        ~Closer() { ::close(fd); }
    } closer{fd};
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        *error = std::string("cannot read the file: ") + std::strerror(errno);
        return false;
    }
    if (!S_ISREG(st.st_mode)) {
        *error = "not a regular file";
        return false;
    }
    const std::string limit = "larger than " + std::to_string(maxBytes) + " bytes";
    if (st.st_size < 0 || uint64_t(st.st_size) > maxBytes) {
        *error = limit;
        return false;
    }
    std::string out;
    out.resize(size_t(st.st_size));
    size_t got = 0;
    // The file may have grown since fstat: read until its end, never past the limit.
    while (true) {
        if (got == out.size()) {
            if (out.size() >= maxBytes + 1) break;
            out.resize(std::min(maxBytes + 1, std::max<size_t>(out.size() * 2, 4096)));
        }
        const ssize_t n = ::read(fd, &out[got], out.size() - got);
        if (n < 0) {
            if (errno == EINTR) continue;
            *error = std::string("cannot read the file: ") + std::strerror(errno);
            return false;
        }
        if (n == 0) break;
        got += size_t(n);
    }
    if (got > maxBytes) {
        *error = limit;
        return false;
    }
    out.resize(got);
    *text = std::move(out);
    return true;
}

}  // namespace engine
