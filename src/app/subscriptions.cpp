/*
 * Derives from the application state which background jobs, timers and input listeners should be
 * running. build_subscriptions only reads the state and assembles the list; the jobs and mappers
 * answer with messages. Jobs are keyed by hashes of the paths and values they work on, timers and
 * listeners by names, so a changed input makes a different job. Most timers are added only while
 * something waits for them, which lets an idle window sleep.
 */
#include "app/subscriptions.h"

#include <cmath>
#include <fmt/format.h>
#include <functional>

#include "app/handlers/export_size_sample.h"
#include "app/handlers/lens_checks.h"
#include "app/handlers/profile_builds.h"
#include "app/handlers/reframe.h"
#include "app/handlers/reframe_jobs.h"
#include "app/state/app_shell_state.h"
#include "app/state/camera_edit_state.h"
#include "app/state/editor_view_state.h"
#include "app/state/export_session_state.h"
#include "app/state/playback_session.h"
#include "app/state/project_lifecycle_state.h"
#include "app/state/strava_session_state.h"
#include "app/state/sync_view_state.h"
#include "app/state/tile_map_state.h"
#include "app/tasks/file_dialogs.h"
#include "app/views/timeline_adapter.h"
#include "core/numeric.h"
#include "menu/native_menu.h"

namespace corvanta::app::subscriptions {

using namespace std::chrono_literals;

namespace {

// How close to the list's top or bottom edge a drag must come before the list scrolls.
constexpr float kAutoscrollMargin = 32.0f;

bool has_360(const timeline::Clip& c) { return c.reframe.has_value(); }

// The result depends on the order of mixing, so callers must feed their values in a fixed order.
std::uint64_t hash_mix(std::uint64_t h, std::uint64_t v) { return h ^ (v + 0x9e3779b97f4a7c15ULL + (h << 6) + (h >> 2)); }

// The tag keeps different jobs on the same file apart, such as reading a recording and aligning
// its lenses.
std::uint64_t path_hash(std::string_view tag, const Path& p) {
    return hash_mix(std::hash<std::string_view>{}(tag), std::hash<std::string>{}(p.native()));
}

bool export_in_progress(const AppState& s) { return s.export_session.status.in_progress(); }

// Decides whether build_subscriptions adds the 50 ms Strava tick. A state that waits for an answer
// but is left out here would get no tick from it.
bool strava_busy(const AppState& s) {
    const auto& c = s.strava.connection;
    return s.strava.loading || s.strava.zones_pending ||
           // A picked activity's answer (loaded, failed or cancelled) must arrive even after Cancel.
           c.kind == StravaConnectionKind::Connecting || c.kind == StravaConnectionKind::LoadingActivity ||
           (c.connected() && c.loading_activities);
}

// Telemetry may sit in the track list or in the single track; either one is enough.
bool has_telemetry(const AppState& s) {
    return !s.document.track_manager.entries.empty() || s.document.telemetry_track.has_value();
}

void add_recording_jobs(const AppState& s, std::vector<Subscription>& out) {
    // The active clip's recording first, and one job at a time: rigs before alignments.
    if (auto unread = reframe::next_360_recording(s.document, [&](const Path& p) { return reframe::needs_rig(s.camera, p); })) {
        // The job gets its own copy of the path, because it runs after this call has returned and
        // the state may have changed by then.
        Path path = *unread;
        out.push_back(Subscription::run(path_hash("read_recording", path), [path](auto send, std::stop_token stop) {
            reframe::read_recording_job(
                path, [&](Message m) { send(std::move(m)); }, stop);
        }));
        // A recording without its rig holds back the alignment of every other recording.
        return;
    }
    if (auto unaligned =
            reframe::next_360_recording(s.document, [&](const Path& p) { return reframe::needs_alignment(s.camera, p); })) {
        Path path = *unaligned;
        // at() throws for an unknown path, so needs_alignment may hold only for recordings whose
        // rig is already stored.
        SharedRecording360 rig = s.camera.rigs.at(path);
        out.push_back(Subscription::run(path_hash("align_lenses", path), [path, rig](auto send, std::stop_token stop) {
            reframe::align_lenses_job(
                path, rig, [&](Message m) { send(std::move(m)); }, stop);
        }));
    }
}

// One recording at a time, the active clip's first: its check on opening, then the places playback
// asked about.
void add_lens_check_job(const AppState& s, std::vector<Subscription>& out) {
    // A recording counts as unchecked until lens_damage has an entry for it, so a finished check
    // has to leave one even when it finds nothing; otherwise the same recording would be chosen
    // again and the later ones would wait.
    const auto unchecked = [&](const Path& p) { return !s.camera.lens_damage.contains(p); };
    if (auto path = reframe::next_360_recording(s.document, unchecked)) {
        out.push_back(Subscription::run(path_hash("lens_check", *path), [path = *path](auto send, std::stop_token stop) {
            reframe::lens_check_job(
                path, std::nullopt, [&](Message m) { send(std::move(m)); }, stop);
        }));
        return;
    }
    if (s.camera.lens_checks_asked.empty()) return;
    // Only the first place asked about is taken; the others wait until it has left the collection.
    // The bindings refer into the state, so the lambda copies both values.
    const auto& [path, near] = *s.camera.lens_checks_asked.begin();
    // The place is part of the key, so two places in one recording are two separate jobs.
    out.push_back(Subscription::run(hash_mix(path_hash("lens_check_near", path), std::hash<double>{}(near)),
                                    [path = path, near = near](auto send, std::stop_token stop) {
                                        reframe::lens_check_job(
                                            path, near, [&](Message m) { send(std::move(m)); }, stop);
                                    }));
}

// Draws the preview pictures of the camera moves for the frame under the playhead. It runs only
// with the moves panel open, playback stopped and an active 360 clip whose rig is loaded.
void add_move_pictures_job(const AppState& s, std::vector<Subscription>& out) {
    constexpr std::uint8_t kMovesPanel = 5;
    if (s.editor.left_sidebar_collapsed || s.editor.left_panel != kMovesPanel || s.is_playing() || !s.document.active_clip)
        return;
    const auto* clip = s.find_clip(*s.document.active_clip);
    if (!clip || !has_360(*clip)) return;
    const Path& path = clip->reframe->original;
    auto rig = s.camera.rigs.find(path);
    if (rig == s.camera.rigs.end()) return;
    // Converts timeline time to time in the source file. With the playhead at 12.34 s, a clip
    // starting at 10 s and a source in point of 5 s, this gives 7.34, rounded to 7.3 below. A
    // playhead before the clip counts as its start.
    const double local = std::fmax(0.0, s.playhead_time - clip->timeline_start) + clip->source_in_or_zero();
    // Rounding to tenths keeps tiny playhead shifts from changing the signature and drawing the
    // whole set again.
    const double t = std::round(10.0 * local) / 10.0;  // std::round: half away from zero
    const std::uint8_t flag = clip->reframe->level_horizon ? 1 : 0;
    const reframe::MoveMirror mirror{clip->flip_horizontal, clip->flip_vertical};
    const std::uint64_t signature = move_pictures_signature(
        path, t, flag, reframe::camera_moves_for(s.document, s.preferences.my_shots), mirror.horizontal, mirror.vertical);
    // The set with this signature is the one last recorded, so there is nothing new to draw.
    if (signature == s.camera.last_move_pictures_signature) return;
    auto job = [path, shared = rig->second, signature, t, flag, mirror,
                moves = reframe::camera_moves_for(s.document, s.preferences.my_shots)](auto send, std::stop_token stop) {
        reframe::draw_move_pictures_job(
            path, shared, moves, signature, t, flag, mirror, [&](Message m) { send(std::move(m)); }, stop);
    };
    // The signature doubles as the job's key, so a change to the frame, the moves or the mirroring
    // makes it a different job. The job also receives it, to tell which request its pictures
    // belong to.
    out.push_back(Subscription::run(signature, std::move(job)));
}

}  // namespace

// Identifies one set of move pictures. Whatever changes how a picture looks must be mixed in here,
// or the old pictures would stay on show after the change. std::hash is only guaranteed to be
// stable within one run of the program, so the value is not fit for saving in a file.
std::uint64_t move_pictures_signature(const Path& path, double t, std::uint8_t flag,
                                      const std::vector<camera_moves::MovePreviewRequest>& moves, bool mirror_horizontal,
                                      bool mirror_vertical) {
    std::uint64_t h = std::hash<std::string>{}(path.native());
    h = hash_mix(h, std::hash<double>{}(t));
    h = hash_mix(h, flag);
    // The two mirror flags share one number: horizontal adds 1, vertical adds 2, both give 3.
    h = hash_mix(h, (mirror_horizontal ? 1u : 0u) | (mirror_vertical ? 2u : 0u));
    for (const auto& m : moves) {
        h = hash_mix(h, static_cast<std::uint64_t>(m.key.source));
        h = hash_mix(h, m.key.number);
        // The view is hashed as well as the key, so a move whose angles were edited gets new
        // pictures although its key is unchanged.
        for (double v : {m.view.yaw_deg, m.view.pitch_deg, m.view.roll_deg, m.view.hfov_deg, m.view.lens})
            h = hash_mix(h, std::hash<double>{}(v));
    }
    return h;
}

// Takes at most one event per call, so several waiting clicks are delivered over successive ticks.
// The tick must return a message each time, hence Noop when the queue is empty.
Message poll_menu_event() {
    if (auto id = menu::try_next_menu_event()) return Message::MenuEvent{std::move(*id)};
    return Message::Noop{};
}

namespace {
// The bar's accelerators never change once it is built.
const std::vector<ui::Accelerator>& menu_accelerators(const menu::NativeMenu& bar) {
    // Filled on the first call and shared by all later ones, which saves walking the menus each
    // time the subscriptions are built.
    static const std::vector<ui::Accelerator> keys = [&] {
        std::vector<ui::Accelerator> out;
        std::vector<const ui::MenuItem*> todo;
        // The work list below points into these menus, so they have to stay alive until the loop
        // ends.
        const auto menus = menu::menu_bar_menus(bar);
        for (const auto& m : menus)
            for (const auto& i : m.items) todo.push_back(&i);
        // Walks submenus of any depth with an explicit stack. The last item pushed is handled
        // first, so the keys do not come out in menu order.
        while (!todo.empty()) {
            const ui::MenuItem* i = todo.back();
            todo.pop_back();
            for (const auto& sub : i->submenu) todo.push_back(&sub);
            if (auto a = ui::parse_accelerator(i->accelerator)) out.push_back(*a);
        }
        return out;
    }();
    return keys;
}
}  // namespace

// Takes a snapshot of what the keyboard shortcuts depend on. The keyboard listener holds this copy
// and not the state, so anything a new shortcut needs to know has to be added here.
KeyContext key_context(const AppState& s) {
    KeyContext c;
    if (const menu::NativeMenu* bar = menu::installed_menu()) c.menu_keys = menu_accelerators(*bar);
    c.selected_overlay = s.editor.selected_overlay;
    // Asks the timeline in advance what a plain Delete would do now. The field stays unset when
    // the timeline has no use for the key.
    if (auto e = s.editor.timeline_canvas.key_message(ui::KeyPressed{ui::keys::Delete, {}}))
        c.timeline_delete = Message::Timeline{views::to_timeline_message(std::move(*e))};
    c.dragging = s.editor.list_drag.has_value() || s.editor.sidebar_resize.has_value() || s.camera.steer_take.has_value();
    // Steering also covers a take that is waiting to be steered again, which does not count as
    // dragging above.
    c.steering = s.camera.steer_take.has_value() || s.camera.pending_steer_again.has_value();
    c.moving_move = s.camera.move_drag.has_value();
    c.editor_open = s.screen == Screen::Editor;
    c.modal = views::modal_keys(s);
    return c;
}

std::optional<Message> map_steering_input(const ui::InputEvent& event) {
    // The take's moves and release come from the picture, which holds the pointer from the press
    // on and reports it in the press's coordinates (window positions would jump by its offset).
    // Leaving the window, Escape and losing focus interrupt the take through the Escape cascade.
    if (std::holds_alternative<ui::PointerLeft>(event) || std::holds_alternative<ui::FocusLost>(event))
        return Message::Sidebar{SidebarMessage::EscapePressed{}};
    if (const auto* k = std::get_if<ui::KeyPressed>(&event); k && k->key == ui::keys::Escape)
        return Message::Sidebar{SidebarMessage::EscapePressed{}};
    return std::nullopt;
}

// Translates input while a camera move is dragged. Leaving the window, losing focus and Escape all
// cancel, so an interrupted drag drops nothing.
std::optional<Message> map_move_drag_input(const ui::InputEvent& event) {
    using C = CameraMessage;
    if (const auto* m = std::get_if<ui::PointerMoved>(&event))
        return Message::Camera{C::MoveDragMoved{m->position.x, m->position.y}};
    if (const auto* r = std::get_if<ui::PointerReleased>(&event)) {
        // Releasing another button leaves the drag running.
        if (r->button == ui::MouseButton::Left) return Message::Camera{C::MoveDragDropped{}};
        return std::nullopt;
    }
    if (std::holds_alternative<ui::PointerLeft>(event) || std::holds_alternative<ui::FocusLost>(event))
        return Message::Camera{C::MoveDragCancelled{}};
    if (const auto* k = std::get_if<ui::KeyPressed>(&event); k && k->key == ui::keys::Escape)
        return Message::Camera{C::MoveDragCancelled{}};
    return std::nullopt;
}

// Follows the same pattern as the Move drag: the left button drops, and leaving the window or
// losing focus cancels. Escape is not translated here.
std::optional<Message> map_list_drag_input(const ui::InputEvent& event) {
    if (const auto* m = std::get_if<ui::PointerMoved>(&event))
        return Message::Sidebar{SidebarMessage::UpdateListDrag{m->position.x, m->position.y}};
    if (const auto* r = std::get_if<ui::PointerReleased>(&event)) {
        if (r->button == ui::MouseButton::Left) return Message::Sidebar{SidebarMessage::DropListDrag{}};
        return std::nullopt;
    }
    if (std::holds_alternative<ui::PointerLeft>(event) || std::holds_alternative<ui::FocusLost>(event))
        return Message::Sidebar{SidebarMessage::CancelListDrag{}};
    return std::nullopt;
}

// Only releasing the left button ends the resize. Everything else, including the pointer leaving
// the window, becomes a Noop, so the drag carries on when the pointer returns.
std::optional<Message> map_sidebar_resize_input(const ui::InputEvent& event) {
    if (const auto* m = std::get_if<ui::PointerMoved>(&event))
        return Message::Sidebar{SidebarMessage::SidebarResizeDrag{m->position.x}};
    if (const auto* r = std::get_if<ui::PointerReleased>(&event); r && r->button == ui::MouseButton::Left)
        return Message::Sidebar{SidebarMessage::SidebarResizeEnd{}};
    return Message::Noop{};
}

// Treats each dropped file the telemetry import dialog does not list as a video. The ride listener
// sees the same drop, so dropping a video and a ride together produces one message from each.
std::optional<Message> map_dropped_videos(const ui::InputEvent& event) {
    const auto* drop = std::get_if<ui::FilesDropped>(&event);
    if (!drop) return std::nullopt;
    const auto rides = tasks::import_telemetry_dialog();
    PathList videos;
    for (const auto& p : drop->paths)
        if (Path path(p); !tasks::dialog_lists(rides, path)) videos.push_back(std::move(path));
    if (videos.empty()) return std::nullopt;
    return Message::VideoFilesSelected{std::move(videos)};
}

// Takes the first file the import dialog lists and ignores further rides in the same drop.
std::optional<Message> map_dropped_ride(const ui::InputEvent& event) {
    const auto* drop = std::get_if<ui::FilesDropped>(&event);
    if (!drop) return std::nullopt;
    const auto rides = tasks::import_telemetry_dialog();
    for (const auto& p : drop->paths)
        if (Path path(p); tasks::dialog_lists(rides, path)) return Message::TelemetryFileSelected{std::move(path)};
    return std::nullopt;
}

// The counterpart for a project that already has a track: the first ride listed by the add-track
// dialog is added. build_subscriptions listens with either this or map_dropped_ride, never both,
// so one drop cannot import a ride twice.
std::optional<Message> map_dropped_further_ride(const ui::InputEvent& event) {
    const auto* drop = std::get_if<ui::FilesDropped>(&event);
    if (!drop) return std::nullopt;
    const auto rides = tasks::add_telemetry_track_dialog();
    for (const auto& p : drop->paths)
        if (Path path(p); tasks::dialog_lists(rides, path))
            return Message::Track{TrackMessage::AddTelemetryTrack{std::move(path)}};
    return std::nullopt;
}

// Tells whether a dragged list item rests near an edge with more content beyond it. Until the
// pointer position and the viewport are both known, the answer is no.
bool list_autoscroll_active(const AppState& s) {
    if (!s.editor.list_drag || !s.editor.list_drag_x || !s.editor.list_drag_y || !s.editor.list_viewport) return false;
    const ListViewport& vp = *s.editor.list_viewport;
    const float x = *s.editor.list_drag_x, y = *s.editor.list_drag_y;
    const float top = vp.y, bottom = vp.y + vp.height;
    if (x < vp.x || x > vp.x + vp.width || y < top || y > bottom) return false;
    // With a viewport at y 100, height 400 and content height 1000, the largest offset is 600. A
    // pointer at y 120 scrolls up if the offset is above 0, and one at y 480 scrolls down if it is
    // below 600. Content shorter than the viewport gives a negative limit, so an offset of 0 never
    // scrolls down.
    const float max_offset = vp.content_height - vp.height;
    return (vp.offset > 0 && y < top + kAutoscrollMargin) || (max_offset > vp.offset && y > bottom - kAutoscrollMargin);
}

namespace {

// The player rests: paused, with nothing sought and no previewed Move looping on the wall clock.
bool player_at_rest(const AppState& s) {
    // Having no player counts as paused.
    const bool paused = !s.playback.player || s.playback.player->paused();
    // A drag of the playhead or a seek in flight waits on the player: it is polled at the frame
    // rate so the sought picture shows, and the next seek goes, as soon as it is there.
    const bool waiting_on_seek = s.playback.is_scrubbing || s.playback.seek.in_flight;
    return paused && !s.camera.move_preview && !waiting_on_seek;
}

// A player at rest that tells when it has something new is not polled: the editor sleeps until it
// speaks (a new picture, the end of a seek, an event).
void add_player_ticks(const AppState& s, std::vector<Subscription>& out) {
    if (!s.playback.player) return;
    // The wake object is used only at rest. During playback or a seek the timer below takes over,
    // so the two never run together.
    if (const auto& wake = s.playback.player->wake(); wake && player_at_rest(s)) {
        // The key comes from the wake object's address, so a new player with another wake object
        // gets a job of its own. The lambda keeps its own copy of the pointer for as long as it
        // runs.
        const auto key = reinterpret_cast<std::uintptr_t>(wake.get());
        out.push_back(Subscription::run(hash_mix(0x706c6179657277ull, key), [wake](auto send, std::stop_token stop) {
            wake->run(stop, [&] { send(Message::Playback{PlaybackMessage::VideoFrameTick{}}); });
        }));
        return;
    }
    out.push_back(
        Subscription::every(player_poll_period(s), Message::Playback{PlaybackMessage::VideoFrameTick{}}, "player_poll"));
}

}  // namespace

// Chooses how often the player is polled: 10 times a second at rest, otherwise about 60, or about
// 30 for video wider than 2560 pixels. An active 360 clip keeps the faster rate at any width.
std::chrono::milliseconds player_poll_period(const AppState& s) {
    if (player_at_rest(s)) return 100ms;
    if (s.video_width <= 2560) return 16ms;
    const timeline::Clip* clip = s.document.active_clip ? s.find_clip(*s.document.active_clip) : nullptr;
    return clip && has_360(*clip) ? 16ms : 33ms;
}

// Assembles the complete list for the current state. What is left out should not run, so a timer
// or listener is stopped by clearing the state that its condition reads.
Subscription build_subscriptions(const AppState& s) {
    std::vector<Subscription> subs;

    add_recording_jobs(s, subs);
    add_move_pictures_job(s, subs);
    add_lens_check_job(s, subs);
    // The batch comes as an optional: nothing is added when no profile builds are running.
    if (auto builds = handlers::profile_builds::running_batch(s.derived_profiles)) subs.push_back(std::move(*builds));

    if (export_in_progress(s))
        subs.push_back(Subscription::every(50ms, Message::Export{ExportMessage::PollProgress{}}, "export_poll"));
    // The dialog's size is measured once its settings have rested a moment.
    if (handlers::export_::size_sample::wanted(s))
        subs.push_back(Subscription::every(500ms, Message::Export{ExportMessage::MeasureSize{}}, "export_size_sample"));
    if (strava_busy(s)) subs.push_back(Subscription::every(50ms, Message::Strava{StravaMessage::Tick{}}, "strava_poll"));
    // The map and the sync view track their pending tiles separately, so each has its own timer
    // and name.
    if (s.tile_map.requests_pending) subs.push_back(Subscription::every(50ms, Message::TileMapTick{}, "tile_poll"));
    if (s.sync_view.tile_requests_pending)
        subs.push_back(Subscription::every(50ms, Message::Sync{SyncMessage::TileTick{}}, "sync_tile_poll"));
    if (updater_busy(s.shell.update_status))
        subs.push_back(Subscription::every(100ms, Message::Updater{UpdaterMessage::Poll{}}, "updater_poll"));
    if (menu::menu_events_waiting()) {  // an always-on poll would wake the idle window ten times a second
        Subscription menu_poll = Subscription::every(100ms, Message::Noop{}, "menu_poll");
        // The timer's fixed message would be the same Noop each time. Replacing the tick function
        // makes it read the menu queue at the moment it fires.
        menu_poll.recipes().front().tick = [] { return std::any(poll_menu_event()); };
        subs.push_back(std::move(menu_poll));
    }

    // The message carries nothing; the regular tick is all the transition needs, and it ends once
    // the transition stops moving.
    if (s.sync_view.open_transition.is_moving())
        subs.push_back(Subscription::every(16ms, Message::Noop{}, "sync_open_transition"));
    if (s.sync_view.zoom_transition.is_moving())
        subs.push_back(Subscription::every(16ms, Message::Noop{}, "sync_zoom_transition"));
    if (s.editor.tour_manager.is_animating(ui::Clock::now()))
        subs.push_back(Subscription::every(16ms, Message::RefreshTick{}, "tour_animation"));
    if (s.editor.ui_animations.is_running()) subs.push_back(Subscription::every(16ms, Message::AnimationTick{}, "ui_animations"));
    // The compass needle still swings towards its heading: keep drawing frames until it rests.
    if (s.overlay_canvas.compass_animation.redraw_requested)
        subs.push_back(Subscription::every(16ms, Message::RefreshTick{}, "compass_needle"));

    // The context is captured by value, so the shortcuts act on the state as it was when this list
    // was built.
    subs.push_back(Subscription::keyboard(
        [context = key_context(s)](const ui::KeyEvent& k) { return keyboard_message(k, context); }, "shortcuts"));
    // The drag listeners exist only while their drag is recorded in the state, so the mappers need
    // not check whether one is active.
    if (s.editor.sidebar_resize) subs.push_back(Subscription::events(map_sidebar_resize_input, "sidebar_resize"));
    // The same condition as the steering flag in key_context; the two have to change together.
    const bool steering = s.camera.steer_take.has_value() || s.camera.pending_steer_again.has_value();
    if (steering) {
        subs.push_back(Subscription::events(map_steering_input, "steering"));
        subs.push_back(Subscription::frames(
            [](ui::Clock::time_point) -> Message { return Message::Camera{CameraMessage::SteeringTick{}}; }));
    }
    // This listener and the list drag's below translate the same pointer events into different
    // messages, each for its own drag.
    if (s.camera.move_drag) subs.push_back(Subscription::events(map_move_drag_input, "move_drag"));
    if (s.editor.list_drag) subs.push_back(Subscription::events(map_list_drag_input, "list_drag"));
    if (list_autoscroll_active(s))
        subs.push_back(Subscription::every(16ms, Message::Sidebar{SidebarMessage::ListAutoscrollTick{}}, "list_autoscroll"));
    // A dialog over the window takes no drop, as it takes no click on what it covers.
    if (!views::modal_keys(s)) {
        // Videos are accepted whether or not the project has a ride, so this listener sits outside
        // the choice below.
        subs.push_back(Subscription::events(map_dropped_videos, "dropped_videos"));
        // A project with a ride adds the dropped one beside it, as Add Telemetry does, rather than
        // replacing it unasked.
        if (s.document.track_manager.entries.empty())
            subs.push_back(Subscription::events(map_dropped_ride, "dropped_ride"));
        else
            subs.push_back(Subscription::events(map_dropped_further_ride, "dropped_further_ride"));
    }
    subs.push_back(Subscription::close_requests([](std::uint32_t id) -> Message { return Message::CloseRequested{id}; }));
    subs.push_back(Subscription::resizes([](float w, float h) -> Message { return Message::WindowResized{w, h}; }));

    // A notice that offers an action stays for 8 s instead of 3 s, which leaves time to use it.
    // One marked to stay gets no timer.
    if (s.editor.status_notice && !s.editor.status_notice->stays)
        // Keyed by the notice's number: a new notice starts a fresh timer.
        subs.push_back(Subscription::every(s.editor.status_notice->action_message ? 8000ms : 3000ms, Message::NoticeExpired{},
                                           fmt::format("notice#{}", s.editor.status_notice->sequence)));
    // With no video player there is no picture to follow, so a timer of about 30 ticks a second
    // moves telemetry playback along.
    if (!s.playback.player && s.is_playing() && has_telemetry(s))
        subs.push_back(Subscription::every(33ms, Message::Playback{PlaybackMessage::TelemetryPlaybackTick{}}, "telemetry_clock"));
    add_player_ticks(s, subs);
    // Autosave ticks every 30 s, but only with unsaved changes, an open project and no export
    // running. The name is constant, so further edits do not make it a new timer.
    if (s.lifecycle.has_unsaved_changes && !s.lifecycle.closed && !export_in_progress(s))
        subs.push_back(Subscription::every(30000ms, Message::Project{ProjectMessage::AutosaveTick{}}, "autosave"));

    return Subscription::batch(std::move(subs));
}

}  // namespace corvanta::app::subscriptions
