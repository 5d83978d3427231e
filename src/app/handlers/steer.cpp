// Live steering of a 360 clip and Steer Again.
#include "app/handlers/steer.h"

#include <algorithm>
#include <cmath>

#include "app/edits/camera_shot_edits.h"
#include "app/handlers/audio.h"
#include "app/handlers/camera.h"
#include "app/handlers/document_edit_calls.h"
#include "app/handlers/notices.h"
#include "app/handlers/playback_controls.h"
#include "app/state/camera_edit_state.h"
#include "app/state/editor_view_state.h"
#include "app/state/playback_session.h"
#include "core/log.h"
#include "core/shown_name.h"
#include "timeline/camera.h"
#include "timeline/steering.h"

namespace corvanta::app::handlers::steer {

namespace tc = ::corvanta::timeline::camera;
namespace cs = ::corvanta::timeline::camera_steer;

namespace {

constexpr std::string_view kTarget = "corvanta::app::handlers::steer";

// Source seconds to timeline seconds: the distance from the clip's in-point is added to its place
// on the timeline. A clip at 10 s with its in-point at 4 s shows source second 7 at 13 s.
double to_timeline(const ::corvanta::timeline::Clip& clip, double source) {
    return clip.timeline_start + source - clip.source_in_or_zero();
}

void remove_ghost(EditorViewState& editor) { editor.timeline_canvas.set_pending_shot(std::nullopt); }

}  // namespace

// The toggle alone is not enough: steer mode must be on and the active clip must exist and carry a
// reframe. A stale active clip id gives false.
bool half_speed_applies(const CameraEditState& camera, const Document& document) {
    if (!camera.half_speed || !camera.steer_mode || !document.active_clip) return false;
    const auto* clip = ::corvanta::timeline::find_clip(document.timeline, *document.active_clip);
    return clip && clip->reframe;
}

// Nothing in the camera state changes until start_steering has accepted the take, so a refused or
// inapplicable start leaves no half-begun take behind.
SteerStart begin_steering(AppState& state, float x, float y, float width, float height) {
    auto* clip = camera::active_360_clip(state.document, state.camera);
    if (!clip) return SteerStart::NotApplicable;
    // A NaN or infinity stored here would spread into the drag deltas computed from these values.
    if (!std::isfinite(x) || !std::isfinite(y) || !std::isfinite(width) || !std::isfinite(height))
        return SteerStart::NotApplicable;
    const double s = camera::active_clip_source_time(state.document, state.playhead_time);
    const auto feel = static_cast<cs::SteerFeel>(state.preferences.ui.steer_feel);
    auto start = cs::start_steering(clip->id, *clip->reframe, tc::clip_source_bounds(*clip), s, feel);
    if (start.status == cs::SteerStartStatus::NotApplicable) return SteerStart::NotApplicable;
    if (start.status == cs::SteerStartStatus::Refused) {
        notices::set_notice(state, std::move(start.notice), NoticeKind::Warning);
        return SteerStart::Refused;
    }
    state.camera.steer_take = std::move(start.take);
    state.camera.steer_x = x;
    state.camera.steer_y = y;
    state.camera.picture.pointer_down = true;
    // The width of a 16:9 picture inside the view: a 2000 x 900 view is wider than 16:9 and counts
    // as 1600, while a narrower view keeps its own width. The floor of 1 keeps a zero height from
    // dividing.
    state.camera.steer_width = width / std::fmax(height, 1.0f) > 16.0f / 9.0f ? height * 16.0f / 9.0f : width;
    return SteerStart::Started;
}

// Each drag is measured from the previous pointer position, which is then moved on, so the deltas
// add up to the whole path. Without a take, or with a non-finite position, nothing moves.
void steer_drag(CameraEditState& camera, float x, float y) {
    if (!camera.steer_take || !std::isfinite(x) || !std::isfinite(y)) return;
    const double dx = x - camera.steer_x, dy = y - camera.steer_y;
    camera.steer_x = x;
    camera.steer_y = y;
    const double width = std::fmax(static_cast<double>(camera.steer_width), 1.0);
    // The effective width is already the letterboxed one: a square height never narrows it.
    cs::steer_drag(*camera.steer_take, dx, dy, width, width);
}

void zoom_steering(CameraEditState& camera, double steps) {
    if (!camera.steer_take || !std::isfinite(steps)) return;
    auto& target = camera.steer_take->follower.target;
    // Positive steps narrow the field of view: from 100 degrees, one step gives about 90.9 and
    // minus one step gives 110, before the lens clamp.
    target.hfov_deg = camera::clamp_hfov(target.hfov_deg * std::pow(1.1, -steps), target.lens);
}

// A running take is handled first and every path through it returns, so a Shot waiting for Steer
// Again is not timed out while its replacement is being recorded.
void steering_tick(AppState& state) {
    if (state.camera.steer_take) {
        const auto* clip = state.document.active_clip ? state.find_clip(*state.document.active_clip) : nullptr;
        // Pausing, losing the active clip or switching to another one ends the take but keeps what
        // was recorded.
        if (!state.is_playing() || !clip || clip->id != state.camera.steer_take->clip_id) {
            commit_steer_take(state, true);
            return;
        }
        const double now = camera::active_clip_source_time(state.document, state.playhead_time);
        const double last = state.camera.steer_take->samples.back().t;
        // A step back of more than 0.05 s or ahead of more than 0.5 s is a seek. After a last
        // sample at 12.0, both 11.9 and 12.6 are jumps and 12.4 is not.
        const bool jumped = now < last - 0.05 || now - last > 0.5;
        if (cs::steer_tick(*state.camera.steer_take, now) != cs::SteerTickResult::Commit) return;
        // Copied now, because commit_steer_take clears the take that holds the name.
        const auto next = state.camera.steer_take->next_shot_name;
        const bool made = commit_steer_take(state, true);
        // This takes the place of the notice commit_steer_take just set. After a jump it is left
        // out, since playback did not simply run up to the next Shot.
        if (made && !jumped && next)
            notices::set_notice(state, "Steering stopped before \u201c" + shown_name(*next) + "\u201d, and became a Shot",
                                NoticeKind::Success);
        return;
    }
    if (const auto& pending = state.camera.pending_steer_again;
        pending && (!state.is_playing() || state.playhead_time > pending->put_back_after))
        stop_steering(state, true);
}

// The take is moved out and cleared before anything can fail, so every exit leaves no take running
// and the pointer released.
bool commit_steer_take(AppState& state, bool keep) {
    if (!state.camera.steer_take) return false;
    const cs::SteerTake take = std::move(*state.camera.steer_take);
    state.camera.steer_take.reset();
    state.camera.picture.pointer_down = false;
    if (!keep) {
        notices::set_notice(state, std::string(cs::steer_cancelled_notice), NoticeKind::Success);
        // Put back without a notice, so the cancel notice stays; a later stop_steering finds
        // nothing pending and does nothing.
        stop_steering(state, false);
        return false;
    }
    auto* clip = camera::find_360_clip(state.document, state.camera, take.clip_id);
    if (!clip || take.samples.empty()) return false;
    const double first = take.samples.front().t, last = take.samples.back().t;
    // The time left before the take's limit, held between 0.1 and 0.8 s. With a limit of 20, a
    // last sample at 19.5 gives 0.5, one at 12 gives 0.8 and one at 19.95 gives 0.1.
    const double swing_out = std::fmax(0.1, std::fmin(take.limit - last, 0.8));
    auto shot = cs::take_to_shot(take.samples, clip->reframe->base, swing_out);
    if (!shot) {
        // Only a take under 0.8 s is explained to the user. A Shot still pending for Steer Again
        // stays pending, so another take can replace it until steering_tick puts it back.
        if (last - first < 0.8) notices::set_notice(state, std::string(cs::steer_too_short_notice), NoticeKind::Warning);
        return false;
    }
    // The take replaces the Shot Steer Again took out of this clip; one of another clip goes back.
    std::optional<::corvanta::timeline::CameraShot> replaced;
    auto& pending = state.camera.pending_steer_again;
    if (pending && pending->clip == take.clip_id) {
        remove_ghost(state.editor);
        replaced = std::move(pending->shot);
        pending.reset();
    } else if (pending) {
        stop_steering(state, false);
    }
    // The new Shot and the one it replaces go into the same document edit, and the index it
    // returns becomes the selection.
    const auto index = edit_document(state, [&](edits::DocumentEdit& edit) {
        return edits::insert_steered_shot(edit, take.clip_id, std::move(*shot), replaced ? &*replaced : nullptr);
    });
    if (!index) return false;
    state.camera.selection = {take.clip_id, *index, CameraSelectionKind::Shot, 0};
    if (replaced)
        notices::set_notice(
            state, "Steered again: the new take replaced \u201c" + shown_name(replaced->name) + "\u201d. Ctrl+Z brings it back.",
            NoticeKind::Success);
    else
        notices::set_notice(state, std::string(cs::steer_made_notice), NoticeKind::Success);
    camera::refresh_camera_lane(state);
    return true;
}

// pending_steer_again has room for one Shot, so a running take and an earlier pending Shot are
// both settled before another is taken out.
void steer_again(AppState& state, ClipId clip_id, std::size_t shot_index) {
    if (state.camera.steer_take) commit_steer_take(state, true);
    if (state.camera.pending_steer_again) stop_steering(state, false);
    const auto* clip = camera::find_360_clip(state.document, state.camera, clip_id);
    if (!clip || shot_index >= clip->reframe->shots.size()) return;
    // The result is dereferenced at once, which relies on the clip and index checks above.
    const auto shot =
        *edit_document(state, [&](edits::DocumentEdit& edit) { return edits::take_out_shot(edit, clip_id, shot_index); });
    state.editor.timeline_canvas.set_pending_shot(ui::timeline::PendingShotPreview{shot.name + " \u00b7 steering again",
                                                                                   {},
                                                                                   to_timeline(*clip, shot.start()),
                                                                                   to_timeline(*clip, shot.at),
                                                                                   to_timeline(*clip, shot.hold_end()),
                                                                                   to_timeline(*clip, shot.end())});
    notices::set_notice(state,
                        "Drag the picture to steer. Your take replaces \u201c" + shown_name(shot.name) + "\u201d; Esc keeps it.",
                        NoticeKind::Success);
    const double window_start = to_timeline(*clip, shot.start());
    const double clip_start = clip->timeline_start;
    // Playback gets a 2 s run-up and the Shot waits 1.5 s past its end. For a Shot from 30 to 36 s
    // the playhead goes to 28, or to the clip's start if that is later, and the Shot returns once
    // the playhead passes 37.5.
    state.camera.pending_steer_again = PendingSteerAgain{shot, clip_id, to_timeline(*clip, shot.end()) + 1.5};
    state.camera.selection = {};
    state.camera.steer_mode = true;
    camera::seek_playhead(state, std::fmax(clip_start, window_start - 2.0));
    // Playback has to run: steering_tick puts a pending Shot back as soon as it finds playback
    // stopped.
    if (!state.is_playing()) playback::controls::toggle_playback(state);
    camera::refresh_camera_lane(state);
}

// Does nothing when no Shot is pending, so callers need not check first. The Shot is moved out
// before the state is cleared, as the edit and the notice still need it.
void stop_steering(AppState& state, bool notify) {
    if (!state.camera.pending_steer_again) return;
    auto pending = std::move(*state.camera.pending_steer_again);
    state.camera.pending_steer_again.reset();
    remove_ghost(state.editor);
    if (camera::find_360_clip(state.document, state.camera, pending.clip))
        edit_document(state, [&](edits::DocumentEdit& edit) { edits::put_back_shot(edit, pending.clip, pending.shot); });
    if (notify) notices::set_notice(state, "Kept \u201c" + shown_name(pending.shot.name) + "\u201d", NoticeKind::Success);
    camera::refresh_camera_lane(state);
}

void set_playback_speed(AppState& state) {
    const double speed = half_speed_applies(state.camera, state.document) ? 0.5 : 1.0;
    if (!state.playback.player) return;
    // A player that cannot tell its speed is taken to run at 1.0, so a wanted 1.0 sends nothing
    // and 0.5 is still set.
    const double current = state.playback.player->speed().value_or(1.0);
    if (std::fabs(current - speed) < 1e-6) return;
    if (auto set = state.playback.player->set_speed(speed); !set)
        log::event(log::Level::Warn, kTarget, "could not change the playback speed",
                   {{"error", set.error().message}, {"speed", std::to_string(speed)}});
    // Reached whenever a speed change was attempted, even a failed one, because muting follows
    // half_speed_applies and not the player's actual speed.
    audio::apply_audio_to_player(state);
}

}  // namespace corvanta::app::handlers::steer
