#pragma once
// The preferences file: `preferences.json` in the `corvanta` configuration folder, read once at
// boot and written back in full after every change. Saving goes through a temporary file and a
// rename, so a crash mid-write never leaves a truncated file. A file that fails to parse is kept
// once as `preferences.json.bad` before the first save replaces it.
//
// The file mechanics are templates over the record's reader and writer; load_preferences and
// save_preferences bind them to AppPreferences.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <tl/expected.hpp>
#include <utility>

#include "core/json/date_time.h"
#include "core/json/error.h"
#include "core/result.h"
#include "preferences/app_preferences.h"

namespace corvanta::preferences {

// At most this many recent projects are kept.
inline constexpr std::size_t kMaxRecentProjects = 10;
// A preferences file is a few kilobytes; anything past this is not one.
inline constexpr std::uint64_t kMaxPreferencesFileBytes = 16ull << 20;

struct PreferencesError {
    enum class Kind { ConfigDir, Io, Serialize, Parse };
    Kind kind = Kind::Io;
    std::string text;

    // "Could not determine config directory", "File error: ...", "Serialization error: ...",
    // "Parse error: ...".
    std::string display() const;
    bool operator==(const PreferencesError&) const = default;
};

template <typename T>
using PreferencesResult = tl::expected<T, PreferencesError>;

// `<config folder>/corvanta/preferences.json`; none when the folder is unknown.
std::optional<std::filesystem::path> preferences_path();

// The damaged-file copy beside `path`.
std::filesystem::path bad_copy_path(const std::filesystem::path& path);

namespace detail {
// The file's text, none when it does not exist (logged at debug), or an Io error.
PreferencesResult<std::optional<std::string>> read_text(const std::filesystem::path& path);
// Remembers that the file at `path` failed to parse, for the copy before the first save.
void mark_damaged(const std::filesystem::path& path);
// Makes the file's folder, private to the user below the configuration folder: the file names the
// projects they opened.
PreferencesResult<void> make_folder(const std::filesystem::path& path);
// Keeps a damaged file once as .bad, writes atomically (0600), logs at debug.
PreferencesResult<void> write_bytes(const std::filesystem::path& path, std::string_view bytes);
void log_loaded(std::uint32_t version, double left, double right);

inline std::string error_text(const Error& e) { return e.message; }
inline std::string error_text(const json::ReadError& e) { return e.to_string(); }
}  // namespace detail

// Loads the record: defaults when the file is missing, Io when it cannot be read, Parse with the
// reader's text when it does not parse (the file is left as it is). `read` turns the text into the
// record: (std::string_view) -> Result<Prefs> or json::ReadResult<Prefs>.
template <typename Prefs, typename Read>
PreferencesResult<Prefs> load_preferences_from(const std::filesystem::path& path, Read&& read) {
    auto text = detail::read_text(path);
    if (!text) return tl::unexpected(text.error());
    if (!*text) return Prefs{};
    auto parsed = read(std::string_view(**text));
    if (!parsed) {
        detail::mark_damaged(path);
        return tl::unexpected(PreferencesError{PreferencesError::Kind::Parse, detail::error_text(parsed.error())});
    }
    Prefs prefs = std::move(*parsed);
    detail::log_loaded(prefs.version, prefs.ui.left_sidebar_width, prefs.ui.right_sidebar_width);
    return prefs;
}

// Saves the whole record. `write` turns the record into the file's bytes:
// (const Prefs&) -> Result<std::string>; its failure is a Serialize error.
template <typename Prefs, typename Write>
PreferencesResult<void> save_preferences_to(const std::filesystem::path& path, const Prefs& prefs, Write&& write) {
    if (auto folder = detail::make_folder(path); !folder) return folder;
    auto bytes = write(prefs);
    if (!bytes) return tl::unexpected(PreferencesError{PreferencesError::Kind::Serialize, detail::error_text(bytes.error())});
    return detail::write_bytes(path, *bytes);
}

// The same at preferences_path(); ConfigDir when it is unknown.
template <typename Prefs, typename Read>
PreferencesResult<Prefs> load_preferences_with(Read&& read) {
    auto path = preferences_path();
    if (!path) return tl::unexpected(PreferencesError{PreferencesError::Kind::ConfigDir, {}});
    return load_preferences_from<Prefs>(*path, std::forward<Read>(read));
}

template <typename Prefs, typename Write>
PreferencesResult<void> save_preferences_with(const Prefs& prefs, Write&& write) {
    auto path = preferences_path();
    if (!path) return tl::unexpected(PreferencesError{PreferencesError::Kind::ConfigDir, {}});
    return save_preferences_to(*path, prefs, std::forward<Write>(write));
}

// preferences.json in the config folder: defaults when missing; a Parse error when damaged.
PreferencesResult<AppPreferences> load_preferences();
PreferencesResult<void> save_preferences(const AppPreferences& prefs);

// A save asked now and written later, off the UI thread. Saves are numbered as they are asked, and
// one asked earlier is never written over one asked later, whichever thread writes first.
struct AskedSave {
    std::uint64_t order = 0;
    AppPreferences prefs;
};
[[nodiscard]] AskedSave ask_save(const AppPreferences& prefs);
// Writes it, unless a later save was written already (then nothing is, and that is no error).
PreferencesResult<void> write_asked(const AskedSave& save);

// Puts the project at the head of recent_projects (name: the file stem, "Untitled" without a
// file name), drops an earlier entry of the same path, keeps at most ten. The caller saves.
void add_recent_project(
    AppPreferences& prefs, const std::filesystem::path& project_path,
    json::DateTime now = std::chrono::time_point_cast<std::chrono::nanoseconds>(std::chrono::system_clock::now()));

}  // namespace corvanta::preferences
