#include "analytics/system_info.h"

#include <sys/utsname.h>
#include <unistd.h>

#include "analytics/ids.h"

namespace corvanta::analytics {
namespace {
bool is_space(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }
}  // namespace

std::string ram_gb_bucket(std::uint64_t total_bytes) {
    constexpr std::uint64_t gib = std::uint64_t{1} << 30;
    if (total_bytes < 6 * gib) return "4";
    if (total_bytes < 12 * gib) return "8";
    if (total_bytes < 24 * gib) return "16";
    if (total_bytes < 48 * gib) return "32";
    return "64+";
}

std::string normalize_os_version(std::string_view text) {
    std::size_t b = 0, e = text.size();
    while (b < e && is_space(text[b])) ++b;
    while (e > b && is_space(text[e - 1])) --e;
    text = text.substr(b, e - b);
    if (text.empty()) return "unknown";
    const auto is_cut = [](char c) { return is_space(c) || c == '-' || c == '.' || c == '_'; };
    std::size_t i = 0;
    while (i < text.size() && !is_cut(text[i])) ++i;
    const std::string first(text.substr(0, i));
    if (i == text.size()) return first;
    std::size_t j = i + 1;
    while (j < text.size() && !is_cut(text[j])) ++j;
    const std::string_view second = text.substr(i + 1, j - i - 1);
    return second.empty() ? first : first + "." + std::string(second);
}

AnalyticsSystemInfo system_info() {
    AnalyticsSystemInfo info;
    const long pages = sysconf(_SC_PHYS_PAGES), page_size = sysconf(_SC_PAGE_SIZE);
    const std::uint64_t total = pages > 0 && page_size > 0 ? static_cast<std::uint64_t>(pages) * page_size : 0;
    info.ram_gb_bucket = ram_gb_bucket(total);
    utsname u{};
    info.os_version = normalize_os_version(uname(&u) == 0 ? std::string_view(u.release) : std::string_view());
    const long cores = sysconf(_SC_NPROCESSORS_ONLN);
    info.cpu_core_count = cores > 0 ? static_cast<std::uint64_t>(cores) : 0;
    info.session_id = uuid_v7();
    return info;
}

}  // namespace corvanta::analytics
