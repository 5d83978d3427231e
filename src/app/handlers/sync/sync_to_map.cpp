// The sync-to-map modal: the user finds a landmark in the clip's video and the same place on a
// map of the route; confirming gives the clip the ride time of its first frame.
#include <algorithm>
#include <cmath>
#include <type_traits>
#include <variant>

#include "app/handlers/exhaustive.h"
#include "app/handlers/notices.h"
#include "app/handlers/playback.h"
#include "app/handlers/playback_controls.h"
#include "app/handlers/refresh.h"
#include "app/handlers/scrub.h"
#include "app/handlers/sync.h"
#include "app/handlers/tilemap.h"
#include "app/handlers/undo.h"
#include "app/project_io/handler_calls.h"
#include "app/state/auto_sync_runs.h"
#include "app/state/editor_view_state.h"
#include "app/state/playback_session.h"
#include "app/state/sync_view_state.h"
#include "app/tour/onboarding_tours.h"
#include "core/log.h"
#include "maps/config.h"
#include "maps/slippy.h"
#include "preferences/preferences_file.h"

namespace corvanta::app::handlers::sync {

namespace {
constexpr std::string_view kTarget = "corvanta::app::handlers::sync";
using maps::RasterTileCommand;
using maps::RasterTileKey;
using timeline::SyncConfidence;

constexpr double kMaxMercatorLatitude = 85.05112878;
// A tile is 1024 pixels at double resolution and so 512 units on screen; the 500-unit view spans
// about 0.977 of one.
constexpr double kViewTiles = 500.0 / 512.0;  // the map view spans this many tile widths
constexpr std::uint32_t kTileSize = 1024;     // double-resolution tiles
constexpr std::uint32_t kViewSide = 500;
// The view plus 1024 more, doubled for the double-resolution tiles: (500 + 1024) * 2 = 3048
// pixels, close to three tiles a side. fetch_sync_map asks for the tiles covering this larger
// area, not just the visible view.
constexpr std::uint32_t kCanvasSide = (kViewSide + 1024) * 2;
constexpr auto kPrefetchInterval = std::chrono::milliseconds(300);
constexpr auto kZoomDebounce = std::chrono::milliseconds(80);
// The state's clock, which tests set.
using Clock = std::function<MonoClock::time_point()>;

const corvanta::telemetry::TelemetryTrackEntry* active_entry(const Document& document) {
    return document.track_manager.active_entry();
}

// A Request is for a tile the pending view waits for, a Prefetch for one that may be wanted later.
// The result of the send is dropped: tile_poll looks into the service's cache for tiles that have
// not arrived.
void send(const maps::RasterTileService& service, bool prefetch, const RasterTileKey& key) {
    if (prefetch)
        (void)service.send(RasterTileCommand{RasterTileCommand::Prefetch{key}});
    else
        (void)service.send(RasterTileCommand{RasterTileCommand::Request{key}});
}

// The composed view ends the zoom's visual transition.
void end_zoom_transition(SyncViewState& view, const Clock& now) {
    auto& zt = view.zoom_transition;
    zt.active = false;
    if (zt.transition.heads_on()) zt.transition.start(false, now());
}

void start_zoom_transition(SyncViewState& view, const Clock& now, float anchor_x, float anchor_y) {
    auto& zt = view.zoom_transition;
    zt.active = true;
    zt.anchor_x = anchor_x;
    zt.anchor_y = anchor_y;
    zt.scale = 1.0f;
    if (!zt.transition.heads_on()) zt.transition.start(true, now());
}

// Takes the pending view, whose tiles are all at hand, out of the state and composes it on a
// worker; its message swaps the image in.
Task compose_pending_view(SyncViewState& view) {
    // Callers must have a pending view set, as it is dereferenced unchecked. It is moved out and
    // the slot emptied at once, so the next TileTick does not find the same view and compose it
    // twice.
    PendingMapComposition pending = std::move(*view.pending_composer);
    view.pending_composer.reset();
    view.tile_requests_pending = false;
    // Read now, not when the worker ends: the user may have switched between overview and point
    // view by then, and the image has to go to the slot that was current when composing began.
    const bool point = view.point_view;
    const std::uint64_t generation = pending.generation;
    // The shared_ptr lets the lambda be copied without copying the tiles. If compose_map gives
    // nothing, the message still goes out with an empty image, so take_composed can end the
    // loading state.
    return Task::perform([pending = std::make_shared<PendingMapComposition>(std::move(pending)), point, generation]() -> Message {
        ComposedSyncMap out;
        out.generation = generation;
        if (auto map = compose_map(*pending)) out.image = std::move(*map);
        if (point) return Message::Sync{SyncMessage{SyncMessage::PointMapReady{std::move(out)}}};
        return Message::Sync{SyncMessage{SyncMessage::OverviewMapReady{std::move(out)}}};
    });
}

void take_composed(SyncViewState& view, const Clock& now, ComposedSyncMap map, bool point) {
    const std::uint64_t generation = map.generation;
    if (!map.image.png) {
        log::error(kTarget, "compose_to_tilemap returned None despite complete set");
    } else {
        auto& slot = point ? view.point_image : view.overview_image;
        // An older view finishing late never replaces a newer image.
        if (!slot || slot->generation <= map.generation) slot = std::move(map);
        view.map_unavailable.reset();
    }
    // An image that is not from the newest fetch leaves the loading state alone. If view 4 arrives
    // while 5 is being fetched, its image is shown but the map still counts as loading.
    if (generation == view.fetch_generation) {
        view.map_loading = false;
        end_zoom_transition(view, now);
    }
}

std::string no_map_service_text() {
    const auto config = maps::config::mapbox_config();
    return "No map: " + (config ? std::string("the map service stopped") : config.error().display()) +
           ". The route is shown without tiles.";
}

// The pending view is given up: the map keeps its image and a later fetch tries again.
void drop_pending_view(SyncViewState& view, const Clock& now) {
    view.pending_composer.reset();
    view.tile_requests_pending = false;
    view.map_loading = false;
    end_zoom_transition(view, now);
}

// Drains the service's results into the pending view, fills gaps from the cache and starts the
// composition once no tile is missing. It runs on each TileTick and does nothing without a
// service.
Task tile_poll(SyncViewState& view, const Clock& now) {
    if (!view.tile_service) return Task::none();
    const auto& service = *view.tile_service;
    while (auto result = service.try_result()) {
        auto& pending = view.pending_composer;
        // The generation is not compared: a tile is matched by zoom, style and position. One
        // requested for an earlier view is therefore used too if the current view needs it.
        const bool ours = pending && pending->view.zoom == result->zoom && pending->view.style == result->style &&
                          pending->needs({result->x, result->y});
        if (const auto* failure = result->failure()) {
            log::warn(kTarget, "raster tile fetch failed z={} ({}, {}): {}", result->zoom, result->x, result->y,
                      failure->message);
            // One failed tile gives up the whole view, since it could not be completed from these
            // results. `pending` refers to the slot that is now empty, so for the rest of the loop
            // no result counts as ours.
            if (ours) {
                drop_pending_view(view, now);
                // With a map on screen the failed view only keeps it; without one the user learns why.
                if (!view.overview_image && !view.point_image)
                    view.map_unavailable =
                        "No map: the map tiles could not be loaded (" + failure->message + "). The route is shown without tiles.";
            }
            continue;
        }
        if (ours) pending->tiles.insert_or_assign(TileXY{result->x, result->y}, result->tile()->bytes);
    }
    auto& pending = view.pending_composer;
    if (!pending) return Task::none();
    // A result the full channel could not take is in the service's cache all the same.
    for (const auto& xy : pending->needed)
        if (!pending->tiles.contains(xy))
            if (auto bytes = service.cached_tile(pending->view.zoom, xy.first, xy.second, pending->view.style, true))
                pending->tiles.emplace(xy, std::move(bytes));
    // Tested before the closed service below, so a view whose tiles are all at hand is still
    // composed after the service has ended.
    if (pending->complete()) return compose_pending_view(view);
    // A service whose thread has ended (it found no map key) answers nothing, ever.
    if (service.commands->is_closed()) {
        drop_pending_view(view, now);
        view.map_unavailable = no_map_service_text();
    }
    return Task::none();
}

Task zoom_debounce(SyncViewState& view, const Clock& now) {
    // Each step moves the deadline and sends its own timer. With steps at 0 and 50 ms the deadline
    // is 130: the message at 80 comes too early and is ignored by zoom_settled, the one at 130
    // fetches.
    view.zoom_deadline = now() + kZoomDebounce;
    return Task::after(kZoomDebounce, Message::Sync{SyncMessage{SyncMessage::ZoomSettled{}}});
}

// Moves the centre so that the place (lon, lat) stays under the pointer at the new zoom.
void keep_place_under_pointer(SyncViewState& sync_view, double lon, double lat, double fx, double fy) {
    // Needs map_zoom already at the new level. fx and fy are fractions of the view, 0.5 being the
    // middle; at fx = 0.75 the centre lies 0.25 * 0.977, about 0.24 tiles, left of the place. Rows
    // grow southwards, so fy works the same way from top to bottom.
    const std::uint8_t z = sync_view.map_zoom;
    const double x = mercator_x(lon, z) + (0.5 - fx) * kViewTiles;
    const double y = mercator_y(lat, z) + (0.5 - fy) * kViewTiles;
    sync_view.map_center = mercator_lon_lat(x, y, z);
}

Task zoom_by_step(SyncViewState& view, const Clock& now, int step, std::optional<std::pair<double, double>> place, double fx,
                  double fy) {
    // The zoom stays within 1 to 20; at a limit the step has no effect, not even the animation.
    if ((step > 0 && view.map_zoom >= 20) || (step < 0 && view.map_zoom <= 1)) return Task::none();
    view.map_zoom = static_cast<std::uint8_t>(view.map_zoom + step);
    if (place) keep_place_under_pointer(view, place->first, place->second, fx, fy);
    start_zoom_transition(view, now, static_cast<float>(fx), static_cast<float>(fy));
    return zoom_debounce(view, now);
}

// Wheel movement adds up in map_zoom_fraction until it makes a whole level: a fraction of 0.6 and
// a delta of 0.7 give 1.3, so the zoom rises by one and 0.3 is kept for the next turn.
Task wheel_zoom(SyncViewState& view, const Clock& now, float delta, double lon, double lat, double fx, double fy) {
    view.map_zoom_anchor_x = static_cast<float>(fx);
    view.map_zoom_anchor_y = static_cast<float>(fy);
    const std::uint8_t before = view.map_zoom;
    std::uint8_t zoom = before;
    float a = view.map_zoom_fraction + delta;
    // A NaN would pass through both loops unchanged and stay in the fraction for all later turns,
    // so it counts as no movement.
    if (std::isnan(a)) a = 0;
    while (a >= 1) {
        if (zoom >= 20) {
            a = 0;
            break;
        }
        ++zoom;
        a -= 1;
    }
    while (a <= -1) {
        if (zoom <= 1) {
            a = 0;
            break;
        }
        --zoom;
        a += 1;
    }
    // A rest pointing beyond a limit is dropped, so scrolling back does not have to work it off
    // first. From zoom 19 with 1.4, the map stops at 20 and the 0.4 is cleared.
    if ((zoom >= 20 && a > 0) || (zoom <= 1 && a < 0)) a = 0;
    view.map_zoom_fraction = a;
    view.map_zoom = zoom;
    if (zoom == before) return Task::none();
    keep_place_under_pointer(view, lon, lat, fx, fy);
    return zoom_debounce(view, now);
}

Task zoom_settled(SyncViewState& view, const Clock& now) {
    // Timers from earlier steps come before the moved deadline and stop here. The one that passes
    // clears it, so a further message fetches nothing.
    if (!view.zoom_deadline || now() < *view.zoom_deadline) return Task::none();
    view.zoom_deadline.reset();
    if (!view.map_center) return Task::none();
    return fetch_sync_map(view, now, view.map_center->first, view.map_center->second, view.map_zoom);
}

Task map_clicked(AppState& state, std::size_t index, double ride_offset) {
    log::info(kTarget, "[SYNC HANDLER] map clicked: point_index={}, ride_offset={}s, current video_time={}s", index, ride_offset,
              state.sync_view.video_time);
    // The pick and the ride time are kept even if the point cannot be shown. In point view a click
    // does no more than this, so the map stays still while the user refines the place.
    state.sync_view.picked_point = std::pair{index, ride_offset};
    state.sync_view.ride_time = ride_offset;
    if (state.sync_view.point_view) return Task::none();
    const auto* entry = active_entry(state.document);
    if (!entry || index >= entry->track.points.size()) return Task::none();
    const auto& p = entry->track.points[index];
    if (!p.latitude || !p.longitude) return Task::none();
    // Set before the fetch: with all tiles cached, fetch_sync_map composes at once, and
    // compose_pending_view reads this flag to choose the image slot.
    state.sync_view.point_view = true;
    state.sync_view.map_zoom = std::max<std::uint8_t>(state.sync_view.map_zoom, 15);
    state.sync_view.map_zoom_fraction = 0;
    state.sync_view.map_zoom_anchor_x = state.sync_view.map_zoom_anchor_y = 0.5f;
    state.sync_view.map_center = std::pair{*p.longitude, *p.latitude};
    return fetch_sync_map(state.sync_view, state.now, *p.longitude, *p.latitude, state.sync_view.map_zoom);
}

Task confirm(AppState& state) {
    if (!state.sync_view.clip) return Task::none();
    const ClipId id = *state.sync_view.clip;
    // The ride time of the clip's first frame: a landmark 30 s into the video and 930 s into the
    // ride gives 900. It is negative when the video began before the ride, as with 30 and 10.
    const double offset = state.sync_view.ride_time - state.sync_view.video_time;
    log::info(kTarget, "[SYNC CONFIRM] ride_time={}s - video_time={}s = sync_offset={}s (clip {})", state.sync_view.ride_time,
              state.sync_view.video_time, offset, id);
    undo::push_undo_snapshot(state, "Sync clip to telemetry");
    if (auto* clip = timeline::find_clip(state.document.timeline, id)) {
        clip->telemetry_sync_time = offset;
        if (const auto* entry = active_entry(state.document))
            clip->telemetry_sync_track_id = timeline::TelemetryTrackId{entry->id.bytes};
        else
            clip->telemetry_sync_track_id.reset();
    }
    reposition_synced_clips(state);
    state.document.clip_sync_status[id] = SyncConfidence::Manual;
    state.sync_view.picked_point.reset();
    state.editor.timeline_canvas.set_clips(state.document.timeline.clips, &state.document.clip_sync_status);
    // Clips still without a ride time may now be placed from this one by the camera's clock; the
    // run's answer moves the modal on to the next clip or closes it.
    ask_auto_sync(state.auto_sync, {AutoSyncAsk::AfterManualSync, id, state.sync_view.video_time});
    return Task::none();
}

// Lands the playhead on the clip's start as a one-shot scrub does, and ends the scrub at once
// so that the playback tick follows the player again.
void show_clip_start(AppState& state, const timeline::Clip& clip) {
    const double t = clip.timeline_start;
    state.segment_overlay.clear();
    timeline_scrub::scrub_to(state, t);
    timeline_scrub::end_scrub(state, t);
}

// Where the two sliders start for `clip`: the video at the playhead's place in the clip (its
// start when the playhead is elsewhere), the ride at the time the clip's sync puts there (the
// track's start for a clip without one).
void seed_times(AppState& state, const timeline::Clip& clip) {
    const double p = state.playhead_time;
    // For a clip starting at 100 and a playhead at 112, the video time is 12; with a sync time of
    // 900 the ride time becomes 912. The clip's end is exclusive, as the next clip may begin
    // there.
    state.sync_view.video_time = p >= clip.timeline_start && p < clip.end() ? p - clip.timeline_start : 0.0;
    state.sync_view.ride_time = 0;
    if (!clip.telemetry_sync_time) return;
    const auto* entry = active_entry(state.document);
    const auto duration = entry ? entry->track.duration_seconds() : std::nullopt;
    // Limited to the track: below zero becomes 0, past the end becomes the duration. Without a
    // duration there is no upper limit, and an infinite result is turned into 0 at the end.
    double ride = std::fmax(0.0, *clip.telemetry_sync_time + state.sync_view.video_time);
    if (duration) ride = std::fmin(ride, std::fmax(0.0, *duration));
    state.sync_view.ride_time = std::isfinite(ride) ? ride : 0.0;
}

void select_clip(AppState& state, ClipId id) {
    state.sync_view.clip = id;
    state.sync_view.picked_point.reset();
    const timeline::Clip* clip = state.find_clip(id);
    if (!clip) return;
    // seed_times reads the playhead, so the move has to come first.
    show_clip_start(state, *clip);
    seed_times(state, *clip);
}

}  // namespace

double mercator_x(double longitude, std::uint8_t zoom) { return maps::slippy::tile_column(longitude, zoom); }

// Kept inside the projection's latitudes: the poles themselves lie at infinity.
double mercator_y(double latitude, std::uint8_t zoom) {
    return maps::slippy::tile_row(std::clamp(latitude, -kMaxMercatorLatitude, kMaxMercatorLatitude), zoom);
}

// The inverse of mercator_x and mercator_y, in tiles from the map's top left corner. At zoom 1 the
// world is two tiles wide, so (1, 1) gives longitude 0 and latitude 0. Values outside 0 to n are
// not wrapped: an x beyond n gives a longitude above 180.
std::pair<double, double> mercator_lon_lat(double x, double y, std::uint8_t zoom) {
    const double n = std::ldexp(1.0, zoom);
    const double lon = x / n * 360.0 - 180.0;
    const double lat = std::atan(std::sinh(M_PI * (1.0 - 2.0 * y / n))) * 180.0 / M_PI;
    return {lon, lat};
}

// Finds the closest zoom at which the route's box fits 425 of the view's 500 units both ways. A
// box 0.1 degrees wide, and flatter than that on the map, takes 583 units at zoom 12 and 291 at
// zoom 11, so 11 is returned.
std::uint8_t overview_zoom(double min_lon, double max_lon, double min_lat, double max_lat) {
    const double dlon = std::fmax(max_lon - min_lon, 0.001);
    auto m = [](double lat) {
        const double l = std::clamp(lat, -kMaxMercatorLatitude, kMaxMercatorLatitude);
        // The latitude as a fraction of the world's height, 0 at the north edge and 1 at the
        // south. The clamp keeps the logarithm finite at the poles.
        return (1.0 - std::log(std::tan(l * M_PI / 360.0 + M_PI / 4.0)) / M_PI) / 2.0;
    };
    const double dy = std::fabs(m(min_lat) - m(max_lat));
    for (int z = 17; z >= 2; --z) {
        const double world = 512.0 * std::ldexp(1.0, z);
        if (dlon / 360.0 * world <= 425.0 && world * dy <= 425.0) return static_cast<std::uint8_t>(z);
    }
    // Not even zoom 2 fits, for example when the box is wider than about 75 degrees.
    return 1;
}

// Whole state: pauses the player, keeps the playhead to go back to and starts the sync tour.
Task enter_sync_mode(AppState& state, ClipId clip) {
    if (state.document.track_manager.entries.empty()) {
        // The clip menu offers Sync to Map before a ride is in: the press says why nothing opens.
        log::debug(kTarget, "Cannot enter sync mode: no telemetry loaded");
        notices::set_notice(state, "Cannot enter sync mode: no telemetry loaded", NoticeKind::Warning);
        return Task::none();
    }
    // Saved before show_clip_start can move the playhead; pause_and_complete_sync_tour puts it
    // back.
    state.sync_view.saved_playhead = state.playhead_time;
    if (state.playback.player) state.playback.player->set_paused(true);
    state.playback.state = PlaybackState::Paused;
    state.sync_view.modal_open = true;
    if (!state.sync_view.open_transition.heads_on()) state.sync_view.open_transition.start(true, state.now());
    state.sync_view.clip = clip;
    state.sync_view.picked_point.reset();
    state.sync_view.point_view = false;
    state.sync_view.map_unavailable.reset();
    state.sync_view.video_time = 0;
    state.sync_view.ride_time = 0;
    if (const timeline::Clip* c = state.find_clip(clip)) {
        // The preview shows the clip being lined up, not whatever lies under the playhead.
        if (!(state.playhead_time >= c->timeline_start && state.playhead_time < c->end())) show_clip_start(state, *c);
        seed_times(state, *c);
    }
    Task fetch = fetch_overview_map(state);
    if (!state.editor.tour_manager.is_completed(std::string(tour::kSyncTourId)))
        (void)state.editor.tour_manager.start(std::string(tour::kSyncTourId));
    return fetch;
}

// Closes the modal and takes back what it did to the playback position: pauses a running player,
// ends the sync tour, drops the maps and restores the playhead. Sync times already confirmed stay.
// It counts on enter_sync_mode having set saved_playhead.
void pause_and_complete_sync_tour(AppState& state) {
    if (state.playback.state == PlaybackState::Playing) {
        if (state.playback.player) state.playback.player->set_paused(true);
        state.playback.state = PlaybackState::Paused;
    }
    if (state.editor.tour_manager.active() && state.editor.tour_manager.active_tour() == tour::kSyncTourId) {
        (void)state.editor.tour_manager.apply(::corvanta::ui::TourAction::Skip);
        // Recorded when the modal closes during the tour, so a tour cut short counts as done. A
        // failed save is just logged and does not hold up the closing.
        state.preferences.ui.sync_tour_completed = true;
        if (auto saved = preferences::save_preferences(state.preferences); !saved)
            log::debug(kTarget, "could not save the sync tour's completion: {}", saved.error().display());
    }
    state.sync_view.modal_open = false;
    state.sync_view.clip.reset();
    state.sync_view.picked_point.reset();
    state.sync_view.video_time = 0;
    state.sync_view.ride_time = 0;
    state.sync_view.overview_image.reset();
    state.sync_view.point_image.reset();
    state.sync_view.map_loading = false;
    state.sync_view.map_unavailable.reset();
    state.sync_view.pending_composer.reset();
    state.sync_view.tile_requests_pending = false;
    state.sync_view.tile_service.reset();  // joins the service thread
    state.playhead_time = state.sync_view.saved_playhead;
    state.editor.timeline_canvas.set_playhead(state.playhead_time);
    overlay::select_clip_at_playhead(state);
    // The modal moved the player to the frames looked at: it goes back with the playhead.
    playback::platforms::show_clip_under_playhead(state);
}

// Works from the bounds of the route series, and leaves the view as it is when there is none: the
// modal then opens without a map fetch.
Task fetch_overview_map(AppState& state) {
    const auto& route = state.overlay_canvas.route_series;
    if (!route) {
        log::warn(kTarget, "Sync: no route_profile available, cannot fetch overview tile");
        return Task::none();
    }
    const std::uint8_t z = overview_zoom(route->min_lon, route->max_lon, route->min_lat, route->max_lat);
    state.sync_view.map_zoom = z;
    state.sync_view.map_zoom_fraction = 0;
    state.sync_view.map_zoom_anchor_x = state.sync_view.map_zoom_anchor_y = 0.5f;
    state.sync_view.map_center = std::pair{(route->min_lon + route->max_lon) / 2.0, (route->min_lat + route->max_lat) / 2.0};
    return fetch_sync_map(state.sync_view, state.now, state.sync_view.map_center->first, state.sync_view.map_center->second, z);
}

void follow_playback(AppState& state) {
    // Follows only while the modal's clip is the active one. When playback runs on into the next
    // clip, the video time stays where it was instead of counting on in the wrong clip.
    if (!state.sync_view.modal_open || !state.is_playing() || !state.sync_view.clip ||
        state.document.active_clip != state.sync_view.clip)
        return;
    const timeline::Clip* clip = state.find_clip(*state.sync_view.clip);
    if (!clip) return;
    const double t = state.playhead_time - clip->timeline_start;
    // fmax keeps the upper bound from falling below the lower one, which std::clamp does not
    // allow.
    if (std::isfinite(t)) state.sync_view.video_time = std::clamp(t, 0.0, std::fmax(0.0, clip->duration));
}

// Starts a view: takes its tiles from the cache, requests the missing ones and leaves it in
// pending_composer for tile_poll, or composes it at once when nothing is missing. The tile service
// is created on the first fetch and kept until the modal closes; if creating it fails, the next
// fetch tries again.
Task fetch_sync_map(SyncViewState& view, const Clock& clock, double lon, double lat, std::uint8_t z) {
    if (!view.tile_service) {
        auto service = tilemap::tile_service_spawner()();
        if (!service) {
            log::error(kTarget, "failed to create raster tile service: {}", service.error().display());
            view.map_unavailable = "No map: " + service.error().display() + ". The route is shown without tiles.";
            return Task::none();
        }
        view.tile_service = std::move(*service);
    }
    const auto& service = *view.tile_service;
    const auto style = view.map_style;

    PendingMapComposition pending;
    pending.view.center_lon = lon;
    pending.view.center_lat = lat;
    pending.view.zoom = z;
    pending.view.style = style;
    pending.view.scale_shift = 1;
    pending.view.tile_size = kTileSize;
    pending.view.width = pending.view.height = kViewSide;
    // Rises with each fetch and travels with the view through the worker, so take_composed can
    // tell a late image from the current one.
    pending.generation = ++view.fetch_generation;
    pending.needed = maps::slippy::tiles_covering_view(lon, lat, z, kCanvasSide, kCanvasSide, kTileSize, 0);
    for (const auto& xy : pending.needed) {
        if (auto bytes = service.cached_tile(z, xy.first, xy.second, style, true))
            pending.tiles.emplace(xy, bytes);
        else
            send(service, false, {z, xy.first, xy.second, style, true});
    }

    const auto now = clock();
    // last_fetch moves even when prefetching is skipped, so fetches 200 ms apart while panning do
    // not prefetch until a gap of at least 300 ms comes.
    const bool recent = view.last_fetch && now - *view.last_fetch < kPrefetchInterval;
    view.last_fetch = now;
    if (!recent) {
        // The surroundings at the same zoom, less the tiles already taken or requested above; then
        // the zooms next to it, as long as they lie within 1 to 20.
        for (const auto& xy : maps::slippy::tiles_covering_view(lon, lat, z, 1000, 1000, kTileSize, 1))
            if (!pending.needs(xy)) send(service, true, {z, xy.first, xy.second, style, true});
        if (z <= 19)
            for (const auto& xy : maps::slippy::tiles_covering_view(lon, lat, z + 1, 1000, 1000, kTileSize, 0))
                send(service, true, {static_cast<std::uint8_t>(z + 1), xy.first, xy.second, style, true});
        if (z >= 2)
            for (const auto& xy : maps::slippy::tiles_covering_view(lon, lat, z - 1, 1000, 1000, kTileSize, 0))
                send(service, true, {static_cast<std::uint8_t>(z - 1), xy.first, xy.second, style, true});
    }

    view.pending_composer = std::move(pending);
    view.map_loading = true;
    if (view.pending_composer->complete()) return compose_pending_view(view);
    view.tile_requests_pending = true;
    return Task::none();
}

// Whole state: the modal seeks the player and the playhead, and a confirmed sync moves the clips.
Task handle_sync_message(AppState& state, SyncMessage message) {
    using S = SyncMessage;
    // Arms that return a Task end the visit there; the others fall through to the empty Task at
    // the end. A new message type without an arm stops the build at the static_assert.
    return visit(
        [&](auto&& m) -> Task {
            using T = std::decay_t<decltype(m)>;
            if constexpr (std::is_same_v<T, S::EnterSyncMode>)
                return enter_sync_mode(state, m.clip);
            else if constexpr (std::is_same_v<T, S::Cancel>)
                pause_and_complete_sync_tour(state);
            else if constexpr (std::is_same_v<T, S::MapClicked>)
                return map_clicked(state, static_cast<std::size_t>(m.point_index), m.ride_offset);
            else if constexpr (std::is_same_v<T, S::Confirm>)
                return confirm(state);
            else if constexpr (std::is_same_v<T, S::SelectClip>)
                select_clip(state, m.clip);
            else if constexpr (std::is_same_v<T, S::OverviewMapReady>)
                take_composed(state.sync_view, state.now, std::move(m.map), false);
            else if constexpr (std::is_same_v<T, S::PointMapReady>)
                take_composed(state.sync_view, state.now, std::move(m.map), true);
            else if constexpr (std::is_same_v<T, S::SetMapStyle>) {
                state.sync_view.map_style = m.style;
                state.sync_view.point_view = false;
                if (state.sync_view.map_center)
                    return fetch_sync_map(state.sync_view, state.now, state.sync_view.map_center->first,
                                          state.sync_view.map_center->second, state.sync_view.map_zoom);
            } else if constexpr (std::is_same_v<T, S::ZoomIn>)
                return zoom_by_step(state.sync_view, state.now, 1, std::nullopt, 0.5, 0.5);
            else if constexpr (std::is_same_v<T, S::ZoomOut>)
                return zoom_by_step(state.sync_view, state.now, -1, std::nullopt, 0.5, 0.5);
            else if constexpr (std::is_same_v<T, S::WheelZoom>)
                return wheel_zoom(state.sync_view, state.now, m.delta, m.lon, m.lat, m.px, m.py);
            else if constexpr (std::is_same_v<T, S::TileTick>)
                return tile_poll(state.sync_view, state.now);
            else if constexpr (std::is_same_v<T, S::ZoomSettled>)
                return zoom_settled(state.sync_view, state.now);
            else if constexpr (std::is_same_v<T, S::SeekVideo>) {
                // With a clip cut in at 10 s of its file, m.t = 4 seeks the player to 14. Negative
                // times are taken as 0 for the seek.
                state.sync_view.video_time = m.t;
                // The video time counts from the clip's first shown frame; the player's from the file's.
                const timeline::Clip* c = state.sync_view.clip ? state.find_clip(*state.sync_view.clip) : nullptr;
                if (c && state.document.active_clip != c->id) {
                    // The player holds another clip (playback ran on): the clip is loaded at t.
                    const double t = c->timeline_start + std::fmax(0.0, m.t);
                    timeline_scrub::scrub_to(state, t);
                    timeline_scrub::end_scrub(state, t);
                } else if (state.playback.player) {
                    (void)state.playback.player->seek(std::fmax(0.0, m.t) + (c ? c->source_in_or_zero() : 0.0));
                }
            } else if constexpr (std::is_same_v<T, S::SetRideTime>) {
                state.sync_view.ride_time = m.t;
            } else if constexpr (std::is_same_v<T, S::PanTo>) {
                state.sync_view.map_center = std::pair{m.lon, m.lat};
                state.sync_view.point_view = false;
                return fetch_sync_map(state.sync_view, state.now, m.lon, m.lat, state.sync_view.map_zoom);
            } else if constexpr (std::is_same_v<T, S::SetGraphMetric>)
                state.sync_view.graph_metric = m.metric;
            else if constexpr (std::is_same_v<T, S::ShowOverview>) {
                state.sync_view.point_view = false;
                if (!state.sync_view.overview_image) return fetch_overview_map(state);
            } else if constexpr (std::is_same_v<T, S::ZoomInAt>)
                return zoom_by_step(state.sync_view, state.now, 1, std::pair{m.lon, m.lat}, m.px, m.py);
            else if constexpr (std::is_same_v<T, S::ZoomOutAt>)
                return zoom_by_step(state.sync_view, state.now, -1, std::pair{m.lon, m.lat}, m.px, m.py);
            else
                static_assert(handlers::kNoArmFor<T>, "every sync message needs its arm");
            return Task::none();
        },
        std::move(message));
}

}  // namespace corvanta::app::handlers::sync
