#pragma once
// Paths inside a project file: relative to the project's folder when they lie under it, made
// absolute again on load. Paths read from a project are data: they are normalised lexically,
// and paths written by another system (drive letters, backslashes) are kept as they are.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "core/result.h"
#include "telemetry/vocabulary.h"

namespace corvanta::project::paths {

// The folder that holds a project file: its parent, or "." for a bare name or a root.
[[nodiscard]] std::filesystem::path project_folder(const std::filesystem::path& project_file);

// A path spelled for another system: a drive letter ("D:\..." or "D:/...") or a share or device
// prefix ("\\host", "\\?\"). Such paths are never joined to a folder and never exist here; a
// backslash anywhere else is part of a file name.
[[nodiscard]] bool is_foreign_path(std::string_view text);

// When `base` is a leading part of the path (compared component by component, after lexical
// normalisation), the path becomes the remaining components ("" when it equals the base);
// otherwise it is unchanged. Text paths keep their bytes, UTF-8 or not.
void make_relative_in_place(std::filesystem::path& path, const std::filesystem::path& base);
void make_relative_in_place(std::string& path_text, const std::filesystem::path& base);

// A relative path becomes base joined with it; absolute paths stay where they point. Both are
// normalised lexically. Foreign paths are unchanged.
void resolve_in_place(std::filesystem::path& path, const std::filesystem::path& base);
void resolve_in_place(std::string& path_text, const std::filesystem::path& base);

// The path as UTF-8 text with invalid parts replaced by U+FFFD.
[[nodiscard]] std::string display_text(const std::filesystem::path& path);

// The permission bits of the project's file (read and write bits only), which the files of its
// work take: its autosave, its exports. None while the project has no file that can be read.
[[nodiscard]] std::optional<unsigned> work_file_mode(const std::optional<std::filesystem::path>& project_file);

// Whether the file's metadata can be read; foreign paths never exist.
[[nodiscard]] bool file_exists(const std::filesystem::path& path);

// A file offered for import must have a UTF-8 name, or the project holding it could not be saved.
[[nodiscard]] Status check_importable_path(const std::filesystem::path& path);

// Telemetry format of a file by its lower-cased extension (gpx, fit, csv, vbo, srt, xlsx); none
// for anything else, a name without extension, or a name whose only dot comes first. Callers
// take Gpx for none.
[[nodiscard]] std::optional<telemetry::TelemetryFileFormat> format_from_extension(const std::filesystem::path& path);

}  // namespace corvanta::project::paths
