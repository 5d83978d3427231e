/*
 * Builds the built-in presets from tables of rows, each row giving an overlay's kind, visibility,
 * place and optional styling. Presets 1 to 5 list their twenty elements in full and take their
 * order from the table. Presets 6 to 8 start from the cycling default layout, hide everything in
 * it and put a few rows in place, so their order comes from that base. Presets 7 and 8 then also
 * set preset-wide styles beside the ones on their elements. Nothing is cached: listing the presets
 * or looking one up by id builds all eight again.
 */
#include "compositor/presets/builtin_presets.h"

#include <algorithm>
#include <functional>
#include <initializer_list>
#include <string>

#include "compositor/layout/overlay_layout.h"

namespace corvanta::compositor::layout::preset::builtin {

namespace {

using enum OverlayType;
using enum Anchor;
using style::MetricStyle;
using Extra = std::function<void(OverlayElement&)>;

// One table line, filled by position, so the order of the fields is part of the table format. A
// row that has an extra but no height must write std::nullopt in the height's place, as the Race
// Broadcast cards do.
struct Row {
    OverlayType kind;
    bool visible;
    // Offsets count from the edge or corner named by the anchor. With BottomRight, a y of 0.08
    // therefore sits higher in the frame than 0.02.
    float x;
    float y;
    Anchor anchor;
    float width;
    // Left out by every row of presets 1 to 6. In presets 7 and 8 only the editorial rows and the
    // Grade Profile give one.
    std::optional<float> height = std::nullopt;
    // Empty for most rows, which then keep the styling that placed_element gives them.
    Extra extra = nullptr;
};

// Turns a row into an element. The row stays constant because an initializer_list gives only const
// access to its items, so the strings in its extra are copied into the element.
OverlayElement make(const Row& r) {
    OverlayElement e = overlay_layout::placed_element(r.kind, r.visible, r.x, r.y, r.anchor, r.width, r.height);
    // Runs after placement so that its settings win over the ones already there. The test is
    // needed because calling an empty std::function throws.
    if (r.extra) r.extra(e);
    return e;
}

// Appends eleven zeros and the number, so 3 ends in "000000000003". The twelve-character ending
// holds for one digit only; 10 would make it thirteen. These ids are how builtin_preset_by_id
// finds a preset, so a number must not be reused or changed.
std::string preset_id(int n) { return std::string(kBuiltInPresetIdPrefix) + "00000000000" + std::to_string(n); }

// Shared by presets 1 to 5. Neither the count of twenty nor the absence of a repeated kind is
// checked here; both rest on the tables. The name goes to the layout and to the preset, while the
// two descriptions are separate texts.
LayoutPreset twenty_element_preset(int n, const char* name, const char* preset_description, const char* layout_description,
                                   std::initializer_list<Row> rows) {
    OverlayLayout l = overlay_layout::built_in_layout(name, layout_description);
    l.elements.reserve(rows.size());
    // Appends without looking for an earlier element of the same kind, so the table order becomes
    // the element order.
    for (const Row& r : rows) l.elements.push_back(make(r));
    return built_in_preset(preset_id(n), name, preset_description, std::move(l));
}

// Every kind once: the Cycling Default completed in kind order, all hidden, then the rows in place.
OverlayLayout completed_layout(const char* name, const char* description, std::initializer_list<Row> rows) {
    // A fresh copy that belongs to this call, so renaming it and hiding its elements leaves other
    // users of the cycling default alone.
    OverlayLayout l = overlay_layout::cycling_default_layout();
    l.name = name;
    l.description = description;
    overlay_layout::add_missing_elements(l, overlay_layout::cycling_default_layout());
    // Must come before the rows are put in. Done afterwards, it would hide the very elements that
    // the preset is meant to show.
    for (auto& e : l.elements) e.visible = false;
    // Replaces the element of the same kind where it stands, so the order of the rows has no
    // effect on kinds that the base already holds.
    for (const Row& r : rows) upsert_element(l, make(r));
    return l;
}

// Makes the extra for a metric card. An accent of std::nullopt is assigned too and clears whatever
// accent the element had, which the Gradient card of Race Broadcast uses.
Extra metric_look(MetricStyle look, std::optional<std::string> accent, minimal_text::MinimalTextOverlayStyle text) {
    // Captures by value because the function object is stored in a Row and runs after this call
    // has returned; references to the parameters would dangle by then.
    return [=](OverlayElement& e) {
        e.style_override = style::StyleOverride{look};
        e.style.accent_color = accent;
        e.style.minimal_text = text;
    };
}

// The speed gauge's counterpart to metric_look. It sets speedometer_style on the element instead
// of a style override, always has an accent, and turns the decimal on.
Extra speed_look(style::SpeedometerStyle look, std::string accent, minimal_text::MinimalTextOverlayStyle text) {
    return [=](OverlayElement& e) {
        e.style.speedometer_style = look;
        e.style.accent_color = accent;
        e.style.show_decimal = true;
        e.style.minimal_text = text;
    };
}

// The text-theme colours shared by presets 7 and 8.
void set_theme_colours(style::OverlayStyles& s, const char* colour) {
    // Sets the three text colours together so that number, label and unit can't drift apart; the
    // other text settings are left as they were.
    s.minimal_text.number_color = colour;
    s.minimal_text.label_color = colour;
    s.minimal_text.unit_color = colour;
}

// Preset-wide styles for preset 7. They repeat the accent, text colour and outline that its
// elements carry themselves, so a change of colour has to be made here, in editorial_text_style
// and in editorial_motion_preset.
style::OverlayStyles editorial_styles() {
    style::OverlayStyles s;
    s.speed_gauge_max_mps = 24.0;
    s.speedometer_style = style::SpeedometerStyle::Editorial;
    s.hr_style = s.power_style = s.cadence_style = MetricStyle::Editorial;
    // Gradient departs from the other three metrics here. The preset has no Gradient row, so that
    // element stays hidden until someone turns it on.
    s.gradient_style = MetricStyle::Modern;
    s.sync_metric_styles = false;
    s.elevation_graph_style = style::ElevationGraphStyle::Modern;
    s.power_graph_style = style::PowerGraphStyle::Editorial;
    // Matches the two flags set on the PowerGraph element of the same preset, so element and
    // preset agree on a bare trace without watts or zone.
    s.show_power_graph_watts = false;
    s.show_power_graph_zone = false;
    s.speed_show_decimal = true;
    s.accent_color = "#FF3B30";
    set_theme_colours(s, "#F7F4EE");
    s.minimal_text.outline_enabled = true;
    s.minimal_text.outline_color = "#11100E";
    s.minimal_text.outline_width = 1.25f;
    return s;
}

// Preset-wide styles for preset 8. The text colour must match broadcast_text_style and the accent
// must match the gold in race_broadcast_preset. Outline settings aren't touched and keep the
// defaults of OverlayStyles.
style::OverlayStyles broadcast_styles() {
    style::OverlayStyles s;
    s.speedometer_style = style::SpeedometerStyle::RaceBroadcast;
    s.hr_style = s.power_style = s.cadence_style = s.gradient_style = MetricStyle::RaceBroadcast;
    s.sync_metric_styles = false;
    s.elevation_graph_style = style::ElevationGraphStyle::RaceBroadcast;
    s.power_graph_style = style::PowerGraphStyle::Modern;
    // The power graph has no row in this preset and stays hidden. These values are the ones in the
    // preset's styles should it be shown later.
    s.show_power_graph_watts = true;
    s.show_power_graph_zone = true;
    s.speed_show_decimal = true;
    s.accent_color = "#F2C313";
    set_theme_colours(s, "#F7F4EC");
    return s;
}

// Six rows without extras, so the elements keep their default look, and the preset's styles stay
// as built_in_preset leaves them. FlightAltitude and VerticalSpeed share the top right corner at y
// 0.02 and 0.08, one under the other.
LayoutPreset drone_telemetry_preset() {
    OverlayLayout l = completed_layout("Drone Telemetry", "Flight-focused layout for GPS and altitude drone footage",
                                       {
                                           {MiniMap, true, 0.02f, 0.02f, TopLeft, 0.18f},
                                           {SpeedGauge, true, 0.03f, 0.03f, BottomLeft, 0.16f},
                                           {FlightAltitude, true, 0.02f, 0.02f, TopRight, 0.12f},
                                           {VerticalSpeed, true, 0.02f, 0.08f, TopRight, 0.12f},
                                           {DistanceHome, true, 0.02f, 0.03f, BottomRight, 0.14f},
                                           {RideDuration, true, 0.5f, 0.02f, TopCenter, 0.14f},
                                       });
    return built_in_preset(preset_id(6), "Drone Telemetry",
                           "Route map, speed, flight altitude, vertical speed, distance home, and timer for drone footage.",
                           std::move(l));
}

// All rows but Cadence hang from the top left corner, and the cards give a height as well as a
// width. Cadence uses the same 0.032 margin measured from the right. Its accent is its own green
// where the others take the red.
LayoutPreset editorial_motion_preset() {
    const auto text = editorial_text_style();
    const std::string red = "#FF3B30";
    // The trace starts at x 0.03 and is 0.94 wide, ending at 0.97, which leaves the same 0.03
    // margin on both sides. Changing one of the two numbers alone would put it off centre.
    OverlayLayout l = completed_layout(
        "Editorial Motion", "Cinematic editorial metrics with a full-width power trace",
        {
            {Power, true, 0.032f, 0.058f, TopLeft, 0.108f, 0.14f, metric_look(MetricStyle::Editorial, red, text)},
            {HeartRate, true, 0.032f, 0.255f, TopLeft, 0.108f, 0.14f, metric_look(MetricStyle::Editorial, red, text)},
            {SpeedGauge, true, 0.032f, 0.525f, TopLeft, 0.235f, 0.38f, speed_look(style::SpeedometerStyle::Editorial, red, text)},
            {Cadence, true, 0.032f, 0.755f, TopRight, 0.095f, 0.145f, metric_look(MetricStyle::Editorial, "#C8F43A", text)},
            {PowerGraph, true, 0.03f, 0.895f, TopLeft, 0.94f, 0.085f,
             [](OverlayElement& e) {
                 // Written out here because neither helper fits: metric_look sets a metric style
                 // override and speed_look a speedometer style, while the graph has its own style
                 // field and two flags.
                 e.style.power_graph_style = style::PowerGraphStyle::Editorial;
                 e.style.accent_color = "#FF3B30";
                 e.style.show_power_graph_watts = false;
                 e.style.show_power_graph_zone = false;
             }},
        });
    LayoutPreset p = built_in_preset(preset_id(7), "Editorial Motion",
                                     "Cinematic power, heart rate, speed, cadence, and a full-width power trace.", std::move(l));
    // Set after the preset is built, since built_in_preset receives only the layout and the texts.
    p.styles = editorial_styles();
    return p;
}

// Five cards in a row above a wide profile. Each card is 0.0718 wide and starts 0.0772 after the
// one before (0.0215, 0.0987, 0.1759 and so on), which leaves a gap of 0.0054. A new card width
// means new x values for all the cards after the first.
LayoutPreset race_broadcast_preset() {
    const auto text = broadcast_text_style();
    const std::string gold = "#F2C313";
    OverlayLayout l = completed_layout(
        "Race Broadcast", "Broadcast metric cards with a live grade-colored ride profile",
        {
            {Power, true, 0.0215f, 0.6514f, TopLeft, 0.0718f, std::nullopt, metric_look(MetricStyle::RaceBroadcast, gold, text)},
            {SpeedGauge, true, 0.0987f, 0.6514f, TopLeft, 0.0718f, std::nullopt,
             speed_look(style::SpeedometerStyle::RaceBroadcast, gold, text)},
            {HeartRate, true, 0.1759f, 0.6514f, TopLeft, 0.0718f, std::nullopt,
             metric_look(MetricStyle::RaceBroadcast, gold, text)},
            {Cadence, true, 0.2531f, 0.6514f, TopLeft, 0.0718f, std::nullopt,
             metric_look(MetricStyle::RaceBroadcast, gold, text)},
            {Gradient, true, 0.3303f, 0.6514f, TopLeft, 0.0718f, std::nullopt,
             metric_look(MetricStyle::RaceBroadcast, std::nullopt, text)},
            {GradeProfile, true, 0.2219f, 0.7673f, TopLeft, 0.6334f, 0.1764f,
             [text](OverlayElement& e) { e.style.minimal_text = text; }},
        });
    // The base layout decides where the profile stands, so it is searched for by kind and not
    // taken from a fixed index.
    auto it = std::find_if(l.elements.begin(), l.elements.end(), [](const auto& e) { return e.overlay_type == GradeProfile; });
    // Moves the profile to the front and shifts the elements before it back by one, keeping their
    // order: A, B, profile, C becomes profile, A, B, C. Swapping with the first element would
    // disturb that order.
    if (it != l.elements.end()) std::rotate(l.elements.begin(), it, it + 1);
    LayoutPreset p = built_in_preset(
        preset_id(8), "Race Broadcast",
        "Power, speed, heart rate, cadence, Grade, and a live Grade Profile in a television race graphic.", std::move(l));
    p.styles = broadcast_styles();
    return p;
}

}  // namespace

// Given to each metric and speed element of preset 7. It adds fonts and weights that
// editorial_styles doesn't set: light 300 numbers against 600 labels.
minimal_text::MinimalTextOverlayStyle editorial_text_style() {
    minimal_text::MinimalTextOverlayStyle s;
    s.number_color = s.label_color = s.unit_color = "#F7F4EE";
    s.number_font_family = "Barlow Condensed";
    s.number_font_weight = 300;
    s.label_font_family = "Barlow Condensed";
    s.label_font_weight = 600;
    s.show_label = true;
    s.outline_enabled = true;
    s.outline_color = "#11100E";
    s.outline_width = 1.25f;
    return s;
}

// Differs from the editorial text in its slightly different off-white, in numbers as heavy as the
// labels (600 for both), and in leaving the outline at its default.
minimal_text::MinimalTextOverlayStyle broadcast_text_style() {
    minimal_text::MinimalTextOverlayStyle s;
    s.number_color = s.label_color = s.unit_color = "#F7F4EC";
    s.number_font_family = "Barlow Condensed";
    s.number_font_weight = 600;
    s.label_font_family = "Barlow Condensed";
    s.label_font_weight = 600;
    s.show_label = true;
    return s;
}

// The element is taken by value and moved into the layout, so the caller's object survives if it
// was passed as a copy. The layout doesn't have to be a built-in one.
void upsert_element(OverlayLayout& layout, OverlayElement element) {
    for (auto& e : layout.elements) {
        if (e.overlay_type == element.overlay_type) {
            // Everything is overwritten, the element's id included, so an id remembered from the
            // old element no longer finds it. The position in the list stays the same.
            e = std::move(element);
            return;
        }
    }
    layout.elements.push_back(std::move(element));
}

// Shows twelve of the twenty elements. The bottom right stack climbs in steps of 0.06: HeartRate
// 0.02, Power 0.08 and Cadence 0.14, and the hidden NormalizedPower, TrainingStress and WbalGauge
// continue it at 0.2, 0.26 and 0.32. TileMap and the hidden MiniMap share one corner, so only one
// of them is meant to be up.
LayoutPreset full_dashboard_preset() {
    return twenty_element_preset(
        1, "Full Dashboard", "Comprehensive layout with map, speed, power, HR, cadence, and elevation. Perfect for race footage.",
        "Comprehensive layout with all core metrics visible",
        {
            {SpeedGauge, true, 0.03f, 0.03f, BottomLeft, 0.18f},
            {AverageSpeed, false, 0.03f, 0.22f, BottomLeft, 0.15f},
            {HeartRate, true, 0.02f, 0.02f, BottomRight, 0.12f},
            {Power, true, 0.02f, 0.08f, BottomRight, 0.12f},
            {Cadence, true, 0.02f, 0.14f, BottomRight, 0.12f},
            {Gradient, true, 0.02f, 0.02f, TopRight, 0.1f},
            {Elevation, true, 0.02f, 0.07f, TopRight, 0.1f},
            {ElevationGraph, true, 0.5f, 0.02f, BottomCenter, 0.3f},
            {TileMap, true, 0.02f, 0.02f, TopLeft, 0.18f},
            {MiniMap, false, 0.02f, 0.02f, TopLeft, 0.12f},
            // Under the elevation readout's card, clear of it (at 0.12 the clock's panel covered the
            // foot of its value).
            {Clock, true, 0.02f, 0.17f, TopRight, 0.08f},
            {PowerZones, false, 0.02f, 0.5f, CenterLeft, 0.14f},
            // The segment cards one under another, each clear of the next with every card up.
            {SegmentBanner, true, 0.5f, 0.02f, TopCenter, 0.36f},
            {SegmentProgress, true, 0.5f, 0.19f, TopCenter, 0.31f},
            {SegmentResult, true, 0.5f, 0.45f, TopCenter, 0.2f},
            {Lottie, false, 0.5f, 0.5f, Center, 0.15f},
            {NormalizedPower, false, 0.02f, 0.2f, BottomRight, 0.12f},
            {TrainingStress, false, 0.02f, 0.26f, BottomRight, 0.12f},
            {WbalGauge, false, 0.02f, 0.32f, BottomRight, 0.16f},
            {TimeInZones, false, 0.02f, 0.5f, CenterLeft, 0.28f},
        });
}

// Only SpeedGauge and HeartRate are visible. The other eighteen are still listed, so that each has
// a place and a width when a user switches it on.
LayoutPreset minimal_preset() {
    return twenty_element_preset(2, "Minimal",
                                 "Clean layout with just speed and heart rate. Perfect for scenic and casual ride videos.",
                                 "Clean, unobtrusive layout",
                                 {
                                     {SpeedGauge, true, 0.03f, 0.03f, BottomLeft, 0.15f},
                                     {AverageSpeed, false, 0.03f, 0.18f, BottomLeft, 0.12f},
                                     {HeartRate, true, 0.03f, 0.03f, BottomRight, 0.1f},
                                     {Power, false, 0.02f, 0.08f, BottomRight, 0.12f},
                                     {Cadence, false, 0.02f, 0.14f, BottomRight, 0.12f},
                                     {Gradient, false, 0.02f, 0.02f, TopRight, 0.1f},
                                     {Elevation, false, 0.02f, 0.07f, TopRight, 0.1f},
                                     {ElevationGraph, false, 0.5f, 0.02f, BottomCenter, 0.3f},
                                     {MiniMap, false, 0.02f, 0.02f, TopLeft, 0.12f},
                                     {TileMap, false, 0.02f, 0.02f, TopLeft, 0.18f},
                                     {PowerZones, false, 0.02f, 0.2f, BottomRight, 0.14f},
                                     {Clock, false, 0.02f, 0.12f, TopRight, 0.08f},
                                     {SegmentBanner, false, 0.5f, 0.02f, TopCenter, 0.5f},
                                     {SegmentProgress, false, 0.5f, 0.12f, TopCenter, 0.6f},
                                     {SegmentResult, false, 0.5f, 0.5f, Center, 0.35f},
                                     {Lottie, false, 0.5f, 0.5f, Center, 0.15f},
                                     {NormalizedPower, false, 0.02f, 0.2f, BottomRight, 0.12f},
                                     {TrainingStress, false, 0.02f, 0.26f, BottomRight, 0.12f},
                                     {WbalGauge, false, 0.02f, 0.32f, BottomRight, 0.16f},
                                     {TimeInZones, false, 0.02f, 0.5f, CenterLeft, 0.28f},
                                 });
}

// Seven elements are visible. Power takes the bottom corner and HeartRate moves above it, the
// reverse of the Full Dashboard. SegmentResult hangs from TopCenter here but from Center in
// presets 2, 4 and 5, so its y values can't be carried over between them.
LayoutPreset segment_focused_preset() {
    return twenty_element_preset(3, "Segment Focused",
                                 "Prominent segment overlays with power and speed. Perfect for Strava segment hunting videos.",
                                 "Optimized for Strava segment hunting",
                                 {
                                     {SpeedGauge, true, 0.03f, 0.03f, BottomLeft, 0.15f},
                                     {AverageSpeed, false, 0.03f, 0.18f, BottomLeft, 0.12f},
                                     {Power, true, 0.03f, 0.03f, BottomRight, 0.12f},
                                     {HeartRate, true, 0.03f, 0.09f, BottomRight, 0.1f},
                                     {SegmentBanner, true, 0.5f, 0.02f, TopCenter, 0.42f},
                                     {SegmentProgress, true, 0.5f, 0.2f, TopCenter, 0.36f},
                                     // Its foot a card's gap above the elevation profile at 1080 lines: at 0.45 the segmented LED
                                     // card, nearly as tall as its box, stood on the profile's plate.
                                     {SegmentResult, true, 0.5f, 0.44f, TopCenter, 0.24f},
                                     {ElevationGraph, true, 0.5f, 0.02f, BottomCenter, 0.35f},
                                     {Cadence, false, 0.02f, 0.14f, BottomRight, 0.12f},
                                     {Gradient, false, 0.02f, 0.02f, TopRight, 0.1f},
                                     {Elevation, false, 0.02f, 0.07f, TopRight, 0.1f},
                                     {MiniMap, false, 0.02f, 0.02f, TopLeft, 0.12f},
                                     {TileMap, false, 0.02f, 0.02f, TopLeft, 0.18f},
                                     {PowerZones, false, 0.02f, 0.2f, BottomRight, 0.14f},
                                     {Clock, false, 0.02f, 0.12f, TopRight, 0.08f},
                                     {Lottie, false, 0.5f, 0.5f, Center, 0.15f},
                                     {NormalizedPower, false, 0.02f, 0.2f, BottomRight, 0.12f},
                                     {TrainingStress, false, 0.02f, 0.26f, BottomRight, 0.12f},
                                     {WbalGauge, false, 0.02f, 0.32f, BottomRight, 0.16f},
                                     {TimeInZones, false, 0.02f, 0.5f, CenterLeft, 0.28f},
                                 });
}

// Nine elements are visible. The bottom right stack steps by 0.09 (0.02, 0.11, 0.2) where the Full
// Dashboard steps by 0.06. Power is anchored BottomCenter with x 0.25, which puts it left of the
// middle; the other centre-anchored rows in these tables use 0.5.
LayoutPreset power_training_preset() {
    return twenty_element_preset(
        4, "Power Training", "Power-focused layout with zones, time in zones, and W'bal. Perfect for structured training videos.",
        "Optimized for structured training",
        {
            {Power, true, 0.25f, 0.03f, BottomCenter, 0.14f},
            {PowerZones, true, 0.02f, 0.35f, CenterLeft, 0.16f},
            {TimeInZones, true, 0.02f, 0.7f, CenterLeft, 0.28f},
            {WbalGauge, true, 0.02f, 0.02f, TopLeft, 0.2f},
            // Stacked a card's height and a gap apart.
            {HeartRate, true, 0.02f, 0.02f, BottomRight, 0.12f},
            {Cadence, true, 0.02f, 0.11f, BottomRight, 0.12f},
            {NormalizedPower, true, 0.02f, 0.2f, BottomRight, 0.12f},
            {TrainingStress, true, 0.02f, 0.02f, TopRight, 0.12f},
            {SpeedGauge, true, 0.35f, 0.03f, BottomLeft, 0.12f},
            {AverageSpeed, false, 0.35f, 0.16f, BottomLeft, 0.12f},
            {Gradient, false, 0.02f, 0.07f, TopRight, 0.1f},
            {Elevation, false, 0.02f, 0.12f, TopRight, 0.1f},
            {ElevationGraph, false, 0.5f, 0.02f, BottomCenter, 0.3f},
            {MiniMap, false, 0.02f, 0.02f, TopLeft, 0.12f},
            {TileMap, false, 0.02f, 0.02f, TopLeft, 0.18f},
            {Clock, false, 0.02f, 0.17f, TopRight, 0.08f},
            {SegmentBanner, false, 0.5f, 0.02f, TopCenter, 0.5f},
            {SegmentProgress, false, 0.5f, 0.12f, TopCenter, 0.6f},
            {SegmentResult, false, 0.5f, 0.5f, Center, 0.35f},
            {Lottie, false, 0.5f, 0.5f, Center, 0.15f},
        });
}

// Seven elements are visible. Its speed gauge (0.2) and elevation graph (0.4) are the widest of
// presets 1 to 5, and the readouts beside them are placed to suit, so widths and offsets should be
// changed together.
LayoutPreset speed_elevation_preset() {
    return twenty_element_preset(5, "Speed & Elevation",
                                 "Speed, elevation profile, and gradient with map. Perfect for climbing and descending footage.",
                                 "Optimized for climbing and descending",
                                 {
                                     {SpeedGauge, true, 0.03f, 0.03f, BottomLeft, 0.2f},
                                     {AverageSpeed, false, 0.03f, 0.24f, BottomLeft, 0.15f},
                                     {ElevationGraph, true, 0.5f, 0.02f, BottomCenter, 0.4f},
                                     {Gradient, true, 0.02f, 0.02f, TopRight, 0.12f},
                                     {Elevation, true, 0.02f, 0.08f, TopRight, 0.12f},
                                     {TileMap, true, 0.02f, 0.02f, TopLeft, 0.2f},
                                     {MiniMap, false, 0.02f, 0.02f, TopLeft, 0.15f},
                                     {Power, true, 0.02f, 0.02f, BottomRight, 0.1f},
                                     {HeartRate, true, 0.02f, 0.08f, BottomRight, 0.1f},
                                     {Cadence, false, 0.02f, 0.14f, BottomRight, 0.12f},
                                     {PowerZones, false, 0.02f, 0.2f, BottomRight, 0.14f},
                                     {Clock, false, 0.02f, 0.14f, TopRight, 0.08f},
                                     {SegmentBanner, false, 0.5f, 0.02f, TopCenter, 0.5f},
                                     {SegmentProgress, false, 0.5f, 0.12f, TopCenter, 0.6f},
                                     {SegmentResult, false, 0.5f, 0.5f, Center, 0.35f},
                                     {Lottie, false, 0.5f, 0.5f, Center, 0.15f},
                                     {NormalizedPower, false, 0.02f, 0.2f, BottomRight, 0.12f},
                                     {TrainingStress, false, 0.02f, 0.26f, BottomRight, 0.12f},
                                     {WbalGauge, false, 0.02f, 0.32f, BottomRight, 0.16f},
                                     {TimeInZones, false, 0.02f, 0.5f, CenterLeft, 0.28f},
                                 });
}

// The order of the calls follows the numbers in the ids, 1 to 8, and is the order callers receive.
// A new preset needs its own number and a line here, or the lookup by id won't find it either.
std::vector<LayoutPreset> builtin_layout_presets() {
    std::vector<LayoutPreset> out;
    out.reserve(8);
    out.push_back(full_dashboard_preset());
    out.push_back(minimal_preset());
    out.push_back(segment_focused_preset());
    out.push_back(power_training_preset());
    out.push_back(speed_elevation_preset());
    out.push_back(drone_telemetry_preset());
    out.push_back(editorial_motion_preset());
    out.push_back(race_broadcast_preset());
    return out;
}

std::optional<LayoutPreset> builtin_preset_by_id(std::string_view id) {
    // The temporary vector lives until the loop ends, so the reference stays valid throughout.
    for (auto& p : builtin_layout_presets()) {
        // Moving out is fine because the vector is thrown away on return. Two lookups of one id
        // give presets with different element ids.
        if (p.id == id) return std::move(p);
    }
    return std::nullopt;
}

}  // namespace corvanta::compositor::layout::preset::builtin
