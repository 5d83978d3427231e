#pragma once
// The crash marker: `.crash_lock` holding "running" exists while the program runs, so a marker
// found at start means an earlier run did not close cleanly. A running editor holds a lock on its
// marker, so a second editor started beside it neither takes that marker for a crash nor removes
// it: it runs with a marker of its own (`.crash_lock-<pid>`). Failures are ignored throughout.
#include <filesystem>
#include <optional>

namespace corvanta::crash {

// `corvanta/.crash_lock` under the local data folder.
std::optional<std::filesystem::path> crash_lock_path();

// Deletes the markers earlier runs left (those no running editor holds); true when there was one.
bool take_crash_lock();
bool take_crash_lock(const std::filesystem::path& path);
// Writes "running" (no line break), creating the folder, and holds the marker for this run: the
// usual path, or one of this process's own while another editor holds that.
void write_crash_lock();
void write_crash_lock(const std::filesystem::path& path);
// Clean close: deletes this run's marker.
void remove_crash_lock();
void remove_crash_lock(const std::filesystem::path& path);

// take_crash_lock() then write_crash_lock(): the flag for the crash notice of this start.
bool check_and_set_crash_marker();

}  // namespace corvanta::crash
