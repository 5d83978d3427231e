#pragma once
// Facts about this installation and run that every analytics event carries.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace corvanta::analytics {

inline constexpr const char* kAppVersion = "1.7.12";

struct AnalyticsSystemInfo {
    std::string os_version;
    std::string session_id;  // version 7 UUID, new each run
    std::optional<std::string> gpu_adapter_name;
    std::optional<std::string> gpu_backend;
    std::string app_version = kAppVersion;
    std::string os = "linux";
    std::string arch = "x86_64";
    std::string build_type = "release";
    std::string ram_gb_bucket;
    std::uint64_t cpu_core_count = 0;
};

// "4", "8", "16", "32" or "64+" for the total memory in bytes.
[[nodiscard]] std::string ram_gb_bucket(std::uint64_t total_bytes);
// "6.1.0-18-amd64" -> "6.1"; "11 (22631)" -> "11.(22631)"; blanks -> "unknown".
[[nodiscard]] std::string normalize_os_version(std::string_view text);
// Reads memory, cores and the kernel release of this machine; the GPU facts start absent.
[[nodiscard]] AnalyticsSystemInfo system_info();

}  // namespace corvanta::analytics
