#include "analytics/device_id.h"

#include <sys/stat.h>

#include "analytics/ids.h"
#include "core/log.h"
#include "core/regular_file.h"
#include "platform/files.h"
#include "platform/folders.h"

namespace corvanta::analytics {
namespace {
constexpr std::string_view k_target = "corvanta::analytics";

std::string trimmed(const std::string& s) {
    const auto space = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; };
    std::size_t b = 0, e = s.size();
    while (b < e && space(s[b])) ++b;
    while (e > b && space(s[e - 1])) --e;
    return s.substr(b, e - b);
}
}  // namespace

std::filesystem::path device_id_folder() {
    const auto base = platform::local_data_dir();
    return base.empty() ? std::filesystem::path(".") : base / "corvanta";
}

std::string load_or_create_device_id(const std::filesystem::path& folder) {
    const auto file = folder / kDeviceIdFileName;
    // An id is a few dozen bytes; what is no regular file at its name is set aside and replaced.
    if (auto text = read_regular_file(file, 4096)) {
        std::string id = trimmed(*text);
        if (!id.empty()) return id;
    } else if (text.error().kind == RegularFileError::Kind::NotRegular) {
        note_set_aside(file);
    }
    std::string id = uuid_v4();
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    if (!ec && folder != "." && ::chmod(folder.c_str(), 0700) != 0) ec = std::error_code(errno, std::generic_category());
    if (ec)
        log::event(log::Level::Warn, k_target, "Failed to create analytics directory",
                   {{"error", ec.message()}, {"path", folder.string()}});
    if (auto written = platform::atomic_write_private(file, id); !written)
        log::event(log::Level::Warn, k_target, "Failed to persist analytics device ID",
                   {{"error", written.error().message}, {"path", file.string()}});
    log::debug(k_target, "Created new analytics device ID");
    return id;
}

}  // namespace corvanta::analytics
