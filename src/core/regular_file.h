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

// The whole file, at most max_bytes.
[[nodiscard]] tl::expected<std::string, RegularFileError> read_regular_file(const std::filesystem::path& path,
                                                                            std::uint64_t max_bytes);

}  // namespace corvanta
