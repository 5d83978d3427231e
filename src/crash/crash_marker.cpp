#include "crash/crash_marker.h"

#include <fstream>

#include "platform/folders.h"

namespace corvanta::crash {

std::optional<std::filesystem::path> crash_lock_path() {
    const std::filesystem::path base = platform::local_data_dir();
    if (base.empty()) return std::nullopt;
    return base / "corvanta" / ".crash_lock";
}

bool take_crash_lock(const std::filesystem::path& path) {
    std::error_code ec;
    if (!std::filesystem::exists(std::filesystem::symlink_status(path, ec))) return false;
    std::filesystem::remove(path, ec);
    return true;
}

void write_crash_lock(const std::filesystem::path& path) {
    std::error_code ec;
    std::filesystem::create_directories(path.parent_path(), ec);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << "running";
}

void remove_crash_lock(const std::filesystem::path& path) {
    std::error_code ec;
    std::filesystem::remove(path, ec);
}

bool take_crash_lock() {
    auto p = crash_lock_path();
    return p && take_crash_lock(*p);
}

void write_crash_lock() {
    if (auto p = crash_lock_path()) write_crash_lock(*p);
}

void remove_crash_lock() {
    if (auto p = crash_lock_path()) remove_crash_lock(*p);
}

bool check_and_set_crash_marker() {
    const bool crashed = take_crash_lock();
    write_crash_lock();
    return crashed;
}

}  // namespace corvanta::crash
