#pragma once
// The timeline canvas without the widget's message records (canvas.h adds them): what the
// editor's state holds.
//
// TimelineCanvas: the timeline widget's state, kept in the application state for the whole run
// and changed only on the UI thread through the setters below. It holds display copies of what
// the timeline shows, the view (playhead, zoom, scroll) and one cached drawing of the whole
// timeline, drawn again only after a setter cleared it or the size changed.
//
// Setters the editor calls (each clears the cached drawing unless said otherwise):
//   set_clips, set_groups, set_active_clip, set_selection / clear_selection   video row
//   set_playhead            keeps the drawing while the playhead moved less than one pixel
//   set_zoom, set_scroll, set_zoom_and_scroll, fit_to_width, request_fit      view
//   set_video_duration, set_export_range                                      In and Out
//   set_telemetry_tracks, set_legacy_telemetry, set_legacy_telemetry_offset, set_telemetry_trim
//   set_segments, set_segments_collapsed, set_overlay_bars, set_animation_tracks, set_switchpoints
//   set_camera_selection, set_camera_lane_expanded, set_pending_shot (only when it changed),
//   set_pending_animation_drop, set_saved_move_names, set_shot_clipboard, set_playhead_centiseconds
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "compositor/drawing/draw_target.h"
#include "ui/input.h"
#include "ui/theme.h"
#include "ui/timeline/data.h"
#include "ui/timeline/event_decl.h"
#include "ui/timeline/interaction.h"
#include "ui/timeline/menu_entry.h"

namespace corvanta::ui::timeline {

// Width of the header column; its right edge is time scroll_offset.
inline constexpr float content_origin = 112.0f;

struct Viewport {
    float x = 0, y = 0, width = 0, height = 0;
};

// Tops of the row bands (see content_height); B is the bottom of the last band.
struct Bands {
    float T = 68, S = 0, hs = 0, O = 0, ho = 0, A = 0, B = 0;
    std::size_t telemetry_rows = 1;  // at least one, also without tracks
};

struct LaneAssignment {
    std::vector<std::pair<std::size_t, std::size_t>> lanes;  // (row index, lane) in start order
    std::size_t count = 1;
};

struct ModifiersChanged {
    Modifiers modifiers;
};
using TimelineInput =
    std::variant<PointerMoved, PointerPressed, PointerReleased, PointerLeft, WheelScrolled, KeyPressed, ModifiersChanged>;

// The answer of the update step (canvas.h).
struct Action;

enum class SnapKind : std::uint8_t { Video, LegacyTelemetry };
struct Snap {
    bool snapped = false;
    double time = 0;
};

// The drawn timeline as an image at the display scale. A copy starts empty.
class TimelineCanvas;

// Sparklines drawn once per row and kept as small images: stroking a long polyline is the most
// expensive part of a redraw, and a cleared timeline rarely changes them. A copy starts empty.
class SparklineLayers {
public:
    struct Key {
        const void* track = nullptr;
        double duration = 0, scale_top = 0;
        float left = 0, right = 0, y = 0, device_scale = 1;
        bool operator==(const Key&) const = default;
    };
    struct Layer {
        Key key;
        int width = 0, height = 0;
        std::vector<std::uint8_t> pixels;  // premultiplied ARGB32
    };

    SparklineLayers() = default;
    SparklineLayers(const SparklineLayers&) {}
    SparklineLayers& operator=(const SparklineLayers&) {
        layers.clear();
        return *this;
    }
    std::vector<Layer> layers;  // by telemetry row
};

class GeometryCache {
public:
    GeometryCache() = default;
    GeometryCache(const GeometryCache&) {}
    GeometryCache& operator=(const GeometryCache&) {
        clear();
        return *this;
    }

    void clear() { valid_ = false; }
    [[nodiscard]] bool valid() const { return valid_; }
    // How many times the whole timeline was drawn.
    [[nodiscard]] std::uint64_t fills() const { return fills_; }

private:
    friend class TimelineCanvas;
    friend class TimelineProgram;
    friend bool ensure_drawn(const TimelineCanvas&, const TimelineInteraction&, int, int, float);
    friend const std::vector<std::uint8_t>& cached_pixels(const TimelineCanvas&);
    bool valid_ = false;
    std::uint64_t fills_ = 0;
    int width_ = 0, height_ = 0;
    float scale_ = 1;
    std::uint64_t hover_key_ = 0;
    std::int64_t playhead_count_ = 0;   // the playhead's time in the units its badge shows
    std::vector<std::uint8_t> pixels_;  // premultiplied ARGB32, width * 4 per row
};

class TimelineCanvas {
public:
    using Clock = std::chrono::steady_clock;

    TimelineCanvas() = default;

    // ---- setters ----
    void set_playhead(double t);
    void set_clips(const std::vector<corvanta::timeline::Clip>& clips,
                   const std::map<ClipId, corvanta::timeline::SyncConfidence>* confidence = nullptr);
    void set_groups(std::vector<ClipGroup> groups);
    void set_active_clip(std::optional<ClipId> clip);
    void set_selection(ClipSelection selection);
    void clear_selection();
    void set_zoom(float pixels_per_second);
    void set_scroll(double scroll_offset);
    void set_zoom_and_scroll(double scroll_offset, float pixels_per_second);
    // Track-area width in; zooms so the whole timeline fits, scrolled to the start.
    void fit_to_width(float width);
    // The next layout or update with a known width answers FitToWidth.
    void request_fit() const { fit_request_ = true; }
    // FitToWidth for a widget `width` wide when a fit was requested; the request is used up.
    [[nodiscard]] std::optional<TimelineEvent> take_fit_request(float width) const;
    void set_video_duration(double seconds);
    void set_export_range(double start, double end);
    void set_telemetry_tracks(std::vector<TelemetryTrackRow> rows);
    void set_legacy_telemetry(std::shared_ptr<const telemetry::TelemetryTrack> track);
    void set_legacy_telemetry_offset(double offset);
    void set_telemetry_trim(double start, double end);
    void set_segments(std::vector<SegmentRow> segments);
    void set_segments_collapsed(bool collapsed);
    void set_overlay_bars(std::vector<OverlayBarRow> bars);
    void set_animation_tracks(std::vector<AnimationTrackRow> tracks);
    void set_switchpoints(std::vector<SwitchpointMarker> markers);
    void set_camera_selection(std::optional<std::pair<ShotRef, std::optional<std::size_t>>> shot, std::optional<ShotKey> key);
    void set_camera_lane_expanded(bool expanded);
    void set_pending_shot(std::optional<PendingShotPreview> preview);
    void set_pending_animation_drop(std::optional<AnimationDropPreview> drop);
    void set_saved_move_names(std::vector<std::string> names);
    // Recordings whose 360 data could not be read: their clips take no Shots, so the camera lane
    // neither shows them nor offers Shots over them. Takes effect with the next set_clips.
    void set_unreadable_recordings(std::set<std::filesystem::path> recordings);
    void set_shot_clipboard(bool has_copied_shot);
    void set_playhead_centiseconds(bool on);
    void clear_cache() const { cache.clear(); }

    // ---- geometry ----
    [[nodiscard]] float x_of(double t) const;
    [[nodiscard]] double time_at(float x) const;
    [[nodiscard]] std::optional<double> telemetry_end() const;
    [[nodiscard]] double total_duration() const;
    [[nodiscard]] Bands bands() const;
    // (height, bottom of the telemetry rows)
    [[nodiscard]] std::pair<float, float> content_height() const;
    [[nodiscard]] LaneAssignment segment_lanes() const;
    [[nodiscard]] LaneAssignment overlay_lanes() const;
    // Track-area width W: the largest scroll offset at zoom z, and the smallest zoom.
    [[nodiscard]] double max_scroll(float track_width, float zoom) const;
    [[nodiscard]] float min_zoom(float track_width) const;
    // The playhead's time as its badge reads it: "1:05", or "1:05.40" with centiseconds.
    [[nodiscard]] std::string playhead_text(double t) const;
    // The badge's time as a number, one per text: its hundredths or whole seconds.
    [[nodiscard]] std::int64_t playhead_count(double t) const;

    // ---- drawing, events ----
    void draw(compositor::drawing::DrawTarget& frame, compositor::drawing::SizeF size,
              const TimelineInteraction& interaction) const;
    [[nodiscard]] std::optional<Action> update(TimelineInteraction& interaction, const TimelineInput& input, Viewport bounds,
                                               Clock::time_point now) const;
    [[nodiscard]] CursorShape mouse_interaction(const TimelineInteraction& interaction, Viewport bounds,
                                                std::optional<compositor::drawing::PointF> cursor) const;
    [[nodiscard]] Snap snap_edge_time(double t, SnapKind kind) const;
    // Delete or Backspace: the message that deletes the selected Shot, Stop or overlay bar. The
    // toolkit does not route keys to canvases: the editor's keyboard handler forwards them here,
    // and never while a text field has the focus or a drag is in progress.
    [[nodiscard]] std::optional<TimelineEvent> key_message(const KeyPressed& key, bool drag_in_progress = false) const;

    // For commands on the camera lane at the pointer (window coordinates, against the widget's
    // laid-out place): the Shot under it, if any, and the time (the playhead's when within 8 px of it).
    struct LaneTarget {
        std::optional<ShotRef> shot;
        double time = 0;
    };
    [[nodiscard]] std::optional<LaneTarget> camera_lane_target_at(compositor::drawing::PointF window_point) const;
    [[nodiscard]] Snap snap_clip_start(double t, ClipId dragged) const;

    // ---- context menus ----
    [[nodiscard]] std::vector<TimelineMenuEntry> clip_menu(ClipId clip) const;
    [[nodiscard]] std::vector<TimelineMenuEntry> shot_menu(ShotRef shot, double time) const;
    [[nodiscard]] std::vector<TimelineMenuEntry> stop_menu(ShotRef shot, std::size_t stop) const;
    [[nodiscard]] std::vector<TimelineMenuEntry> add_shot_menu(double time) const;
    // A telemetry track row's menu: switch the track off, or on again.
    [[nodiscard]] std::vector<TimelineMenuEntry> track_menu(std::size_t row) const;

    // ---- the record ----
    std::optional<double> telemetry_duration;
    std::shared_ptr<const telemetry::TelemetryTrack> legacy_telemetry;
    std::optional<ClipId> active_clip;
    ClipSelection selection;
    std::vector<TimelineClipRow> clip_rows;
    std::vector<ClipGroup> groups;
    std::vector<TelemetryTrackRow> telemetry_tracks;
    std::vector<CameraShotRow> camera_shots;
    std::vector<CameraClipRow> camera_clips;
    std::set<std::filesystem::path> unreadable_recordings;
    std::set<ClipId> shotless_clips;  // 360 clips of those recordings
    std::optional<std::pair<ShotRef, std::optional<std::size_t>>> selected_shot;
    std::optional<ShotKey> selected_key;
    std::vector<SegmentRow> segments;
    std::vector<OverlayBarRow> overlay_bars;
    std::vector<AnimationTrackRow> animation_tracks;
    std::vector<SwitchpointMarker> switchpoints;
    std::optional<PendingShotPreview> pending_shot;
    std::optional<AnimationDropPreview> pending_animation_drop;
    mutable GeometryCache cache;
    mutable SparklineLayers sparkline_layers;
    double video_duration = 0;
    double position = 0;
    double telemetry_offset = 0;
    double export_start = 0, export_end = 0;
    double telemetry_trim_start = 0, telemetry_trim_end = 0;
    double scroll_offset = 0;
    double last_drawn_position = 0;
    float pixels_per_second = 10;
    mutable std::optional<Viewport> viewport;  // recorded by the update step
    // Where the window laid the widget out, recorded at each layout: the drop of a dragged Move
    // comes in window coordinates.
    mutable std::optional<Viewport> window_place;
    bool playhead_centiseconds = false;
    bool has_camera_lane = false;
    bool camera_lane_expanded = false;
    bool segments_collapsed = false;
    mutable bool fit_request_ = false;
    // Settings boot hands over: camera keyframe editing, the saved Move names, the shot clipboard.
    bool camera_keyframes = false;
    std::vector<std::string> saved_move_names;
    bool shot_clipboard = false;
};

}  // namespace corvanta::ui::timeline
