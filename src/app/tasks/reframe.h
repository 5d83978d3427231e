#pragma once
// 360 recordings: which file an import opens, pointing at the 360 preview, and the background
// jobs (read the rig, line up lenses, draw the Moves pictures). A seam with nothing behind it
// answers "not available".
#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/log.h"
#include "core/result.h"
#include "ui/task.h"

namespace corvanta::app::tasks {

namespace fs = std::filesystem;

inline constexpr const char* kReframeTarget = "corvanta::app::reframe";

// The file name's extension equals `extension`, ignoring ASCII case. A name that is "..", or whose
// only dot is its first character, has no extension.
bool path_has_extension(const fs::path& path, std::string_view extension);

// The original recording beside a camera preview file: "LRV_" and "_01_" become "VID_" and "_00_",
// the extension becomes "insv".
fs::path paired_file(const fs::path& preview);

struct RecordingSource {
    fs::path open;                          // the file to open
    std::optional<fs::path> recording_360;  // the 360 recording, when there is one
};
// `exists` is the file test (a seam for tests).
Result<RecordingSource> resolve_recording_source(const fs::path& picked, const std::function<bool(const fs::path&)>& exists = {});

// A direction for a pixel of the picture (the view's ray), x right, y down, z forward.
using ViewRay = std::function<std::optional<std::array<double, 3>>(double px, double py, double picture_w, double picture_h)>;
// The preview shows the view letterboxed to 16:9. Nothing when the point lies in a bar.
std::optional<std::pair<double, double>> preview_point_to_yaw_pitch(const ViewRay& ray, double x, double y, double width,
                                                                    double height);

// Runs `work` on the blocking pool; a thrown failure becomes its error text.
template <class T, class W>
Result<T> run_job_work(const W& work) {
    try {
        return work();
    } catch (const std::exception& e) {
        return fail(e.what());
    } catch (...) {
        return fail("Unknown panic payload");
    }
}

}  // namespace corvanta::app::tasks
