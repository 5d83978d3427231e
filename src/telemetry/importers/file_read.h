#pragma once
// Reading a telemetry file whole, safely: only regular files, opened without blocking on FIFOs
// or devices, and never more than a cap (a 2 GB "GPX" gets a clear error, not an allocation).
#include <cstdint>
#include <filesystem>
#include <string>
#include <tl/expected.hpp>

#include "telemetry/importers/import_error.h"

namespace corvanta::telemetry {

// Largest file any reader takes whole.
inline constexpr std::uint64_t kMaxTelemetryFileBytes = 256ull * 1024 * 1024;

inline constexpr const char* kNotUtf8 = "stream did not contain valid UTF-8";

// The whole file, or the system's error text ("No such file or directory", "Not a regular
// file", "File is too large: ..."). With require_utf8, bytes that are not UTF-8 fail with
// "stream did not contain valid UTF-8".
[[nodiscard]] tl::expected<std::string, std::string> read_file_bytes(const std::filesystem::path& path, bool require_utf8,
                                                                     std::uint64_t max_bytes = kMaxTelemetryFileBytes);

// An opened telemetry file (owns its descriptor).
class TelemetryFile {
public:
    explicit TelemetryFile(int fd, std::filesystem::path path) : fd_(fd), path_(std::move(path)) {}
    TelemetryFile(TelemetryFile&& o) noexcept : fd_(o.fd_), path_(std::move(o.path_)) { o.fd_ = -1; }
    TelemetryFile& operator=(TelemetryFile&&) = delete;
    TelemetryFile(const TelemetryFile&) = delete;
    ~TelemetryFile();

    // The rest of the file, at most max_bytes; the system's error text on failure.
    [[nodiscard]] tl::expected<std::string, std::string> read_all(std::uint64_t max_bytes = kMaxTelemetryFileBytes);

private:
    int fd_;
    std::filesystem::path path_;
};

// Opens a file for reading; failure: ReadError "Failed to open <path>: <system text>".
[[nodiscard]] ImportResult<TelemetryFile> open_telemetry_file(const std::filesystem::path& path);

}  // namespace corvanta::telemetry
