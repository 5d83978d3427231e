#pragma once
// Reading a user's file whole, safely: only a regular file is read (a FIFO, a device or a
// directory is refused without blocking on it), and never more than a cap, so /dev/zero or a
// 20 GB file named like a preset gets a clear error instead of an allocation.
#include <cstdint>
#include <filesystem>
#include <string>
#include <tl/expected.hpp>

#include "core/file_descriptor.h"

namespace corvanta {

struct RegularFileError {
    enum class Kind { NotFound, NotRegular, TooLarge, Io };
    Kind kind = Kind::Io;
    // The system's text ("No such file or directory", "Is a directory", "Not a regular file") or
    // "file too large (N bytes; limit M)".
    std::string message;
    // For TooLarge: the size seen (at least limit + 1) and the limit.
    std::uint64_t size = 0;
    std::uint64_t limit = 0;
};

// An open descriptor of a regular file (closed on destruction).
class RegularFile : public FileDescriptor {
public:
    using FileDescriptor::FileDescriptor;

    // The rest of the file, at most max_bytes (a file that grows past the cap while it is read is
    // refused too).
    [[nodiscard]] tl::expected<std::string, RegularFileError> read_all(std::uint64_t max_bytes) const;
    // The same on a descriptor the caller owns.
    [[nodiscard]] static tl::expected<std::string, RegularFileError> read_fd(int fd, std::uint64_t max_bytes);
};

// Opens `path` for reading when it is a regular file (symbolic links followed).
[[nodiscard]] tl::expected<RegularFile, RegularFileError> open_regular_file(const std::filesystem::path& path);

// A file of the start (the crash marker, the logs, the preferences, .env, an autosave) that is
// there but no regular file (a pipe, a device, a folder, a link where none belongs) is not used for what its name says: this
// writes the one line on standard error that names it, "Note: <path> is not a regular file (a
// pipe, a device, a folder or a link); it is set aside", and the start goes on without it.
void note_set_aside(const std::filesystem::path& path);
[[nodiscard]] std::string set_aside_text(const std::filesystem::path& path);

// The whole file, at most max_bytes.
[[nodiscard]] tl::expected<std::string, RegularFileError> read_regular_file(const std::filesystem::path& path,
                                                                            std::uint64_t max_bytes);

}  // namespace corvanta
