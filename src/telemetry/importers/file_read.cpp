#include "telemetry/importers/file_read.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include <fmt/format.h>

#include "telemetry/importers/text.h"

namespace corvanta::telemetry {

namespace {

std::string errno_text(int err) { return std::strerror(err); }

// Opens without following the caller into a blocking FIFO and refuses anything but a regular file.
tl::expected<int, std::string> open_regular(const std::filesystem::path& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) return tl::unexpected(errno_text(errno));
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        const int err = errno;
        ::close(fd);
        return tl::unexpected(errno_text(err));
    }
    if (!S_ISREG(st.st_mode)) {
        ::close(fd);
        return tl::unexpected(std::string(S_ISDIR(st.st_mode) ? "Is a directory" : "Not a regular file"));
    }
    return fd;
}

tl::expected<std::string, std::string> read_fd(int fd, std::uint64_t max_bytes) {
    struct stat st {};
    if (::fstat(fd, &st) != 0) return tl::unexpected(errno_text(errno));
    const auto size = static_cast<std::uint64_t>(st.st_size);
    const auto too_large = [&](std::uint64_t n) {
        return tl::unexpected(fmt::format("File is too large: {} bytes (the limit is {} bytes)", n, max_bytes));
    };
    if (size > max_bytes) return too_large(size);
    std::string data;
    data.resize(static_cast<std::size_t>(size));
    std::size_t got = 0;
    for (;;) {
        if (got == data.size()) {
            // The file may have grown since fstat; read on in steps, still within the cap. The
            // probe goes to a small buffer first, so a file read whole is never copied to grow.
            char more[65536];
            const ssize_t n = ::read(fd, more, sizeof more);
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) return tl::unexpected(errno_text(errno));
            if (n == 0) break;
            if (data.size() + static_cast<std::uint64_t>(n) > max_bytes) return too_large(data.size() + static_cast<std::uint64_t>(n));
            data.append(more, static_cast<std::size_t>(n));
            got = data.size();
            continue;
        }
        const ssize_t n = ::read(fd, data.data() + got, data.size() - got);
        if (n < 0) {
            if (errno == EINTR) continue;
            return tl::unexpected(errno_text(errno));
        }
        if (n == 0) break;
        got += static_cast<std::size_t>(n);
    }
    data.resize(got);
    return data;
}

}  // namespace

tl::expected<std::string, std::string> read_file_bytes(const std::filesystem::path& path, bool require_utf8,
                                                       std::uint64_t max_bytes) {
    auto fd = open_regular(path);
    if (!fd) return tl::unexpected(fd.error());
    auto data = read_fd(*fd, max_bytes);
    ::close(*fd);
    if (!data) return data;
    if (require_utf8 && !text::is_valid_utf8(*data)) return tl::unexpected(std::string(kNotUtf8));
    return data;
}

TelemetryFile::~TelemetryFile() {
    if (fd_ >= 0) ::close(fd_);
}

tl::expected<std::string, std::string> TelemetryFile::read_all(std::uint64_t max_bytes) {
    return read_fd(fd_, max_bytes);
}

ImportResult<TelemetryFile> open_telemetry_file(const std::filesystem::path& path) {
    auto fd = open_regular(path);
    if (!fd) return import_fail(TelemetryImportError::read_error(fmt::format("Failed to open {}: {}", path.string(), fd.error())));
    return TelemetryFile(*fd, path);
}

}  // namespace corvanta::telemetry
