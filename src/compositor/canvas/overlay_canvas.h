#pragma once
// The state behind the editor's overlay canvas: the overlay settings it draws (the layout, the
// layout-wide styles, units and rider settings), the telemetry sample and profile samples at the
// playhead, map and graph data, animation tracks with their loaded Lottie animations, the
// selection and the drawing caches. Lives on the UI thread; every operation that changes something
// drawn clears the caches, and a caller that writes a field directly calls caches.clear_all()
// itself. The editor gives it its document's settings through show_settings and writes none of
// them otherwise.
#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "compositor/canvas/canvas_caches.h"
#include "compositor/canvas/canvas_interaction.h"
#include "compositor/canvas/canvas_records.h"
#include "compositor/canvas/lottie_cache.h"
#include "compositor/canvas/playback_batch.h"
#include "compositor/canvas/rider_routes.h"
#include "compositor/drawing/element_style_context.h"
#include "compositor/drawing/legible_frame.h"
#include "compositor/layout/layout_preset.h"
#include "compositor/layout/overlay_layout.h"
#include "compositor/layout/overlay_settings.h"
#include "compositor/layout/route_profile.h"
#include "compositor/style_records/overlay_styles.h"
#include "compositor/style_records/style_override.h"
#include "core/result.h"
#include "project/animation_tracks.h"
#include "telemetry/point.h"
#include "telemetry/profiles/display_averaging.h"
#include "telemetry/profiles/elevation_summary_profile.h"
#include "telemetry/profiles/grade_profile.h"
#include "telemetry/profiles/lap_profile.h"
#include "telemetry/profiles/pace_profile.h"
#include "telemetry/profiles/section_stats_profile.h"
#include "telemetry/profiles/splits_profile.h"
#include "telemetry/profiles/training_stress_profile.h"
#include "telemetry/profiles/wbal_profile.h"
#include "telemetry/profiles/zone_profile.h"
#include "telemetry/sparkline.h"
#include "telemetry/sport_type.h"

namespace corvanta::compositor::overlay {

using OverlayTextContext = drawing::ElementStyleContext;
using layout::OverlayType;
using RouteProfile = profiles::RouteProfile;

inline constexpr float kDefaultVideoAspect = 1.7777778f;
inline constexpr drawing::Rgba kDefaultAccent{1.0f, 0.42f, 0.208f, 1.0f};
inline constexpr drawing::Rgba kDefaultGradientAccent{0.65f, 0.45f, 0.95f, 1.0f};

// The canvas's starting drawing context with the default snapping and both edit modes off.
struct DefaultCanvasContext {
    OverlayTextContext context;
    style::SnapConfig snap;
    bool overlay_edit_mode = false;
    bool animation_edit_mode = false;
};
[[nodiscard]] DefaultCanvasContext default_text_context();

// The settings drawn (layout, styles, aspect_ratio, unit_system and the rider's settings) are the
// base; the colour fields below are their drawn form.
class OverlayCanvas : public layout::OverlaySettings {
public:
    // Takes the layout over; every other field gets its default.
    explicit OverlayCanvas(layout::OverlayLayout layout);

    // ---- selection and modes ------------------------------------------------------------
    std::optional<ElementId> selected_overlay;
    // Runtime only: the element a drag is moving. In overlay edit mode the interaction layer draws
    // it and the cached runs leave it out, so the runs stay cached while it moves.
    std::optional<ElementId> lifted_overlay;
    std::optional<std::uint64_t> selected_animation_clip;
    std::optional<std::uint64_t> selected_animation_track;
    bool overlay_edit_mode = false;
    bool animation_edit_mode = false;
    std::optional<float> video_aspect;  // readers use 16:9 when empty
    drawing::PointF crop_focus{0.5f, 0.5f};
    bool export_preview = false;
    // The frame the export writes, in its pixels (none: unknown). Texts keep to its least size and
    // casing, scaled as the canvas shows the frame, so a canvas at the file's size draws what the
    // file holds.
    std::optional<drawing::SizeF> file_frame;
    // Takes a new file frame, redrawing when it moves.
    void set_file_frame(std::optional<drawing::SizeF> frame);

    // ---- playhead and telemetry ---------------------------------------------------------
    double current_time = 0.0;
    double telemetry_time = 0.0;
    std::optional<double> lap_time;  // the active track's time of the playhead (offset and drift)
    std::optional<double> in_point_telemetry_time;
    std::optional<ExportRangeStart> export_range_start;
    ExportRangeFraction export_range_fraction;
    std::optional<telemetry::TelemetryPoint> current_sample;
    std::map<telemetry::TelemetryTrackId, telemetry::TelemetryPoint> rider_samples;
    float ride_progress = 0.0f;
    AveragedValues averaged_values;
    std::optional<double> heading;
    std::optional<double> last_known_heading;
    std::optional<SegmentOverlayState> segment_state;

    // ---- profile samples at the playhead ------------------------------------------------
    std::optional<telemetry::LapState> lap_state;
    std::optional<telemetry::SectionStats> section_stats;
    std::optional<telemetry::GradeReading> grade_sample;
    std::optional<telemetry::ElevationSummaryReading> elevation_summary_sample;
    std::optional<telemetry::PaceReading> pace_sample;
    std::optional<telemetry::ZoneReading> zone_sample;
    std::optional<telemetry::WbalReading> wbal_sample;
    // Slot 1 at index 0: main series whole ride, export length; with zeros whole, export;
    // without zeros whole, export.
    std::array<std::optional<telemetry::TrainingStressReading>, 6> training_samples{};
    TrainingValue training_stress_value;
    TrainingValue second_training_value;
    std::shared_ptr<const telemetry::SplitsProfile> splits;
    std::shared_ptr<const telemetry::display_averaging::DisplayAveragingSeries> display_averaging;

    // ---- track, map, graph and comparison data ------------------------------------------
    std::optional<double> total_distance;
    std::optional<double> ride_duration;
    std::optional<telemetry::UtcTime> ride_start;
    bool ride_clock_unknown = false;  // the track's times are no dates: the clock shows none
    std::uint8_t activity_sport = 7;  // SportType number, 7 none
    std::uint8_t track_sport = 7;
    std::optional<double> max_abs_lean_angle;
    bool has_segments = false;
    std::shared_ptr<const RouteProfile> route_series;
    std::shared_ptr<const RouteProfile> track_outline;
    std::shared_ptr<const telemetry::ElevationSparkline> elevation_series;
    std::shared_ptr<const telemetry::PowerSparkline> power_series;
    std::shared_ptr<const telemetry::HeartRateSparkline> heart_rate_series;
    std::shared_ptr<const telemetry::SpeedSparkline> speed_series;
    std::vector<AthleteRow> athlete_rows;
    std::vector<ClimbProfilePoint> climb_profile_points;
    RiderRoutes rider_routes;
    std::optional<ComposedTileMap> tile_map_image;
    std::map<TileKey, ComposedTileMap> tile_cache;
    // The tile maps glide after the rider while the canvas follows playback; still, each drawing
    // puts the map where the rider is, since a still canvas is drawn once and kept.
    bool tile_map_glide = false;

    // ---- animation ----------------------------------------------------------------------
    std::vector<project::AnimationTrack> animation_tracks;
    mutable LottieCache lottie_cache;

    // ---- the colours as drawn ------------------------------------------------------------
    // The colour keys of `styles` (accent_color, gradient_accent_color, custom_accent_color,
    // custom_gradient_accent_color, the three minimap colours and
    // overlay_gradient_accent_overrides) as the drawing reads them. show_settings derives them
    // from the texts; the setters below set them alone, and capture_styles writes them back as
    // texts.
    drawing::Rgba accent_color = kDefaultAccent;
    drawing::Rgba gradient_accent_color = kDefaultGradientAccent;
    std::optional<drawing::Rgba> custom_accent_color;
    std::optional<drawing::Rgba> custom_gradient_accent_color;
    std::optional<drawing::Rgba> minimap_dot_color;
    std::optional<drawing::Rgba> minimap_base_color;
    std::optional<drawing::Rgba> minimap_progress_color;
    std::map<OverlayType, drawing::Rgba> overlay_gradient_accent_overrides;
    // styles.custom_font_family names a family that is not installed: the theme's font is drawn.
    bool custom_font_missing = false;
    OverlayTextContext text_context;

    // ---- transient drawing state --------------------------------------------------------
    mutable CompassAnimation compass_animation;
    OverlayCanvasCaches caches;

    // ---- construction, access and invalidation ------------------------------------------
    // Takes the settings to draw when they are not the ones drawn already: what a setter below
    // owns goes through it (its range and side effects hold, so a drawn value may differ from the
    // given one), the colours' drawn forms follow their texts, and the caches are cleared when a
    // drawn value moved; a lifted element takes its new place without a redraw of the runs.
    // `font_installed`: whether the styles' custom family is.
    void show_settings(const layout::OverlaySettings& settings, bool font_installed = true);
    // Clears the caches and hands out the layout for editing.
    layout::OverlayLayout& layout_mut();
    void invalidate();
    // The layout as it was, then the preset merged in (ids kept, extra instances added).
    layout::OverlayLayout apply_layout_preset(const layout::LayoutPreset& preset);

    // ---- setters (each clears the caches unless it compares equal) ----------------------
    void set_animation_tracks(std::span<const project::AnimationTrack> tracks);
    void set_selected_animation_track(std::optional<std::uint64_t> id);
    // Also clears selected_overlay.
    void set_selected_animation_clip(std::optional<std::uint64_t> id);
    // Also clears both animation selections.
    void set_selected_overlay(std::optional<ElementId> id);
    void set_overlay_edit_mode(bool on);
    void set_animation_edit_mode(bool on);
    // Keeps the caches when the aspect is unchanged; otherwise re-clamps every element.
    void set_video_dimensions(std::uint32_t width, std::uint32_t height);
    // The same for the shape of the picture the elements are laid out in.
    void set_video_aspect(float aspect);
    void set_current_time(double t);
    void set_current_sample(const std::optional<telemetry::TelemetryPoint>& sample);  // nothing: no ride
    void set_rider_samples(std::map<telemetry::TelemetryTrackId, telemetry::TelemetryPoint> samples);
    void set_averaged_values(std::optional<std::uint16_t> power_w, std::optional<std::uint8_t> heart_rate_bpm);
    void set_ride_progress(float progress);  // kept in 0..1
    void set_total_distance(std::optional<double> metres);
    void set_export_range_track_span(bool valid, float start, float end);
    void set_export_range_start(std::optional<ExportRangeStart> start);
    void set_has_segments(bool on);  // compares
    void set_training_stress_value(float normalized_power, float average_power, bool present);
    void set_training_stress_sample(std::optional<telemetry::TrainingStressReading> sample);
    void set_splits(std::shared_ptr<const telemetry::SplitsProfile> splits);
    // Stores the state, refits the lap-times element and clears the caches.
    void set_lap_state(std::optional<telemetry::LapState> state);
    // Fits the first lap-times element to the laps it lists; keeps the caches.
    void fit_lap_times_element_height();
    // Stores every playhead value the batch gives and clears the caches once, only when a drawn
    // value changed; otherwise counts a skipped redraw.
    void batch_update_playback(PlaybackBatch batch);
    // The output aspect choice (0 as recorded, 1 16:9, 2 9:16, 3 1:1, 4 4:5).
    void set_aspect_ratio(std::uint8_t choice);
    void set_units(std::uint8_t unit_system);
    void set_accent_color(drawing::Rgba colour);
    void set_accent_color_override(drawing::Rgba colour);
    void set_gradient_accent_color(drawing::Rgba colour);
    void set_gradient_accent_color_override(drawing::Rgba colour);
    void set_compass_style(style::CompassStyle style);  // compares; restarts the needle
    void set_elevation_scale(float scale);              // kept in 0.25..2
    void set_elevation_view_range(style::ElevationViewRange range);
    void set_route_map_rotation(float degrees);  // remainder of division by 360
    void set_route_map_trim_to_clip(bool on);
    void set_route_map_show_trail(bool on);
    void set_route_map_route_width(style::MiniMapRouteWidth width);
    void set_route_map_dot_size(float scale);
    void set_route_map_dot_color(std::optional<drawing::Rgba> colour);
    void set_route_map_base_color(std::optional<drawing::Rgba> colour);
    void set_route_map_progress_color(std::optional<drawing::Rgba> colour);
    void set_tile_map_style(style::TileMapStyle style);
    void set_tile_map_zoom_offset(std::int8_t offset);  // kept in -5..5
    void set_tile_map_marker_size(float scale);
    void set_tile_map_opacity(float opacity);  // kept in 0..1
    void set_power_gauge_max(std::uint16_t watts);
    void set_np_gauge_scale(std::optional<std::uint16_t> watts);
    void set_max_speed(std::optional<double> mps);
    void set_power_averaging(telemetry::DisplayAveragingWindow window);
    void set_power_averaging_scope(telemetry::DisplayAveragingScope scope);
    void set_heart_rate_averaging(telemetry::DisplayAveragingWindow window);
    void set_heart_rate_averaging_scope(telemetry::DisplayAveragingScope scope);

    // ---- tile map -----------------------------------------------------------------------
    void store_tile_map_image(const TileKey& key, const ComposedTileMap& picture);
    void set_tile_map_glide(bool on);  // compares
    void clear_tile_map();

    // ---- Lottie animations --------------------------------------------------------------
    Result<std::string> load_lottie_animation(const std::string& key, const std::string& bytes, std::uint32_t width,
                                              std::uint32_t height);
    Result<std::string> load_library_lottie_animation(const std::string& key, const std::string& bytes, std::uint32_t width,
                                                      std::uint32_t height);
    [[nodiscard]] bool contains_lottie_source(const std::string& key) const;
    [[nodiscard]] std::optional<double> lottie_duration(const std::string& key) const;
    void unload_lottie_animation(const std::string& key);
    // Drops the drawn frame kept for the animation (a clip of it moved or changed size).
    void evict_lottie_animation(const std::string& key);

    // ---- style state: queries -----------------------------------------------------------
    [[nodiscard]] style::MetricStyle resolve_element_style(const layout::OverlayElement& element) const;
    [[nodiscard]] std::optional<std::uint16_t> displayed_power(const layout::OverlayElement& element) const;
    [[nodiscard]] std::optional<std::uint8_t> displayed_heart_rate(const layout::OverlayElement& element) const;
    [[nodiscard]] PowerSideGaugeConfig power_side_gauge_input(const layout::OverlayElement& element, float opacity,
                                                              const drawing::RectF& rect) const;
    [[nodiscard]] std::string cyberpunk_palette_for(OverlayType kind) const;
    [[nodiscard]] OverlayTextContext kind_text_context(const OverlayTextContext& base, OverlayType kind) const;
    // The styles with the colour fields written as texts.
    [[nodiscard]] style::OverlayStyles capture_styles() const;
    [[nodiscard]] OverlayCanvas export_preview_copy() const;
    // The speedometer style in effect for an element: its own, else the canvas-wide one.
    [[nodiscard]] style::SpeedometerStyle element_speedometer_style(const layout::OverlayElement& element) const;

    // ---- style state: edits -------------------------------------------------------------
    void set_segment_theme_type(segment_overlay::ThemeType type);
    void apply_segment_theme_type(segment_overlay::ThemeType type);
    void set_element_style_override(OverlayType kind, std::optional<style::StyleOverride> value);
    void set_result_hold_duration(float seconds);
    void set_ghost_bar(bool on);
    Status enable_result_celebration(const std::string& animation_id, const std::string& lottie_document,
                                     segment_overlay::CelebrationPosition position, float size_fraction);
    void disable_result_celebration();
    bool toggle_bold_labels(OverlayType kind);
    bool toggle_icon_labels(OverlayType kind);
    void set_cyberpunk_palette_override(OverlayType kind, std::string palette_id);
    void reset_cyberpunk_palette_override(OverlayType kind);
    void apply_styles(const style::OverlayStyles& styles);

    // ---- style themes -------------------------------------------------------------------
    void apply_overlay_theme(std::uint8_t theme);
    void set_metric_style(OverlayType kind, std::uint8_t style);
    void set_sync_styles(bool on);

    // ---- pointer interaction --------------------------------------------------------------
    // One window event reaching the canvas; bounds and pointer in the same coordinates. No action
    // means the event passes on; model changes leave only as messages.
    [[nodiscard]] std::optional<CanvasAction> handle_canvas_event(CanvasInteractionState& state, const CanvasInput& event,
                                                                  const drawing::RectF& bounds,
                                                                  std::optional<drawing::PointF> pointer) const;
    [[nodiscard]] CanvasCursor cursor_for(const CanvasInteractionState& state, const drawing::RectF& bounds,
                                          std::optional<drawing::PointF> pointer) const;
    // Hit tests with a point relative to a canvas of that size, against where each element is drawn.
    [[nodiscard]] std::optional<ElementId> element_at(drawing::PointF p, drawing::SizeF canvas) const;
    [[nodiscard]] ElementHandleHit resize_handle_at(drawing::PointF p, drawing::SizeF canvas) const;
    [[nodiscard]] std::optional<std::uint64_t> animation_clip_at(drawing::PointF p, const drawing::RectF& video) const;
    [[nodiscard]] ClipHandleHit animation_clip_handle_at(drawing::PointF p, const drawing::RectF& video) const;
    // The height fraction an element has when its height follows its width.
    [[nodiscard]] float derived_height_fraction(const layout::OverlayElement& element, float video_width,
                                                float video_height) const;
    [[nodiscard]] SnapGuides snap_guides(float video_width, float video_height) const;

    // A drag's move: the first one lifts the element out of the cached runs (clearing them once),
    // later ones only store the position. False when no element has the id.
    bool move_overlay_during_drag(const ElementId& id, float x, float y);
    // The element a drag moves leaves the cached runs (cleared once); its moves reach the canvas
    // through show_settings.
    void lift_overlay(const ElementId& id);
    // Puts a lifted element back into the runs at the end of the gesture.
    void drop_lifted_overlay();

    // ---- animation clips ------------------------------------------------------------------
    // The clips over the video rectangle: faded at the playhead, or every clip at 0.7 with its
    // editing chrome in animation edit mode.
    void render_animation_clips(drawing::DrawTarget& frame, const drawing::RectF& video,
                                const CanvasInteractionState& interaction, bool chrome) const;

    // ---- instrument, athlete and selection renders (defined with the widget renders) ------
    void render_attitude_indicator(drawing::DrawTarget& frame, const drawing::RectF& rect, float opacity,
                                   const OverlayTextContext& context) const;
    void render_gimbal_tilt(drawing::DrawTarget& frame, const drawing::RectF& rect, float opacity,
                            const OverlayTextContext& context) const;
    void render_climb_profile(drawing::DrawTarget& frame, const drawing::RectF& rect, float opacity) const;
    void render_sprint_callout(drawing::DrawTarget& frame, const drawing::RectF& rect, float opacity) const;
    void render_stat_card(drawing::DrawTarget& frame, const drawing::RectF& rect, const layout::OverlayElement& element,
                          float opacity) const;
    void render_rider_board(drawing::DrawTarget& frame, const drawing::RectF& rect, const layout::OverlayElement& element,
                            float opacity) const;
    void render_speed_trail(drawing::DrawTarget& frame, const drawing::RectF& rect, float opacity) const;
    void render_ghost_delta(drawing::DrawTarget& frame, const drawing::RectF& rect, float opacity) const;
    void render_selection_decoration(drawing::DrawTarget& frame, const drawing::RectF& rect, const ElementId& id, bool locked,
                                     const CanvasInteractionState& interaction, const OverlayTextContext& context) const;

    // ---- drawing helpers ----------------------------------------------------------------
    // The video picture letterboxed in a W x H canvas.
    [[nodiscard]] drawing::RectF video_rect(float width, float height) const;
    // The frame the elements are laid out in, as the export lays them out in its own: the video
    // picture, or at a chosen output aspect the part of it the export keeps (in the export
    // dialog's preview, a frame of that aspect letterboxed in the canvas).
    [[nodiscard]] drawing::RectF layout_rect(float width, float height) const;
    [[nodiscard]] drawing::RectF layout_rect(float width, float height, float video_aspect) const;
    // What the elements laid out on a W x H canvas keep to: the file frame's least size and casing
    // as the canvas shows that frame, in proportion to the layout rect when the frame is unknown.
    [[nodiscard]] drawing::Legibility legibility(float width, float height, float opacity) const;
    // The element's pixel rectangle on a W x H canvas for a video aspect.
    [[nodiscard]] drawing::RectF element_rect(const layout::OverlayElement& element, float width, float height,
                                              float video_aspect) const;
    // Where the element is drawn on a W x H canvas: its rectangle grown to hold all its widget draws
    // there now (a graph whose texts are raised to stay readable draws well past it). The box the
    // selection shows and a click takes. The element need not be in the layout.
    [[nodiscard]] drawing::RectF drawn_rect(const layout::OverlayElement& element, float width, float height) const;
    // The room the element takes on a W x H canvas, as a place for another is found clear of it: its
    // drawn rect, but one that draws nothing now keeps the whole of its rect, not the click box
    // cut back off its neighbours.
    [[nodiscard]] drawing::RectF standing_rect(const layout::OverlayElement& element, float width, float height) const;
    // The box of the ink alone that the element draws there now; none when it draws nothing.
    [[nodiscard]] std::optional<drawing::RectF> drawn_ink(const layout::OverlayElement& element, float width,
                                                          float height) const;
    // The size an element about to join the layout is legible at in the frame: grown until none of
    // its texts is raised to stay legible nor its box grown for them, within the frame.
    [[nodiscard]] layout::NormalizedSize legible_size(const layout::OverlayElement& element) const;
    // A place for an element about to join the layout where what it draws meets nothing the others
    // draw, measured where the frame is the file's: the free place nearest its own, for a centred
    // anchor. Its own place when the frame has no room left for it.
    [[nodiscard]] layout::NormalizedPosition clear_place(const layout::OverlayElement& element) const;
    [[nodiscard]] float video_aspect_or_default() const { return video_aspect.value_or(kDefaultVideoAspect); }
    // The render of a lottie element.
    void render_lottie(drawing::DrawTarget& frame, const drawing::RectF& rect, const layout::OverlayElement& element,
                       float opacity, const OverlayTextContext& context) const;

private:
    // The colour fields as the texts of `styles` give them.
    void draw_colours_of(const style::OverlayStyles& styles);
    // show_settings's work once the given settings differ from the drawn ones.
    void show_given_settings(const layout::OverlaySettings& settings, bool font_missing);
    // show_settings's colours and palettes, each through its setter.
    void show_colours(const style::OverlayStyles& styles);
    void show_palettes(const std::map<OverlayType, std::string>& wanted);

    // The settings last given to show_settings and what was drawn after them: a setter may store a
    // given value normalised, so the drawn settings alone never match such a document again.
    std::optional<layout::OverlaySettings> last_given_settings;
    layout::OverlaySettings drawn_after_given;
};

}  // namespace corvanta::compositor::overlay

namespace corvanta::compositor::overlay::canvas::styles_state {
// "#RRGGBB" after any number of leading '#', digits of either case; anything else is none.
[[nodiscard]] std::optional<drawing::Rgba> parse_hex_color(std::string_view text);
// A colour text parsed as parse_hex_color does; none when there is no text.
[[nodiscard]] std::optional<drawing::Rgba> optional_colour(const std::optional<std::string>& text);
// "#RRGGBB" in upper-case digits, each channel times 255 clamped and cut to an integer.
[[nodiscard]] std::string format_hex_color(const drawing::Rgba& colour);
}  // namespace corvanta::compositor::overlay::canvas::styles_state
