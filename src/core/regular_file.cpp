/*
 * Opens a file by path and reads it whole under a size cap, with each failure returned as a
 * RegularFileError value. open_regular_file checks the type on the descriptor it has already
 * opened, so the file that was checked is the one read later, even if the path is replaced in
 * between. read_regular_file chains that open to read_all, which hands its descriptor to read_fd.
 * The set-aside functions stand apart: they build a one-line notice and write it straight to
 * standard error.
 */
#include "core/regular_file.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "core/shown_name.h"

namespace corvanta {
namespace {

RegularFileError system_error(int err) {
    RegularFileError e;
    // ENOTDIR counts as missing too: with a plain file "a", opening "a/b" fails this way because
    // nothing can exist below it.
    e.kind = err == ENOENT || err == ENOTDIR ? RegularFileError::Kind::NotFound : RegularFileError::Kind::Io;
    e.message = std::strerror(err);
    return e;
}

RegularFileError too_large(std::uint64_t size, std::uint64_t limit) {
    RegularFileError e;
    e.kind = RegularFileError::Kind::TooLarge;
    e.size = size;
    e.limit = limit;
    e.message = "file too large (" + std::to_string(size) + " bytes; limit " + std::to_string(limit) + ")";
    return e;
}

}  // namespace

tl::expected<RegularFile, RegularFileError> open_regular_file(const std::filesystem::path& path) {
    // O_NONBLOCK: opening a FIFO without a writer would otherwise wait forever.
    RegularFile file(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY));
    if (file.fd() < 0) return tl::unexpected(system_error(errno));
    struct stat st {};
    if (::fstat(file.fd(), &st) != 0) return tl::unexpected(system_error(errno));
    if (!S_ISREG(st.st_mode)) {
        RegularFileError e;
        e.kind = RegularFileError::Kind::NotRegular;
        e.message = S_ISDIR(st.st_mode) ? std::strerror(EISDIR) : "Not a regular file";
        return tl::unexpected(std::move(e));
    }
    // Reads of a regular file do not block anyway; clear the flag so nothing downstream sees EAGAIN.
    if (const int flags = ::fcntl(file.fd(), F_GETFL); flags >= 0) ::fcntl(file.fd(), F_SETFL, flags & ~O_NONBLOCK);
    return file;
}

tl::expected<std::string, RegularFileError> RegularFile::read_all(std::uint64_t max_bytes) const {
    return read_fd(fd(), max_bytes);
}

tl::expected<std::string, RegularFileError> RegularFile::read_fd(int fd, std::uint64_t max_bytes) {
    struct stat st {};
    if (::fstat(fd, &st) != 0) return tl::unexpected(system_error(errno));
    const auto size = static_cast<std::uint64_t>(st.st_size);
    // The whole size is tested before the buffer is allocated, so a huge file costs no memory.
    if (size > max_bytes) return tl::unexpected(too_large(size, max_bytes));
    std::string data;
    data.resize(static_cast<std::size_t>(size));
    std::size_t got = 0;
    for (;;) {
        // The buffer is full, or was empty from the start because fstat gave size 0; only a read
        // that returns 0 proves the end.
        if (got == data.size()) {
            // The file may have grown since fstat: probe into a small buffer, so a file read whole
            // is never copied to grow, and stay within the cap.
            char more[65536];
            const ssize_t n = ::read(fd, more, sizeof more);
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) return tl::unexpected(system_error(errno));
            if (n == 0) break;
            const std::uint64_t total = data.size() + static_cast<std::uint64_t>(n);
            // With a limit of 12, a file of 10 bytes that grew by 5 gives a total of 15 and is
            // refused before the append.
            if (total > max_bytes) return tl::unexpected(too_large(total, max_bytes));
            data.append(more, static_cast<std::size_t>(n));
            got = data.size();
            continue;
        }
        const ssize_t n = ::read(fd, data.data() + got, data.size() - got);
        if (n < 0) {
            if (errno == EINTR) continue;
            return tl::unexpected(system_error(errno));
        }
        if (n == 0) break;
        got += static_cast<std::size_t>(n);
    }
    // Cuts the unread zero bytes when the file shrank or the descriptor did not start at offset 0:
    // 100 bytes sized and 60 read leave 60.
    data.resize(got);
    return data;
}

std::string set_aside_text(const std::filesystem::path& path) {
    return "Note: " + shown_name(path.native(), 400) +
           " is not a regular file (a pipe, a device, a folder or a link); it is set aside";
}

void note_set_aside(const std::filesystem::path& path) {
    const std::string line = set_aside_text(path) + "\n";
    // A write may take only part of the line, so the loop resumes at `done`; an error other than
    // EINTR drops the rest silently.
    for (std::size_t done = 0; done < line.size();) {
        const ssize_t n = ::write(STDERR_FILENO, line.data() + done, line.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return;
        done += static_cast<std::size_t>(n);
    }
}

tl::expected<std::string, RegularFileError> read_regular_file(const std::filesystem::path& path, std::uint64_t max_bytes) {
    auto file = open_regular_file(path);
    if (!file) return tl::unexpected(std::move(file.error()));
    return file->read_all(max_bytes);
}

}  // namespace corvanta
