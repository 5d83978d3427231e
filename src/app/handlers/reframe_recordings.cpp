// 360 recordings: the background jobs that read a rig and line up its lenses, and what their
// answers change on the UI thread.
#include <chrono>
#include <cmath>
#include <limits>
#include <mutex>

#include "app/handlers/notices.h"
#include "app/handlers/reframe.h"
#include "app/handlers/reframe_jobs.h"
#include "app/handlers/refresh.h"
#include "app/handlers/sync.h"
#include "app/state/camera_edit_state.h"
#include "app/state/editor_view_state.h"
#include "app/steps/clip_steps.h"
#include "app/tasks/reframe.h"
#include "core/log.h"
#include "core/shown_name.h"
#include "panoweld/align/align.h"
#include "timeline/camera.h"
#include "video/rig_preview/preview_source.h"

namespace corvanta::app::reframe {

namespace {

constexpr std::string_view kTarget = "corvanta::app::reframe";

// Set once at start-up or by a test, read by each job.
std::mutex seam_mutex;
// The loader is made on first use and starts out as `read_recording`. The language makes that
// first initialisation thread-safe, so callers may fetch the reference before they take
// `seam_mutex`; the function inside is read or replaced only under the lock.
RigLoader& rig_loader_slot() {
    static RigLoader loader = read_recording;
    return loader;
}
LensAligner& aligner_slot() {
    static LensAligner aligner = align_lenses;
    return aligner;
}
// Starts empty, unlike the loader and aligner slots: `direction_under_point` puts the library's
// ray in its place at the moment of use.
PictureRay& picture_ray_slot() {
    static PictureRay ray;
    return ray;
}

// The stitched preview shows the view in the rig's levelled frame, the frame Shots aim in, so the
// direction under a picture point is the view's own ray.
std::optional<std::array<double, 3>> library_picture_ray(const SharedRecording360&, const timeline::CameraView& view, double px,
                                                         double py, double w, double h) {
    const auto dir = corvanta::video::rig_preview::to_view(view).ray(px, py, w, h);
    return std::array<double, 3>{dir[0], dir[1], dir[2]};
}
// Empty means that no test is installed, and `same_recording` then compares paths and names
// itself.
SameRecording& same_recording_slot() {
    static SameRecording test;
    return test;
}

// Returns a copy made under the lock, so the function is called after the lock is released. A long
// job therefore doesn't hold up the setters, and replacing a function leaves a job that already
// took its copy unaffected.
template <class T>
T read_slot(T& slot) {
    std::lock_guard lock(seam_mutex);
    return slot;
}

// The recording name a file stands for: a proxy's markers become the full recording's.
std::string recording_name(const Path& p) { return tasks::paired_file(p).stem().string(); }

}  // namespace

// An empty loader is swapped for the default here, so the slot is never empty and the job can call
// its copy without a check.
void set_rig_loader(RigLoader loader) {
    std::lock_guard lock(seam_mutex);
    rig_loader_slot() = loader ? std::move(loader) : RigLoader(read_recording);
}

void set_lens_aligner(LensAligner aligner) {
    std::lock_guard lock(seam_mutex);
    aligner_slot() = aligner ? std::move(aligner) : LensAligner(align_lenses);
}

// An empty test is stored as it is, which brings back the comparison by path and name.
void set_same_recording(SameRecording test) {
    std::lock_guard lock(seam_mutex);
    same_recording_slot() = std::move(test);
}

void set_picture_ray(PictureRay ray) {
    std::lock_guard lock(seam_mutex);
    picture_ray_slot() = std::move(ray);
}

// A recording that is missing from `rigs`, or stored there with a null rig, gives nothing before
// any ray is asked for. `x` and `y` are turned into angles by `preview_point_to_yaw_pitch`, which
// gets the rig and view already bound into the ray it calls.
std::optional<std::pair<double, double>> direction_under_point(const CameraEditState& camera, const Path& recording,
                                                               const ::corvanta::timeline::CameraView& view, double x, double y,
                                                               double width, double height) {
    const auto rig = camera.rigs.find(recording);
    auto ray = read_slot(picture_ray_slot());
    if (!ray) ray = library_picture_ray;
    if (rig == camera.rigs.end() || !rig->second) return std::nullopt;
    const auto shared = rig->second;
    return tasks::preview_point_to_yaw_pitch(
        [&](double px, double py, double w, double h) { return ray(shared, view, px, py, w, h); }, x, y, width, height);
}

// An installed test decides alone, even for two equal paths. Otherwise the folders must be equal
// and the extension doesn't count, because `recording_name` keeps only the stem. When `a` has no
// file name, only an equal path matches.
bool same_recording(const Path& a, const Path& b) {
    if (auto test = read_slot(same_recording_slot())) return test(a, b);
    if (a == b) return true;
    return a.parent_path() == b.parent_path() && !a.filename().empty() && recording_name(a) == recording_name(b);
}

void read_recording_job(const Path& path, const Send& send, std::stop_token stop) {
    const auto loader = read_slot(rig_loader_slot());
    // Failure can come at two levels: the loader's own message travels inside the outcome, while
    // an error of the job wrapper arrives in the `Result`. Both end up as the string alternative
    // of one message.
    auto rig = tasks::run_job_work<Recording360Outcome>([&]() -> Result<Recording360Outcome> { return loader(path); });
    if (stop.stop_requested()) return;
    Recording360Outcome outcome = rig ? std::move(*rig) : Recording360Outcome(rig.error().message);
    // A null rig has to become an error: `handle_recording_read` drops a null one without
    // recording the path, so `needs_rig` would stay true for it.
    if (const auto* r = std::get_if<SharedRecording360>(&outcome); r && !*r) outcome = std::string("the rig is empty");
    send(Message{Message::Recording360Read{path, std::move(outcome)}});
}

void align_lenses_job(const Path& path, SharedRecording360 rig, const Send& send, std::stop_token stop) {
    if (!rig) return;
    const auto aligner = read_slot(aligner_slot());
    // Lets the aligner ask during its work whether to give up, rather than only once it has
    // finished.
    const auto cancelled = [&stop] { return stop.stop_requested(); };
    auto result = tasks::run_job_work<LensAlignmentOutcome>(
        [&]() -> Result<LensAlignmentOutcome> { return aligner(path, *rig, cancelled); });
    // The result of a stopped run must not be sent: `handle_lens_alignment` marks the path as
    // aligned whatever the outcome, so the recording would not be lined up again.
    if (stop.stop_requested()) return;
    LensAlignmentOutcome outcome = result ? std::move(*result) : LensAlignmentOutcome(result.error().message);
    send(Message{Message::LensAlignmentFinished{std::move(outcome), path}});
}

// With 360 clips A, B and C and B active, B's recording is returned if accepted; if it is refused,
// the search starts at A in timeline order. The loop meets the active clip again, so `accept` can
// be called twice for one path.
std::optional<Path> next_360_recording(const Document& document, const std::function<bool(const Path&)>& accept) {
    if (document.active_clip)
        if (const auto* c = ::corvanta::timeline::find_clip(document.timeline, *document.active_clip);
            c && c->reframe && accept(c->reframe->original))
            return c->reframe->original;
    for (const auto& c : document.timeline.clips)
        if (c.reframe && accept(c.reframe->original)) return c.reframe->original;
    return std::nullopt;
}

// Stays true while a read is still running, since only its answer fills `rigs` or
// `failed_recordings`.
bool needs_rig(const CameraEditState& camera, const Path& path) {
    return !camera.rigs.count(path) && !camera.failed_recordings.count(path);
}

// The rig must be there first, as the aligner works on it.
bool needs_alignment(const CameraEditState& camera, const Path& path) {
    return camera.rigs.count(path) && !camera.aligned_recordings.count(path);
}

// Whole state: a rig's answer reaches the camera, the timeline's rows, a notice and the clips' sync.
Task handle_recording_read(AppState& state, Path path, Recording360Outcome outcome) {
    if (auto* error = std::get_if<std::string>(&outcome)) {
        log::event(log::Level::Error, kTarget, "could not read 360 recording", {{"path", path.string()}, {"error", *error}});
        // Once per recording: a failed path is never tried again.
        state.camera.recording_failures.emplace(path, *error);
        // `second` is true only for a path new to the set, so a repeated failure shows no further
        // notice, and `emplace` above keeps the first message.
        if (state.camera.failed_recordings.insert(path).second)
            handlers::notices::set_notice(state,
                                          "Couldn't read the 360 camera data in \"" + shown_name(path.filename().native()) + "\"",
                                          NoticeKind::Error);
        state.editor.timeline_canvas.set_unreadable_recordings(state.camera.failed_recordings);
        handlers::refresh_timeline_rows(state);  // its clips leave the camera lane
        return Task::none();
    }
    auto rig = std::get<SharedRecording360>(std::move(outcome));
    if (!rig) return Task::none();
    log::event(log::Level::Info, kTarget, "360 recording ready",
               {{"path", path.string()}, {"motion", rig->has_motion ? "true" : "false"}});
    if (rig->meta.first_gps_timestamp) {
        using Ms = std::chrono::milliseconds;
        const std::int64_t ms = *rig->meta.first_gps_timestamp;
        // sys_time in milliseconds holds every int64 value; keep only years a calendar can show.
        constexpr std::int64_t kLimit = 253402300799999;  // 9999-12-31T23:59:59.999Z
        // Both ends are included: 253402300799999 is kept, while 253402300800000 is skipped and
        // the clips' recording times stay as they were.
        if (ms >= -62135596800000 && ms <= kLimit) {
            const std::chrono::sys_time<Ms> when{Ms{ms}};
            // Each clip now in the timeline that was cut from this recording gets the same time,
            // stored under its own id.
            for (const auto& c : state.document.timeline.clips)
                if (c.reframe && c.reframe->original == path) state.camera.recording_times[c.id] = when;
        }
    }
    // The move empties `rig`, so its metadata is read above this line. The rig also has to be
    // stored before the sync below, which relies on finding it in the state.
    state.camera.rigs[path] = std::move(rig);
    // The import's sync ran before the rig was there; now the camera's turns can place the clips
    // it left unsynced.
    if (state.preferences.ui.auto_sync_on_import && !state.document.track_manager.entries.empty()) {
        std::vector<ClipId> ids;
        for (const auto& c : state.document.timeline.clips)
            if (c.reframe && c.reframe->original == path) ids.push_back(c.id);
        // The list of unsynced clips is worked out once, before the first sync, and holds ids,
        // because `auto_sync_clip` receives the whole state and may change the clips.
        for (const ClipId id : unsynced_clip_ids(ids, state.document.timeline.clips)) handlers::sync::auto_sync_clip(state, id);
    }
    return Task::none();
}

void handle_lens_alignment(CameraEditState& camera, LensAlignmentOutcome outcome, Path path) {
    // Marked before the outcome is looked at, so a failure or a recording that needed no
    // correction also counts as done and `needs_alignment` turns false.
    camera.aligned_recordings.insert(path);
    if (const auto* error = std::get_if<std::string>(&outcome)) {
        log::event(log::Level::Warn, kTarget, "could not line up the 360 lenses", {{"path", path.string()}, {"error", *error}});
        return;
    }
    if (const auto* a = std::get_if<LensAlignment>(&outcome)) {
        log::event(log::Level::Info, kTarget, "360 lenses lined up",
                   {{"path", path.string()},
                    {"degrees", std::to_string(a->degrees)},
                    {"overlap_before", std::to_string(a->overlap_before)},
                    {"overlap_after", std::to_string(a->overlap_after)}});
        // If the rig is gone or null by now, the correction is logged but not kept.
        if (auto it = camera.rigs.find(path); it != camera.rigs.end() && it->second) {
            // A new copy: the preview or an export holding the old rig keeps it unchanged.
            auto corrected = std::make_shared<panoweld::rig::Rig>(*it->second);
            // The angles go in as pitch, yaw, roll. The rotation replaces any earlier one instead
            // of adding to it, and `recording_stitcher` multiplies it into the second lens only.
            corrected->alignment = panoweld::align::rotation_of({a->pitch, a->yaw, a->roll});
            it->second = std::move(corrected);
        }
        return;
    }
    // Reached when the outcome is neither an error nor an alignment: the stored rig stays as it
    // is.
    log::event(log::Level::Info, kTarget, "360 lenses already line up", {{"path", path.string()}});
}

}  // namespace corvanta::app::reframe
