/*
 * Builds the path an export writes to, finds the output already on disk and formats names and
 * sizes for display. The path comes from folder, typed name and format, while the disk lookup
 * reads the path stored in the dialog instead of building it again.
 */
#include "app/export_state/output_path.h"

#include <fmt/format.h>
#include <system_error>

#include "app/export_state/export_options.h"
#include "app/export_state/export_state.h"
#include "core/text_helpers.h"
#include "export/service/export_thread/overlay_only.h"

namespace corvanta::app {

namespace fs = std::filesystem;

namespace {

// Looks at the entry itself without following links, so a dangling symlink counts as existing; a
// lookup that fails, as with denied permission, counts as missing.
bool entry_exists(const fs::path& p) {
    std::error_code ec;
    return fs::exists(fs::symlink_status(p, ec));
}

}  // namespace

std::string sanitized_file_component(std::string_view name) {
    std::string out(name);
    for (char& c : out)
        if (c == '/' || c == '\0') c = '_';
    return out;
}

std::optional<fs::path> export_output_path(const std::optional<fs::path>& folder, std::string_view file_name,
                                           project::ExportFormat format) {
    if (!folder || file_name.empty()) return std::nullopt;
    // Without the replaced slashes, a typed "/x" would be an absolute path and the join below
    // would discard the folder.
    std::string component = sanitized_file_component(file_name);
    const std::string_view ext = format_extension(format);
    if (!ext.empty()) component += fmt::format(".{}", ext);
    // Tested after the extension is added: a typed "." is refused only for a format without one,
    // where the join would name the folder itself.
    if (component == "." || component == "..") return std::nullopt;
    return *folder / component;
}

std::optional<fs::path> export_output_path(const ExportDialogState& dialog) {
    return export_output_path(dialog.output_folder, dialog.file_name, dialog.format);
}

fs::path file_stem_with_comparison_suffix(const fs::path& output, bool whole_name) {
    return export_::service::export_thread::overlay::comparison_path(output, whole_name);
}

std::optional<fs::path> resolve_exported_file(const ExportDialogState& dialog) {
    if (!dialog.output_path) return std::nullopt;
    if (entry_exists(*dialog.output_path)) return dialog.output_path;
    if (is_overlay_only(dialog.format) && dialog.separate_comparison) {
        fs::path sibling =
            file_stem_with_comparison_suffix(*dialog.output_path, dialog.format == project::ExportFormat::OverlayOnlyPngSequence);
        if (entry_exists(sibling)) return sibling;
    }
    return std::nullopt;
}

std::string format_file_size(std::uint64_t bytes) {
    constexpr double kKb = 1024.0, kMb = 1024.0 * 1024.0, kGb = 1024.0 * 1024.0 * 1024.0;
    const auto b = static_cast<double>(bytes);
    if (bytes < 1024) return fmt::format("{} bytes", bytes);
    // The unit follows the raw byte count, before rounding: 1536 bytes give "2 KB", and 1048575
    // bytes still give "1024 KB", not "1 MB".
    if (bytes < 1024ull * 1024) return fmt::format("{:.0f} KB", b / kKb);
    if (bytes < 1024ull * 1024 * 1024) return fmt::format("{:.0f} MB", b / kMb);
    return fmt::format("{:.1f} GB", b / kGb);
}

std::string display_file_name(const fs::path& path, std::string_view fallback) {
    // A path ending in a slash has an empty last component and takes the fallback.
    const fs::path name = path.filename();
    if (name.empty()) return std::string(fallback);
    return utf8_lossy(name.native());
}

}  // namespace corvanta::app
