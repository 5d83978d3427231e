// The Moves panel's preview pictures: the requests for the active 360 clip and the background job
// that draws them through the stitcher seam.
#include <algorithm>
#include <mutex>

#include "app/handlers/camera.h"
#include "app/handlers/reframe_jobs.h"
#include "app/state/camera_edit_state.h"
#include "core/log.h"

namespace corvanta::app::reframe {

namespace {

constexpr std::string_view kTarget = "corvanta::app::reframe";

// Guarded by source_mutex: set once at start-up or by a test, read by each job.
std::mutex source_mutex;
MoveStitcherSource& source_slot() {
    static MoveStitcherSource source = recording_stitcher;
    return source;
}

MoveStitcherSource current_source() {
    std::lock_guard lock(source_mutex);
    return source_slot();
}

// RGB rows of a width x height picture, mirrored in place.
void mirror_rgb(std::vector<std::uint8_t>& rgb, int width, int height, MoveMirror mirror) {
    const auto at = [&](int x, int y) { return rgb.begin() + (std::ptrdiff_t(y) * width + x) * 3; };
    if (mirror.horizontal)
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width / 2; ++x) std::swap_ranges(at(x, y), at(x, y) + 3, at(width - 1 - x, y));
    if (mirror.vertical)
        for (int y = 0; y < height / 2; ++y) std::swap_ranges(at(0, y), at(0, y + 1), at(0, height - 1 - y));
}

}  // namespace

void set_move_stitcher_source(MoveStitcherSource source) {
    std::lock_guard lock(source_mutex);
    source_slot() = std::move(source);
}

std::vector<camera_moves::MovePreviewRequest> camera_moves_for(
    const Document& document, const std::vector<::corvanta::project::ProjectCameraShot>& my_moves) {
    if (!document.active_clip) return {};
    const auto* clip = ::corvanta::timeline::find_clip(document.timeline, *document.active_clip);
    if (!clip || !clip->reframe) return {};
    auto requests = camera_moves::builtin_move_requests(clip->reframe->base, clip->reframe->me);
    for (std::size_t i = 0; i < my_moves.size(); ++i) {
        const auto key = camera_moves::MoveKey::saved(i);
        if (auto view = handlers::camera::move_view_on(my_moves, key, *clip)) requests.push_back({key, *view});
    }
    return requests;
}

// Whole state: the pictures kept are of the Moves the active clip (document) and My Moves still list.
void store_move_pictures(AppState& state, std::vector<camera_moves::MovePreviewResult> previews, std::uint64_t signature) {
    std::map<camera_moves::MoveKey, ui::ImageHandle> pictures;
    for (auto& preview : previews) pictures.insert_or_assign(preview.key, std::move(preview.image));  // later wins
    // A Move the redraw drew nothing for (the frame could not be stitched) keeps the picture it
    // shows, while it is still in the list; a blank would say less than the last good picture.
    const auto& shown = state.camera.move_pictures;
    for (const auto& request : camera_moves_for(state.document, state.preferences.my_shots))
        if (!pictures.contains(request.key))
            if (const auto it = shown.find(request.key); it != shown.end()) pictures.emplace(request.key, it->second);
    state.camera.move_pictures = std::move(pictures);
    state.camera.last_move_pictures_signature = signature;
}

void draw_move_pictures_job(const Path& path, SharedRecording360 rig, const std::vector<camera_moves::MovePreviewRequest>& moves,
                            std::uint64_t signature, double t, std::uint8_t flag, MoveMirror mirror, const Send& send,
                            std::stop_token stop) {
    std::vector<camera_moves::MovePreviewResult> results;
    const auto source = current_source();
    camera_moves::StitchView stitch;
    if (source) stitch = source(path, rig, t, flag);
    // The clip's flips mirror its stitched view, so the picture of each Move shows what the Shot will.
    if (stitch && (mirror.horizontal || mirror.vertical))
        stitch = [inner = std::move(stitch), mirror](const timeline::CameraView& view, int width, int height) {
            auto rgb = inner(view, width, height);
            if (rgb && rgb->size() == std::size_t(width) * std::size_t(height) * 3) mirror_rgb(*rgb, width, height, mirror);
            return rgb;
        };
    if (!stitch)
        log::event(log::Level::Warn, kTarget, "could not draw the Moves pictures",
                   {{"path", path.string()}, {"error", "the recording cannot be stitched at this time"}});
    for (const auto& request : moves) {
        if (stop.stop_requested()) return;
        if (!stitch) break;
        if (auto result = camera_moves::move_preview_thumbnail(request, stitch, camera_moves::kMovePreviewWidth,
                                                               camera_moves::kMovePreviewHeight))
            results.push_back(std::move(*result));
    }
    send(Message{Message::CameraMovePreviewsRendered{std::move(results), signature}});
}

}  // namespace corvanta::app::reframe
