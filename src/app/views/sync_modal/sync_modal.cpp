/*
 * Builds the sync dialog's element tree from the application state, without writing to that state.
 * view() lays the card over a dimmed backdrop, and the card puts the video pane and the map pane
 * side by side between a header and a footer. Each pane works on its own time, video_time or
 * ride_time, with step buttons and a scrub bar that send messages; the next build then reads the
 * changed state. The helpers for durations, zoom scale and the ride chart supply the numbers the
 * panes show.
 */
#include "app/views/sync_modal/sync_modal.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>

#include "app/state/playback_session.h"
#include "app/state/sync_view_state.h"
#include "app/views/editor_views.h"
#include "app/views/look/button_style.h"
#include "app/views/look/icons.h"
#include "app/views/look/look.h"
#include "app/views/look/spacing.h"
#include "app/views/sync_modal/map_column.h"
#include "app/views/sync_modal/option_buttons.h"
#include "app/views/sync_modal/scrub_bar.h"
#include "compositor/drawing/cairo_frame.h"
#include "compositor/graphs/ride_chart.h"
#include "ui/canvas.h"

namespace corvanta::app::views::sync_modal {

namespace {

namespace bs = button_style;
constexpr ui::Color kStrip{0.08f, 0.08f, 0.09f, 1};
constexpr ui::Color kMetricBar{0.06f, 0.06f, 0.07f, 1};

// The strokes use currentColor, so the icon takes the colour given where it is drawn.
constexpr std::string_view kCloseCircle =
    R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 256 256"><circle cx="128" cy="128" r="96" fill="none" )"
    R"(stroke="currentColor" stroke-width="16"/><path d="M96 96 L160 160 M160 96 L96 160" fill="none" )"
    R"(stroke="currentColor" stroke-width="16" stroke-linecap="round"/></svg>)";

// The ride chart drawn by the compositor's drawing routine into the canvas's pixels.
class RideChartProgram final : public ui::CanvasProgram {
public:
    // The chart is moved into the program because drawing happens later, when the function that
    // built the chart has returned.
    explicit RideChartProgram(RideChart chart) : chart_(std::move(chart)) {}
    void draw(const std::any&, ui::PixelBuffer& frame, ui::Size, std::optional<ui::Point>, const ui::Theme&) const override {
        if (frame.width <= 0 || frame.height <= 0) return;
        auto target = compositor::drawing::PreviewFrame::wrap(frame.pixels, static_cast<std::uint32_t>(frame.width),
                                                              static_cast<std::uint32_t>(frame.height),
                                                              static_cast<std::uint32_t>(frame.stride));
        if (!target) return;
        const float s = frame.scale > 0 ? frame.scale : 1.0f;
        target->set_device_scale(s);
        // The frame is measured in pixels while the chart is laid out in logical units: 600 pixels
        // at scale 2 are drawn as 300 units wide.
        chart_.draw(*target, {static_cast<float>(frame.width) / s, static_cast<float>(frame.height) / s});
        (void)target->pixels();
    }

private:
    RideChart chart_;
};

// May return null when no entry is active; the callers in this file test for that and fall back to
// an empty or default result.
const corvanta::telemetry::TelemetryTrackEntry* active_entry(const Document& document) {
    return document.track_manager.active_entry();
}

ui::Element text(std::string content, float size, ui::Color colour) { return look::label(std::move(content), size, colour); }

Message sync(SyncMessage m) { return Message{Message::Sync{std::move(m)}}; }

ui::Element nudge(const char* label, Message message) {
    auto b = ui::button(text(label, 10, look::kSecondary));
    b.padding(ui::Padding(2, 6)).style(ui::ButtonStyleFn(look::secondary_button)).on_press(std::move(message));
    return b;
}

ui::Element controls_strip(std::vector<ui::Element> items) {
    auto row = ui::row(std::move(items));
    row.spacing(4).align_y(ui::Align::Center);
    auto c = ui::container(row);
    c.width(ui::Length::fill()).padding(ui::Padding(4, 8)).background(kStrip).align_x(ui::Align::Center);
    return c;
}

std::vector<ui::Element> time_readout(double time, double duration) {
    return {text(scrub_time_text(time), 12, look::kBright), text(" / ", 10, look::kMuted),
            text(scrub_time_text(duration), 10, look::kSecondary)};
}

// The program holds a snapshot of the times at this build. The drag flag is not part of it but of
// the canvas state, so a drag does not depend on these fields.
ui::Element scrub_bar(const char* label, double time, double duration, ScrubBar::Kind kind) {
    auto bar = std::make_shared<ScrubBar>();
    bar->label = label;
    bar->time = time;
    bar->duration = duration;
    bar->kind = kind;
    auto c = ui::canvas(bar);
    c.width(ui::Length::fill()).height(36).id(kind == ScrubBar::Kind::Video ? "sync_modal.video_scrub" : "sync_modal.ride_scrub");
    return c;
}

ui::Element video_pane(const AppState& state) {
    // With no player a centred notice takes the place of the video surface, and the controls below
    // are built either way. The lambda is called at once so that both branches yield one element.
    ui::Element box = state.playback.player ? video::video_surface(state) : [] {
        auto c = ui::container(text("No video loaded", 12, look::kMuted));
        c.center();
        return c;
    }();
    auto video = ui::container(box);
    video.width(ui::Length::fill()).height(ui::Length::fill());
    video.style(ui::ContainerStyle{ui::Color{0, 0, 0, 1}, std::nullopt, ui::Border{look::kHairline, 1, ui::Radius(0)}, {}});

    const double t = state.sync_view.video_time, d = clip_duration(state);
    // The target time is worked out now, not at the press, so a button carries an absolute time.
    // With t = 0.4 the "-1s" button holds a seek to 0, and after a change of time the buttons must
    // be rebuilt to step from the new one.
    const auto seek = [&](double step) { return sync(SyncMessage::SeekVideo{nudged(t, step, d)}); };
    auto play = ui::button(look::icon(state.is_playing() ? look::Icon::Pause : look::Icon::Play, 18, look::kBright));
    play.padding(4)
        .style(ui::ButtonStyleFn(look::ghost_button))
        .on_press(Message{Message::Playback{PlaybackMessage::TogglePlayback{}}});
    std::vector<ui::Element> items{nudge("-1s", seek(-1)), nudge("-0.1s", seek(-0.1)), hgap(8), play, hgap(8)};
    for (auto& e : time_readout(t, d)) items.push_back(std::move(e));
    items.push_back(hgap(8));
    items.push_back(nudge("+0.1s", seek(0.1)));
    items.push_back(nudge("+1s", seek(1)));

    auto column = ui::column({video, controls_strip(std::move(items)), scrub_bar("Video", t, d, ScrubBar::Kind::Video)});
    column.width(ui::Length::fill()).height(ui::Length::fill());
    auto pane = ui::container(column);
    pane.id("tour_sync_video").width(ui::Length::fill_portion(1)).height(ui::Length::fill()).padding(8);
    return pane;
}

// Resolves the picked point's index to a latitude and longitude on the active track. Nothing
// picked, no active track, or a point without a full position gives no marker.
std::optional<std::pair<double, double>> picked_point(const AppState& state) {
    const auto* e = active_entry(state.document);
    if (!e || !state.sync_view.picked_point) return std::nullopt;
    const std::size_t i = state.sync_view.picked_point->first;
    // The index is stored in the sync view, apart from the track, so it must be checked against
    // the track that is active now.
    if (i >= e->track.points.size()) return std::nullopt;
    const auto& p = e->track.points[i];
    if (!p.latitude || !p.longitude) return std::nullopt;
    return std::pair{*p.latitude, *p.longitude};
}

// The point image wins only while the point view is on and that image is there; until then the
// overview stands in for it. The pointer leads into `sync_view`, so it must not be kept past a
// change of that state.
const ComposedSyncMap* shown_image(const SyncViewState& sync_view) {
    if (sync_view.point_view && sync_view.point_image) return &*sync_view.point_image;
    if (sync_view.overview_image) return &*sync_view.overview_image;
    return nullptr;
}

}  // namespace

// Asks the track manager as a whole for the ride time, whereas ride_chart samples the active
// entry's track alone.
std::optional<telemetry::TelemetryPoint> ride_sample(const AppState& state) {
    return state.document.track_manager.merged_point_at(state.sync_view.ride_time);
}

namespace {

// Collects what the map needs: marker_a is the picked point, marker_b the ride's position at the
// scrubbed time, and the route comes from the active track. A missing part is left unset, so the
// map can still be built without a track or an image.
ui::Element map_canvas(const AppState& state) {
    auto map = std::make_shared<MapColumn>();
    map->marker_a = picked_point(state);
    if (const auto here = ride_sample(state); here && here->latitude && here->longitude)
        map->marker_b = std::pair{*here->latitude, *here->longitude};
    if (const auto* e = active_entry(state.document)) {
        // The count is an upper bound. Points lacking a coordinate are skipped, so an index into
        // `route` may not match the same index in the track's points.
        map->route.reserve(e->track.points.size());
        for (const auto& p : e->track.points)
            if (p.latitude && p.longitude) map->route.emplace_back(*p.latitude, *p.longitude);
    }
    if (const auto* image = shown_image(state.sync_view)) map->map = image->image;
    if (auto scale = map_scale(state))
        map->zoom_animation = ZoomAnimation{scale->first, scale->second.first, scale->second.second};
    // This is a plain pointer into the application state, not a copy, so the document has to
    // outlive the use of this program.
    map->tracks = &state.document.track_manager;
    map->loading = state.sync_view.map_loading;
    // The route stands alone only when there is no image and a reason for it is known. With an
    // image still on its way and no reason set, this stays false.
    map->route_alone = !map->map && state.sync_view.map_unavailable.has_value();
    auto c = ui::canvas(map);
    c.width(ui::Length::fill()).height(ui::Length::fill()).id("sync_modal.map");
    return c;
}

ui::Element ride_graph(const AppState& state) {
    auto c = ui::canvas(std::make_shared<RideChartProgram>(ride_chart(state)));
    c.width(ui::Length::fill()).height(120);
    return c;
}

ui::Element map_pane(const AppState& state) {
    auto zoom_button = [](std::string_view svg, SyncMessage m) {
        auto b = ui::button(svg_icon(svg, 14, look::kBright));
        b.padding(4).style(ui::ButtonStyleFn(bs::nav)).on_press(sync(std::move(m)));
        return b;
    };
    // Back from the view round a picked point to the whole route.
    auto overview = ui::button(text("Whole route", 12, state.sync_view.point_view ? look::kBright : look::kMuted));
    overview.padding(ui::Padding(4, 8)).style(ui::ButtonStyleFn(bs::nav)).id("sync_modal.overview");
    // Outside the point view the button stays in place with a muted label and no message, so the
    // toolbar keeps its layout.
    if (state.sync_view.point_view) overview.on_press(sync(SyncMessage::ShowOverview{}));
    auto zooms = ui::row(
        {zoom_button(icons::minus(), SyncMessage::ZoomOut{}), zoom_button(icons::plus(), SyncMessage::ZoomIn{}), overview});
    zooms.spacing(4).align_y(ui::Align::Center);
    // The bytes come from the enum itself, so map_style_message can cast them back to the same
    // style.
    static constexpr std::array<OptionEntry, 2> kStyles{{{static_cast<std::uint8_t>(TileMapStyle::Streets), "Streets"},
                                                         {static_cast<std::uint8_t>(TileMapStyle::Satellite), "Satellite"}}};
    auto styles = ui::row(option_buttons(kStyles, static_cast<std::uint8_t>(state.sync_view.map_style), map_style_message));
    styles.spacing(4).align_y(ui::Align::Center);
    auto toolbar = ui::row({zooms, ui::space(ui::Length::fill(), ui::Length::shrink()), styles});
    toolbar.spacing(8).padding(ui::Padding(0, 4)).align_y(ui::Align::Center);

    ui::Element canvas = map_canvas(state);
    // The test matches the one for route_alone in map_canvas, so the reason appears together with
    // the route drawn alone. Keep the two in step.
    if (!shown_image(state.sync_view) && state.sync_view.map_unavailable) {
        // Why there is no map, above the route drawn alone.
        auto reason = ui::container(text(*state.sync_view.map_unavailable, 11, look::kSecondary));
        reason.id("sync_modal.no_map").width(ui::Length::fill()).padding(ui::Padding(2, 4));
        auto stacked = ui::column({reason, canvas});
        stacked.width(ui::Length::fill()).height(ui::Length::fill());
        canvas = std::move(stacked);
    }
    auto map = ui::container(canvas);
    map.width(ui::Length::fill()).height(ui::Length::fill()).padding(4);

    // These numbers must equal the underlying values of SyncGraphMetric: they are compared with
    // the current metric below and cast back by graph_metric_message. Reordering the enum without
    // this table would put labels on the wrong metrics.
    static constexpr std::array<OptionEntry, 3> kMetrics{{{0, "Elevation"}, {1, "Speed"}, {2, "Power"}}};
    std::vector<ui::Element> metric_buttons;
    for (const auto& entry : kMetrics) {
        const bool selected = entry.value == static_cast<std::uint8_t>(state.sync_view.graph_metric);
        auto b = ui::button(text(std::string(entry.label), 12, selected ? look::kBright : look::kSecondary));
        b.padding(ui::Padding(4, 16)).style(ui::ButtonStyleFn(selected ? bs::nav_selected : bs::nav));
        b.on_press(graph_metric_message(entry.value));
        metric_buttons.push_back(std::move(b));
    }
    auto metric_row = ui::row(std::move(metric_buttons));
    metric_row.spacing(4).align_y(ui::Align::Center);
    auto metric_bar = ui::container(metric_row);
    metric_bar.width(ui::Length::fill()).padding(ui::Padding(4, 0)).background(kMetricBar).align_x(ui::Align::Center);
    auto graph = ui::container(ui::column({metric_bar, ride_graph(state)}));
    graph.id("tour_sync_graph").width(ui::Length::fill());

    const double t = state.sync_view.ride_time, d = track_duration(state.document);
    // As in the video pane, each step is fixed at build time and kept within 0 and the track's
    // duration. With t = 9.8 and d = 10, "+1s" holds 10.
    const auto ride = [&](double step) { return sync(SyncMessage::SetRideTime{nudged(t, step, d)}); };
    std::vector<ui::Element> items{nudge("-1s", ride(-1)), nudge("-0.1s", ride(-0.1)), hgap(8)};
    for (auto& e : time_readout(t, d)) items.push_back(std::move(e));
    items.push_back(hgap(8));
    items.push_back(nudge("+0.1s", ride(0.1)));
    items.push_back(nudge("+1s", ride(1)));

    auto column =
        ui::column({toolbar, map, graph, controls_strip(std::move(items)), scrub_bar("Ride", t, d, ScrubBar::Kind::Ride)});
    column.width(ui::Length::fill()).height(ui::Length::fill());
    auto pane = ui::container(column);
    // Both panes ask for a fill portion of 1, so they share the width equally.
    pane.id("tour_sync_map").width(ui::Length::fill_portion(1)).height(ui::Length::fill()).padding(8);
    return pane;
}

// With more than one clip on the timeline the modal can go on with another one.
std::optional<ui::Element> clip_picker(const AppState& state) {
    const auto& clips = state.document.timeline.clips;
    // With no clip or a single one there is nothing to choose, and the header then leaves out the
    // picker and its gap.
    if (clips.size() < 2) return std::nullopt;
    std::vector<ClipId> ids;
    for (const auto& c : clips) ids.push_back(c.id);
    // The label is the clip's place on the timeline and its filename, such as "2. ride.mp4" for
    // the second clip; the number tells apart clips that share a filename. An id not found in the
    // timeline gets an empty label.
    const auto label = [&clips](ClipId id) {
        for (std::size_t i = 0; i < clips.size(); ++i)
            if (clips[i].id == id) return std::to_string(i + 1) + ". " + clips[i].filename;
        return std::string();
    };
    auto picker = ui::pick_list_of(
        ids, state.sync_view.clip, label, [](ClipId id) { return sync(SyncMessage::SelectClip{id}); }, "Clip");
    picker.size(12).padding(ui::Padding(4, 8)).style(ui::PickListStyleFn(bs::pick_list)).id("sync_modal.clip");
    return picker;
}

ui::Element bar(ui::Element content, const char* id = nullptr) {
    auto c = ui::container(std::move(content));
    c.width(ui::Length::fill()).padding(ui::Padding(8, 16));
    c.style(ui::ContainerStyle{look::kSurface, std::nullopt, ui::Border{look::kHairline, 1, ui::Radius(0)}, {}});
    if (id) c.id(id);
    return c;
}

}  // namespace

// Both names have a fallback: "Unknown clip" when no clip is chosen or its id is not found, and
// "telemetry" when no track is active.
std::string sync_title(const AppState& state) {
    std::string clip = "Unknown clip";
    if (state.sync_view.clip)
        if (const auto* c = state.find_clip(*state.sync_view.clip)) clip = c->filename;
    const auto* e = active_entry(state.document);
    return "Sync " + clip + " \u2192 " + (e ? e->name : std::string("telemetry"));
}

// Falls back to 1 second when no clip is chosen or found, which leaves the bar and the step
// buttons a range above zero.
double clip_duration(const AppState& state) {
    if (state.sync_view.clip)
        if (const auto* c = state.find_clip(*state.sync_view.clip)) return c->duration;
    return 1.0;
}

// Gives 1 second both without an active track and for a track that has no duration to report.
double track_duration(const Document& document) {
    const auto* e = active_entry(document);
    if (!e) return 1.0;
    return e->track.duration_seconds().value_or(1.0);
}

// Picks the sparkline of the chosen metric, converts its limits to the display unit and adds the
// marker. Title and unit are set before the track is looked at, so a chart without data still
// names its metric.
RideChart ride_chart(const AppState& state) {
    RideChart chart;
    const bool imperial = state.document.overlay.unit_system == 1;
    const auto* e = active_entry(state.document);
    // The curve runs over distance: the marker goes where the ride is at the scrubbed time, and
    // the curve passes through that sample so the label reads the ride there, not a neighbour.
    const auto here = e ? e->track.sample_at(state.sync_view.ride_time) : std::nullopt;
    // `value` must be in the same unit as the sparkline's limits, because `factor` is applied to
    // both. The steps run from the least demanding to the most, so an early return keeps what is
    // already filled in: first the curve and its limits, then the marker's place, then the extra
    // point.
    auto take = [&](const auto& spark, double factor, std::optional<double> value) {
        for (const auto& p : spark.points) chart.points.push_back({p.x, p.y});
        chart.min = spark.min_value * factor;
        chart.max = spark.max_value * factor;
        // Without a distance for the sample, or with a scale that is not above zero, the curve is
        // shown but no progress is set.
        if (!here || !here->distance_m || !(spark.distance_scale > 0.0)) return;
        // Progress is the share of the curve's distance: 12000 m on a scale of 40000 gives 0.3.
        // The clamp holds samples past either end on the chart.
        chart.progress = static_cast<float>(std::fmin(1.0, std::fmax(0.0, *here->distance_m / spark.distance_scale)));
        // A flat curve has no range to place the value in and would divide by zero below, so it
        // gets no extra point.
        if (!value || !(chart.max > chart.min) || chart.points.empty()) return;
        // Scales the value to the curve's height: with limits 100 and 300, a value of 150 lands at
        // 0.25. The unit does not matter here, as the factor cancels out.
        const float y = static_cast<float>((*value * factor - chart.min) / (chart.max - chart.min));
        // The binary search needs the points ordered by x. Inserting before the first point at or
        // past the marker keeps that order.
        const auto at = std::lower_bound(chart.points.begin(), chart.points.end(), chart.progress,
                                         [](const telemetry::SparkPoint& p, float x) { return p.x < x; });
        chart.points.insert(at, {chart.progress, y});
    };
    switch (state.sync_view.graph_metric) {
        case SyncGraphMetric::Elevation:
            chart.title = "Elevation";
            // The unit text and the factor passed to `take` must change together: 100 m is
            // labelled 100 "m" or 328.084 "ft".
            chart.unit = imperial ? "ft" : "m";
            if (e)
                if (auto s = e->track.elevation_sparkline())
                    take(*s, imperial ? 3.28084 : 1.0, here ? here->elevation_m : std::nullopt);
            break;
        case SyncGraphMetric::Speed:
            chart.title = "Speed";
            // Speed samples are in metres per second, so 10 becomes 36 "km/h" or about 22.4 "mph".
            chart.unit = imperial ? "mph" : "km/h";
            if (e)
                if (auto s = e->track.speed_sparkline())
                    take(*s, imperial ? 2.236936 : 3.6, here ? here->speed_mps : std::nullopt);
            break;
        case SyncGraphMetric::Power:
            chart.title = "Power";
            chart.unit = "W";
            if (e)
                if (auto s = e->track.power_sparkline(std::nullopt)) {
                    // The sample has to be limited as the curve is, or the marker could rise above
                    // it: 3000 W is placed as 2500 W. A sample without power leaves `w` empty and
                    // adds no point.
                    std::optional<double> w;
                    if (here && here->power_w) w = std::fmin(static_cast<double>(*here->power_w), 2500.0);  // the curve's clamp
                    take(*s, 1.0, w);
                }
            break;
    }
    return chart;
}

// The lower bound is applied last, so the result is never negative, even for a negative duration.
// For example, 0.4 - 1 gives 0.
double nudged(double time, double step, double duration) { return std::fmax(0.0, std::fmin(time + step, duration)); }

// Returns the factor by which the shown image must be stretched to match the wanted zoom, with the
// anchor to stretch it about. An empty result means the image can be drawn as it is.
std::optional<std::pair<double, std::pair<double, double>>> map_scale(const AppState& state) {
    const double z = state.sync_view.map_zoom + static_cast<double>(state.sync_view.map_zoom_fraction);
    const auto* image = shown_image(state.sync_view);
    // Without an image the difference is zero and the scale is 1, so there is nothing to stretch.
    const double zi = image ? image->image.zoom : z;
    // One zoom level doubles the scale. A wanted zoom of 14.5 over an image made for 14 gives
    // 2^0.5, about 1.414.
    const double s = std::exp2(z - zi);
    const auto& zt = state.sync_view.zoom_transition;
    const auto now = state.now();
    if (zt.transition.is_moving_at(now)) {
        // During the transition the scale runs from 1 towards `s`: with s = 2 and v = 0.5 it is
        // 1.5. The anchor is the transition's own, not the one used once it has ended.
        const double v = zt.transition.value_at(now);
        return std::pair{1.0 + (s - 1.0) * v, std::pair{double(zt.anchor_x), double(zt.anchor_y)}};
    }
    // The small tolerance keeps rounding in the zoom sum from counting as a real change of scale.
    if (std::fabs(s - 1.0) > 1.1920929e-7)
        return std::pair{s, std::pair{double(state.sync_view.map_zoom_anchor_x), double(state.sync_view.map_zoom_anchor_y)}};
    return std::nullopt;
}

ui::Element modal_card(const AppState& state) {
    auto close = ui::button(svg_icon(kCloseCircle, 22, look::kSecondary));
    // Sends the same Cancel message as the footer's button, so both ways out are handled alike.
    close.padding(4).style(ui::ButtonStyleFn(look::ghost_button)).on_press(sync(SyncMessage::Cancel{})).id("sync_modal.close");
    std::vector<ui::Element> header{text(sync_title(state), 14, look::kBright),
                                    ui::space(ui::Length::fill(), ui::Length::shrink())};
    if (auto picker = clip_picker(state)) {
        header.push_back(std::move(*picker));
        header.push_back(hgap(8));
    }
    header.push_back(close);
    auto header_row = ui::row(std::move(header));
    header_row.align_y(ui::Align::Center);

    auto divider = ui::container(ui::space(ui::Length::fixed(1), ui::Length::fill()));
    divider.height(ui::Length::fill()).background(look::kHairline);
    auto body = ui::row({video_pane(state), divider, map_pane(state)});
    body.height(ui::Length::fill());

    auto cancel = ui::button(text("Cancel", 13, look::kSecondary));
    cancel.padding(ui::Padding(8, 24)).style(ui::ButtonStyleFn(look::secondary_button)).on_press(sync(SyncMessage::Cancel{}));
    cancel.id("sync_modal.cancel");
    // A landmark at ride time 0 is not a choice yet.
    const bool can_sync = state.sync_view.ride_time > 0;
    auto confirm = ui::button(text("Sync", 13, look::kBright));
    confirm.padding(ui::Padding(8, 24))
        .style(ui::ButtonStyleFn(can_sync ? look::primary_button : bs::inactive))
        .id("sync_modal.sync");
    // The test that picks the inactive style also withholds the message, so at ride time 0 the
    // button is visible but sends nothing.
    if (can_sync) confirm.on_press(sync(SyncMessage::Confirm{}));
    auto footer_row = ui::row({text("Pick a landmark in the video, then find it on the map", 12, look::kMuted),
                               ui::space(ui::Length::fill(), ui::Length::shrink()), cancel, hgap(8), confirm});
    footer_row.align_y(ui::Align::Center);

    auto column = ui::column({bar(header_row), body, bar(footer_row, "tour_sync_confirm")});
    column.width(ui::Length::fill()).height(ui::Length::fill());
    auto card = ui::container(column);
    card.width(ui::Length::fill_portion(19)).height(ui::Length::fill_portion(19)).id("sync_modal.card");
    card.style(ui::ContainerStyle{look::kPanel, std::nullopt, ui::Border{look::kHairline, 1, ui::Radius(8)},
                                  ui::Shadow{{0, 0, 0, 0.5f}, {0, 8}, 24}});
    return card;
}

ui::Element view(const AppState& state) {
    // Tested first, so a closed modal costs no map, route or chart work.
    if (!state.sync_view.modal_open) return ui::space(ui::Length::shrink(), ui::Length::shrink());
    // The opening transition fades the backdrop alone, up to 0.7 when its value is 1: halfway, at
    // 0.5, alpha is 0.35. The card takes no part in the fade.
    const float alpha = 0.7f * state.sync_view.open_transition.value_at(state.now());
    auto backdrop = ui::container(ui::space(ui::Length::fill(), ui::Length::fill()));
    backdrop.width(ui::Length::fill()).height(ui::Length::fill()).background({0, 0, 0, alpha});
    auto centre = ui::container(modal_card(state));
    centre.width(ui::Length::fill()).height(ui::Length::fill()).center();
    auto layer = ui::stack({backdrop, centre});
    layer.width(ui::Length::fill()).height(ui::Length::fill());
    return layer;
}

}  // namespace corvanta::app::views::sync_modal
