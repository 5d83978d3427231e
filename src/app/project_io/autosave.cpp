#include "app/project_io/autosave.h"

#include <ctime>
#include <system_error>

#include "platform/folders.h"

namespace corvanta::app::project_io {

std::filesystem::path autosave_path() { return platform::local_data_dir() / "corvanta" / "untitled.autosave"; }

std::string last_saved_text(std::chrono::system_clock::time_point when) {
    const std::time_t t = std::chrono::system_clock::to_time_t(when);
    std::tm local{};
    localtime_r(&t, &local);
    char buf[96];
    const std::size_t n = std::strftime(buf, sizeof buf, "%B %d, %Y at %l:%M %p", &local);
    return "Last saved: " + std::string(buf, n);
}

std::optional<AutosaveRecovery> find_autosave(const std::filesystem::path& path) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) return std::nullopt;
    const auto mtime = std::filesystem::last_write_time(path, ec);
    if (ec) return std::nullopt;
    // file_clock and system_clock tick together; move the instant across by their present offset.
    const auto when = std::chrono::time_point_cast<std::chrono::system_clock::duration>(
        mtime - std::filesystem::file_time_type::clock::now() + std::chrono::system_clock::now());
    return AutosaveRecovery{path, last_saved_text(when)};
}

}  // namespace corvanta::app::project_io
