#pragma once
// The editor's file dialogs: one description per dialog and a task that shows it on a thread of
// its own and turns the outcome into exactly one message. A cancel gives an empty optional.
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "crash/diagnostics.h"
#include "ui/dialogs.h"
#include "ui/task.h"

namespace corvanta::app::tasks {

namespace fs = std::filesystem;

struct DialogSpec {
    std::string key;  // breadcrumb key; empty: no breadcrumb
    ui::FileDialog dialog;
};

// Shows a dialog and waits: paths in the order given, nothing when cancelled.
using DialogRunner = std::function<std::optional<std::vector<std::string>>(const ui::FileDialog&)>;
// The real runner: zenity through the toolkit layer.
DialogRunner zenity_runner();

// "opening file dialog: <key>"
std::string dialog_breadcrumb(std::string_view key);

// Makes text from a file's content usable as a proposed file name: no path separators, no "..",
// no control characters. Empty input or a name with nothing left gives `fallback`.
std::string safe_file_name(std::string_view name, std::string_view fallback);

std::vector<ui::FileFilter> telemetry_filters();

DialogSpec import_video_dialog();
// Whether one of the dialog's filters lists the file's extension (as the dialog would show it).
bool dialog_lists(const DialogSpec& spec, const fs::path& path);
DialogSpec import_telemetry_dialog();
DialogSpec add_telemetry_track_dialog();
// `merged`: the telemetry tracks have been merged.
DialogSpec export_telemetry_diagnostics_dialog(bool merged);
// `track_name` and `track_source`: of the current telemetry track, when there is one.
DialogSpec export_telemetry_track_dialog(bool as_csv, const std::optional<std::string>& track_name,
                                         const std::optional<std::string>& track_source);
DialogSpec open_project_dialog();
// `project_file`: the current project file; none for an untitled project.
DialogSpec save_project_as_dialog(const std::optional<fs::path>& project_file);
DialogSpec rider_files_dialog();
DialogSpec import_layout_preset_dialog();
DialogSpec export_layout_preset_dialog(std::string_view preset_name);
DialogSpec replace_clip_video_dialog();
DialogSpec export_folder_dialog(const std::optional<fs::path>& known_output_folder);

namespace detail {
std::optional<fs::path> first_path(std::optional<std::vector<std::string>> paths);
std::optional<std::vector<fs::path>> all_paths(std::optional<std::vector<std::string>> paths);
}  // namespace detail

// Dialog task. `wrap` turns the outcome into the message: for an open-several dialog it takes
// std::optional<std::vector<fs::path>>, for every other mode std::optional<fs::path>. Context
// values are captured by `wrap` itself, so they come back unchanged with a cancel too.
// A runner that throws answers like a cancel (the failure is logged), so each dialog answers once.
template <class M, class F>
ui::Task<M> dialog_task(DialogSpec spec, F wrap, DialogRunner runner = zenity_runner()) {
    auto answer = [wrap = std::move(wrap)](std::optional<std::vector<std::string>> paths) -> M {
        if constexpr (std::is_invocable_v<F, std::optional<std::vector<fs::path>>>) {
            return M(wrap(detail::all_paths(std::move(paths))));
        } else {
            return M(wrap(detail::first_path(std::move(paths))));
        }
    };
    auto task = ui::Task<M>::perform_on_thread(
        [spec = std::move(spec), answer, runner = std::move(runner)]() -> M {
            if (!spec.key.empty()) crash::add_breadcrumb("file_dialog", dialog_breadcrumb(spec.key));
            return answer(runner(spec.dialog));
        },
        [answer](const std::string&) -> M { return answer(std::nullopt); });
    return std::move(task).holding_window();  // a chooser of its own: the window waits for it
}

}  // namespace corvanta::app::tasks
