#pragma once
// The editor's own export as a user makes it: the editor booted as the program boots it (its
// runtime, views, subscriptions, installed menu bar and preview player), a clip opened with Open
// Video and a ride with File > Import Telemetry..., File > Export Video..., the dialog's settings
// clicked, Export pressed, and the window's loop run until "Export Complete" is shown.
#include <filesystem>
#include <optional>
#include <string>

#include "export/service/export_event.h"

namespace corvanta::bench {

struct UserExport {
    // From the press on Export to "Export Complete" on screen; below 0 when the export was not made.
    double seconds = -1;
    // CPU seconds of the whole process, and of the UI thread alone (what its updates and views
    // cost), over the same stretch.
    double cpu_seconds = 0, ui_thread_cpu_seconds = 0;
    // Of it: the pass that ran the start on the UI thread, and the export's own time as it tells it
    // (its frames, from the pipeline's start to the file in place).
    double start_seconds = 0, export_seconds = 0;
    // Whether the dialog's Estimated Size had been measured when Export was pressed.
    bool size_measured_before = false;
    std::filesystem::path file;  // the file written, moved aside (the next export does not meet it)
    std::optional<export_::service::ExportPipelineStats> stages;
    std::string layout;  // the name and shown overlays of the layout exported
    std::string failure;
};

// The dialog's choices that match the export bench's encoder settings as closely as it offers.
inline constexpr const char* kUserQuality = "Medium (1080p)";

// One export of `clip` with `ride` imported, through the editor, into `folder`.
UserExport export_as_a_user(const std::filesystem::path& clip, const std::filesystem::path& ride,
                            const std::filesystem::path& folder);

}  // namespace corvanta::bench
