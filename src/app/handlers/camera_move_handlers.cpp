// Moves and My Moves on 360 clips: saving a Shot as a My Move, placing a Move at a time or over a
// Shot, the two transitions across a cut, and the previews while a Move is hovered or dragged.
#include <algorithm>
#include <cmath>
#include <limits>

#include "app/edits/camera_shot_edits.h"
#include "app/handlers/camera.h"
#include "app/handlers/document_edit_calls.h"
#include "app/handlers/notices.h"
#include "app/handlers/playback_controls.h"
#include "app/project_files/clip_records.h"
#include "app/state/camera_edit_state.h"
#include "app/state/editor_view_state.h"
#include "core/log.h"
#include "core/shown_name.h"
#include "preferences/preferences_file.h"
#include "text_format/time_text.h"
#include "timeline/camera.h"
#include "timeline/camera_moves.h"
#include "timeline/camera_names.h"

namespace corvanta::app::handlers::camera {

namespace tc = ::corvanta::timeline::camera;
using camera_moves::MoveKey;
using ::corvanta::timeline::CameraShot;
using ::corvanta::timeline::Clip;
using ::corvanta::timeline::NamedMove;

namespace {

// The cap that save_as_my_move keeps by dropping the front entry, which is the one saved longest
// ago. With four entries the shortcut digits run 7, 8, 9, 0.
constexpr std::size_t kMaxMyMoves = 4;
using MyMoves = std::vector<::corvanta::project::ProjectCameraShot>;

// Maps seconds in the recording to seconds on the timeline, one to one. A clip that starts at 10
// with its in point at 4 shows source time 6 at 10 + 6 - 4 = 12.
double to_timeline(const Clip& clip, double source) { return clip.timeline_start + source - clip.source_in_or_zero(); }

// Stops carry their own yaw rather than an offset from the Shot's, so they have to turn by the
// same angle or the path between the keys would change shape. Wrapping keeps the sums in the range
// the views use.
void turn_yaws(CameraShot& shot, double by) {
    shot.view.yaw_deg = ::corvanta::timeline::wrap_degrees(shot.view.yaw_deg + by);
    for (auto& stop : shot.stops) stop.view.yaw_deg = ::corvanta::timeline::wrap_degrees(stop.view.yaw_deg + by);
}

// The source is tested first because a saved move's number is an index into My Moves and could
// equal the value of a transition by chance.
bool is_transition(const MoveKey& move) {
    if (move.source != MoveKey::Source::Builtin) return false;
    const auto kind = static_cast<NamedMove>(move.number);
    return kind == NamedMove::PlanetThrough || kind == NamedMove::DiveThrough;
}

// A clip whose recording's camera data could not be read takes no Move.
bool takes_moves(const CameraEditState& camera, const Clip& c) {
    return c.reframe && !camera.failed_recordings.count(c.reframe->original);
}

// The first clip with the id decides: if it takes no Moves the answer is null and the search ends.
// The pointer leads into the document's clip list, so it must not be kept across an edit.
const Clip* find_clip_360(const Document& document, const CameraEditState& camera, ClipId id) {
    for (const auto& c : document.timeline.clips)
        if (c.id == id) return takes_moves(camera, c) ? &c : nullptr;
    return nullptr;
}

// The end of a clip is exclusive, so a time exactly on a cut belongs to the later clip. With clips
// over 0 to 5 and 5 to 9, time 5 finds the second and time 9 finds none.
const Clip* clip_360_holding(const Document& document, const CameraEditState& camera, double time) {
    for (const auto& c : document.timeline.clips)
        if (takes_moves(camera, c) && time >= c.timeline_start && time < c.timeline_start + c.duration) return &c;
    return nullptr;
}

// The Move's Shot for a clip with its window starting at source time 0, or the refusal.
std::variant<CameraShot, std::string> move_shot_for(const MyMoves& saved, const MoveKey& move, const Clip& clip) {
    if (move.source == MoveKey::Source::Saved) {
        // The number is a position in the list as it was when the key was made. If the list has
        // become shorter since, the caller gets a refusal text instead of a read past the end.
        if (move.number >= saved.size()) return std::string("That move isn't in My Moves any more");
        CameraShot shot = project_io::shot_from_project(saved[move.number]);
        // Saved yaws are relative to the base yaw of the clip they came from, so the base yaw of
        // the receiving clip is added here. This is the reverse of the turn in save_as_my_move.
        turn_yaws(shot, clip.reframe->base.yaw_deg);
        // Puts the window start at 0, so that build_move_placement can add the wanted start
        // directly. With a swing_in of 0.8 and a start of 12, the Shot's `at` becomes 12.8.
        shot.at = shot.swing_in;
        return shot;
    }
    // The remainder brings a number beyond the last named move back into the enum's range, and
    // move_name does the same, so the Shot and its label stay in step.
    const auto kind = static_cast<NamedMove>(move.number % ::corvanta::timeline::named_move_count);
    CameraShot shot = tc::build_move_shot(kind, clip.reframe->base, clip.reframe->me, ::corvanta::timeline::MoveSide::Left);
    shot.name = std::string(::corvanta::timeline::named_move_label(kind));
    return shot;
}

std::string move_name(const MyMoves& saved, const MoveKey& move) {
    if (move.source == MoveKey::Source::Saved) {
        return move.number < saved.size() ? saved[move.number].name : std::string();
    }
    return std::string(
        ::corvanta::timeline::named_move_label(static_cast<NamedMove>(move.number % ::corvanta::timeline::named_move_count)));
}

// Finds the cut nearest to the time, then builds the same Move twice, once per clip, with the
// middle of each hold lying on the cut. Nothing is changed here: the result carries complete new
// Shot lists for both clips, or a notice.
MovePlacement transition_placement(const Document& document, const MoveKey& move, double time) {
    const auto kind = static_cast<NamedMove>(move.number);
    const std::string name(::corvanta::timeline::named_move_label(kind));
    const auto& clips = document.timeline.clips;
    std::optional<std::size_t> pair;
    double best = std::numeric_limits<double>::infinity();
    // The bound is written as i + 1 < size() because size() - 1 would wrap around on an empty
    // list. Neighbours in the list form a pair, and both must be 360 clips.
    for (std::size_t i = 0; i + 1 < clips.size(); ++i) {
        if (!clips[i].reframe || !clips[i + 1].reframe) continue;
        const double distance = std::fabs(clips[i].end() - time);
        // The comparison is strict, so the earlier of two equally near cuts wins. With cuts at 4
        // and 8 and a time of 6, the cut at 4 is taken.
        if (!pair || distance < best) {
            pair = i;
            best = distance;
        }
    }
    if (!pair) return PlacementNotice{"Transitions go across the cut between two 360 clips. Split the clip first."};
    const Clip& out = clips[*pair];
    const Clip& in = clips[*pair + 1];
    const std::string too_short = "\u201c" + shown_name(name) + "\u201d needs a little more clip on each side of the cut";
    const auto out_bounds = tc::clip_source_bounds(out), in_bounds = tc::clip_source_bounds(in);

    CameraShot out_shot = tc::build_move_shot(kind, out.reframe->base, out.reframe->me, ::corvanta::timeline::MoveSide::Left);
    out_shot.name = name;
    // Half of the hold lies before the cut and half after it. With a hold of 1 and a source end of
    // 20, `at` is 19.5, so this clip shows the hold from 19.5 to 20 and the other half falls
    // beyond its end.
    out_shot.at = out_bounds.hi - out_shot.hold / 2;
    // Just the lead-in has to fit on this side, since the Shot is meant to run past the clip's
    // end. The incoming side below tests the opposite edge for the same reason.
    if (out_shot.start() < out_bounds.lo) return PlacementNotice{too_short};
    CameraShot in_shot = tc::build_move_shot(kind, in.reframe->base, in.reframe->me, ::corvanta::timeline::MoveSide::Left);
    in_shot.name = name;
    // The mirror of the outgoing side: the hold begins before the clip does. With a source start
    // of 3 and a hold of 1, `at` is 2.5 and the clip shows the hold from 3 to 3.5.
    in_shot.at = in_bounds.lo - in_shot.hold / 2;
    if (in_shot.end() > in_bounds.hi) return PlacementNotice{too_short};

    AcrossCutPlacement p;
    p.cut = out.end();
    p.name = name;
    // Builds one clip's new Shot list. Shots that overlap the window from lo to hi go to
    // p.replaced, the rest are kept in order. Touching is not overlapping: for a window of 18 to
    // 20, a Shot over 15 to 18 stays and one over 17 to 19 goes. The indexes in p.replaced count
    // in the clip's present list, not in the new one.
    auto side = [&](const Clip& clip, CameraShot shot, double lo, double hi) {
        CutSide s{clip.id, {}, 0};
        const auto& shots = clip.reframe->shots;
        for (std::size_t i = 0; i < shots.size(); ++i) {
            if (shots[i].start() < hi && shots[i].end() > lo)
                p.replaced.push_back({clip.id, i, shots[i].name});
            else
                s.shots.push_back(shots[i]);
        }
        // This index counts in the new list, after the overlapped Shots are gone.
        // apply_move_placement selects by it once that list is in the document.
        s.index = tc::insert_shot_sorted(s.shots, std::move(shot));
        return s;
    };
    // The four times run across both clips: t0 and t1 come from the outgoing Shot, t2 and t3 from
    // the incoming one, each converted with its own clip's start and in point.
    p.t0 = to_timeline(out, out_shot.start());
    p.t1 = to_timeline(out, out_shot.at);
    p.t2 = to_timeline(in, in_shot.hold_end());
    p.t3 = to_timeline(in, in_shot.end());
    // Read before the Shots are moved into the calls below. Function arguments have no fixed order
    // of evaluation, so asking for start() inside the same call could read a moved-from Shot.
    const double out_lo = out_shot.start(), in_hi = in_shot.end();
    p.outgoing = side(out, std::move(out_shot), out_lo, out_bounds.hi);
    p.incoming = side(in, std::move(in_shot), in_bounds.lo, in_hi);
    return p;
}

// Turns a placement into what the lane draws: the name, the four times and the Shots that would
// go. A refusal gives nullopt, and passing that to set_pending_shot leaves no ghost on the lane.
std::optional<ui::timeline::PendingShotPreview> ghost_of(const MovePlacement& placement) {
    auto refs = [](const std::vector<ReplacedShot>& replaced) {
        std::vector<tc::ShotRef> out;
        for (const auto& r : replaced) out.push_back({r.clip, r.index});
        return out;
    };
    if (const auto* s = std::get_if<SingleClipPlacement>(&placement)) {
        std::vector<ReplacedShot> replaced;
        if (s->replaced) replaced.push_back(*s->replaced);
        return ui::timeline::PendingShotPreview{s->name, refs(replaced), s->t0, s->t1, s->t2, s->t3};
    }
    if (const auto* a = std::get_if<AcrossCutPlacement>(&placement))
        return ui::timeline::PendingShotPreview{a->name, refs(a->replaced), a->t0, a->t1, a->t2, a->t3};
    return std::nullopt;
}

// The canvas gets the new names before the file is written, so a failed write is logged but the
// changed list still serves in memory.
void save_my_moves(const preferences::AppPreferences& preferences, EditorViewState& editor) {
    std::vector<std::string> names;
    for (const auto& m : preferences.my_shots) names.push_back(m.name);
    editor.timeline_canvas.set_saved_move_names(std::move(names));
    if (auto saved = preferences::save_preferences(preferences); !saved)
        log::warn("corvanta::app::handlers::camera", "Failed to save preferences: {}", saved.error().display());
}

}  // namespace

void save_as_my_move(AppState& state, ClipId clip_id, std::size_t shot_index) {
    const auto* clip = find_clip_360(state.document, state.camera, clip_id);
    if (!clip || shot_index >= clip->reframe->shots.size()) return;
    // A copy, because its yaws are turned for the list while the Shot in the clip must stay as it
    // is.
    CameraShot copy = clip->reframe->shots[shot_index];
    // Stores the directions relative to the clip's base yaw. A Shot at yaw 50 on a base of 30 is
    // saved as 20, and on a clip with base 100 it comes back as 120.
    turn_yaws(copy, -clip->reframe->base.yaw_deg);
    auto& list = state.preferences.my_shots;
    std::optional<std::string> replaced;
    // An entry of the same name is replaced, and this is tried before the cap so that no other
    // move is dropped for it. The new one goes to the end, so its digit can change: saving B into
    // A, B, C, D gives A, C, D, B.
    if (auto same = std::find_if(list.begin(), list.end(), [&](const auto& m) { return m.name == copy.name; });
        same != list.end()) {
        // The name is copied out before the erase, which invalidates the iterator.
        replaced = same->name;
        list.erase(same);
    } else if (list.size() >= kMaxMyMoves) {
        replaced = list.front().name;
        list.erase(list.begin());
    }
    list.push_back(project_io::shot_to_project(copy));
    // Position 0 has key 7, and the remainder makes the fourth position 0: with four entries, (4 -
    // 1 + 7) % 10 = 0. The list has just received its entry, so size() - 1 cannot wrap.
    const std::string digit = std::to_string((list.size() - 1 + 7) % 10);
    save_my_moves(state.preferences, state.editor);
    if (replaced)
        notices::set_notice(state,
                            "Saved \u201c" + shown_name(copy.name) + "\u201d to My Moves, in place of \u201c" +
                                shown_name(*replaced) + "\u201d. Press " + digit + " to add it.",
                            NoticeKind::Success);
    else
        notices::set_notice(
            state,
            "Saved \u201c" + shown_name(copy.name) + "\u201d to My Moves. Press " + digit + ", or drag it from the Moves tab.",
            NoticeKind::Success);
}

void add_my_move_at(AppState& state, std::size_t index, double time) {
    const auto& list = state.preferences.my_shots;
    if (index >= list.size()) {
        notices::set_notice(state, "Save a Shot first: right-click it and choose \u201cSave as My Move\u201d",
                            NoticeKind::Warning);
        return;
    }
    CameraShot shot = project_io::shot_from_project(list[index]);
    const auto* clip = std::isfinite(time) ? clip_360_holding(state.document, state.camera, time) : nullptr;
    if (!clip) {
        notices::set_notice(state, "Put the playhead on a 360 clip to add a Shot", NoticeKind::Warning);
        return;
    }
    // Turns the saved directions to this clip. The Shot's time is left alone, because
    // place_new_shot sets `at` from the time it is given and reports a lack of room itself.
    turn_yaws(shot, clip->reframe->base.yaw_deg);
    (void)place_new_shot(state, time, std::move(shot), "Add Shot");
}

// Works out where a Move would land without touching the document, so hover, drag and drop can
// share it. A target names a Shot to replace and decides the clip; without one the clip is the one
// holding the time.
MovePlacement build_move_placement(const Document& document, const CameraEditState& camera, const MyMoves& my_moves,
                                   const MoveKey& move, double time, std::optional<std::pair<ClipId, std::size_t>> target) {
    // Comes before the transition branch: with a NaN time the nearest-cut search would settle on
    // the first pair it met, because no later distance compares as smaller.
    if (!std::isfinite(time)) return PlacementNotice{"Put the playhead on a 360 clip to add a move"};
    if (is_transition(move)) return transition_placement(document, move, time);
    const Clip* clip = target ? find_clip_360(document, camera, target->first) : clip_360_holding(document, camera, time);
    if (!clip) return PlacementNotice{"Put the playhead on a 360 clip to add a move"};
    auto built = move_shot_for(my_moves, move, *clip);
    if (auto* refusal = std::get_if<std::string>(&built)) return PlacementNotice{*refusal};
    CameraShot shot = std::get<CameraShot>(std::move(built));
    const std::string name = move_name(my_moves, move);

    SingleClipPlacement p;
    p.clip = clip->id;
    p.name = name;
    p.shots = clip->reframe->shots;
    double start = tc::source_time_at(*clip, time);
    // A target index past the end is ignored, and the Move then starts at the given time as if
    // nothing were to be replaced.
    if (target && target->second < p.shots.size()) {
        const auto& old = p.shots[target->second];
        // The name and the start are taken before the erase below, since `old` refers into
        // p.shots. Erasing before the fit also frees the old Shot's room for the Move.
        p.replaced = ReplacedShot{clip->id, target->second, old.name};
        start = old.start();  // the Move takes over the replaced Shot's window start
        p.shots.erase(p.shots.begin() + static_cast<std::ptrdiff_t>(target->second));
    }
    shot.at += start;
    const auto bounds = tc::clip_source_bounds(*clip);
    // The fit has the last word on the position, so the four times are read from its result and
    // not from the requested time. They are read before the Shot is moved into the list.
    auto fitted = tc::fit_shot_in_gap(p.shots, std::move(shot), bounds.lo, bounds.hi);
    if (!fitted) return PlacementNotice{"No room for \u201c" + shown_name(name) + "\u201d here. Try between two Shots."};
    p.t0 = to_timeline(*clip, fitted->start());
    p.t1 = to_timeline(*clip, fitted->at);
    p.t2 = to_timeline(*clip, fitted->hold_end());
    p.t3 = to_timeline(*clip, fitted->end());
    p.index = tc::insert_shot_sorted(p.shots, std::move(*fitted));
    return p;
}

// Takes the placement by value because its Shot lists are moved into the edit. A refusal ends as a
// notice, with playback, preview and selection left as they were.
void apply_move_placement(AppState& state, MovePlacement placement) {
    if (const auto* notice = std::get_if<PlacementNotice>(&placement)) {
        notices::set_notice(state, notice->text, NoticeKind::Warning);
        return;
    }
    // Pauses before the seek further down, which would otherwise resume a running playback. The
    // Move then waits at its start for Space.
    if (state.is_playing()) playback::controls::toggle_playback(state);
    clear_move_preview(state.camera, state.editor);
    // Only the clips that take camera edits take the Move's Shots; which do is the editor's to say.
    auto place = [&](bool replaces, std::initializer_list<std::pair<ClipId, std::vector<CameraShot>*>> sides) {
        std::vector<edits::ClipShots> clips;
        // The sides hold pointers because the elements of an initializer_list are const: a vector
        // stored there directly could be copied but not moved out.
        for (const auto& [id, shots] : sides)
            if (find_360_clip(state.document, state.camera, id)) clips.push_back({id, std::move(*shots)});
        edit_document(state, [&](edits::DocumentEdit& edit) { edits::place_move(edit, replaces, std::move(clips)); });
    };
    if (auto* s = std::get_if<SingleClipPlacement>(&placement)) {
        place(s->replaced.has_value(), {{s->clip, &s->shots}});
        // The index was worked out for the list that has just been placed, so the selection must
        // follow the edit and not precede it.
        state.camera.selection = {s->clip, s->index, CameraSelectionKind::Shot, 0};
        seek_playhead(state, s->t0);
        if (s->replaced)
            notices::set_notice(state,
                                "Replaced \u201c" + shown_name(s->replaced->name) + "\u201d with \u201c" + shown_name(s->name) +
                                    "\u201d. Ctrl+Z undoes it.",
                                NoticeKind::Success);
        else
            notices::set_notice(state, "Added \u201c" + shown_name(s->name) + "\u201d. Press Space to watch it.",
                                NoticeKind::Success);
    } else {
        auto& a = std::get<AcrossCutPlacement>(placement);
        place(!a.replaced.empty(), {{a.outgoing.clip, &a.outgoing.shots}, {a.incoming.clip, &a.incoming.shots}});
        state.camera.selection = {a.outgoing.clip, a.outgoing.index, CameraSelectionKind::Shot, 0};
        seek_playhead(state, a.t0);
        // Several Shots can be replaced across a cut, but the notice names the first. Outgoing
        // Shots are collected first, so it comes from that clip when one was replaced there.
        if (!a.replaced.empty())
            notices::set_notice(state,
                                "Replaced \u201c" + shown_name(a.replaced.front().name) + "\u201d with \u201c" +
                                    shown_name(a.name) + "\u201d. Ctrl+Z undoes it.",
                                NoticeKind::Success);
        else
            notices::set_notice(state,
                                "Added \u201c" + shown_name(a.name) + "\u201d across the cut at " +
                                    text_format::format_timecode_centiseconds(a.cut) + ". Press Space to watch it.",
                                NoticeKind::Success);
    }
    refresh_camera_lane(state);
}

// A preview lives in two places, the picture's in the camera state and the lane's on the canvas,
// and they have to be cleared together.
void clear_move_preview(CameraEditState& camera, EditorViewState& editor) {
    camera.move_preview.reset();
    camera.previewed_move.reset();
    editor.timeline_canvas.set_pending_shot(std::nullopt);
}

void preview_move(AppState& state, const MoveKey& move, bool show) {
    if (state.camera.move_drag && state.camera.move_drag->dragging) return;  // the drag shows its own preview
    if (!show) {
        // Hides the preview if it still belongs to this Move. When the pointer passes from one
        // Move to the next, the late "hide" of the first must not wipe out the second.
        if (state.camera.move_preview && state.camera.move_preview->move == move) clear_move_preview(state.camera, state.editor);
        return;
    }
    const auto placement = build_move_placement(state.document, state.camera, state.preferences.my_shots, move,
                                                state.playhead_time, shot_under_playhead(state.document, state.playhead_time));
    state.editor.timeline_canvas.set_pending_shot(ghost_of(placement));
    // The picture shows the clip under the playhead, which need not be the one the placement
    // landed on. A transition, for example, goes to the nearest cut, which may lie between two
    // other clips.
    const Clip* clip = clip_360_holding(state.document, state.camera, state.playhead_time);
    if (!clip) {
        state.camera.move_preview.reset();
        state.camera.previewed_move.reset();
        return;
    }
    std::optional<CameraShot> shot;
    if (const auto* s = std::get_if<SingleClipPlacement>(&placement); s && s->clip == clip->id) shot = s->shots[s->index];
    if (const auto* a = std::get_if<AcrossCutPlacement>(&placement)) {
        if (a->outgoing.clip == clip->id)
            shot = a->outgoing.shots[a->outgoing.index];
        else if (a->incoming.clip == clip->id)
            shot = a->incoming.shots[a->incoming.index];
    }
    // Without a placement on this clip, say for lack of room, the Move is still shown in the
    // picture, with its window starting at the playhead. Shots already there are not considered.
    if (!shot) {
        auto built = move_shot_for(state.preferences.my_shots, move, *clip);
        if (auto* b = std::get_if<CameraShot>(&built)) {
            b->at += tc::source_time_at(*clip, state.playhead_time);
            shot = std::move(*b);
        }
    }
    if (!shot) {
        state.camera.move_preview.reset();
        state.camera.previewed_move.reset();
        return;
    }
    state.camera.move_preview = MovePreview{move, clip->id, std::move(*shot), state.now()};
    state.camera.previewed_move = move;
}

void update_move_drag(AppState& state) {
    auto& drag = state.camera.move_drag;
    if (!drag) return;
    std::optional<double> time;
    std::optional<std::pair<ClipId, std::size_t>> target;
    // The lane under the pointer is asked first and the picture second. Over the picture the
    // playhead gives the time, and the Shot beneath it becomes the target.
    if (drag->last)
        if (auto lane = state.editor.timeline_canvas.camera_lane_target_at({drag->last->first, drag->last->second})) {
            time = lane->time;
            if (lane->shot) target = std::pair{lane->shot->clip, lane->shot->index};
        }
    if (!time && drag->over_picture) {
        time = state.playhead_time;
        target = shot_under_playhead(state.document, state.playhead_time);
    }
    // Away from both lane and picture the earlier placement is dropped, so that the drag does not
    // keep a spot the pointer has left.
    if (!time) {
        drag->placement.reset();
        state.editor.timeline_canvas.set_pending_shot(std::nullopt);
        return;
    }
    auto placement = build_move_placement(state.document, state.camera, state.preferences.my_shots, drag->move, *time, target);
    state.editor.timeline_canvas.set_pending_shot(ghost_of(placement));
    // A refusal is stored as well, as apply_move_placement can turn it into its notice.
    drag->placement = std::move(placement);
}

std::optional<::corvanta::timeline::CameraView> move_view_on(const std::vector<::corvanta::project::ProjectCameraShot>& my_moves,
                                                             const MoveKey& move, const Clip& clip) {
    // move_shot_for reads the clip's base view without a test, so a clip without reframe has to be
    // turned away here.
    if (!clip.reframe) return std::nullopt;
    auto built = move_shot_for(my_moves, move, clip);
    if (const auto* shot = std::get_if<CameraShot>(&built)) return shot->view;
    return std::nullopt;
}

}  // namespace corvanta::app::handlers::camera
