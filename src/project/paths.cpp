/*
 * Converts paths between a form relative to a project's folder and one joined to that folder, and
 * answers small questions about files. The conversions work on spelling alone, without following
 * symbolic links, and their string overloads go through the path ones. Foreign paths are tested
 * for first and pass through unconverted.
 */
#include "project/paths.h"

#include <fmt/format.h>
#include <sys/stat.h>
#include <vector>

#include "telemetry/importers/parse_telemetry_file.h"
#include "telemetry/importers/text.h"

namespace corvanta::project::paths {
namespace fs = std::filesystem;

namespace {

// Components of a normalised path without the empty last one a trailing separator leaves.
std::vector<fs::path> components(const fs::path& p) {
    std::vector<fs::path> out;
    for (const auto& c : p.lexically_normal()) {
        if (!c.empty()) out.push_back(c);
    }
    return out;
}

fs::path without_trailing_separator(fs::path p) {
    // A root such as "/" has no file name either, but it has no relative part, so it is kept
    // whole.
    if (!p.has_filename() && p.has_relative_path()) p = p.parent_path();
    return p;
}

}  // namespace

fs::path project_folder(const fs::path& project_file) {
    // "rides/" also ends here, since a trailing separator leaves no file name.
    if (!project_file.has_filename()) return ".";
    fs::path parent = project_file.parent_path();
    return parent.empty() ? fs::path(".") : parent;
}

bool is_foreign_path(std::string_view text) {
    // A backslash elsewhere is an ordinary character of a file name here.
    if (text.starts_with("\\\\")) return true;
    // Two characters are enough: "C:" and "d:ride.gpx" match, "ab:c" does not.
    const bool drive =
        text.size() >= 2 && text[1] == ':' && ((text[0] >= 'A' && text[0] <= 'Z') || (text[0] >= 'a' && text[0] <= 'z'));
    return drive;
}

void make_relative_in_place(fs::path& path, const fs::path& base) {
    if (is_foreign_path(path.native())) return;
    const auto p = components(path);
    const auto b = components(base);
    // An empty base would otherwise count as a leading part of every path.
    if (b.empty() || b.size() > p.size()) return;
    // With base "/rides", the path "/rides/day1/a.fit" becomes "day1/a.fit", while "/rides2/a.fit"
    // stays as it is, because whole components are compared.
    for (std::size_t i = 0; i < b.size(); ++i) {
        if (p[i] != b[i]) return;
    }
    fs::path rest;
    for (std::size_t i = b.size(); i < p.size(); ++i) rest /= p[i];
    path = std::move(rest);
}

void make_relative_in_place(std::string& path_text, const fs::path& base) {
    fs::path p(path_text);
    make_relative_in_place(p, base);
    path_text = p.native();
}

void resolve_in_place(fs::path& path, const fs::path& base) {
    if (is_foreign_path(path.native())) return;
    fs::path joined = path.is_absolute() ? path : base / path;
    // An empty path, which make_relative_in_place leaves for the base itself, joins to "/rides/"
    // and comes back as "/rides".
    path = without_trailing_separator(joined.lexically_normal());
}

void resolve_in_place(std::string& path_text, const fs::path& base) {
    fs::path p(path_text);
    resolve_in_place(p, base);
    path_text = p.native();
}

std::string display_text(const fs::path& path) { return telemetry::text::utf8_lossy(path.native()); }

std::optional<unsigned> work_file_mode(const std::optional<fs::path>& project_file) {
    struct stat st {};
    if (!project_file || ::stat(project_file->c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
    // Execute and special bits drop out: 0755 becomes 0644.
    return st.st_mode & 0666;
}

bool file_exists(const fs::path& path) {
    if (is_foreign_path(path.native())) return false;
    struct stat st {};
    // stat follows symbolic links, so a dangling one counts as missing, while a directory counts
    // as existing.
    return ::stat(path.c_str(), &st) == 0;
}

Status check_importable_path(const fs::path& path) {
    if (telemetry::text::is_valid_utf8(path.native())) return ok();
    return fail(
        fmt::format("The file name \"{}\" is not valid UTF-8 text, so a project could not store it. "
                    "Rename the file and import it again.",
                    display_text(path.filename())));
}

std::optional<telemetry::TelemetryFileFormat> format_from_extension(const fs::path& path) {
    using telemetry::TelemetryFileFormat;
    const auto ext = telemetry::telemetry_extension(path);
    if (!ext) return std::nullopt;
    // These comparisons are case-sensitive and rely on telemetry_extension giving lower case.
    if (*ext == "gpx") return TelemetryFileFormat::Gpx;
    if (*ext == "fit") return TelemetryFileFormat::Fit;
    if (*ext == "csv") return TelemetryFileFormat::RaceBoxCsv;
    if (*ext == "vbo") return TelemetryFileFormat::Vbo;
    if (*ext == "srt") return TelemetryFileFormat::Srt;
    if (*ext == "xlsx") return TelemetryFileFormat::Xlsx;
    return std::nullopt;
}

}  // namespace corvanta::project::paths
