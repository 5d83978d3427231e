#include <initializer_list>

#include "compositor/layout/overlay_layout.h"

namespace corvanta::compositor::layout {

OverlayLayout::OverlayLayout() : OverlayLayout(overlay_layout::no_telemetry_default_layout()) {}

OverlayLayout OverlayLayout::empty() { return OverlayLayout(EmptyTag{}); }

}  // namespace corvanta::compositor::layout

namespace corvanta::compositor::layout::overlay_layout {

namespace {

using enum OverlayType;

struct Row {
    OverlayType kind;
    bool visible;
    float x;
    float y;
    Anchor anchor;
    float width;
};

OverlayLayout build(const char* name, const char* description, std::initializer_list<Row> rows) {
    OverlayLayout layout = built_in_layout(name, description);
    layout.elements.reserve(rows.size());
    for (const Row& r : rows) layout.elements.push_back(placed_element(r.kind, r.visible, r.x, r.y, r.anchor, r.width));
    return layout;
}

}  // namespace

OverlayLayout built_in_layout(const char* name, const char* description) {
    OverlayLayout layout = OverlayLayout::empty();
    layout.name = name;
    layout.description = description;
    layout.author = "Corvanta";
    layout.version = "1.0";
    return layout;
}

OverlayElement placed_element(OverlayType kind, bool visible, float x, float y, Anchor anchor, float width,
                              std::optional<float> height) {
    OverlayElement e = OverlayElement::create(kind);
    e.visible = visible;
    e.position = {x, y};
    e.anchor = anchor;
    e.size = {width, height};
    return e;
}

OverlayLayout cycling_default_layout() {
    using enum Anchor;
    return build("Cycling Default", "Default layout for cycling telemetry",
                 {
                     {SpeedGauge, true, 0.03f, 0.03f, BottomLeft, 0.18f},
                     {HeartRate, true, 0.02f, 0.02f, BottomRight, 0.10f},
                     {Power, true, 0.13f, 0.02f, BottomRight, 0.10f},
                     {Cadence, true, 0.25f, 0.02f, BottomRight, 0.10f},
                     {Gradient, true, 0.02f, 0.02f, TopRight, 0.10f},
                     {Elevation, true, 0.15f, 0.02f, TopRight, 0.10f},
                     {FlightAltitude, false, 0.13f, 0.27f, TopRight, 0.10f},
                     // Below the segment progress card, however far a small frame grows the card
                     // to keep its texts legible.
                     {VerticalSpeed, false, 0.24f, 0.34f, TopRight, 0.10f},
                     {ElevationGraph, true, 0.5f, 0.02f, BottomCenter, 0.27f},
                     {MiniMap, true, 0.02f, 0.02f, TopLeft, 0.12f},
                     {TileMap, false, 0.02f, 0.25f, TopLeft, 0.14f},
                     {Compass, false, 0.14f, 0.02f, TopLeft, 0.10f},
                     // A step clear of the ride's duration beside it, however far an upright or
                     // square frame grows the two to stay legible.
                     {PowerZones, false, 0.205f, 0.26f, BottomRight, 0.14f},
                     {Clock, false, 0.02f, 0.27f, TopRight, 0.08f},
                     // Wide enough for a long day's five-figure distance beside its label at a legible
                     // size in an upright frame, a step clear of each other.
                     {DistanceLeft, false, 0.307f, 0.255f, BottomLeft, 0.075f},
                     {DistanceHome, false, 0.2125f, 0.255f, BottomLeft, 0.075f},
                     {RideDuration, false, 0.04f, 0.26f, BottomRight, 0.095f},
                     {SegmentBanner, true, 0.5f, 0.02f, TopCenter, 0.36f},
                     {SegmentProgress, true, 0.5f, 0.165f, TopCenter, 0.31f},
                     {SegmentResult, true, 0.5f, 0.45f, TopCenter, 0.20f},
                     {Lottie, false, 0.165f, 0.2f, TopLeft, 0.075f},
                     {TimeInZones, false, 0.19f, 0.35f, TopLeft, 0.18f},
                 });
}

OverlayLayout motorsport_default_layout() {
    using enum Anchor;
    OverlayLayout layout = build("Motorsport Default", "Default layout for motorsport telemetry",
                                 {
                                     {LapTimer, true, 0.03f, 0.03f, TopLeft, 0.20f},
                                     {SectorTimes, true, 0.03f, 0.255f, TopLeft, 0.26f},
                                     {LapCounter, true, 0.03f, 0.03f, TopRight, 0.15f},
                                     // Below the lap counter's box, which on a landscape frame
                                     // reaches 13.7% down: a press on the list's top is the list's.
                                     {LapTimes, true, 0.03f, 0.15f, TopRight, 0.13f},
                                     {SpeedGauge, true, 0.03f, 0.03f, BottomLeft, 0.18f},
                                     {TrackMap, true, 0.5f, 0.03f, BottomCenter, 0.24f},
                                     // A step above the G-force dial, however far a small frame grows
                                     // the two to keep their texts legible.
                                     {LeanAngle, true, 0.03f, 0.30f, BottomRight, 0.13f},
                                     {GForce, true, 0.03f, 0.03f, BottomRight, 0.13f},
                                 });
    layout.elements[4].style.speed_unit = style::SpeedUnit::Kmh;
    return layout;
}

OverlayLayout no_telemetry_default_layout() {
    OverlayLayout layout = cycling_default_layout();
    layout.name = "No Telemetry";
    layout.description = "Default layout when no telemetry is loaded";
    for (auto& e : layout.elements) {
        if (is_telemetry(e.overlay_type)) e.visible = false;
    }
    return layout;
}

}  // namespace corvanta::compositor::layout::overlay_layout
