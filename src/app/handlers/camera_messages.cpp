// The 360 camera messages of the picture, the inspector and the Moves tab, and the camera lane's
// events: aiming and zooming on the picture, the picture menu, the base view, jumps between Shots,
// edits of the selected Shot, the Moves-tab drag and the steering arms.
#include <algorithm>
#include <chrono>
#include <cmath>

#include "app/edits/camera_shot_edits.h"
#include "app/handlers/camera.h"
#include "app/handlers/document_edit_calls.h"
#include "app/handlers/exhaustive.h"
#include "app/handlers/notices.h"
#include "app/handlers/playback_controls.h"
#include "app/handlers/reframe.h"
#include "app/handlers/steer.h"
#include "app/handlers/undo.h"
#include "app/state/camera_edit_state.h"
#include "app/state/editor_view_state.h"
#include "app/state/project_lifecycle_state.h"
#include "core/log.h"
#include "core/shown_name.h"
#include "preferences/preferences_file.h"
#include "timeline/camera.h"
#include "timeline/camera_moves.h"
#include "timeline/camera_view_at.h"

namespace corvanta::app::handlers::camera {

namespace tc = ::corvanta::timeline::camera;
using camera_moves::MoveKey;
using ::corvanta::timeline::CameraView;
using ::corvanta::timeline::Clip;

namespace {

constexpr std::string_view kTarget = "corvanta::app::handlers::camera";

// True when no value is NaN or infinite. The pointer handlers drop a message that fails it,
// because a NaN added to a yaw or passed through std::clamp stays NaN and the view could not be
// turned back.
bool finite(std::initializer_list<double> values) {
    return std::all_of(values.begin(), values.end(), [](double v) { return std::isfinite(v); });
}

// toggle_playback flips the player, so the test is what makes this a pause; without it a stopped
// player would start.
void pause_if_playing(AppState& state) {
    if (state.is_playing()) playback::controls::toggle_playback(state);
}

// Degrees of view per pixel: the picture is letterboxed to 16:9.
double degrees_per_pixel(double hfov, double width, double height) {
    // A widget wider than 16:9 has bars at the sides, so its height sets the picture's width;
    // otherwise the whole width counts. For 2000 x 900 the picture is 1600 wide, and an hfov of 80
    // gives 0.05 degrees per pixel. The fmax calls keep a widget of zero size from dividing by
    // zero.
    const double effective = width / std::fmax(height, 1.0) > 16.0 / 9.0 ? height * 16.0 / 9.0 : width;
    return hfov / std::fmax(effective, 1.0);
}

// ---- picture ----

// A flipped 360 clip's picture is its view mirrored, as the export draws it: a point on the
// picture is taken back to the point of the view it shows, so aiming and steering follow the
// pointer. Moves take the size of the press that began them.
void unmirror_picture_point(const CameraEditState& camera, const Clip& clip, CameraMessage& message) {
    using C = CameraMessage;
    // Mirrors about the middle of the widget: x = 300 in a width of 1000 becomes 700. Press and
    // move must both go through it, or the first move of a drag would jump, and the drag would
    // turn the view against the pointer.
    const auto unmirror = [&](float& x, float& y, float width, float height) {
        if (clip.flip_horizontal) x = width - x;
        if (clip.flip_vertical) y = height - y;
    };
    // The message is changed in place, so the handlers further on need not know about flips.
    // Messages other than these three pass unchanged.
    if (auto* press = get_if<C::PointerPressed>(&message))
        unmirror(press->x, press->y, press->width, press->height);
    else if (auto* move = get_if<C::PointerMoved>(&message))
        unmirror(move->x, move->y, camera.picture.width, camera.picture.height);
    else if (auto* menu = get_if<C::OpenPictureMenu>(&message))
        unmirror(menu->x, menu->y, menu->width, menu->height);  // the menu itself opens at the pointer
}

// While playing, a press is first offered to steering; otherwise it arms an aim drag that
// pointer_moved carries on and PointerReleased ends. The press itself turns nothing, it only
// selects the Shot under the playhead or notes that one is needed.
void pointer_pressed(AppState& state, const CameraMessage::PointerPressed& m) {
    if (!finite({m.x, m.y, m.width, m.height})) return;
    auto& picture = state.camera.picture;
    // Stored before the steering branch can return: PointerMoved carries no size, and both
    // unmirror_picture_point and the aim drag use the size of the press.
    picture.width = m.width;
    picture.height = m.height;
    if (state.is_playing()) {
        const auto started = steer::begin_steering(state, m.x, m.y, m.width, m.height);
        if (started != steer::SteerStart::NotApplicable) return;  // steering, or refused with its notice
        // The drag edits the key selected at the playhead, so the playhead has to stand still
        // while the picture is aimed.
        pause_if_playing(state);
    }
    picture.last = std::pair{m.x, m.y};
    picture.pointer_down = true;
    state.lifecycle.continuous_edit_snapshot_taken = true;  // the drag records its own step below
    if (const auto under = shot_under_playhead(state.document, state.playhead_time)) {
        // Taken before the selection changes and before any turn of the view. The moves that
        // follow write straight into the key's view, so the whole drag undoes as one step.
        undo::push_undo_snapshot(state, "Aim Shot");
        select_key_at_playhead(state, under->first, under->second);
        picture.needs_new_shot = false;
        refresh_camera_lane(state);
    } else {
        // The Shot waits for the first move. A click without a drag then leaves the clip as it
        // was, since the release clears this flag.
        picture.needs_new_shot = true;
    }
}

// A running steering take gets the point; otherwise the selected key's view turns by the distance
// from the previous point. Without an accepted press nothing happens.
void pointer_moved(AppState& state, const CameraMessage::PointerMoved& m) {
    if (!finite({m.x, m.y})) return;
    // Tested before pointer_down, because a press that starts steering returns before pointer_down
    // is set.
    if (state.camera.steer_take) {
        steer::steer_drag(state.camera, m.x, m.y);
        return;
    }
    auto& picture = state.camera.picture;
    if (!picture.pointer_down || !picture.last) return;
    if (picture.needs_new_shot) {
        // Cleared before the attempt, so one press tries to place one Shot at most, even when
        // placing fails.
        picture.needs_new_shot = false;
        const Clip* clip = active_360_clip(state.document, state.camera);
        // The new Shot starts in the direction already shown at the playhead, so the drag goes on
        // from what is on screen. view_at_time takes source seconds, hence the conversion from the
        // playhead's timeline seconds.
        const CameraView v = tc::view_at_time(clip->reframe->base, clip->reframe->me, clip->reframe->shots,
                                              active_clip_source_time(state.document, state.playhead_time));
        // When no Shot could be placed the drag ends: with pointer_down false, this move and the
        // later ones turn nothing until the next press.
        if (const auto placed = add_look_shot(state, state.playhead_time, v.yaw_deg, v.pitch_deg))
            select_key_at_playhead(state, placed->first, placed->second);
        else
            picture.pointer_down = false;
        refresh_camera_lane(state);
    }
    if (picture.pointer_down) {
        // Aiming passes true, so a Shot that looks at Me takes Me's direction as its own first and
        // the drag turns it from there.
        if (auto* view = selected_key_view(state.document, state.camera, true)) {
            // Worked out anew for each move from the key's own field of view, so a narrow view
            // turns by less per pixel than a wide one.
            const double k = degrees_per_pixel(view->hfov_deg, picture.width, picture.height);
            // The scene follows the hand: dragging right lowers yaw, dragging down raises pitch.
            // With an hfov of 80 on a 1600 x 900 picture, 100 pixels to the right take 5 degrees
            // off the yaw.
            view->yaw_deg -= (m.x - picture.last->first) * k;
            // A planet view turns by yaw alone. Elsewhere pitch stops one degree short of straight
            // up and straight down, where yaw would only spin the picture about its middle.
            if (!is_planet_view(*view))
                view->pitch_deg = std::clamp(view->pitch_deg + (m.y - picture.last->second) * k, -89.0, 89.0);
            // Needed here, because handle_camera_message leaves the canvas alone after a
            // PointerMoved.
            state.editor.timeline_canvas.set_clips(state.document.timeline.clips);
        }
    }
    // Each move is measured from the one before it, not from the press, so this has to follow
    // every move that gets this far.
    picture.last = std::pair{m.x, m.y};
}

// Zooms whichever view is in force: that of the steering take, else that of the key under the
// playhead, else the clip's base view.
void wheel(AppState& state, const CameraMessage::Wheel& m) {
    if (!std::isfinite(m.delta)) return;
    // Forty pixels of smooth scrolling count as one wheel step, so a delta of 120 pixels is 3
    // steps. Each positive step divides the field of view by 1.1: 3 steps take 90 degrees to about
    // 67.6.
    const double steps = m.pixels ? m.delta / 40.0 : m.delta;
    if (state.camera.steer_take) {
        steer::zoom_steering(state.camera, steps);
        return;
    }
    if (const auto under = shot_under_playhead(state.document, state.playhead_time)) {
        // The step comes before the key the playhead selects (and may seek to): the editor's selection.
        edit_document(state, [](edits::DocumentEdit& edit) { edit.record_once("Zoom"); });
        select_key_at_playhead(state, under->first, under->second);
        // Zooming passes false: it leaves the direction alone, so a Shot that looks at Me keeps
        // doing so. The result is held to the limits of the key's own lens.
        if (auto* view = selected_key_view(state.document, state.camera, false))
            view->hfov_deg = clamp_hfov(view->hfov_deg * std::pow(1.1, -steps), view->lens);
        refresh_camera_lane(state);
    } else {
        // With no Shot here the base view is zoomed. The clip is used without a test, so this
        // relies on the check at the top of handle_camera_message having found an active 360 clip.
        const Clip& clip = *active_360_clip(state.document, state.camera);
        const double hfov = clip.reframe->base.hfov_deg * std::pow(1.1, -steps);
        edit_document(state, [&, id = clip.id](edits::DocumentEdit& edit) { edits::set_base_zoom(edit, id, hfov); });
    }
}

// Works out the commands once, for this point and this playhead, and keeps them in picture_menu.
// Each item carries the time, clip and Shot it was built for, which is why playback is paused
// first.
void open_picture_menu(AppState& state, const CameraMessage::OpenPictureMenu& m) {
    if (!finite({m.x, m.y, m.width, m.height, m.menu_x, m.menu_y})) return;
    pause_if_playing(state);
    const Clip* clip = active_360_clip(state.document, state.camera);
    const double s = active_clip_source_time(state.document, state.playhead_time);
    const CameraView v = tc::view_at_time(clip->reframe->base, clip->reframe->me, clip->reframe->shots, s);
    // The point is read against the view shown at the playhead, which is the view it was picked
    // in. Without a direction under the point, the items that need one are left out and the
    // presets remain.
    const auto direction =
        app::reframe::direction_under_point(state.camera, clip->reframe->original, v, m.x, m.y, m.width, m.height);
    const auto under = shot_under_playhead(state.document, state.playhead_time);
    const double t = state.playhead_time;
    std::vector<ShotCommand> items;
    namespace sc = shot_command;
    if (direction) {
        const auto [yaw, pitch] = *direction;
        // Over a Shot the point can aim that Shot or become a stop in it; where there is none it
        // can only start a new Shot at the playhead.
        if (under) {
            items.push_back(sc::AimShot{under->first, under->second, yaw, pitch});
            items.push_back(sc::AddStopWithView{t, under->first, under->second, yaw, pitch});
        } else {
            items.push_back(sc::AddLookShot{t, yaw, pitch});
        }
        items.push_back(sc::SetMe{clip->id, yaw, pitch});
        items.push_back(sc::SetAhead{clip->id, yaw});
    }
    // Counts through the preset kinds by value, so their order in the enum is their order in the
    // menu. A kind added to the enum appears here only once the bound is raised too.
    for (std::uint8_t k = 0; k < 6; ++k) {
        const auto kind = static_cast<::corvanta::timeline::ShotPresetKind>(k);
        if (under)
            items.push_back(sc::ChangeShot{kind, under->first, under->second});
        else
            items.push_back(sc::AddShot{kind, t});
    }
    // My Moves are offered only where a new Shot can be added. The items hold indices into
    // my_shots, so they fit only while that list keeps its order.
    if (!under)
        for (std::size_t i = 0; i < state.preferences.my_shots.size(); ++i) items.push_back(sc::AddMyMove{i, t});
    // Takes the menu_x and menu_y of the message, which unmirror_picture_point leaves alone, so
    // the menu opens at the pointer even on a flipped clip.
    state.camera.picture_menu = PictureMenu{true, m.menu_x, m.menu_y, std::move(items), m.width, m.height};
}

// ---- keys and base view ----

void jump_to_shot(AppState& state, bool next) {
    // Gathers the Shots of all editable 360 clips on one timeline, picks the nearest one before or
    // after the playhead, selects it and seeks into its hold. With none on that side the selection
    // and the playhead stay.
    struct Entry {
        double time;
        ClipId clip;
        std::size_t shot;
    };
    std::vector<Entry> entries;
    for (const auto& c : state.document.timeline.clips) {
        if (!editable_360(state.camera, c)) continue;  // its Shots cannot be selected
        for (std::size_t i = 0; i < c.reframe->shots.size(); ++i) {
            // A Shot's `at` is source time. In a clip that starts at 10 with its source in at 4, a
            // Shot at 6.5 lies at 12.5 on the timeline.
            const double t = c.timeline_start + c.reframe->shots[i].at - c.source_in_or_zero();
            // Leaves out Shots trimmed away by the clip's edges. The end is not included, so a
            // Shot exactly there is skipped.
            if (t >= c.timeline_start && t < c.timeline_start + c.duration) entries.push_back({t, c.id, i});
        }
    }
    // Clips need not come in time order, while the searches below do need it. Shots at the same
    // time keep the order in which they were gathered.
    std::stable_sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) { return a.time < b.time; });
    // The 0.35 s margin has to stay larger than the landing offset below, which is at most 0.31 s.
    // After a jump to a Shot at 12.5 the playhead may stand at 12.81; "previous" then looks before
    // 12.46 and goes on to an earlier Shot instead of finding the same one again.
    const double p = state.playhead_time;
    std::optional<Entry> pick;
    if (next) {
        for (const auto& e : entries)
            if (e.time > p + 0.35) {
                pick = e;
                break;
            }
    } else {
        // No break here: the entries are sorted, so the last match is the nearest one before the
        // playhead.
        for (const auto& e : entries)
            if (e.time < p - 0.35) pick = e;
    }
    if (pick) {
        state.camera.selection = {pick->clip, pick->shot, CameraSelectionKind::Shot, 0};
        const Clip* clip = find_360_clip(state.document, state.camera, pick->clip);
        const auto& shot = clip->reframe->shots[pick->shot];
        // Lands a little way into the hold: half of it, but at most 0.3 s, plus 0.01 s to be
        // clearly past its start. A hold of 2 s gives 0.31 s, one of 0.2 s gives 0.11 s.
        seek_playhead(state, clip->timeline_start + shot.at + std::fmin(shot.hold * 0.5, 0.3) + 0.01 - clip->source_in_or_zero());
    }
    refresh_camera_lane(state);
}

// The feel is converted by value, so both SteerFeel enums must number their entries alike. A
// failed save is only logged; the new feel stays set in the preferences in memory.
void save_steer_feel(preferences::AppPreferences& prefs, SteerFeel feel) {
    prefs.ui.steer_feel = static_cast<project::SteerFeel>(feel);
    if (auto saved = preferences::save_preferences(prefs); !saved)
        log::event(log::Level::Warn, kTarget, "Failed to save preferences", {{"error", saved.error().display()}});
}

// ---- the selected Shot ----

void edit_selected_shot(AppState& state, ShotEdit edit) {
    // A copy, not a reference: some arms change or remove the selection while its clip and Shot
    // are still being used.
    const auto sel = state.camera.selection;
    if (sel.kind == CameraSelectionKind::None) return;
    Clip* clip = find_360_clip(state.document, state.camera, sel.clip);
    // The selection may name a clip or a Shot that is no longer there, or a clip that takes no
    // camera edits; the edit is then dropped.
    if (!clip || sel.shot >= clip->reframe->shots.size()) return;
    // The Shot's document edits; the selection and the notices stay the editor's.
    const edits::ShotKeyRef key{sel.clip, sel.shot,
                                sel.kind == CameraSelectionKind::Stop ? std::optional<std::size_t>(sel.stop) : std::nullopt};
    using E = ShotEdit;
    // A return in an arm leaves only this lambda, so refresh_camera_lane below runs after every
    // edit, also after one that was refused.
    visit(
        [&](auto& e) {
            using T = std::decay_t<decltype(e)>;
            if constexpr (std::is_same_v<T, E::Rename>) {
                edit_document(state, [&](edits::DocumentEdit& edit) { edits::rename_shot(edit, sel.clip, sel.shot, e.name); });
            } else if constexpr (std::is_same_v<T, E::ChangeLens>) {
                edit_document(state,
                              [&](edits::DocumentEdit& edit) { edits::change_key_lens(edit, key, edits::lens_kind(e.lens)); });
            } else if constexpr (std::is_same_v<T, E::Zoom>) {
                edit_document(state, [&](edits::DocumentEdit& edit) { edits::zoom_key(edit, key, e.hfov); });
            } else if constexpr (std::is_same_v<T, E::Tilt>) {
                edit_document(state, [&](edits::DocumentEdit& edit) { edits::tilt_key(edit, key, e.roll); });
            } else if constexpr (std::is_same_v<T, E::ChangeMove>) {
                edit_document(state,
                              [&](edits::DocumentEdit& edit) { edits::change_shot_move(edit, sel.clip, sel.shot, e.curve); });
            } else if constexpr (std::is_same_v<T, E::ChangeCurve>) {
                // A curve belongs to one segment of the Shot, and key_highlight, not the
                // selection, says which. Without a highlight there is nothing to change.
                const auto highlight = state.camera.key_highlight;
                if (!highlight) return;
                edit_document(state, [&](edits::DocumentEdit& edit) {
                    edits::change_segment_curve(edit, sel.clip, sel.shot, highlight->key, highlight->stop, e.curve);
                });
            } else if constexpr (std::is_same_v<T, E::LongerSwingIn>) {
                // The swing-in grows by moving its start earlier, hence the minus: a step of 0.5
                // moves the start by -0.5 s. The hold and the swing-out grow by moving their ends
                // later.
                retime_shot_by(state, ::corvanta::timeline::ShotKey::SwingInStart, -e.step);
            } else if constexpr (std::is_same_v<T, E::LongerHold>) {
                retime_shot_by(state, ::corvanta::timeline::ShotKey::HoldEnd, e.step);
            } else if constexpr (std::is_same_v<T, E::LongerSwingOut>) {
                retime_shot_by(state, ::corvanta::timeline::ShotKey::SwingOutEnd, e.step);
            } else if constexpr (std::is_same_v<T, E::ChangeDirection>) {
                edit_document(state,
                              [&](edits::DocumentEdit& edit) { edits::change_move_side(edit, sel.clip, sel.shot, e.side); });
            } else if constexpr (std::is_same_v<T, E::ChangePace>) {
                // The answer of change_move_pace comes back through edit_document, so a refusal
                // can be told to the user.
                if (!edit_document(state, [&](edits::DocumentEdit& edit) {
                        return edits::change_move_pace(edit, sel.clip, sel.shot, e.pace);
                    })) {
                    notices::set_notice(state, "No room to slow it down: the next Shot is too close", NoticeKind::Warning);
                    return;
                }
            } else if constexpr (std::is_same_v<T, E::Select>) {
                // Goes back from a selected stop to the Shot itself; set before the seek, which
                // goes to the selected key.
                state.camera.selection = {sel.clip, sel.shot, CameraSelectionKind::Shot, 0};
                seek_to_selected_key(state, sel.clip, sel.shot);
            } else if constexpr (std::is_same_v<T, E::AddStopAtPlayhead>) {
                add_stop(state, sel.clip, sel.shot, state.playhead_time, std::nullopt);
            } else if constexpr (std::is_same_v<T, E::SaveAsMyMove>) {
                save_as_my_move(state, sel.clip, sel.shot);
            } else if constexpr (std::is_same_v<T, E::SteerAgain>) {
                steer::steer_again(state, sel.clip, sel.shot);
            } else if constexpr (std::is_same_v<T, E::DeleteSelectedStop>) {
                // sel.stop has a meaning only while a stop is selected. With the Shot itself
                // selected it is 0, and without this test the first stop would be deleted.
                if (sel.kind == CameraSelectionKind::Stop) delete_stop(state, sel.clip, sel.shot, sel.stop);
            } else if constexpr (std::is_same_v<T, E::DeleteShot>) {
                delete_shot(state, sel.clip, sel.shot);
            } else {
                static_assert(kNoArmFor<T>, "every Shot edit needs its arm");
            }
        },
        edit);
    refresh_camera_lane(state);
}

// ---- Moves tab ----

constexpr auto kDoubleClickTime = std::chrono::milliseconds(400);

// Shared by the double-click on a row and by ApplyMove. The Shot under the playhead, if there is
// one, is handed over as the target of the Move. The placement can be a notice instead of a Shot,
// and it is passed on without a look.
void apply_move_at_playhead(AppState& state, const MoveKey& move) {
    apply_move_placement(state,
                         build_move_placement(state.document, state.camera, state.preferences.my_shots, move, state.playhead_time,
                                              shot_under_playhead(state.document, state.playhead_time)));
}

// A press on a Moves row begins a drag; a second press on the same row within 400 ms (a clock
// that went back counts as no time) is a double-click, which places the Move at the playhead.
void move_row_pressed(AppState& state, const MoveKey& move) {
    const auto now = state.now();
    const auto& last = state.camera.last_move_press;
    // The limit is strict: a second press after 399 ms places the Move, one after 400 ms begins a
    // new count.
    if (last && last->move == move && now - last->at < kDoubleClickTime) {
        // Forgetting the press makes a quick third one start a new count instead of placing the
        // Move again. `last` refers to this same optional and must not be read from here on.
        state.camera.last_move_press.reset();
        state.camera.move_drag.reset();
        apply_move_at_playhead(state, move);
        return;
    }
    state.camera.last_move_press = MoveRowPress{move, now};
    // Only a candidate so far: it becomes a drag once move_drag_moved sees enough movement.
    state.camera.move_drag = MoveDrag{move};
}

void move_drag_moved(AppState& state, float x, float y) {
    auto& drag = state.camera.move_drag;
    if (!drag || !finite({x, y})) return;
    // The press on the row brings no position, so the first move marks where the drag began.
    if (!drag->start) drag->start = std::pair{x, y};
    if (!drag->dragging) {
        // Small movements stay a click, so a shaky double-click still works. A distance of exactly
        // 5 is enough: 3 across and 4 down starts the drag, 3 and 3 (about 4.2) does not.
        if (std::hypot(x - drag->start->first, y - drag->start->second) < 5.0) return;
        pause_if_playing(state);
        // Pointing at the row may already have started the preview of this Move; it is then left
        // running instead of being started again.
        if (!state.camera.move_preview || !(state.camera.move_preview->move == drag->move)) preview_move(state, drag->move, true);
        drag->dragging = true;
        state.camera.last_move_press.reset();  // a press that became a drag begins no double-click
    }
    // Stored before the update, since update_move_drag is given nothing but the state.
    drag->last = std::pair{x, y};
    update_move_drag(state);
}

void move_drag_dropped(AppState& state) {
    // Taken out of the state first, so no drag is left there while the Move is placed. The reset
    // is needed as well: an optional that was moved from still holds a value.
    auto drag = std::move(state.camera.move_drag);
    state.camera.move_drag.reset();
    // A plain click on a row ends here. last_move_press is left alone, so a second press can still
    // make it a double-click.
    if (!drag || !drag->dragging) return;
    // Dropped where the Move has no place to land: nothing is edited and the preview goes away.
    if (!drag->placement) {
        clear_move_preview(state.camera, state.editor);
        return;
    }
    // The placement can be the reason why the Move does not fit here. The notice points into the
    // local drag, so its text outlives the clearing of the preview.
    if (const auto* notice = std::get_if<PlacementNotice>(&*drag->placement)) {
        clear_move_preview(state.camera, state.editor);
        notices::set_notice(state, notice->text, NoticeKind::Warning);
        return;
    }
    apply_move_placement(state, std::move(*drag->placement));
}

// Whether the message's row says it acts on the active 360 clip.
bool needs_active_360(const CameraMessage& message) {
    // Asks only whether the message type has a member called on_active_360. Its value is not read,
    // so declaring it false would still mark the message.
    return visit(
        [](const auto& m) {
            return requires { std::remove_cvref_t<decltype(m)>::on_active_360; };
        },
        message);
}

}  // namespace

// Whole state: seeks and pauses the player, edits the document, sets notices, saves preferences.
Task handle_camera_message(AppState& state, CameraMessage message) {
    using C = CameraMessage;
    // Messages marked this way stop here without an active 360 clip, and Reframe mode and a held
    // pointer end with them. An arm that uses active_360_clip without a test depends on its
    // message carrying the mark.
    if (needs_active_360(message) && !active_360_clip(state.document, state.camera)) {
        state.camera.steer_mode = false;
        state.camera.picture.pointer_down = false;
        return Task::none();
    }
    if (const Clip* clip = active_360_clip(state.document, state.camera)) unmirror_picture_point(state.camera, *clip, message);
    // The base view's edits are the document's; which clip takes camera edits is the editor's to say.
    const auto on_active_clip = [&](auto&& f) {
        // Passes the clip on by id, as the edits expect, and uses the active clip without a test:
        // only for messages that the check above has covered.
        const ClipId clip = active_360_clip(state.document, state.camera)->id;
        edit_document(state, [&](edits::DocumentEdit& edit) { f(edit, clip); });
    };
    // As in edit_selected_shot, a return in an arm ends only that arm; the refresh of the canvas
    // after the visit still runs.
    visit(
        [&](auto& m) {
            using T = std::decay_t<decltype(m)>;
            if constexpr (std::is_same_v<T, C::ToggleSteerMode>) {
                // A running take is committed while the mode that recorded it is still on. The
                // playback speed is set last, when steer_mode has its new value.
                steer::commit_steer_take(state, true);
                state.camera.steer_mode = !state.camera.steer_mode;
                state.camera.picture.pointer_down = false;
                steer::set_playback_speed(state);
            } else if constexpr (std::is_same_v<T, C::PointerPressed>) {
                pointer_pressed(state, m);
            } else if constexpr (std::is_same_v<T, C::PointerMoved>) {
                pointer_moved(state, m);
            } else if constexpr (std::is_same_v<T, C::PointerReleased>) {
                // Ends whichever drag was under way. Clearing needs_new_shot is what makes a click
                // without a move add no Shot.
                if (state.camera.steer_take) steer::commit_steer_take(state, true);
                state.camera.picture.pointer_down = false;
                state.camera.picture.needs_new_shot = false;
            } else if constexpr (std::is_same_v<T, C::Wheel>) {
                wheel(state, m);
            } else if constexpr (std::is_same_v<T, C::ResetView>) {
                // A Shot aims the camera where the playhead is: resetting there takes that Shot away.
                if (const auto under = shot_under_playhead(state.document, state.playhead_time)) {
                    delete_shot(state, under->first, under->second);
                    // delete_shot is followed by a refresh of the lane at each of its calls in
                    // these handlers; a new call needs the same.
                    refresh_camera_lane(state);
                } else {
                    on_active_clip([&](edits::DocumentEdit& edit, ClipId clip) { edits::reset_base_view(edit, clip); });
                }
            } else if constexpr (std::is_same_v<T, C::OpenPictureMenu>) {
                open_picture_menu(state, m);
            } else if constexpr (std::is_same_v<T, C::PresetShot>) {
                if (const auto under = shot_under_playhead(state.document, state.playhead_time))
                    handle_shot_command(state, shot_command::ChangeShot{m.kind, under->first, under->second});
                else
                    handle_shot_command(state, shot_command::AddShot{m.kind, state.playhead_time});
            } else if constexpr (std::is_same_v<T, C::AddMyMoveAtPlayhead>) {
                add_my_move_at(state, static_cast<std::size_t>(m.index), state.playhead_time);
                refresh_camera_lane(state);
            } else if constexpr (std::is_same_v<T, C::ApplyMove>) {
                apply_move_at_playhead(state, m.move);
            } else if constexpr (std::is_same_v<T, C::PreviewMove>) {
                preview_move(state, m.move, m.on);
            } else if constexpr (std::is_same_v<T, C::MoveDragBegin>) {
                move_row_pressed(state, m.move);
            } else if constexpr (std::is_same_v<T, C::MoveDragMoved>) {
                move_drag_moved(state, m.x, m.y);
            } else if constexpr (std::is_same_v<T, C::MoveDragOverPicture>) {
                // Word from the picture can come when no Move is being dragged. During a drag the
                // placement is worked out again, because the target changes even if no new
                // position arrives.
                if (state.camera.move_drag) {
                    state.camera.move_drag->over_picture = m.over;
                    update_move_drag(state);
                }
            } else if constexpr (std::is_same_v<T, C::MoveDragDropped>) {
                move_drag_dropped(state);
            } else if constexpr (std::is_same_v<T, C::MoveDragCancelled>) {
                auto drag = std::move(state.camera.move_drag);
                state.camera.move_drag.reset();
                // A press that never became a drag leaves the preview alone, as that one comes
                // from pointing at the row.
                if (drag && drag->dragging) clear_move_preview(state.camera, state.editor);
            } else if constexpr (std::is_same_v<T, C::SteeringTick>) {
                steer::steering_tick(state);
            } else if constexpr (std::is_same_v<T, C::ToggleHalfSpeed>) {
                // Half speed belongs to steering, so outside Reframe mode the toggle does nothing
                // and gives no notice.
                if (!state.camera.steer_mode) return;
                state.camera.half_speed = !state.camera.half_speed;
                steer::set_playback_speed(state);
                notices::set_notice(state,
                                    state.camera.half_speed
                                        ? "Half speed, for steering. Your Shots still play at full speed. H to go back."
                                        : "Back to full speed",
                                    NoticeKind::Success);
            } else if constexpr (std::is_same_v<T, C::SetSteerFeel>) {
                save_steer_feel(state.preferences, m.feel);
            } else if constexpr (std::is_same_v<T, C::CopySelectedShot>) {
                const auto& sel = state.camera.selection;
                const Clip* clip =
                    sel.kind == CameraSelectionKind::None ? nullptr : find_360_clip(state.document, state.camera, sel.clip);
                // The same test as for edits: a selection whose Shot is gone copies nothing and
                // keeps the Shot copied earlier.
                if (!clip || sel.shot >= clip->reframe->shots.size()) return;
                // A copy of the whole Shot, so changing or deleting the original afterwards does
                // not alter what is pasted.
                state.camera.copied_shot = clip->reframe->shots[sel.shot];
                notices::set_notice(state,
                                    "Copied \u201c" + shown_name(state.camera.copied_shot->name) +
                                        "\u201d. Paste it at the playhead with Ctrl+V.",
                                    NoticeKind::Success);
                refresh_camera_lane(state);
            } else if constexpr (std::is_same_v<T, C::PasteShotAtPlayhead>) {
                handle_shot_command(state, shot_command::PasteShot{state.playhead_time});
            } else if constexpr (std::is_same_v<T, C::PreviousShot>) {
                jump_to_shot(state, false);
            } else if constexpr (std::is_same_v<T, C::NextShot>) {
                jump_to_shot(state, true);
            } else if constexpr (std::is_same_v<T, C::SetBaseLens>) {
                on_active_clip(
                    [&](edits::DocumentEdit& edit, ClipId clip) { edits::set_base_lens(edit, clip, edits::lens_kind(m.lens)); });
            } else if constexpr (std::is_same_v<T, C::SetBaseZoom>) {
                on_active_clip([&](edits::DocumentEdit& edit, ClipId clip) { edits::set_base_zoom(edit, clip, m.hfov); });
            } else if constexpr (std::is_same_v<T, C::SetLevelHorizon>) {
                on_active_clip([&](edits::DocumentEdit& edit, ClipId clip) { edits::set_level_horizon(edit, clip, m.on); });
            } else if constexpr (std::is_same_v<T, C::EditSelectedShot>) {
                edit_selected_shot(state, std::move(m.edit));
                return;
            } else if constexpr (std::is_same_v<T, C::SetNewShotMove>) {
                state.camera.default_shot_move = m.curve;
            } else if constexpr (std::is_same_v<T, C::ApplyMoveToOtherShots>) {
                apply_move_to_other_shots(state, active_360_clip(state.document, state.camera)->id);
                refresh_camera_lane(state);
            } else if constexpr (std::is_same_v<T, C::ApplyCameraToAll360Clips>) {
                on_active_clip([&](edits::DocumentEdit& edit, ClipId clip) { edits::apply_camera_to_all_360_clips(edit, clip); });
            } else if constexpr (std::is_same_v<T, C::PreviewDoubleClicked>) {
                // No camera edit belongs to a double-click on the picture; its first press already aimed.
            } else {
                static_assert(kNoArmFor<T>, "every camera message needs its arm");
            }
        },
        message);
    // A view change shows at once: the lane's graphs and the preview read the clips.
    const bool passing = holds<C::SteeringTick>(message) || holds<C::PointerMoved>(message) || holds<C::PreviewMove>(message) ||
                         holds<C::MoveDragMoved>(message);
    // The four passing messages can come many times a second, so the clips are not handed to the
    // canvas for each. Whatever they change must be shown by their own handlers, as pointer_moved
    // does.
    if (!passing) state.editor.timeline_canvas.set_clips(state.document.timeline.clips);
    return Task::none();
}

// ---- the camera lane ----

// Whole state: runs the menu's Shot command, which edits the document, selects, seeks and tells.
void handle_shot_menu_action(AppState& state, ShotMenuMessage action) {
    using L = ShotMenuMessage;
    namespace sc = shot_command;
    // Closes the picture menu before the command runs. The command is held by value, so it stays
    // whole even if it was copied from the items being cleared.
    auto command = [&](ShotCommand c) {
        state.camera.picture_menu = {};
        handle_shot_command(state, std::move(c));
    };
    visit(
        [&](auto& e) {
            using T = std::decay_t<decltype(e)>;
            if constexpr (std::is_same_v<T, L::AddPresetShot>) {
                command(sc::AddShot{e.kind, e.time});
            } else if constexpr (std::is_same_v<T, L::AddMoveShot>) {
                const auto& saved = state.preferences.my_shots;
                // The menu names a My Move, the command needs its index. Of two with the same name
                // the first is taken; a name not in the list gives the list's size, so 3 in a list
                // of three.
                const auto it = std::find_if(saved.begin(), saved.end(), [&](const auto& m) { return m.name == e.name; });
                command(sc::AddMyMove{static_cast<std::size_t>(it - saved.begin()), e.time});
            } else if constexpr (std::is_same_v<T, L::SaveAsMyMove>) {
                command(sc::SaveAsMyMove{e.shot.clip, e.shot.shot});
            } else if constexpr (std::is_same_v<T, L::SteerAgain>) {
                command(sc::SteerAgain{e.shot.clip, e.shot.shot});
            } else if constexpr (std::is_same_v<T, L::AddStopHere>) {
                command(sc::AddStop{e.time, e.shot.clip, e.shot.shot});
            } else if constexpr (std::is_same_v<T, L::ChangeShotPreset>) {
                command(sc::ChangeShot{e.kind, e.shot.clip, e.shot.shot});
            } else if constexpr (std::is_same_v<T, L::DuplicateShot>) {
                command(sc::DuplicateShot{e.shot.clip, e.shot.shot});
            } else if constexpr (std::is_same_v<T, L::CopyShot>) {
                command(sc::CopyShot{e.shot.clip, e.shot.shot});
            } else if constexpr (std::is_same_v<T, L::PasteShot>) {
                command(sc::PasteShot{e.time});
            } else if constexpr (std::is_same_v<T, L::DeleteShotFromMenu>) {
                command(sc::DeleteShot{e.shot.clip, e.shot.shot});
            } else if constexpr (std::is_same_v<T, L::DeleteStopFromMenu>) {
                command(sc::DeleteStop{e.shot.clip, e.shot.shot, static_cast<std::size_t>(e.stop)});
            } else if constexpr (std::is_same_v<T, L::LookHere>) {
                // The actions with a direction from the picture use the playhead, because that
                // direction was read from the view shown there. Those of the lane bring the time
                // of their own place.
                command(sc::AddLookShot{state.playhead_time, e.yaw, e.pitch});
            } else if constexpr (std::is_same_v<T, L::AimShotHere>) {
                command(sc::AimShot{e.shot.clip, e.shot.shot, e.yaw, e.pitch});
            } else if constexpr (std::is_same_v<T, L::AddStopLookingHere>) {
                command(sc::AddStopWithView{state.playhead_time, e.shot.clip, e.shot.shot, e.yaw, e.pitch});
            } else if constexpr (std::is_same_v<T, L::ThisIsMe>) {
                command(sc::SetMe{e.clip, e.yaw, e.pitch});
            } else if constexpr (std::is_same_v<T, L::ThisIsAhead>) {
                command(sc::SetAhead{e.clip, e.yaw});
            } else {
                static_assert(kNoArmFor<T>, "every Shot menu action needs its arm");
            }
        },
        action);
}

// Whole state: the lane's keys seek the player and record undo steps around the camera selection.
void handle_camera_lane_event(AppState& state, CameraLaneMessage event) {
    using L = CameraLaneMessage;
    visit(
        [&](auto& e) {
            using T = std::decay_t<decltype(e)>;
            if constexpr (std::is_same_v<T, L::LaneClicked>) {
                // A click beside the keys deselects first and then seeks, so the lane is refreshed
                // with no key selected.
                state.camera.selection = {};
                seek_playhead(state, e.time);
                refresh_camera_lane(state);
            } else if constexpr (std::is_same_v<T, L::KeyPressed>) {
                // Begins the key drag: the retime, pan and zoom events that follow act on this key
                // until KeyReleased ends it.
                lane_key_pressed(state, e.key, static_cast<std::size_t>(e.stop), e.clip, static_cast<std::size_t>(e.shot));
            } else if constexpr (std::is_same_v<T, L::KeyRetimed>) {
                lane_key_changed(state, LaneKeyChange::Retime, e.delta);
            } else if constexpr (std::is_same_v<T, L::KeyPanned>) {
                lane_key_changed(state, LaneKeyChange::Aim, e.delta);
            } else if constexpr (std::is_same_v<T, L::KeyZoomed>) {
                // Zoom sends a factor, while Retime and Aim send a difference, all through the
                // same parameter; the LaneKeyChange says how to read it.
                lane_key_changed(state, LaneKeyChange::Zoom, e.factor);
            } else if constexpr (std::is_same_v<T, L::KeyReleased>) {
                // A key that was dragged keeps the playhead where it is; for a plain click on a
                // key `moved` is false, and the playhead is not held.
                lane_key_released(state, e.moved);
            } else if constexpr (std::is_same_v<T, L::DeleteShot>) {
                delete_shot(state, e.clip, static_cast<std::size_t>(e.shot));
                refresh_camera_lane(state);
            } else if constexpr (std::is_same_v<T, L::DeleteStop>) {
                delete_stop(state, e.clip, static_cast<std::size_t>(e.shot), static_cast<std::size_t>(e.stop));
                refresh_camera_lane(state);
            } else {
                static_assert(kNoArmFor<T>, "every camera lane message needs its arm");
            }
        },
        event);
}

}  // namespace corvanta::app::handlers::camera
