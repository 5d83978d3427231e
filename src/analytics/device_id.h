#pragma once
// The installation's analytics id, kept in `.analytics_device_id` (0600, folder 0700).
#include <filesystem>
#include <string>

namespace corvanta::analytics {

inline constexpr const char* kDeviceIdFileName = ".analytics_device_id";

// <local app data>/corvanta, or "." when no home is known.
[[nodiscard]] std::filesystem::path device_id_folder();

// The trimmed id in the file, or a new version 4 id written there. A folder or file that cannot
// be written costs only a warning: the new id serves this run.
[[nodiscard]] std::string load_or_create_device_id(const std::filesystem::path& folder = device_id_folder());

}  // namespace corvanta::analytics
