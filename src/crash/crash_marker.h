#pragma once
// The crash marker: `.crash_lock` holding "running" exists while the program runs, so a marker
// found at start means the previous run did not close cleanly. Failures are ignored throughout.
#include <filesystem>
#include <optional>

namespace corvanta::crash {

// `corvanta/.crash_lock` under the local data folder.
std::optional<std::filesystem::path> crash_lock_path();

// Deletes the previous run's marker; true when there was one.
bool take_crash_lock();
bool take_crash_lock(const std::filesystem::path& path);
// Writes "running" (no line break), creating the folder.
void write_crash_lock();
void write_crash_lock(const std::filesystem::path& path);
// Clean close: deletes the marker.
void remove_crash_lock();
void remove_crash_lock(const std::filesystem::path& path);

// take_crash_lock() then write_crash_lock(): the flag for the crash notice of this start.
bool check_and_set_crash_marker();

}  // namespace corvanta::crash
