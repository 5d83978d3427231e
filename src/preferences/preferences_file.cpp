/*
 * Loads and saves the preferences file, with two pieces of shared state behind separate mutexes. A
 * failed parse puts the path in the damaged set, and the next write to that path takes it out and
 * copies the old file first. Saves get a number when asked for, and write_asked compares it with
 * the last number written, so a slow thread can't put old settings over newer ones.
 */
#include "preferences/preferences_file.h"

#include <atomic>
#include <cerrno>
#include <cstring>
#include <mutex>
#include <set>

#include "core/json/writer.h"
#include "core/log.h"
#include "core/regular_file.h"
#include "core/text_helpers.h"
#include "platform/files.h"
#include "platform/folders.h"

namespace corvanta::preferences {
namespace {
constexpr const char* kTarget = "corvanta::preferences";

std::mutex damaged_mutex;
std::set<std::filesystem::path> damaged;  // guarded by damaged_mutex
}  // namespace

std::string PreferencesError::display() const {
    switch (kind) {
        case Kind::ConfigDir: return "Could not determine config directory";
        case Kind::Io: return "File error: " + text;
        case Kind::Serialize: return "Serialization error: " + text;
        case Kind::Parse: return "Parse error: " + text;
    }
    return text;
}

std::optional<std::filesystem::path> preferences_path() {
    const auto base = platform::config_dir();
    if (base.empty()) return std::nullopt;
    return base / "corvanta" / "preferences.json";
}

std::filesystem::path bad_copy_path(const std::filesystem::path& path) {
    std::filesystem::path p = path;
    p += ".bad";
    return p;
}

namespace detail {

// A missing file is a success holding an empty optional, which load_preferences_from turns into
// defaults. Other read failures come back as errors, so an unreadable file is not mistaken for a
// first run.
PreferencesResult<std::optional<std::string>> read_text(const std::filesystem::path& path) {
    auto bytes = read_regular_file(path, kMaxPreferencesFileBytes);
    if (!bytes) {
        if (bytes.error().kind == RegularFileError::Kind::NotFound) {
            log::debug(kTarget, "No preferences file found, using defaults");
            return std::optional<std::string>();
        }
        // The system's text alone after the path: the platform reader's message names the path again.
        return tl::unexpected(
            PreferencesError{PreferencesError::Kind::Io, "Failed to read " + path.string() + ": " + bytes.error().message});
    }
    return std::optional<std::string>(std::move(*bytes));
}

void mark_damaged(const std::filesystem::path& path) {
    std::lock_guard lock(damaged_mutex);
    // Being a set, it keeps one entry however often the same path fails to parse.
    damaged.insert(path);
}

PreferencesResult<void> make_folder(const std::filesystem::path& path) {
    if (auto made = platform::make_private_folders(path.parent_path(), platform::config_dir()); !made)
        return tl::unexpected(
            PreferencesError{PreferencesError::Kind::Io, "Failed to create directory: " + made.error().message});
    return {};
}

PreferencesResult<void> write_bytes(const std::filesystem::path& path, std::string_view bytes) {
    bool keep_bad = false;
    {
        std::lock_guard lock(damaged_mutex);
        // The erase tests and clears the mark in one step, so of several saves just one makes the
        // copy, and later good contents don't replace the .bad file. The lock ends before the
        // slower file work begins.
        keep_bad = damaged.erase(path) > 0;
    }
    if (keep_bad) {
        // The damaged file may still hold what the user wants back; keep one copy of it, as
        // private as the file itself.
        auto old = read_regular_file(path, kMaxPreferencesFileBytes);
        // A failed copy is only logged; the user's current settings are still written.
        auto kept = old ? platform::atomic_write_private(bad_copy_path(path), *old) : Status(fail(old.error().message));
        if (!kept) log::warn(kTarget, "could not keep the damaged preferences file: {}", kept.error().message);
    }
    if (auto st = platform::atomic_write_private(path, bytes); !st)
        return tl::unexpected(
            PreferencesError{PreferencesError::Kind::Io, "Failed to write " + path.string() + ": " + st.error().message});
    log::event(log::Level::Debug, kTarget, "Preferences saved", {{"path", path.string()}});
    return {};
}

void log_loaded(std::uint32_t version, double left, double right) {
    if (version < kPreferencesVersion)
        log::event(log::Level::Info, kTarget, "Migrating preferences",
                   {{"old_version", version}, {"new_version", kPreferencesVersion}});
    log::event(log::Level::Info, kTarget, "Loaded preferences", {{"left", left}, {"right", right}});
}

}  // namespace detail

PreferencesResult<AppPreferences> load_preferences() { return load_preferences_with<AppPreferences>(&read_preferences); }

namespace {
// Counts up before use, so the first save is number 1 and ranks above the initial written_order of
// 0.
std::atomic<std::uint64_t> asked_saves{0};
std::mutex write_mutex;           // one write of the file at a time
std::uint64_t written_order = 0;  // guarded by write_mutex
}  // namespace

AskedSave ask_save(const AppPreferences& prefs) { return {++asked_saves, prefs}; }

// The lock covers both the comparison and the write, so no other save can slip in between. If save
// 2 is written first, written_order is 2 and save 1 then returns success without touching the
// file. An equal number passes, so the same save can be written again.
PreferencesResult<void> write_asked(const AskedSave& save) {
    std::lock_guard lock(write_mutex);
    if (save.order < written_order) return {};
    auto written = save_preferences_with(save.prefs, &write_preferences);
    // Moves only on success: if save 2 fails, save 1 may still be written.
    if (written) written_order = save.order;
    return written;
}

PreferencesResult<void> save_preferences(const AppPreferences& prefs) { return write_asked(ask_save(prefs)); }

namespace {
// Gives "ride.v2" for "/data/ride.v2.json", as only the last extension goes. For "/" the loop
// stops at one character, the file name is empty and the result is "Untitled".
std::string display_name(const std::filesystem::path& path) {
    std::string text = path.native();
    while (text.size() > 1 && text.back() == '/') text.pop_back();  // "a/b/" names "b"
    const std::filesystem::path trimmed(text);
    const std::filesystem::path name = trimmed.filename();
    if (name.empty() || name == "." || name == ".." || name == "/") return "Untitled";
    return utf8_lossy(trimmed.stem().native());
}
}  // namespace

void add_recent_project(AppPreferences& prefs, const std::filesystem::path& project_path, json::DateTime now) {
    auto& list = prefs.recent_projects;
    // Erasing before inserting moves a reopened project to the head without lengthening the list.
    // Paths are compared as written, with no links resolved.
    std::erase_if(list, [&](const RecentProject& r) { return r.path == project_path; });
    list.insert(list.begin(), RecentProject{project_path, display_name(project_path), now});
    // An eleventh entry pushes out the one at the tail, which was opened longest ago.
    if (list.size() > kMaxRecentProjects) list.resize(kMaxRecentProjects);
}

}  // namespace corvanta::preferences
