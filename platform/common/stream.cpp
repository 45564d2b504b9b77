// Opening the files the games read, and streams over them: 32-bit little-endian integers, with
// the end-of-file rules the shape file relies on.
#include "platform/common/platform_internal.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

std::FILE* OpenRegularFile(const std::string& path, long long& length) {
    // Without O_NONBLOCK a FIFO in the file's place would block in open() until a writer came.
    const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        SetLoadError(path + ": " + std::strerror(errno));
        return nullptr;
    }
    struct stat info {};
    if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        close(fd);
        SetLoadError(path + ": not a regular file");
        return nullptr;
    }
    // A regular file never waits, but its reads should not see the flag either.
    const int flags = fcntl(fd, F_GETFL);
    if (flags >= 0) fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    std::FILE* file = fdopen(fd, "rb");
    if (!file) {
        const int error = errno;
        close(fd);
        SetLoadError(path + ": " + std::strerror(error));
        return nullptr;
    }
    length = static_cast<long long>(info.st_size);
    return file;
}

} // namespace platform

struct StreamData {
    std::string path;
    std::FILE* file = nullptr;
    long long length = 0; // the file's length when it was opened
    long long position = 0;
    bool failed = false;

    ~StreamData() {
        if (file) std::fclose(file);
    }
};

TStream OpenForReading(const String& path) {
    long long length = 0;
    std::FILE* file = platform::OpenRegularFile(path, length);
    if (!file) return nullptr;
    auto stream = std::make_shared<StreamData>();
    stream->path = path;
    stream->file = file;
    stream->length = length;
    return stream;
}

int ReadInt32(const TStream& stream) {
    if (!stream || !stream->file) return 0;
    uint8_t bytes[4] = {};
    const long long left = stream->length - stream->position;
    const std::size_t wanted = left >= 4 ? 4 : (left > 0 ? static_cast<std::size_t>(left) : 0);
    if (wanted > 0 && !stream->failed) {
        const std::size_t got = std::fread(bytes, 1, wanted, stream->file);
        if (got < wanted) {
            // Shorter than its length at opening: an error, or the file shrank meanwhile.
            stream->failed = true;
            platform::SetLoadError(stream->path + ": " +
                                   (std::ferror(stream->file) ? std::strerror(errno)
                                                              : "file shrank while being read"));
            std::memset(bytes + got, 0, 4 - got);
        }
    }
    stream->position += 4;
    const uint32_t value = uint32_t{bytes[0]} | uint32_t{bytes[1]} << 8 |
                           uint32_t{bytes[2]} << 16 | uint32_t{bytes[3]} << 24;
    return static_cast<int32_t>(value);
}

int ReadFailed(const TStream& stream) { return stream && stream->failed ? 1 : 0; }

void ReleaseStream(TStream& stream) { stream.reset(); }
