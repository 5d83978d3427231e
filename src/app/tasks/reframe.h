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
    fs::path open;                             // the file to open
    std::optional<fs::path> recording_360;     // the 360 recording, when there is one
};
// `exists` is the file test (a seam for tests).
Result<RecordingSource> resolve_recording_source(const fs::path& picked,
                                                 const std::function<bool(const fs::path&)>& exists = {});

// A direction for a pixel of the picture (the view's ray), x right, y down, z forward.
using ViewRay = std::function<std::optional<std::array<double, 3>>(double px, double py, double picture_w, double picture_h)>;
// The preview shows the view letterboxed to 16:9. Nothing when the point lies in a bar.
std::optional<std::pair<double, double>> preview_point_to_yaw_pitch(const ViewRay& ray, double x, double y, double width,
                                                                    double height);

// The pictures job's answer: on an error the warning is logged and the list is empty; the
// signature always comes back so the same inputs are not drawn again.
template <class Picture>
std::pair<std::vector<Picture>, std::uint64_t> move_pictures_outcome(Result<std::vector<Picture>> drawn,
                                                                     std::uint64_t signature) {
    if (!drawn) {
        log::event(log::Level::Warn, kReframeTarget, "could not draw the Moves pictures", {{"error", drawn.error().message}});
        return {{}, signature};
    }
    return {std::move(*drawn), signature};
}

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

// Read recording / line up lenses: `wrap(Result<T>)` gets the outcome or the error text.
template <class M, class T, class W, class F>
ui::Task<M> recording_job(W work, F wrap) {
    return ui::Task<M>::perform([work = std::move(work), wrap = std::move(wrap)]() -> M {
        return M(wrap(run_job_work<T>(work)));
    });
}

// Draw the Moves pictures: `wrap(std::vector<Picture>, signature)`.
template <class M, class Picture, class W, class F>
ui::Task<M> draw_move_pictures_job(W work, std::uint64_t signature, F wrap) {
    return ui::Task<M>::perform([work = std::move(work), signature, wrap = std::move(wrap)]() -> M {
        auto [pictures, sig] = move_pictures_outcome<Picture>(run_job_work<std::vector<Picture>>(work), signature);
        return M(wrap(std::move(pictures), sig));
    });
}

// The answer of a seam with nothing behind it.
template <class T>
Result<T> not_available() {
    return fail("not available");
}

}  // namespace corvanta::app::tasks
