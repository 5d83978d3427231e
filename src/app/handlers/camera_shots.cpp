// Shots and stops of 360 clips: placing, aiming, retiming and deleting them, the selection of a
// Shot's key and the camera lane's refresh.
#include <algorithm>
#include <cmath>

#include "app/edits/camera_shot_edits.h"
#include "app/handlers/camera.h"
#include "app/handlers/document_edit_calls.h"
#include "app/handlers/notices.h"
#include "app/handlers/reframe.h"
#include "app/handlers/scrub.h"
#include "app/handlers/sidebar.h"
#include "app/handlers/steer.h"
#include "app/handlers/undo.h"
#include "app/project_io/handler_calls.h"
#include "app/state/camera_edit_state.h"
#include "app/state/editor_view_state.h"
#include "timeline/camera.h"
#include "timeline/camera_view_at.h"

namespace corvanta::app::handlers::camera {

namespace tc = ::corvanta::timeline::camera;
using ::corvanta::timeline::CameraShot;
using ::corvanta::timeline::CameraView;
using ::corvanta::timeline::Clip;
using ::corvanta::timeline::ShotKey;

namespace {

constexpr const char* kNoClipNotice = "Put the playhead on a 360 clip to add a Shot";
constexpr const char* kNoRoomNotice = "No room for a Shot here. Try between two Shots.";

// The in point is subtracted because source times count from the start of the recording, not of
// the clip. With a start of 20 and an in point of 5, source time 8 is at 23.
double to_timeline(const Clip& clip, double source) { return clip.timeline_start + source - clip.source_in_or_zero(); }

void warn(AppState& state, std::string text) { notices::set_notice(state, std::move(text), NoticeKind::Warning); }
void inform(AppState& state, std::string text) { notices::set_notice(state, std::move(text), NoticeKind::Success); }

// Null stands for an unknown clip, a clip that takes no camera edits or an index past the end. The
// pointer leads into the clip's Shot vector, so look it up again after an edit.
CameraShot* find_shot(Document& document, const CameraEditState& camera, ClipId clip, std::size_t shot) {
    auto* c = find_360_clip(document, camera, clip);
    if (!c || shot >= c->reframe->shots.size()) return nullptr;
    return &c->reframe->shots[shot];
}

using edits::detach_from_me;

// The selection's Shot and stop, when they still exist.
struct SelectedKey {
    // Either clip and shot are both set or all three are null. The stop is set just for a Stop
    // selection, so a null stop beside a shot means that the Shot itself is selected.
    Clip* clip = nullptr;
    CameraShot* shot = nullptr;
    ::corvanta::timeline::ShotStop* stop = nullptr;
};
// The selection is stored as indexes that can go stale when Shots are deleted or undone, so they
// are checked on each use. A Stop selection whose stop is gone gives nothing at all, not its Shot.
SelectedKey selected_key(Document& document, const CameraEditState& camera) {
    const auto& sel = camera.selection;
    if (sel.kind == CameraSelectionKind::None) return {};
    auto* clip = find_360_clip(document, camera, sel.clip);
    if (!clip || sel.shot >= clip->reframe->shots.size()) return {};
    auto& shot = clip->reframe->shots[sel.shot];
    if (sel.kind == CameraSelectionKind::Stop) {
        if (sel.stop >= shot.stops.size()) return {};
        return {clip, &shot, &shot.stops[sel.stop]};
    }
    return {clip, &shot, nullptr};
}

// Changes the stored selection alone. The lane and the sidebar follow when refresh_camera_lane
// runs.
void select(CameraEditState& camera, ClipId clip, std::size_t shot, CameraSelectionKind kind = CameraSelectionKind::Shot,
            std::size_t stop = 0) {
    camera.selection = {clip, shot, kind, stop};
}

}  // namespace

// ---- helpers ----

// A recording whose camera data could not be read shows no picture to aim at: its clip takes no
// camera edits.
bool editable_360(const CameraEditState& camera, const Clip& c) {
    // The reframe test must come first, since the recording's path is read through it.
    return c.reframe && !camera.failed_recordings.count(c.reframe->original);
}

Clip* find_360_clip(Document& document, const CameraEditState& camera, ClipId clip) {
    for (auto& c : document.timeline.clips)
        if (c.id == clip) return editable_360(camera, c) ? &c : nullptr;
    return nullptr;
}

// Start inclusive, end exclusive: at a cut the later clip is found, and a time in a gap or at the
// very end finds none.
Clip* clip_360_at(Document& document, const CameraEditState& camera, double time) {
    for (auto& c : document.timeline.clips)
        if (editable_360(camera, c) && time >= c.timeline_start && time < c.timeline_start + c.duration) return &c;
    return nullptr;
}

// Returns 0 when there is no active clip or its id is no longer on the timeline. A caller cannot
// tell that from a real source time of 0.
double active_clip_source_time(const Document& document, double playhead_time) {
    if (!document.active_clip) return 0;
    const auto* clip = ::corvanta::timeline::find_clip(document.timeline, *document.active_clip);
    return clip ? tc::source_time_at(*clip, playhead_time) : 0;
}

Clip* active_360_clip(Document& document, const CameraEditState& camera) {
    return document.active_clip ? find_360_clip(document, camera, *document.active_clip) : nullptr;
}

// Looks at the active clip, not at whichever clip holds the time, so the two must agree for the
// answer to fit the playhead. Where windows share a time, the Shot earlier in the list wins.
std::optional<std::pair<ClipId, std::size_t>> shot_under_playhead(const Document& document, double playhead_time) {
    if (!document.active_clip) return std::nullopt;
    const auto* clip = ::corvanta::timeline::find_clip(document.timeline, *document.active_clip);
    if (!clip || !clip->reframe) return std::nullopt;
    const double s = tc::source_time_at(*clip, playhead_time);
    const auto& shots = clip->reframe->shots;
    for (std::size_t i = 0; i < shots.size(); ++i)
        if (shots[i].window_holds(s)) return std::pair{clip->id, i};
    return std::nullopt;
}

// ---- the playhead ----

void seek_playhead(AppState& state, double time) {
    // std::clamp would pass a NaN straight through to the playhead.
    if (!std::isfinite(time)) return;
    // The fmax keeps the upper bound at 0 or more, even for a negative or NaN duration. std::clamp
    // is undefined when its upper bound lies below the lower one.
    const double t = std::clamp(time, 0.0, std::fmax(state.editor.timeline_canvas.video_duration, 0.0));
    state.playhead_time = t;
    state.editor.timeline_canvas.set_playhead(t);
    state.segment_overlay.clear();
    refresh_overlay_canvas_at(state, t);
    // Makes the clip under the playhead active, seeks its player and resumes a running playback.
    timeline_scrub::end_scrub(state, t);
}

void seek_to_selected_key(AppState& state, ClipId clip_id, std::size_t shot_index) {
    auto* clip = find_360_clip(state.document, state.camera, clip_id);
    if (!clip || shot_index >= clip->reframe->shots.size()) return;
    const auto& shot = clip->reframe->shots[shot_index];
    const auto& sel = state.camera.selection;
    // The offset from the Shot's `at`: the middle of the hold, but 0.3 seconds at most. A hold of
    // 0.4 gives 0.2 and a hold of 2 gives 0.3.
    double k = std::fmin(shot.hold * 0.5, 0.3);
    // A selected stop of this same Shot takes precedence, and its `after` is already an offset
    // from the Shot's `at`.
    if (sel.kind == CameraSelectionKind::Stop && sel.clip == clip_id && sel.shot == shot_index && sel.stop < shot.stops.size())
        k = shot.stops[sel.stop].after;
    // The extra 0.01 lands just past the key, so rounding cannot leave the playhead in front of
    // it. With `at` at source time 6 and a stop 2 seconds after, the target is 8.01.
    seek_playhead(state, to_timeline(*clip, shot.at + k + 0.01));
}

// Picks the key that an aim should change and makes sure the playhead stands where that key is
// seen. A stop already selected in this Shot is kept, otherwise the playhead's position decides.
void select_key_at_playhead(AppState& state, ClipId clip_id, std::size_t shot_index) {
    auto* clip = find_360_clip(state.document, state.camera, clip_id);
    if (!clip || shot_index >= clip->reframe->shots.size()) return;
    const auto& shot = clip->reframe->shots[shot_index];
    // Seconds since the Shot's `at`, the same scale as the stops' `after` and the hold. It is
    // negative during the swing in.
    const double c = tc::source_time_at(*clip, state.playhead_time) - shot.at;
    const auto& sel = state.camera.selection;
    std::optional<std::size_t> stop;
    if (sel.kind == CameraSelectionKind::Stop && sel.clip == clip_id && sel.shot == shot_index && sel.stop < shot.stops.size()) {
        stop = sel.stop;
    } else {
        // The last stop reached wins, which relies on the stops being in time order. The 0.05 lets
        // one just ahead count: with stops at 1 and 3 and c at 2.96, the second is chosen, as 3 <=
        // 3.01.
        for (std::size_t i = 0; i < shot.stops.size(); ++i)
            if (shot.stops[i].after <= c + 0.05) stop = i;
    }
    // Has to come before the seek below, because seek_to_selected_key reads the selection to find
    // its stop.
    select(state.camera, clip_id, shot_index, stop ? CameraSelectionKind::Stop : CameraSelectionKind::Shot, stop.value_or(0));
    const double from = stop ? shot.stops[*stop].after : 0.0;
    const std::size_t next = stop ? *stop + 1 : 0;
    const double to = next < shot.stops.size() ? shot.stops[next].after : shot.hold;
    // The key holds from its own time to the next stop or the end of the hold; outside that span
    // the playhead moves to it. In the case of c at 2.96 and a stop at 3, it goes to 3.01. The
    // negated form also seeks when c is NaN.
    if (!(c >= from && c <= to)) seek_to_selected_key(state, clip_id, shot_index);
}

// Gives a view to write to, so the pointer must be used before the Shot or stop lists change. With
// detach_me set, a Shot is handed to detach_from_me before its view is given out; a stop's view is
// returned without that step.
CameraView* selected_key_view(Document& document, const CameraEditState& camera, bool detach_me) {
    auto key = selected_key(document, camera);
    if (!key.shot) return nullptr;
    if (key.stop) return &key.stop->view;
    if (detach_me) detach_from_me(*key.shot, *key.clip->reframe);
    return &key.shot->view;
}

// Brings selection, highlight, sidebar and canvas back in line with the document. Edits can leave
// indexes behind that no longer exist, so call it after changing Shots, stops or the selection.
void refresh_camera_lane(AppState& state) {
    auto key = selected_key(state.document, state.camera);
    // Clears a stale selection before the steps below read it, or the canvas would be given
    // indexes that point at nothing.
    if (!key.shot) state.camera.selection = {};
    auto& highlight = state.camera.key_highlight;
    if (highlight) {
        bool keep = state.preferences.ui.camera_keyframes && key.shot;
        if (keep) {
            const auto keys = tc::shot_key_times(*key.shot);
            // The stop index counts just for Stop keys. For the other keys it is ignored, so a
            // leftover index cannot make the highlight vanish.
            keep = std::any_of(keys.begin(), keys.end(), [&](const tc::KeyTime& k) {
                return k.key == highlight->key && (k.key != ShotKey::Stop || k.stop_index == highlight->stop);
            });
        }
        if (!keep) highlight.reset();
    }
    const auto& sel = state.camera.selection;
    if (sel.kind != CameraSelectionKind::None) {
        const SelectedClip wanted{SelectedClip::Kind::Video, sel.clip};
        // no
        if (state.editor.selected_clip != wanted) sidebar::select_video_clip(state, sel.clip);
    }
    auto& canvas = state.editor.timeline_canvas;
    // The clips go over before the selection, whose indexes refer to the Shots in this list.
    canvas.set_clips(state.document.timeline.clips);
    if (sel.kind == CameraSelectionKind::None) {
        canvas.set_camera_selection(std::nullopt, std::nullopt);
    } else {
        std::optional<std::size_t> stop;
        if (sel.kind == CameraSelectionKind::Stop) stop = sel.stop;
        canvas.set_camera_selection(std::pair{tc::ShotRef{sel.clip, sel.shot}, stop},
                                    highlight ? std::optional<ShotKey>(highlight->key) : std::nullopt);
    }
    // Tells the canvas whether a copied Shot is there to paste.
    canvas.set_shot_clipboard(state.camera.copied_shot.has_value());
}

// ---- placing ----

std::optional<std::pair<ClipId, std::size_t>> place_new_shot(AppState& state, double time, CameraShot shot,
                                                             const std::string& label) {
    // The shared way in for new, duplicated, pasted and saved Shots. Whatever `at` the Shot
    // arrives with is overwritten, and nullopt means that a notice has been set and the document
    // is unchanged.
    auto* clip = std::isfinite(time) ? clip_360_at(state.document, state.camera, time) : nullptr;
    if (!clip) {
        warn(state, kNoClipNotice);
        return std::nullopt;
    }
    // The window, not the hold, starts at the given time. For a clip starting at 10 with its in
    // point at 4, a time of 12 and a swing_in of 0.5 give 2 + 4 + 0.5 = 6.5.
    shot.at = std::fmax(time - clip->timeline_start, 0.0) + clip->source_in_or_zero() + shot.swing_in;
    const auto bounds = tc::clip_source_bounds(*clip);
    auto fitted = tc::fit_shot_in_gap(clip->reframe->shots, std::move(shot), bounds.lo, bounds.hi);
    if (!fitted) {
        warn(state, kNoRoomNotice);
        return std::nullopt;
    }
    // The id is kept because the clip pointer may not survive the edit. The clip is looked up
    // again by it afterwards.
    const ClipId id = clip->id;
    const std::size_t index =
        *edit_document(state, [&](edits::DocumentEdit& edit) { return edits::insert_shot(edit, id, label, std::move(*fitted)); });
    clip = find_360_clip(state.document, state.camera, id);
    select(state.camera, id, index);
    const auto& placed = clip->reframe->shots[index];
    // The fit may have shifted the Shot, so the seek uses the placed one. It lands inside the
    // hold, where the new view is fully reached, and not in the swing in.
    seek_playhead(state, to_timeline(*clip, placed.at + std::fmin(placed.hold * 0.5, 0.3) + 0.01));
    return std::pair{id, index};
}

std::optional<std::pair<ClipId, std::size_t>> add_look_shot(AppState& state, double time, double yaw, double pitch) {
    auto* clip = std::isfinite(time) ? clip_360_at(state.document, state.camera, time) : nullptr;
    if (!clip || !std::isfinite(yaw) || !std::isfinite(pitch)) return std::nullopt;
    // The Left preset merely supplies the timing and the remaining view settings. Its name and its
    // yaw, pitch and roll are overwritten below.
    auto shot =
        tc::new_preset_shot(::corvanta::timeline::ShotPresetKind::Left, clip->reframe->base, 0, state.camera.default_shot_move);
    shot.name = "Look";
    shot.view.yaw_deg = yaw;
    shot.view.pitch_deg = pitch;
    shot.view.roll_deg = 0;
    // Starts early by the length of the swing in, so that the look is reached at the requested
    // time. For a time of 12 and a swing_in of 0.5 the window starts at 11.5, but it is held back
    // to the clip's start if that is later.
    return place_new_shot(state, std::fmax(clip->timeline_start, time - shot.swing_in), std::move(shot), "Add Shot");
}

void add_stop(AppState& state, ClipId clip_id, std::size_t shot_index, double time,
              std::optional<std::pair<double, double>> view) {
    auto* clip = find_360_clip(state.document, state.camera, clip_id);
    if (!clip || shot_index >= clip->reframe->shots.size() || !std::isfinite(time)) return;
    auto& shots = clip->reframe->shots;
    const double s = tc::source_time_at(*clip, time);
    // The stop begins as a copy of the view showing at that moment, so what the caller does not
    // set, such as roll, carries on without a jump.
    const CameraView v = tc::view_at_time(clip->reframe->base, clip->reframe->me, shots, s);
    CameraView stop_view = v;
    if (view) {
        stop_view.yaw_deg = view->first;
        stop_view.pitch_deg = view->second;
    } else {
        stop_view.yaw_deg = v.yaw_deg - 40;  // a new stop turns to the left
    }
    // The stop is added to a copy and tried out in a copy of the whole list. The document is
    // edited after the room check, so a refusal leaves both it and the undo history alone.
    CameraShot copy = shots[shot_index];
    const std::size_t stop = tc::add_stop(copy, s, stop_view);
    const auto bounds = tc::clip_source_bounds(*clip);
    auto trial = shots;
    trial[shot_index] = copy;
    if (tc::shot_outside_room(trial, shot_index, bounds.lo, bounds.hi)) {
        warn(state, "No room for another stop: the next Shot is too close");
        return;
    }
    edit_document(state, [&](edits::DocumentEdit& edit) { edits::add_stop(edit, clip_id, shot_index, copy); });
    clip = find_360_clip(state.document, state.camera, clip_id);
    select(state.camera, clip_id, shot_index, CameraSelectionKind::Stop, stop);
    // Seeks just past the new stop, so that its view is the one on screen for aiming.
    seek_playhead(state, to_timeline(*clip, copy.at + copy.stops[stop].after + 0.01));
}

// The editor's own steps around these edits: which clips take camera edits, the selection and the
// notices.
void delete_shot(AppState& state, ClipId clip, std::size_t shot) {
    if (!find_shot(state.document, state.camera, clip, shot)) return;
    edit_document(state, [&](edits::DocumentEdit& edit) { edits::delete_shot(edit, clip, shot); });
    // The Shots after the deleted one move down by one index, so a selection kept here could end
    // up pointing at a different Shot.
    state.camera.selection = {};
}

void delete_stop(AppState& state, ClipId clip, std::size_t shot, std::size_t stop) {
    if (!find_shot(state.document, state.camera, clip, shot)) return;
    // The selection falls back to the Shot if the edit reports that it removed a stop. With a
    // stale stop index it stays as it was.
    if (edit_document(state, [&](edits::DocumentEdit& edit) { return edits::delete_stop(edit, clip, shot, stop); }))
        select(state.camera, clip, shot);
}

void retime_shot_by(AppState& state, ShotKey key, double delta) {
    auto sel = selected_key(state.document, state.camera);
    if (!sel.shot) return;
    // Id and index are taken out before the edit, so the edit does not depend on pointers into the
    // document it changes.
    const ClipId id = sel.clip->id;
    const std::size_t index = state.camera.selection.shot;
    edit_document(state, [&](edits::DocumentEdit& edit) { edits::retime_shot(edit, id, index, key, delta); });
}

void apply_move_to_other_shots(AppState& state, ClipId clip_id) {
    if (!find_360_clip(state.document, state.camera, clip_id)) return;
    const auto kept = edit_document(state, [&](edits::DocumentEdit& edit) {
        return edits::apply_move_to_other_shots(edit, clip_id, state.camera.default_shot_move);
    });
    // The count is of Shots that were left as they are, not of those changed. At zero no notice is
    // set.
    if (kept > 0)
        inform(state, "Applied to the other Shots. " + std::to_string(kept) + " steered Shot" + (kept > 1 ? "s" : "") + " kept " +
                          (kept > 1 ? "their" : "its") + " glide.");
}

// ---- lane key drags ----

void lane_key_pressed(AppState& state, ShotKey key, std::size_t stop, ClipId clip, std::size_t shot) {
    const auto* s = find_shot(state.document, state.camera, clip, shot);
    if (!s) return;
    // Keeps a full copy of the Shot as it was at the press. Later changes are worked out from this
    // copy and not from the last step, so rounding and limits do not add up during the drag.
    state.camera.lane_drag = LaneDrag{key, stop, clip, shot, *s, false};
    select(state.camera, clip, shot, key == ShotKey::Stop ? CameraSelectionKind::Stop : CameraSelectionKind::Shot, stop);
    // A highlight marks a single key, so a press on the Shot's body removes it, as does having
    // keyframes switched off.
    if (state.preferences.ui.camera_keyframes && key != ShotKey::Body)
        state.camera.key_highlight = CameraKeyHighlight{key, stop};
    else
        state.camera.key_highlight.reset();
    refresh_camera_lane(state);
}

void lane_key_changed(AppState& state, LaneKeyChange change, double value) {
    auto& drag = state.camera.lane_drag;
    // Changes can arrive with no drag open, for instance after the release, and are then ignored.
    if (!drag || !std::isfinite(value)) return;
    const auto* clip = find_360_clip(state.document, state.camera, drag->clip);
    if (!clip || drag->shot >= clip->reframe->shots.size()) return;
    // The drag's own once-per-gesture flag: it lives with the lane's drag.
    const bool first_change = !drag->undo_pushed;
    // Set before the edit, so that first_change is true for one change in a gesture and a whole
    // drag does not count as many separate edits.
    drag->undo_pushed = true;
    edit_document(state, [&](edits::DocumentEdit& edit) {
        edits::drag_lane_key(edit, {drag->clip, drag->shot, drag->key, drag->stop}, drag->start, first_change, change, value);
    });
    refresh_camera_lane(state);
}

void lane_key_released(AppState& state, bool keep_playhead) {
    // Moving from an optional leaves it holding a moved-from value, so the reset on the next line
    // is what really ends the drag. It comes before the early returns, so they end it too.
    auto drag = std::move(state.camera.lane_drag);
    state.camera.lane_drag.reset();
    if (!drag || keep_playhead) {
        refresh_camera_lane(state);
        return;
    }
    // The document may have changed during the drag, so the clip and the index are checked again
    // before the Shot is read.
    const auto* clip = find_360_clip(state.document, state.camera, drag->clip);
    if (!clip || drag->shot >= clip->reframe->shots.size()) {
        refresh_camera_lane(state);
        return;
    }
    const auto& shot = clip->reframe->shots[drag->shot];
    // With a key highlighted the playhead goes just past that key, and stays put if the Shot no
    // longer has it. Without one, the selected stop or the Shot's hold is the goal.
    if (const auto highlight = state.camera.key_highlight) {
        const auto keys = tc::shot_key_times(shot);
        const auto key = std::find_if(keys.begin(), keys.end(), [&](const tc::KeyTime& k) {
            return k.key == highlight->key && (k.key != ShotKey::Stop || k.stop_index == highlight->stop);
        });
        if (key != keys.end()) seek_playhead(state, to_timeline(*clip, key->time + 0.01));
    } else {
        seek_to_selected_key(state, drag->clip, drag->shot);
    }
    refresh_camera_lane(state);
}

// ---- commands ----

namespace {

void change_shot(AppState& state, const shot_command::ChangeShot& c) {
    if (!find_shot(state.document, state.camera, c.clip, c.shot)) return;
    edit_document(state, [&](edits::DocumentEdit& edit) { edits::change_shot(edit, c.clip, c.shot, c.kind); });
    // Selects the Shot itself, so a stop selected before the change is let go.
    select(state.camera, c.clip, c.shot);
}

void aim_shot(AppState& state, const shot_command::AimShot& c) {
    if (!find_shot(state.document, state.camera, c.clip, c.shot) || !std::isfinite(c.yaw) || !std::isfinite(c.pitch)) return;
    // The step comes before the key the playhead selects (and may seek to): the editor's selection.
    undo::push_undo_snapshot(state, "Aim Shot");
    select_key_at_playhead(state, c.clip, c.shot);
    // Passes true so that a Shot aimed by hand is detached from Me first. For a selected stop the
    // flag has no effect.
    if (auto* view = selected_key_view(state.document, state.camera, true)) {
        view->yaw_deg = c.yaw;
        // A planet view takes the new yaw but keeps its pitch.
        if (!is_planet_view(*view)) view->pitch_deg = c.pitch;
    }
}

// The 360 clips of the same recording as `clip`: which files are one recording is the editor's
// question (its rig reader can be replaced).
std::vector<ClipId> same_recording_clips(Document& document, const CameraEditState& camera, ClipId clip) {
    std::vector<ClipId> out;
    const auto* chosen = find_360_clip(document, camera, clip);
    // An unknown clip, or one that takes no camera edits, gives an empty list. Otherwise the
    // chosen clip is judged in the loop like the rest.
    if (!chosen) return out;
    const Path original = chosen->reframe->original;
    for (const auto& c : document.timeline.clips)
        if (c.reframe && app::reframe::same_recording(c.reframe->original, original)) out.push_back(c.id);
    return out;
}

void duplicate_shot(AppState& state, const shot_command::DuplicateShot& c) {
    const auto* shot = find_shot(state.document, state.camera, c.clip, c.shot);
    if (!shot) return;
    const auto* clip = find_360_clip(state.document, state.camera, c.clip);
    // The copy's window starts one second after the original's ends: with a clip start of 10, an
    // in point of 4 and a Shot ending at source time 9, that is 15 + 1 = 16. The time also decides
    // the clip, so a Shot near a cut can be duplicated into the next clip.
    const double time = to_timeline(*clip, shot->end()) + 1;
    (void)place_new_shot(state, time, *shot, "Duplicate Shot");
}

}  // namespace

// Whole state: a Shot command edits the document, selects, seeks the player and sets notices.
void handle_shot_command(AppState& state, ShotCommand command) {
    namespace sc = shot_command;
    // A return inside the visitor leaves just the lambda, so the lane refresh after it runs for
    // refused commands too.
    std::visit(
        [&](auto& c) {
            using T = std::decay_t<decltype(c)>;
            if constexpr (std::is_same_v<T, sc::AddShot>) {
                auto* clip = std::isfinite(c.time) ? clip_360_at(state.document, state.camera, c.time) : nullptr;
                if (!clip) {
                    warn(state, kNoClipNotice);
                    return;
                }
                // Noted before placing, because the clip pointer may not outlast the edit in
                // place_new_shot.
                const bool has_me = clip->reframe->me.has_value();
                auto shot = tc::new_preset_shot(c.kind, clip->reframe->base, 0, state.camera.default_shot_move);
                const auto placed = place_new_shot(state, c.time, std::move(shot), "Add Shot");
                // The hint appears when a Me Shot was really placed on a clip where Me is not yet
                // known.
                if (placed && c.kind == ::corvanta::timeline::ShotPresetKind::Me && !has_me)
                    inform(state, "Right-click yourself in the picture and choose \u201cThis Is Me\u201d to aim every Me Shot");
            } else if constexpr (std::is_same_v<T, sc::AddMyMove>) {
                add_my_move_at(state, c.index, c.time);
            } else if constexpr (std::is_same_v<T, sc::SaveAsMyMove>) {
                save_as_my_move(state, c.clip, c.shot);
            } else if constexpr (std::is_same_v<T, sc::SteerAgain>) {
                steer::steer_again(state, c.clip, c.shot);
            } else if constexpr (std::is_same_v<T, sc::AddStop>) {
                add_stop(state, c.clip, c.shot, c.time, std::nullopt);
            } else if constexpr (std::is_same_v<T, sc::AddStopWithView>) {
                if (std::isfinite(c.yaw) && std::isfinite(c.pitch))
                    add_stop(state, c.clip, c.shot, c.time, std::pair{c.yaw, c.pitch});
            } else if constexpr (std::is_same_v<T, sc::ChangeShot>) {
                change_shot(state, c);
            } else if constexpr (std::is_same_v<T, sc::DuplicateShot>) {
                duplicate_shot(state, c);
            } else if constexpr (std::is_same_v<T, sc::CopyShot>) {
                const auto* shot = find_shot(state.document, state.camera, c.clip, c.shot);
                // Copies the Shot by value, so later edits or a deletion do not affect it. A copy
                // that finds no Shot empties the clipboard.
                state.camera.copied_shot = shot ? std::optional<CameraShot>(*shot) : std::nullopt;
            } else if constexpr (std::is_same_v<T, sc::PasteShot>) {
                // The copied Shot stays available for further pastes. Unlike a My Move, it keeps
                // its yaws as they are and is not turned to the receiving clip's base.
                if (state.camera.copied_shot) (void)place_new_shot(state, c.time, *state.camera.copied_shot, "Paste Shot");
            } else if constexpr (std::is_same_v<T, sc::DeleteShot>) {
                delete_shot(state, c.clip, c.shot);
            } else if constexpr (std::is_same_v<T, sc::DeleteStop>) {
                delete_stop(state, c.clip, c.shot, c.stop);
            } else if constexpr (std::is_same_v<T, sc::AddLookShot>) {
                (void)add_look_shot(state, c.time, c.yaw, c.pitch);
            } else if constexpr (std::is_same_v<T, sc::AimShot>) {
                aim_shot(state, c);
            } else if constexpr (std::is_same_v<T, sc::SetMe>) {
                if (!std::isfinite(c.yaw) || !std::isfinite(c.pitch)) return;
                // The list is made before the edit, and one edit then covers the clips cut from
                // the same recording, so they agree on the direction.
                const auto clips = same_recording_clips(state.document, state.camera, c.clip);
                edit_document(state, [&](edits::DocumentEdit& edit) { edits::set_me(edit, clips, c.yaw, c.pitch); });
                inform(state, "Got you. Every \u201cMe\u201d Shot now looks there.");
            } else if constexpr (std::is_same_v<T, sc::SetAhead>) {
                if (!std::isfinite(c.yaw)) return;
                const auto clips = same_recording_clips(state.document, state.camera, c.clip);
                edit_document(state, [&](edits::DocumentEdit& edit) { edits::set_ahead(edit, clips, c.yaw); });
                inform(state, "Ahead now looks there, and still follows your turns");
            }
        },
        command);
    // Runs after the command, when the selection and the document have their final state, so stale
    // indexes are dropped before the canvas sees them.
    refresh_camera_lane(state);
}

}  // namespace corvanta::app::handlers::camera
