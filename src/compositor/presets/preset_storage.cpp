/*
 * Keeps user presets on disk, one file per preset id, in a Corvanta/Presets folder under the
 * documents folder or, failing that, the roaming data folder. No state is held between calls: each
 * works out the folder list again and walks it in that order. Storing stops at the first folder
 * that accepts the file, loading and deleting at the first that has it, and listing reads them
 * all. Failures come back as PresetError values, except in listing, which logs a bad file and goes
 * on.
 */
#include "compositor/presets/preset_storage.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <fmt/chrono.h>
#include <fmt/format.h>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

#include "compositor/overlay_records/layout_records.h"
#include "core/c_handle.h"
#include "core/json/writer.h"
#include "core/log.h"
#include "platform/files.h"
#include "platform/folders.h"

namespace corvanta::compositor::layout::preset::storage {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view kTarget = "corvanta::compositor::layout::preset::storage";

// Returns the bare unexpected value, which converts to a PresetResult of any type, so every
// function here can use it in a return.
tl::unexpected<PresetError> error(PresetError::Kind kind, std::string message) {
    return tl::unexpected(PresetError{kind, std::move(message)});
}

std::string file_name_of(std::string_view id) { return fmt::format("{}.{}", id, kPresetExtension); }

char ascii_lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

// Ignores case for ASCII letters only: "Race" equals "RACE", but an accented capital differs from
// its small form.
bool same_name(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (ascii_lower(a[i]) != ascii_lower(b[i])) return false;
    }
    return true;
}

bool is_ascii_alnum(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// Reads a regular file of at most kMaxPresetFileBytes.
PresetResult<std::string> read_capped(const fs::path& path) {
    // O_NONBLOCK keeps the open from hanging on a named pipe with no writer. The type check below
    // then turns the pipe away.
    const int raw = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (raw < 0) return error(PresetError::Kind::Io, std::strerror(errno));
    ScopeExit close_fd([raw] { ::close(raw); });
    struct stat st {};
    // Asks about the open descriptor and not the path, so the file that is checked is the one that
    // is read, even if the path is replaced meanwhile.
    if (::fstat(raw, &st) != 0) return error(PresetError::Kind::Io, std::strerror(errno));
    if (!S_ISREG(st.st_mode)) return error(PresetError::Kind::Io, fmt::format("Not a regular file: {}", path.string()));
    if (static_cast<std::uintmax_t>(st.st_size) > kMaxPresetFileBytes)
        return error(PresetError::Kind::Io,
                     fmt::format("Preset file is too large ({} bytes, limit {} bytes)", st.st_size, kMaxPresetFileBytes));
    std::string text;
    char buf[65536];
    for (;;) {
        const ssize_t n = ::read(raw, buf, sizeof buf);
        if (n < 0) {
            // A signal interrupted the read before any data came; nothing is lost, so it is tried
            // again.
            if (errno == EINTR) continue;
            return error(PresetError::Kind::Io, std::strerror(errno));
        }
        if (n == 0) break;
        text.append(buf, static_cast<std::size_t>(n));
        // Checked again while reading because the file can grow after fstat. The text can pass the
        // limit by at most one buffer before this stops it.
        if (text.size() > kMaxPresetFileBytes)
            return error(PresetError::Kind::Io, fmt::format("Preset file is too large (limit {} bytes)", kMaxPresetFileBytes));
    }
    return text;
}

std::vector<LayoutPreset> list_in(const std::vector<fs::path>& folders) {
    std::vector<LayoutPreset> result;
    for (const auto& folder : folders) {
        std::error_code ec;
        (void)fs::status(folder, ec);
        if (ec) continue;  // no such folder
        fs::directory_iterator it(folder, ec);
        if (ec) {
            log::event(log::Level::Warn, kTarget, "Failed to read presets directory", {{"error", ec.message()}});
            continue;
        }
        for (; it != fs::directory_iterator(); it.increment(ec)) {
            if (ec) {
                log::event(log::Level::Warn, kTarget, "Failed to read directory entry: " + ec.message(), {});
                break;
            }
            const fs::path path = it->path();
            std::error_code sec;
            // Looks at the entry itself without following links, so a symbolic link to a preset
            // isn't listed.
            const auto st = it->symlink_status(sec);
            if (sec) {
                log::event(log::Level::Warn, kTarget, "Failed to read directory entry: " + sec.message(), {});
                continue;
            }
            const std::string name = path.filename().string();
            if (!fs::is_regular_file(st) || name.starts_with('.') ||
                path.extension().string() != fmt::format(".{}", kPresetExtension))
                continue;
            auto preset = load_preset_file(path);
            if (!preset) {
                log::event(log::Level::Warn, kTarget,
                           fmt::format("Failed to load preset '{}': {}", path.string(), preset.error().display()), {});
                continue;
            }
            // The first copy of an id wins, so a preset in the documents folder hides one with the
            // same id in the data folder, even a newer one.
            const bool seen = std::any_of(result.begin(), result.end(), [&](const auto& p) { return p.id == preset->id; });
            if (!seen) result.push_back(std::move(*preset));
        }
        if (ec) ec.clear();
    }
    // Newest first. Being stable, the sort leaves presets with equal time stamps in the order they
    // were found.
    std::stable_sort(result.begin(), result.end(),
                     [](const LayoutPreset& a, const LayoutPreset& b) { return a.modified_at > b.modified_at; });
    return result;
}

}  // namespace

std::string PresetError::display() const {
    std::string_view prefix;
    switch (kind) {
        case Kind::NotFound: prefix = "Preset not found: "; break;
        case Kind::Corrupted: prefix = "Corrupted preset: "; break;
        case Kind::Serialization: prefix = "Serialization error: "; break;
        case Kind::Io: prefix = "I/O error: "; break;
        case Kind::Directory: prefix = "Directory error: "; break;
    }
    return std::string(prefix) + message;
}

// Skips bases that are missing or empty but keeps the order of the rest, which decides the
// priority of the folders. The result can be empty.
std::vector<fs::path> preset_folders(std::span<const std::optional<fs::path>> bases) {
    std::vector<fs::path> out;
    for (const auto& base : bases) {
        if (base && !base->empty()) out.push_back(*base / "Corvanta" / "Presets");
    }
    return out;
}

std::vector<fs::path> default_preset_folders() {
    const std::optional<fs::path> bases[] = {platform::documents_dir(), platform::roaming_data_dir()};
    return preset_folders(bases);
}

// Accepts 36 characters: hyphens at 8, 13, 18 and 23 and hex digits of either case elsewhere.
// Since a slash or dot can't pass, an id used as a file name stays inside its folder. The UUID
// version isn't examined.
bool is_valid_preset_id(std::string_view id) {
    if (id.size() != 36) return false;
    for (std::size_t i = 0; i < id.size(); ++i) {
        const char c = id[i];
        if (i == 8 || i == 13 || i == 18 || i == 23) {
            if (c != '-') return false;
        } else if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'))) {
            return false;
        }
    }
    return true;
}

std::vector<LayoutPreset> list_user_presets() { return list_in(default_preset_folders()); }

PresetResult<fs::path> store_user_preset(const LayoutPreset& preset) {
    if (!is_valid_preset_id(preset.id))
        return error(PresetError::Kind::Io, fmt::format("Invalid preset id: {}", json::describe_string(preset.id)));
    // Returned unchanged when there is no folder to try; otherwise each failed attempt overwrites
    // it, and the caller sees the last one.
    PresetError last{PresetError::Kind::Directory, "Could not determine a presets directory"};
    const auto folders = default_preset_folders();
    for (std::size_t i = 0; i < folders.size(); ++i) {
        const fs::path target = folders[i] / file_name_of(preset.id);
        std::error_code ec;
        fs::create_directories(folders[i], ec);
        if (ec) {
            last = {PresetError::Kind::Directory, "Failed to create presets directory: " + ec.message()};
            continue;
        }
        if (auto saved = save_user_preset(preset, target); !saved) {
            last = saved.error();
            continue;
        }
        // A later folder is reached only after an earlier one failed, so the last error explains
        // why here.
        if (i > 0) {
            log::event(log::Level::Warn, kTarget, "Documents presets folder not writable, saved preset to app data folder",
                       {{"error", last.display()}});
        }
        log::event(log::Level::Info, kTarget, "Saved layout preset",
                   {{"preset_name", preset.name}, {"preset_id", preset.id}, {"path", target.string()}});
        return target;
    }
    return tl::unexpected(last);
}

// A malformed id counts as not found, whereas store_user_preset reports it as an I/O error.
PresetResult<LayoutPreset> load_user_preset(std::string_view id) {
    if (!is_valid_preset_id(id)) return error(PresetError::Kind::NotFound, std::string(id));
    const auto path = find_preset_file(id, default_preset_folders());
    if (!path) return error(PresetError::Kind::NotFound, std::string(id));
    return load_preset_file(*path);
}

PresetResult<void> delete_user_preset(std::string_view id) {
    if (!is_valid_preset_id(id)) return error(PresetError::Kind::NotFound, std::string(id));
    const auto path = find_preset_file(id, default_preset_folders());
    if (!path) return error(PresetError::Kind::NotFound, std::string(id));
    std::error_code ec;
    // Removing a file that has vanished since the search sets no error, so that counts as a
    // successful delete.
    fs::remove(*path, ec);
    if (ec) return error(PresetError::Kind::Io, "Failed to delete preset: " + ec.message());
    log::event(log::Level::Info, kTarget, "Deleted layout preset", {{"preset_id", id}, {"path", path->string()}});
    return {};
}

std::optional<fs::path> find_preset_file(std::string_view id, std::span<const fs::path> folders) {
    if (!is_valid_preset_id(id)) return std::nullopt;
    for (const auto& folder : folders) {
        const fs::path candidate = folder / file_name_of(id);
        std::error_code ec;
        (void)fs::symlink_status(candidate, ec);
        // A missing file sets the error code, so a clear code means that something has this name.
        // Links aren't followed: a dangling one is still found, and deleting removes the link, not
        // its target.
        if (!ec) return candidate;
    }
    return std::nullopt;
}

std::string unique_preset_name(std::string_view wanted) { return unique_preset_name(wanted, std::chrono::system_clock::now()); }

// Tries the name itself, then the numbers 2 to 100. With "Race" and "race 2" present, "RACE" gives
// "RACE 3". The presets are read from disk once, before the search.
std::string unique_preset_name(std::string_view wanted, std::chrono::system_clock::time_point now) {
    const auto presets = list_user_presets();
    const auto taken = [&](std::string_view name) {
        return std::any_of(presets.begin(), presets.end(), [&](const auto& p) { return same_name(p.name, name); });
    };
    if (!taken(wanted)) return std::string(wanted);
    for (int n = 2; n <= 100; ++n) {
        std::string candidate = fmt::format("{} {}", wanted, n);
        if (!taken(candidate)) return candidate;
    }
    // Hours and minutes of the UTC day; fmt would format a time_point in the local zone.
    const auto in_day = now - std::chrono::floor<std::chrono::days>(now);
    // At 14:05 UTC this is 845 minutes, and 845 / 60 and 845 % 60 give the suffix "(14:05)".
    const auto minutes = std::chrono::duration_cast<std::chrono::minutes>(in_day).count();
    return fmt::format("{} ({:02}:{:02})", wanted, minutes / 60, minutes % 60);
}

// Serializes first, so a preset that can't be written as text never touches the disk. The path is
// used as given, with no extension added.
PresetResult<void> save_user_preset(const LayoutPreset& preset, const fs::path& path) {
    auto text = overlay_records::write_layout_preset(preset);
    if (!text) return error(PresetError::Kind::Serialization, text.error().message);
    // A unique temporary beside the target, renamed over it; a failure removes it.
    const std::string suffix = fmt::format(".{}.tmp", telemetry::Uuid::new_v4().to_string());
    if (auto written = platform::atomic_write(path, *text, suffix); !written)
        return error(PresetError::Kind::Io, "Failed to save preset: " + written.error().message);
    return {};
}

PresetResult<LayoutPreset> load_preset_file(const fs::path& path) {
    std::error_code ec;
    (void)fs::status(path, ec);
    // Gives a missing file its own error kind; without this step the failed open would report it
    // as an I/O error.
    if (ec) return error(PresetError::Kind::NotFound, path.string());
    auto text = read_capped(path);
    if (!text) return tl::unexpected(text.error());
    if (!json::is_valid_utf8(*text)) return error(PresetError::Kind::Io, "stream did not contain valid UTF-8");
    auto preset = overlay_records::parse_layout_preset(*text);
    if (!preset)
        return error(PresetError::Kind::Corrupted,
                     fmt::format("Failed to parse preset '{}': {}", path.string(), preset.error().to_string()));
    // Element ids from the file are replaced, so loading one preset twice gives elements that can
    // be told apart. The preset's own id is kept.
    for (auto& e : preset->layout.elements) e.id = ElementId::new_v4();
    return std::move(*preset);
}

bool has_preset_extension(const fs::path& path) {
    const std::string ext = path.extension().string();
    // The extension includes its dot, hence the + 1. The size test must come first, since
    // substr(1) throws on an empty extension.
    return ext.size() == kPresetExtension.size() + 1 && same_name(std::string_view(ext).substr(1), kPresetExtension);
}

fs::path with_preset_extension(fs::path path) {
    if (has_preset_extension(path)) return path;
    // Replaces the text from the last dot of the file name, so "ride.json" loses its "json" and a
    // name without a dot just gains the extension.
    path.replace_extension(kPresetExtension);
    return path;
}

// Makes a file name from a preset name, byte by byte. ASCII letters, digits and parentheses stay,
// and a run of other characters shrinks to one underscore: "Ride!!#1" becomes "Ride_1". Spaces and
// hyphens are kept even inside a run. A non-ASCII letter takes several bytes in UTF-8 but still
// gives one underscore.
std::string preset_file_stem(std::string_view name) {
    std::string out;
    bool in_run = false;
    for (const char c : name) {
        const bool keeps = is_ascii_alnum(c) || c == '(' || c == ')';
        const bool joins = c == ' ' || c == '-';
        if (!in_run) {
            if (keeps) {
                out.push_back(c);
            } else if (joins) {
                out.push_back(c);
                in_run = true;
            } else {
                out.push_back('_');
                in_run = true;
            }
        } else if (keeps) {
            out.push_back(c);
            in_run = false;
        } else if (joins) {
            out.push_back(c);
        }
    }
    const auto trimmed = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '.' || c == '_'; };
    std::size_t b = 0;
    std::size_t e = out.size();
    while (b < e && trimmed(out[b])) ++b;
    while (e > b && trimmed(out[e - 1])) --e;
    out = out.substr(b, e - b);
    return out.empty() ? std::string("preset") : out;
}

}  // namespace corvanta::compositor::layout::preset::storage
