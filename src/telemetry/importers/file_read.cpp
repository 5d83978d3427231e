/*
 * Reads telemetry files whole through the shared regular-file reader and puts its errors into this
 * module's words. One route opens, reads and closes in a single call; the other returns an object
 * that holds the descriptor until it is destroyed. Both go through the same open and read helpers,
 * so their refusals read alike.
 */
#include "telemetry/importers/file_read.h"

#include <fmt/format.h>
#include <unistd.h>

#include "core/regular_file.h"
#include "telemetry/importers/text.h"

namespace corvanta::telemetry {

namespace {

// The shared reader's refusal in this module's words.
std::string error_text(const RegularFileError& e) {
    if (e.kind == RegularFileError::Kind::TooLarge)
        return fmt::format("File is too large: {} bytes (the limit is {} bytes)", e.size, e.limit);
    return e.message;
}

// Opens without following the caller into a blocking FIFO and refuses anything but a regular file.
tl::expected<int, std::string> open_regular(const std::filesystem::path& path) {
    auto file = open_regular_file(path);
    if (!file) return tl::unexpected(error_text(file.error()));
    // Gives up ownership: from here on the caller has to close the raw descriptor.
    return file->release();
}

tl::expected<std::string, std::string> read_fd(int fd, std::uint64_t max_bytes) {
    auto data = RegularFile::read_fd(fd, max_bytes);
    if (!data) return tl::unexpected(error_text(data.error()));
    return std::move(*data);
}

}  // namespace

tl::expected<std::string, std::string> read_file_bytes(const std::filesystem::path& path, bool require_utf8,
                                                       std::uint64_t max_bytes) {
    auto fd = open_regular(path);
    if (!fd) return tl::unexpected(fd.error());
    // The result is looked at only after the close, so a failed read does not leak the descriptor.
    auto data = read_fd(*fd, max_bytes);
    ::close(*fd);
    if (!data) return data;
    if (require_utf8 && !text::is_valid_utf8(*data)) return tl::unexpected(std::string(kNotUtf8));
    return data;
}

// A moved-from object holds -1 and closes nothing, so the descriptor is closed once.
TelemetryFile::~TelemetryFile() {
    if (fd_ >= 0) ::close(fd_);
}

tl::expected<std::string, std::string> TelemetryFile::read_all(std::uint64_t max_bytes) { return read_fd(fd_, max_bytes); }

ImportResult<TelemetryFile> open_telemetry_file(const std::filesystem::path& path) {
    auto fd = open_regular(path);
    if (!fd)
        return import_fail(TelemetryImportError::read_error(fmt::format("Failed to open {}: {}", path.string(), fd.error())));
    return TelemetryFile(*fd, path);
}

}  // namespace corvanta::telemetry
