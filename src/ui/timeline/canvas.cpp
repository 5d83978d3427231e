/*
 * Holds the timeline's display state and answers the geometry questions that drawing and input
 * depend on: time to pixels and back, row band positions, lane packing, zoom and scroll limits.
 * Most setters store their value and mark the cached drawing stale, while the playhead setter
 * keeps it for moves too small to show. Clips are reduced to display rows, and the camera lane is
 * rebuilt from them, leaving out recordings listed as unreadable; that list must therefore be set
 * before the clips. Clip selection works around an anchor from which ranges are extended.
 */
#include "ui/timeline/canvas.h"

#include <algorithm>
#include <cmath>

#include "core/log.h"
#include "core/numeric.h"
#include "text_format/time_text.h"
#include "ui/timeline/paint.h"

namespace corvanta::ui::timeline {
namespace {

constexpr std::string_view k_debug_target = "timeline_debug";

TrackId track_id_from(const corvanta::timeline::TelemetryTrackId& id) {
    TrackId out;
    out.bytes = id.bytes;
    return out;
}

// Stable sort by start, then the first lane whose last end is at or before the row's start.
template <class Row, class Span>
LaneAssignment pack_lanes(const std::vector<Row>& rows, Span span) {
    // Indexes are sorted instead of the rows, so the result refers to positions in the caller's
    // list. Rows with equal starts keep their list order, which keeps their lanes steady between
    // calls.
    std::vector<std::size_t> order(rows.size());
    for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return rows[a].start < rows[b].start; });
    LaneAssignment out;
    std::vector<double> lane_ends;
    out.lanes.reserve(rows.size());
    for (std::size_t i : order) {
        // Segments 0 to 4, 2 to 6 and 4 to 8 take lanes 0, 1 and 0: the third fits lane 0 because
        // an end equal to the next start counts as free.
        const auto [lo, hi] = span(rows[i]);
        std::size_t lane = lane_ends.size();
        for (std::size_t l = 0; l < lane_ends.size(); ++l)
            if (lane_ends[l] <= lo) {
                lane = l;
                break;
            }
        if (lane == lane_ends.size())
            lane_ends.push_back(hi);
        else
            lane_ends[lane] = hi;
        out.lanes.emplace_back(i, lane);
    }
    // Without rows the count is still 1, though no lane is assigned.
    out.count = std::max<std::size_t>(1, lane_ends.size());
    return out;
}

}  // namespace

// ---- geometry ----

float TimelineCanvas::x_of(double t) const {
    // the product in double precision, rounded once to f32, then the origin added in f32
    return content_origin + to_f32(static_cast<double>(pixels_per_second) * (t - scroll_offset));
}

// The inverse of x_of: at 10 px/s and scroll 5, x 212 is (212 - 112) / 10 + 5 = 15 s. An x left of
// the origin gives a time before the scroll offset. The zoom must not be 0, since it divides.
double TimelineCanvas::time_at(float x) const {
    return static_cast<double>(x - content_origin) / static_cast<double>(pixels_per_second) + scroll_offset;
}

std::optional<double> TimelineCanvas::telemetry_end() const {
    if (!telemetry_duration) return std::nullopt;
    // With track rows the span already reaches the last row's end, offsets and all; the single
    // track's offset, which the primary row's edits also set, would count twice.
    if (!telemetry_tracks.empty()) return *telemetry_duration;
    // A negative offset does not shorten the span: 60 s of telemetry ends at 65 with offset 5, but
    // at 60 with offset -3.
    return std::fmax(telemetry_offset, 0.0) + *telemetry_duration;
}

// The later of video end and telemetry end. Missing telemetry counts as 0, and a NaN video
// duration leaves the decision to telemetry.
double TimelineCanvas::total_duration() const {
    const double tel = telemetry_end().value_or(0.0);
    if (std::isnan(video_duration)) return tel;
    return std::fmax(video_duration, tel);
}

// Stacks the bands from top to bottom, each starting where the previous one ends. Two telemetry
// tracks without a camera lane give S = 68 + 80 = 148; one lane of open segments adds 76, so O is
// 224; with no overlays and one animation track, B is 256.
Bands TimelineCanvas::bands() const {
    Bands b;
    b.T = !has_camera_lane ? 68.0f : (camera_lane_expanded ? 212.0f : 116.0f);
    b.telemetry_rows = std::max<std::size_t>(1, telemetry_tracks.size());
    // float sums of whole numbers stay exact far beyond any real list
    b.S = b.T + 40.0f * static_cast<float>(b.telemetry_rows);
    // The open height, 52 plus 24 per lane, must stay equal to the one in content_height, or the
    // reported height and the band positions drift apart.
    if (!segments.empty()) b.hs = segments_collapsed ? 52.0f : 28.0f + 24.0f + 24.0f * static_cast<float>(segment_lanes().count);
    b.O = b.S + b.hs;
    if (!overlay_bars.empty()) b.ho = 4.0f + 20.0f * static_cast<float>(overlay_lanes().count);
    b.A = b.O + b.ho;
    b.B = b.A + 32.0f * static_cast<float>(animation_tracks.size());
    return b;
}

std::pair<float, float> TimelineCanvas::content_height() const {
    float a = 0;
    if (!segments.empty()) a = segments_collapsed ? 52.0f : 52.0f + 24.0f * static_cast<float>(segment_lanes().count);
    const Bands b = bands();
    const float d = b.S;
    const float c = overlay_bars.empty() ? 0.0f : 4.0f + 20.0f * static_cast<float>(overlay_lanes().count);
    // Without segments, 24 px are added in their place, so the height then exceeds the bottom of
    // the last band by that much. With segments the two agree.
    const float h = (a == 0 ? 24.0f : 0.0f) + a + d + c + 32.0f * static_cast<float>(animation_tracks.size());
    return {h, d};
}

LaneAssignment TimelineCanvas::segment_lanes() const {
    return pack_lanes(segments, [](const SegmentRow& s) { return std::pair{s.start, s.end}; });
}

LaneAssignment TimelineCanvas::overlay_lanes() const {
    // Fades count as occupied time, so bars whose fades overlap do not share a lane. A bar from 5
    // to 8 with 1 s fades takes 4 to 9, and a bar without fades starting at 8.5 goes to another
    // lane.
    return pack_lanes(overlay_bars, [](const OverlayBarRow& b) {
        return std::pair{b.start - static_cast<double>(b.fade_in), b.end + static_cast<double>(b.fade_out)};
    });
}

double TimelineCanvas::max_scroll(float track_width, float zoom) const {
    const double total = total_duration();
    // The furthest scroll puts the timeline's end at the right edge: 100 s in 600 px at 10 px/s
    // shows 60 s, so the limit is 40. A timeline that fits entirely gives 0.
    if (track_width > 0 && zoom > 0 && total > 0)
        return std::fmax(0.0, total - static_cast<double>(track_width) / static_cast<double>(zoom));
    return 0.0;
}

float TimelineCanvas::min_zoom(float track_width) const {
    const double total = total_duration();
    // At the smallest zoom the timeline fills three quarters of the width: 900 px and 90 s give
    // 900 / 120 = 7.5 px/s. The tiny lower bound keeps the zoom above zero for very long
    // timelines.
    if (track_width > 0 && total > 0) return clamp_to(track_width / (to_f32(total) * 1.3333334f), 1.1920929e-7f, 100.0f);
    return 0.01f;
}

// ---- setters ----

void TimelineCanvas::set_playhead(double t) {
    position = t;
    if (viewport) {
        // The viewport spans the header column too, so its width is taken off to get the track
        // area. The check only logs; it neither scrolls nor limits the playhead.
        const float w = std::fmax(viewport->width - content_origin, 0.0f);
        const float x = x_of(t);
        if (x < content_origin || x > content_origin + w) {
            log::event(log::Level::Debug, k_debug_target, "timeline playhead position is outside visible viewport",
                       {{"position", t},
                        {"x", x},
                        {"viewport_width", w},
                        {"content_origin", content_origin},
                        {"scroll_offset", scroll_offset},
                        {"pixels_per_second", pixels_per_second},
                        {"video_duration", video_duration},
                        {"telemetry_duration", telemetry_duration ? fmt::format("{}", *telemetry_duration) : "none"},
                        {"telemetry_offset", telemetry_offset},
                        {"total_duration", total_duration()}});
        }
    }
    // under a pixel the cached drawing stays; the next move that adds up to one pixel redraws
    if (std::fabs(static_cast<double>(pixels_per_second) * (t - last_drawn_position)) >= 1.0) {
        // Smaller moves leave this value alone, so they add up: at 10 px/s, steps of 0.04 s are
        // 0.4 px each, and the third, at 1.2 px in total, redraws.
        last_drawn_position = t;
        cache.clear();
    } else if (cache.valid_ && playhead_count(t) != cache.playhead_count_) {
        // the badge would read another time than the playhead's (at low zoom, seconds pass within a pixel)
        cache.clear();
    }
}

// set_playhead compares this number with the one cached for the drawing, so it must change
// whenever playhead_text does. Both therefore switch on the same flag and have to be changed
// together.
std::int64_t TimelineCanvas::playhead_count(double t) const {
    return playhead_centiseconds ? saturating_cast<std::int64_t>(text_format::timecode_centiseconds(t))
                                 : paint::short_time_seconds(t);
}

std::string TimelineCanvas::playhead_text(double t) const {
    return playhead_centiseconds ? text_format::format_timecode_centiseconds(t) : paint::short_time(t);
}

std::vector<TimelineClipRow> video_clip_rows(const std::vector<corvanta::timeline::Clip>& clips,
                                             const std::map<ClipId, corvanta::timeline::SyncConfidence>* confidence) {
    std::vector<TimelineClipRow> rows;
    rows.reserve(clips.size());
    for (const auto& c : clips) {
        // Filled by position, so the values must follow the field order of TimelineClipRow. Sync
        // track and confidence start empty and stay so when the clip has no track, no map was
        // passed, or the map lacks the clip.
        TimelineClipRow row{c.filename, c.id, c.timeline_start, c.duration, c.gap_before, std::nullopt, std::nullopt};
        if (c.telemetry_sync_track_id) row.telemetry_sync_track_id = track_id_from(*c.telemetry_sync_track_id);
        if (confidence)
            if (const auto it = confidence->find(c.id); it != confidence->end()) row.sync_confidence = it->second;
        rows.push_back(std::move(row));
    }
    return rows;
}

void TimelineCanvas::set_clips(const std::vector<corvanta::timeline::Clip>& clips,
                               const std::map<ClipId, corvanta::timeline::SyncConfidence>* confidence) {
    clip_rows = video_clip_rows(clips, confidence);
    // Rebuilt from scratch on each call, otherwise clips that were removed or became readable
    // would stay marked.
    shotless_clips.clear();
    bool any_360 = false;
    for (const auto& c : clips) {
        if (!c.reframe) continue;
        if (unreadable_recordings.count(c.reframe->original))
            shotless_clips.insert(c.id);
        else
            any_360 = true;
    }
    auto lane = corvanta::timeline::camera::build_camera_lane_rows(clips);
    // The lane is built from all clips and filtered afterwards. Shot rows carry a clip id and clip
    // rows a recording path, hence the two different lookups.
    std::erase_if(lane.shots, [&](const auto& r) { return shotless_clips.count(r.shot_key.clip) > 0; });
    std::erase_if(lane.clips, [&](const auto& r) { return unreadable_recordings.count(r.reframe.original) > 0; });
    camera_shots = std::move(lane.shots);
    camera_clips = std::move(lane.clips);
    // True only if at least one 360 clip is readable; with unreadable ones alone, the lane takes
    // no space in bands.
    has_camera_lane = any_360;
    cache.clear();
}

void TimelineCanvas::set_groups(std::vector<ClipGroup> g) {
    groups = std::move(g);
    cache.clear();
}

void TimelineCanvas::set_active_clip(std::optional<ClipId> clip) {
    active_clip = clip;
    cache.clear();
}

void TimelineCanvas::set_selection(ClipSelection s) {
    selection = std::move(s);
    cache.clear();
}

void TimelineCanvas::clear_selection() {
    selection.clear();
    cache.clear();
}

// The value is stored as given. Callers keep it in range with min_zoom, and the scroll offset with
// max_scroll.
void TimelineCanvas::set_zoom(float z) {
    pixels_per_second = z;
    cache.clear();
}

void TimelineCanvas::set_scroll(double s) {
    scroll_offset = s;
    cache.clear();
}

void TimelineCanvas::set_zoom_and_scroll(double s, float z) {
    scroll_offset = s;
    pixels_per_second = z;
    cache.clear();
}

void TimelineCanvas::fit_to_width(float width) {
    const double total = total_duration();
    // The negated tests also turn away NaN, leaving zoom and scroll untouched when there is
    // nothing to fit.
    if (!(width > 0) || !(total > 0)) return;
    // Leaves 2 % of the width free: 49 s in 1000 px gives 980 / 49 = 20 px/s. A 5 s timeline would
    // need 196 and stops at 100.
    pixels_per_second = clamp_to(to_f32(width * 0.98 / total), min_zoom(width), 100.0f);
    scroll_offset = 0;
    cache.clear();
}

void TimelineCanvas::set_video_duration(double seconds) {
    video_duration = seconds;
    cache.clear();
}

void TimelineCanvas::set_export_range(double start, double end) {
    export_start = start;
    export_end = end;
    cache.clear();
}

void TimelineCanvas::set_telemetry_tracks(std::vector<TelemetryTrackRow> rows) {
    // A summary already supplied is kept; a missing one is computed here from the track. Rows with
    // neither stay without.
    for (auto& r : rows)
        if (!r.summary && r.track) r.summary = r.track->summary();
    telemetry_tracks = std::move(rows);
    cache.clear();
}

void TimelineCanvas::set_legacy_telemetry(std::shared_ptr<const telemetry::TelemetryTrack> track) {
    legacy_telemetry = std::move(track);
    // Reads the member because the parameter has been moved from. The trim is reset to the whole
    // track, so a stored trim must be applied after this call. A null track clears the duration
    // and sets both trim ends to 0, while the offset is left as it was.
    telemetry_duration = legacy_telemetry ? legacy_telemetry->summary().duration_seconds : std::nullopt;
    telemetry_trim_start = 0;
    telemetry_trim_end = telemetry_duration.value_or(0.0);
    cache.clear();
}

void TimelineCanvas::set_legacy_telemetry_offset(double offset) {
    telemetry_offset = offset;
    cache.clear();
}

void TimelineCanvas::set_telemetry_trim(double start, double end) {
    telemetry_trim_start = start;
    telemetry_trim_end = end;
    cache.clear();
}

void TimelineCanvas::set_segments(std::vector<SegmentRow> s) {
    segments = std::move(s);
    cache.clear();
}

void TimelineCanvas::set_segments_collapsed(bool collapsed) {
    segments_collapsed = collapsed;
    cache.clear();
}

void TimelineCanvas::set_overlay_bars(std::vector<OverlayBarRow> bars) {
    overlay_bars = std::move(bars);
    cache.clear();
}

void TimelineCanvas::set_animation_tracks(std::vector<AnimationTrackRow> tracks) {
    animation_tracks = std::move(tracks);
    cache.clear();
}

void TimelineCanvas::set_switchpoints(std::vector<SwitchpointMarker> markers) {
    switchpoints = std::move(markers);
    cache.clear();
}

// The number paired with the Shot is a Stop index, which the lane drawing consults only when the
// key is a Stop.
void TimelineCanvas::set_camera_selection(std::optional<std::pair<ShotRef, std::optional<std::size_t>>> shot,
                                          std::optional<ShotKey> key) {
    selected_shot = shot;
    selected_key = key;
    cache.clear();
}

void TimelineCanvas::set_camera_lane_expanded(bool expanded) {
    camera_lane_expanded = expanded;
    cache.clear();
}

void TimelineCanvas::set_pending_shot(std::optional<PendingShotPreview> preview) {
    // An unchanged preview returns early, so repeated calls with the same value do not force a
    // redraw.
    if (preview == pending_shot) return;
    pending_shot = std::move(preview);
    cache.clear();
}

void TimelineCanvas::set_pending_animation_drop(std::optional<AnimationDropPreview> drop) {
    pending_animation_drop = std::move(drop);
    cache.clear();
}

// Leaves the cached drawing and the camera rows as they are; set_clips reads this set and does the
// refresh.
void TimelineCanvas::set_unreadable_recordings(std::set<std::filesystem::path> recordings) {
    unreadable_recordings = std::move(recordings);
}

void TimelineCanvas::set_saved_move_names(std::vector<std::string> names) {
    saved_move_names = std::move(names);
    cache.clear();
}

// Unlike most setters, this one does not clear the cached drawing.
void TimelineCanvas::set_shot_clipboard(bool has_copied_shot) { shot_clipboard = has_copied_shot; }

// Switches the badge between whole seconds and hundredths, so the drawing that contains the old
// text must go.
void TimelineCanvas::set_playhead_centiseconds(bool on) {
    playhead_centiseconds = on;
    cache.clear();
}

// ---- selection ----

bool ClipSelection::contains(ClipId id) const { return std::find(clips.begin(), clips.end(), id) != clips.end(); }

void ClipSelection::toggle(ClipId id) {
    auto it = std::find(clips.begin(), clips.end(), id);
    if (it != clips.end()) {
        clips.erase(it);
        // Removing the anchor clip hands the role to the first remaining clip, so a later range
        // still has a starting point. An emptied selection has no anchor.
        if (anchor == id) anchor = clips.empty() ? std::nullopt : std::optional<ClipId>(clips.front());
        return;
    }
    clips.push_back(id);
    if (!anchor) anchor = id;
}

// Adds the clips between the anchor and id and removes none. Without an anchor, the selection is
// replaced by id alone, which becomes the anchor.
void ClipSelection::extend_to(ClipId id, const std::vector<ClipId>& order) {
    auto add = [this](ClipId c) {
        if (!contains(c)) clips.push_back(c);
    };
    if (!anchor) {
        clips.clear();
        clips.push_back(id);
        anchor = id;
        return;
    }
    auto ia = std::find(order.begin(), order.end(), *anchor);
    auto ib = std::find(order.begin(), order.end(), id);
    // If either end is absent from the given order, no range can be formed, so just the clicked id
    // is added.
    if (ia == order.end() || ib == order.end()) {
        add(id);
        return;
    }
    // Lets the range run backwards too: in the order A, B, C, D with anchor C, extending to A adds
    // A and B. The anchor stays at C, so the next extension starts there again.
    if (ia > ib) std::swap(ia, ib);
    for (auto it = ia; it <= ib; ++it) add(*it);
}

void ClipSelection::clear() {
    clips.clear();
    anchor.reset();
}

}  // namespace corvanta::ui::timeline
