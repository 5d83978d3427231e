#pragma once

#include <algorithm>
#include <string_view>
// What the look sheet draws: a ride at a busy moment with every value fed, every default layout
// with all its elements and segment cards up, the GPU widgets and the segment overlays with long
// names, each drawn by the export's renderer. The layout tests measure the same scenes.
#include <algorithm>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "compositor/canvas/overlay_canvas.h"
#include "compositor/headless/drawing_inputs.h"
#include "compositor/headless/frame_inputs.h"
#include "compositor/layout/overlay_layout.h"
#include "compositor/segment_overlay/state.h"
#include "core/result.h"
#include "telemetry/profiles/display_averaging.h"
#include "telemetry/profiles/lap_profile.h"
#include "telemetry/profiles/splits_profile.h"
#include "telemetry/profiles/zone_profile.h"
#include "telemetry/track.h"

namespace corvanta::tools::look_sheet {

inline constexpr const char* kLookNames[] = {"modern",      "gradient_ring", "segmented_led",  "cyberpunk",
                                             "minimal",     "editorial",     "race_broadcast", "voxel_luxe",
                                             "retro_pixel", "apex",          "anime"};
inline constexpr std::uint8_t kLookCount = 11;

// The sheet's number of the look of that name, kLookCount where no look has it.
inline std::uint8_t look_named(std::string_view name) {
    return std::uint8_t(std::find(std::begin(kLookNames), std::end(kLookNames), name) - std::begin(kLookNames));
}

enum class Layout : std::uint8_t { Cycling, Motorsport, NoTelemetry };
inline constexpr const char* kLayoutNames[] = {"cycling", "motorsport", "no_telemetry"};
inline constexpr Layout kLayouts[] = {Layout::Cycling, Layout::Motorsport, Layout::NoTelemetry};

struct Shape {
    int width = 1920;
    int height = 1080;
};
inline constexpr Shape kLandscape{1920, 1080};
inline constexpr Shape kPortrait{1080, 1920};
inline constexpr Shape kSquare{1080, 1080};
inline constexpr Shape kShapes[] = {kLandscape, kPortrait, kSquare};
inline constexpr const char* kShapeNames[] = {"landscape", "portrait", "square"};

// The values a scene shows: the sample moment, or the peak of a long day (five hours on,
// five-digit heights in feet, three-digit speeds), each in either unit system.
enum class Values : std::uint8_t { Sample, PeakMetric, PeakImperial, SampleImperial };
inline constexpr Values kValues[] = {Values::Sample, Values::PeakMetric, Values::PeakImperial};
// Both moments in both unit systems.
inline constexpr Values kEveryValues[] = {Values::Sample, Values::SampleImperial, Values::PeakMetric, Values::PeakImperial};
inline constexpr const char* kValuesNames[] = {"sample", "peak_metric", "peak_imperial", "sample_imperial"};
[[nodiscard]] inline constexpr bool imperial(Values v) { return v == Values::PeakImperial || v == Values::SampleImperial; }
[[nodiscard]] inline constexpr bool peak(Values v) { return v == Values::PeakMetric || v == Values::PeakImperial; }

// A layout in a look, a shape and its values, as the layout tests' cases name it.
inline std::string case_name(Layout layout, std::uint8_t look, std::size_t shape, Values values) {
    return std::string(kLayoutNames[static_cast<std::size_t>(layout)]) + "_" + kLookNames[look] + "_" + kShapeNames[shape] + "_" +
           kValuesNames[static_cast<std::size_t>(values)];
}

// Premultiplied R, G, B, A rows, top first.
struct Picture {
    std::string name;
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;
};

// A ride at one moment, with the profiles the export builds from it.
struct Ride {
    telemetry::TelemetryTrack track;
    telemetry::TelemetryPoint sample;
    double time = 0.0;  // seconds from the ride's start
    float progress = 0.5f;  // the share of the ride behind the picture, where the graphs' markers stand
    std::optional<telemetry::LapState> laps;
    std::shared_ptr<const telemetry::LapProfile> lap_profile;
    std::shared_ptr<const telemetry::SplitsProfile> splits;
    std::shared_ptr<const telemetry::ZoneProfile> zones;
    // The per-second power and heart rate the heads-up gauges draw their last minute from.
    std::shared_ptr<const telemetry::display_averaging::DisplayAveragingSeries> averaging;
    std::optional<double> max_lean_angle;
    double heading = 75.0;  // degrees clockwise from north, as the frame is drawn
};

// A 20 km alpine ride at a hard moment (four-digit power, high heart rate, a steep descent at
// speed), and four laps of a ring at 108 km/h leaning hard left. Built once.
[[nodiscard]] const Ride& cycling_ride();
// The alpine ride far on into a long day: 100 km from home with 100 km left, 1:06:40 ridden,
// values of more characters than the sample moment's.
[[nodiscard]] const Ride& long_ride();
// The alpine ride as a long day's: 150 km over 5:33:20, the picture at 5:08:20 on a descent from
// 3,468 m (11,378 ft) at 104 km/h.
[[nodiscard]] const Ride& peak_ride();
[[nodiscard]] const Ride& motorsport_ride();
// The ring at 180 km/h (112 mph).
[[nodiscard]] const Ride& fast_motorsport_ride();
[[nodiscard]] const Ride& ride_of(Layout layout);
[[nodiscard]] const Ride& ride_of(Layout layout, Values values);

[[nodiscard]] compositor::layout::OverlayLayout layout_of(Layout layout);
// Every element of the layout, each switched on.
[[nodiscard]] std::vector<compositor::layout::OverlayElement> every_element(Layout layout);
// What the look sheet shows of a layout: everything switched on, but the No Telemetry layout keeps
// its own (the segment cards), as a project without telemetry shows it.
[[nodiscard]] std::vector<compositor::layout::OverlayElement> shown_elements(Layout layout);

// Every segment card up at once: one segment entering (the banner), two under way (the progress
// cards) and one just finished (the result card), in the theme given.
[[nodiscard]] compositor::segment_overlay::state::SegmentOverlayState segment_cards(
    const compositor::segment_overlay::SegmentOverlayTheme& theme, double now, bool long_names);

// The preview canvas of those elements in the look, at the ride's moment, with its segment cards.
[[nodiscard]] compositor::overlay::OverlayCanvas canvas_for(std::vector<compositor::layout::OverlayElement> elements,
                                                            std::uint8_t look, const Ride& ride, Shape shape,
                                                            bool long_names = false, bool imperial = false);
// The segment cards in the Pixel Segment theme, its progress as the GPU panel at rest.
void use_pixel_segment_theme(compositor::overlay::OverlayCanvas& canvas);
// What the export draws from: the canvas's settings and the ride's profiles.
[[nodiscard]] compositor::headless::DrawingInputs drawing_inputs(const compositor::overlay::OverlayCanvas& canvas,
                                                                 const Ride& ride);
// One frame of the export at the ride's moment; the canvas (its elements and segment cards) must
// outlive it.
[[nodiscard]] compositor::headless::FrameInputs frame_inputs(const compositor::overlay::OverlayCanvas& canvas, const Ride& ride,
                                                             compositor::headless::SegmentStateRef& segments);

// The canvas's elements drawn as the export draws them, GPU looks included.
[[nodiscard]] Result<Picture> render(std::string name, const compositor::overlay::OverlayCanvas& canvas, const Ride& ride,
                                     Shape shape);

// A default layout with everything shown, in the look, at that size, with those values.
[[nodiscard]] Result<Picture> render_layout(Layout layout, std::uint8_t look, Shape shape, Values values = Values::Sample);

// The cycling layout with everything shown at the long ride's moment.
[[nodiscard]] Result<Picture> render_long_ride(std::uint8_t look, Shape shape);

// A widget drawn alone in the middle of the frame at its default size.
struct Widget {
    const char* name;
    compositor::layout::OverlayElement element;
};
// The GPU widgets (Apex, flame, voxel-luxe, retro-pixel, heads-up display, angular side gauge,
// speed trail, Pixel Segment, 3-D splits) at their default layout widths.
[[nodiscard]] std::vector<Widget> gpu_widgets();
[[nodiscard]] Result<Picture> render_widget(const Widget& widget, Shape shape);
// The middle of the picture, a `fraction` of its width and height.
[[nodiscard]] Picture middle_of(const Picture& p, float fraction);
// The segment banner, progress and result with long names, in the look; with `pixel_segment` in
// the Pixel Segment theme instead of the look's; in miles and feet with `imperial`.
[[nodiscard]] Result<Picture> render_segment_cards(std::uint8_t look, Shape shape, bool long_names, bool pixel_segment,
                                                   bool imperial = false);

}  // namespace corvanta::tools::look_sheet
