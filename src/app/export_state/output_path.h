#pragma once
// Where an export writes: the output path built from the dialog's folder, file name and format,
// the comparison layer's sibling, the existing output to warn about or reveal, and size texts.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "project/export_enums.h"

namespace corvanta::app {

struct ExportDialogState;

// The typed name made into one path component: "/" and NUL become "_". The text field keeps
// showing what was typed; only the path uses this.
[[nodiscard]] std::string sanitized_file_component(std::string_view name);

// The folder joined with the sanitised name and the format's extension (a bare name for the PNG
// sequence folder). None without a folder, with an empty name, or when the component would be
// "." or "..".
[[nodiscard]] std::optional<std::filesystem::path> export_output_path(const std::optional<std::filesystem::path>& folder,
                                                                      std::string_view file_name, project::ExportFormat format);
[[nodiscard]] std::optional<std::filesystem::path> export_output_path(const ExportDialogState& dialog);

// Same folder, "_comparison" before the last extension, or after the whole name with `whole_name`
// (the PNG sequence's folder) or without an extension. A path without a last name ("", "/",
// "a/..") comes back unchanged.
[[nodiscard]] std::filesystem::path file_stem_with_comparison_suffix(const std::filesystem::path& output, bool whole_name);

// The output already on disk: the output path, else for overlay-only exports with the separate
// comparison layer its sibling; none when neither exists.
[[nodiscard]] std::optional<std::filesystem::path> resolve_exported_file(const ExportDialogState& dialog);

// 1024-based: "1023 bytes", "2 KB", "13 MB", "1.5 GB"; whole numbers round ties to even.
[[nodiscard]] std::string format_file_size(std::uint64_t bytes);

// The last path component as text, invalid UTF-8 replaced; `fallback` when there is none.
[[nodiscard]] std::string display_file_name(const std::filesystem::path& path, std::string_view fallback);

}  // namespace corvanta::app
