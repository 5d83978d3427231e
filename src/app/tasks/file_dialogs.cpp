/*
 * Builds the description of each file dialog (key, mode, filters, suggested name) and converts the
 * paths a dialog returns. Nothing here opens a dialog except the runner from zenity_runner, which
 * blocks on the description it is given. Names that come from projects, tracks or presets pass
 * through safe_file_name before they are suggested.
 */
#include "app/tasks/file_dialogs.h"

#include <cctype>

namespace corvanta::app::tasks {
namespace {
using ui::DialogMode;
using ui::FileFilter;

// Lower case and without dots, because dialog_lists compares a lowered, dotless extension with
// these entries.
const std::vector<std::string> kVideoExtensions{"mp4", "mov", "mkv", "avi", "webm", "insv", "lrv"};

// Title, default name and start folder keep their defaults; callers that need them set them on the
// returned spec.
DialogSpec make(std::string key, DialogMode mode, std::vector<FileFilter> filters) {
    DialogSpec s;
    s.key = std::move(key);
    s.dialog.mode = mode;
    s.dialog.filters = std::move(filters);
    return s;
}

std::vector<FileFilter> project_filter() { return {{"Corvanta Project", {"cvproj"}}}; }
std::vector<FileFilter> preset_filter() { return {{"Corvanta Layout Preset", {"cvlayout"}}}; }

// The stem of a name read as a path (its last component without the final extension).
std::string stem_of(const std::string& name) { return fs::path(name).stem().string(); }
}  // namespace

DialogRunner zenity_runner() {
    return [](const ui::FileDialog& d) { return ui::show_file_dialog(d); };
}

std::string dialog_breadcrumb(std::string_view key) { return "opening file dialog: " + std::string(key); }

// Makes one file name out of free text: separators become underscores, control characters go, dot
// runs shrink to one dot, then leading dots and spaces and trailing spaces are cut. "../a/b"
// becomes ".._a_b", then "._a_b", and ends as "_a_b". The fallback is returned as it is, without
// this treatment.
std::string safe_file_name(std::string_view name, std::string_view fallback) {
    std::string out;
    out.reserve(name.size());
    for (char c : name) {
        // With a signed char, bytes from 0x80 up would be negative and count as control
        // characters; the cast keeps UTF-8 names whole.
        unsigned char u = static_cast<unsigned char>(c);
        if (c == '/' || c == '\\') {
            out += '_';
        } else if (u < 0x20 || u == 0x7f) {
            continue;
        } else {
            out += c;
        }
    }
    // ".." anywhere would still read as a parent step to some dialogs; collapse dot runs.
    std::string cleaned;
    for (char c : out) {
        if (c == '.' && !cleaned.empty() && cleaned.back() == '.') continue;
        cleaned += c;
    }
    while (!cleaned.empty() && (cleaned.front() == '.' || cleaned.front() == ' ')) cleaned.erase(cleaned.begin());
    while (!cleaned.empty() && cleaned.back() == ' ') cleaned.pop_back();
    // Reached for an empty name and also for one made only of dots, spaces or control characters.
    if (cleaned.empty()) return std::string(fallback);
    return cleaned;
}

std::vector<FileFilter> telemetry_filters() {
    return {{"Telemetry", {"fit", "gpx", "srt", "csv", "vbo", "xlsx"}},
            {"FIT Files", {"fit"}},
            {"GPX Files", {"gpx"}},
            {"SRT Files", {"srt"}},
            {"RaceBox CSV", {"csv"}},
            {"RaceLogic VBO", {"vbo"}},
            {"Excel", {"xlsx"}}};
}

DialogSpec import_video_dialog() { return make("import_video", DialogMode::OpenMany, {{"Video", kVideoExtensions}}); }

// Tells whether some filter of the dialog offers this file's extension, ignoring the case of the
// path: "RIDE.FIT" matches "fit". Only the name is looked at, not the file itself. A spec without
// filters, such as the folder dialog, matches nothing.
bool dialog_lists(const DialogSpec& spec, const fs::path& path) {
    std::string ext = path.extension().string();
    // extension() includes the dot, so a size below 2 means no extension or a bare trailing dot.
    if (ext.size() < 2) return false;
    ext.erase(0, 1);
    // tolower needs a value in the unsigned char range; a negative char would be undefined
    // behaviour.
    for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    for (const auto& filter : spec.dialog.filters)
        for (const auto& e : filter.extensions)
            if (e == ext) return true;
    return false;
}

DialogSpec import_telemetry_dialog() { return make("import_telemetry", DialogMode::OpenOne, telemetry_filters()); }

DialogSpec add_telemetry_track_dialog() { return make("add_telemetry_track", DialogMode::OpenOne, telemetry_filters()); }

DialogSpec export_telemetry_diagnostics_dialog(bool merged) {
    auto s = make("export_telemetry_diagnostics", DialogMode::Save, {{"Telemetry diagnostics", {"json"}}});
    s.dialog.default_name = merged ? "telemetry-diagnostics-merged.json" : "telemetry-diagnostics.json";
    return s;
}

// The suggested name comes from the track's name, or from its source when the name is missing or
// empty. A name "ride.fit" exported as CSV suggests "ride.csv"; with neither value the empty stem
// falls back to "telemetry".
DialogSpec export_telemetry_track_dialog(bool as_csv, const std::optional<std::string>& track_name,
                                         const std::optional<std::string>& track_source) {
    auto s = make("export_telemetry_track", DialogMode::Save,
                  {as_csv ? FileFilter{"CSV (comma-separated)", {"csv"}} : FileFilter{"GPX track", {"gpx"}}});
    std::string stem;
    if (track_name && !track_name->empty()) {
        stem = stem_of(*track_name);
    } else if (track_source && !track_source->empty()) {
        stem = stem_of(*track_source);
    }
    s.dialog.default_name = safe_file_name(stem, "telemetry") + (as_csv ? ".csv" : ".gpx");
    return s;
}

DialogSpec open_project_dialog() { return make("open_project", DialogMode::OpenOne, project_filter()); }

DialogSpec save_project_as_dialog(const std::optional<fs::path>& project_file) {
    auto s = make("save_project_as", DialogMode::Save, project_filter());
    // An unsaved project has no file, so the empty stem makes the suggestion "project.cvproj".
    std::string stem = project_file ? project_file->stem().string() : std::string();
    s.dialog.default_name = safe_file_name(stem, "project") + ".cvproj";
    return s;
}

DialogSpec rider_files_dialog() {
    return make("", DialogMode::OpenMany,
                {{"Telemetry", {"fit", "gpx", "srt", "csv", "vbo", "xlsx"}}, {"FIT Files", {"fit"}}, {"GPX Files", {"gpx"}}});
}

DialogSpec import_layout_preset_dialog() { return make("import_layout_preset", DialogMode::OpenOne, preset_filter()); }

DialogSpec export_layout_preset_dialog(std::string_view preset_name) {
    auto s = make("export_layout_preset", DialogMode::Save, preset_filter());
    // The preset name is used whole, not cut to a stem, so "Race 1.5" gives "Race 1.5.cvlayout".
    s.dialog.default_name = safe_file_name(preset_name, "preset") + ".cvlayout";
    return s;
}

DialogSpec replace_clip_video_dialog() {
    auto s = make("replace_clip_video", DialogMode::OpenOne, {{"Video", kVideoExtensions}});
    s.dialog.title = "Select replacement video";
    return s;
}

DialogSpec export_folder_dialog(const std::optional<fs::path>& known_output_folder) {
    auto s = make("export_folder", DialogMode::Folder, {});
    // Without a known folder, start_folder is left untouched.
    if (known_output_folder && !known_output_folder->empty()) s.dialog.start_folder = known_output_folder->string();
    return s;
}

namespace detail {
// A cancel and an empty list both give nothing; paths after the first are dropped.
std::optional<fs::path> first_path(std::optional<std::vector<std::string>> paths) {
    if (!paths || paths->empty()) return std::nullopt;
    return fs::path(std::move(paths->front()));
}

std::optional<std::vector<fs::path>> all_paths(std::optional<std::vector<std::string>> paths) {
    if (!paths || paths->empty()) return std::nullopt;  // a cancel is never an empty list
    std::vector<fs::path> out;
    out.reserve(paths->size());
    // The list was taken by value, so its strings can be moved out.
    for (auto& p : *paths) out.emplace_back(std::move(p));
    return out;
}
}  // namespace detail

}  // namespace corvanta::app::tasks
