/*
 * Checks the three built-in layouts and the functions that change, merge, split and reshape a
 * layout. Each test builds its own layouts, calls the function, then compares kinds, visibility,
 * ids or sizes through the small helpers below. Those helpers depend on element order, so the
 * expected lists pin the order of elements as well as their presence. Where a result shows up in
 * the log, a capture is opened before the call and its events are read afterwards. The last test
 * steers a synthetic ride through the route map fitting with a table of cases.
 */
#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#include <set>
#include <string>
#include <vector>

#include "compositor/layout/overlay_layout.h"
#include "logging/capture_sink.h"

namespace corvanta::compositor::layout {
namespace {

using namespace overlay_layout;
using enum OverlayType;

// Duplicates and order are kept, so comparing two results also shows whether elements were
// reordered.
std::vector<OverlayType> kinds(const OverlayLayout& l) {
    std::vector<OverlayType> out;
    for (const auto& e : l.elements) out.push_back(e.overlay_type);
    return out;
}

std::vector<OverlayType> shown(const OverlayLayout& l) {
    std::vector<OverlayType> out;
    for (const auto& e : l.elements)
        if (e.visible) out.push_back(e.overlay_type);
    return out;
}

// The layout with every id zeroed, so two builds can be compared field by field.
OverlayLayout without_ids(OverlayLayout l) {
    // The parameter is taken by value, so clearing the ids here leaves the caller's layout as it
    // was.
    for (auto& e : l.elements) e.id = {};
    return l;
}

// The kind must occur in the layout, because the search result is dereferenced without a check for
// the end. With several elements of a kind, the earliest one is returned. The reference points
// into the layout passed in, so a temporary layout may be used only within the same full
// expression.
const OverlayElement& first(const OverlayLayout& l, OverlayType k) {
    return *std::find_if(l.elements.begin(), l.elements.end(), [&](const auto& e) { return e.overlay_type == k; });
}

TEST(DefaultLayouts, BuiltTwiceEqualExceptIds) {
    for (auto build : {cycling_default_layout, motorsport_default_layout, no_telemetry_default_layout}) {
        const OverlayLayout a = build();
        const OverlayLayout b = build();
        EXPECT_EQ(without_ids(a), without_ids(b));
        // Both builds feed one set, so a repeat inside a build or between the two shrinks it. For
        // the cycling layout, 22 elements built twice must leave 44 distinct ids.
        std::set<ElementId> ids;
        for (const auto& e : a.elements) ids.insert(e.id);
        for (const auto& e : b.elements) ids.insert(e.id);
        EXPECT_EQ(ids.size(), a.elements.size() * 2);
        // Preset sizes give only a width, which leaves the height to be derived from the aspect
        // ratio of the kind.
        for (const auto& e : a.elements) EXPECT_FALSE(e.size.height.has_value());
        EXPECT_EQ(a.author, "Corvanta");
        EXPECT_EQ(a.version, "1.0");
    }
}

TEST(DefaultLayouts, ShownAndHiddenElements) {
    const OverlayLayout cycling = cycling_default_layout();
    EXPECT_EQ(cycling.name, "Cycling Default");
    EXPECT_EQ(cycling.elements.size(), 22u);
    // The order matters: this is the layout's element order with the hidden elements skipped, 11
    // of the 22.
    EXPECT_EQ(shown(cycling), (std::vector{SpeedGauge, HeartRate, Power, Cadence, Gradient, Elevation, ElevationGraph, MiniMap,
                                           SegmentBanner, SegmentProgress, SegmentResult}));
    EXPECT_TRUE(first(cycling, SpeedGauge).style.is_empty());

    const OverlayLayout moto = motorsport_default_layout();
    EXPECT_EQ(shown(moto).size(), 8u);
    EXPECT_EQ(first(moto, SpeedGauge).style.speed_unit, style::SpeedUnit::Kmh);
    EXPECT_EQ(first(moto, TrackMap).anchor, Anchor::BottomCenter);

    const OverlayLayout none = no_telemetry_default_layout();
    EXPECT_EQ(none.name, "No Telemetry");
    EXPECT_EQ(none.description, "Default layout when no telemetry is loaded");
    // The layout without telemetry holds the same kinds in the same order as the cycling one, and
    // the shown list below differs. Adding a kind to one preset but not to the other breaks this
    // check.
    EXPECT_EQ(kinds(none), kinds(cycling));
    EXPECT_EQ(shown(none), (std::vector{SegmentBanner, SegmentProgress, SegmentResult}));
}

// A default-constructed layout is not blank: it carries the 22 elements of the no-telemetry
// preset. Code that needs a layout with no elements has to start from empty(), as the tests below
// do.
TEST(DefaultLayouts, DefaultValueIsNoTelemetry) {
    const OverlayLayout l;
    EXPECT_EQ(l.name, "No Telemetry");
    EXPECT_EQ(l.elements.size(), 22u);
    EXPECT_TRUE(OverlayLayout::empty().elements.empty());
}

// Starting from nothing makes the call create every element itself, so kind order, visibility,
// placement and logging can all be checked from one run. The capture must exist before the call,
// or its events would be missed.
TEST(LayoutOperations, EnableOnAnEmptyLayoutAddsEveryKindAndWarnsPerMissingEntry) {
    testing::ScopedCapture capture;
    OverlayLayout l = OverlayLayout::empty();
    enable_telemetry_overlays(l, std::nullopt);

    // An assertion that stops the test, since the loop below indexes up to the kind count. The
    // loop then shows that missing kinds are added in the order of overlay_type_at.
    ASSERT_EQ(l.elements.size(), kOverlayTypeCount);
    for (std::size_t i = 0; i < kOverlayTypeCount; ++i) EXPECT_EQ(l.elements[i].overlay_type, overlay_type_at(i));
    const OverlayLayout cycling = cycling_default_layout();
    for (const auto& e : l.elements) {
        SCOPED_TRACE(stored_name(e.overlay_type));
        auto in_cycling = std::find_if(cycling.elements.begin(), cycling.elements.end(),
                                       [&](const auto& c) { return c.overlay_type == e.overlay_type; });
        // Kinds found in the cycling preset take its visibility and position. The others come out
        // hidden, centred at (0.5, 0.5) and a tenth of the frame wide, with no height set.
        if (in_cycling != cycling.elements.end()) {
            EXPECT_EQ(e.visible, in_cycling->visible);
            EXPECT_EQ(e.position, in_cycling->position);
        } else {
            EXPECT_FALSE(e.visible);
            EXPECT_EQ(e.anchor, Anchor::Center);
            EXPECT_EQ(e.position, (NormalizedPosition{0.5f, 0.5f}));
            EXPECT_EQ(e.size, (NormalizedSize{0.1f, std::nullopt}));
        }
    }

    // A set removes repeats, so its size counts the distinct kinds warned about and not the number
    // of warnings.
    std::set<std::string> warned;
    int posts = 0;
    bool enabled_event = false;
    for (const auto& ev : capture.events()) {
        if (ev.target == "overlay_visibility_debug" && ev.level == log::Level::Warn &&
            ev.message.starts_with("enable_telemetry_overlays: no cycling_default entry")) {
            warned.insert(ev.field("overlay"));
            // The warning reports the visibility of an element the call has just added, which is
            // hidden at that point.
            EXPECT_EQ(ev.field("current_visible"), "false");
        }
        // The comparison counts as 0 or 1, so this sums the matching events.
        posts += ev.message == "post enable_telemetry_overlays";
        enabled_event |=
            ev.message == "Telemetry overlays enabled" && ev.target == "corvanta::compositor::layout::overlay_layout";
    }
    // The 47 kinds warned about and the 22 entries of the cycling preset add up to the 69 posts
    // expected below.
    EXPECT_EQ(warned.size(), 47u);
    for (const char* quiet : {"lottie", "clock", "segment_banner", "segment_progress", "segment_result", "speed_gauge"})
        EXPECT_EQ(warned.count(quiet), 0u) << quiet;
    EXPECT_EQ(posts, 69);
    EXPECT_TRUE(enabled_event);

    // A second call changes nothing.
    const OverlayLayout once = l;
    // The comparison takes in the ids, so a second call may neither append elements nor replace
    // the existing ones.
    enable_telemetry_overlays(l, std::nullopt);
    EXPECT_EQ(l, once);
}

TEST(LayoutOperations, EnableKeepsAUserShownElementOfAKindWithoutEntry) {
    OverlayLayout l = OverlayLayout::empty();
    OverlayElement pace = OverlayElement::create(Pace);
    // The element is visible on creation and its kind has no entry to follow, so the call must
    // leave that visibility alone. Missing kinds are appended behind it, which is why it is still
    // at the front with its id.
    l.elements.push_back(pace);
    enable_telemetry_overlays(l, telemetry::SportType::Running);
    EXPECT_TRUE(l.elements.front().visible);
    EXPECT_EQ(l.elements.front().id, pace.id);
}

// The first layout has two gauges without a unit and the second has one already set to mph. Only
// the first gauge of the first layout receives km/h; its twin keeps an empty style, and a unit
// that is already set is not overwritten.
TEST(LayoutOperations, EnableForMotorsport) {
    OverlayLayout l = OverlayLayout::empty();
    l.elements.push_back(OverlayElement::create(SpeedGauge));
    l.elements.push_back(OverlayElement::create(SpeedGauge));
    OverlayElement mph = OverlayElement::create(SpeedGauge);
    mph.style.speed_unit = style::SpeedUnit::Mph;
    OverlayLayout with_unit = OverlayLayout::empty();
    with_unit.elements.push_back(mph);

    testing::ScopedCapture capture;
    enable_telemetry_overlays(l, telemetry::SportType::Motorsport);
    enable_telemetry_overlays(with_unit, telemetry::SportType::Motorsport);

    EXPECT_EQ(l.elements[0].style.speed_unit, style::SpeedUnit::Kmh);
    EXPECT_TRUE(l.elements[1].style.is_empty());
    EXPECT_EQ(with_unit.elements[0].style.speed_unit, style::SpeedUnit::Mph);

    std::vector<OverlayType> visible_kinds;
    for (const auto& e : l.elements)
        if (e.visible && is_telemetry(e.overlay_type)) visible_kinds.push_back(e.overlay_type);
    // Elements stand in insertion order, so they are sorted by enum value before the comparison.
    // The expected list has eight kinds, with the gauge twice because both existing gauges are
    // shown.
    std::sort(visible_kinds.begin(), visible_kinds.end());
    EXPECT_EQ(visible_kinds,
              (std::vector{SpeedGauge, SpeedGauge, GForce, LapCounter, LapTimer, LapTimes, LeanAngle, SectorTimes, TrackMap}));
    // Both calls ran under the same capture, so this covers the two of them: the motorsport path
    // logs no warning.
    for (const auto& ev : capture.events()) EXPECT_NE(ev.level, log::Level::Warn) << ev.message;
}

TEST(LayoutOperations, DisableHidesOnlyTelemetryKinds) {
    OverlayLayout l = cycling_default_layout();
    // Showing everything first means that any element hidden afterwards was hidden by the call
    // itself and not by the preset.
    for (auto& e : l.elements) e.visible = true;
    disable_telemetry_overlays(l);
    EXPECT_EQ(shown(l), (std::vector{Clock, SegmentBanner, SegmentProgress, SegmentResult, Lottie}));
    EXPECT_EQ(first(l, Power).position, first(cycling_default_layout(), Power).position);
}

// The user has Power, Lottie and Clock; the preset has Power twice and Lottie once. The first
// preset Power pairs with the user's, the Lottie elements pair up, and the second Power finds no
// partner and is appended, giving 3 + 1 = 4 elements. Clock has no counterpart and must come
// through unchanged.
TEST(LayoutOperations, MergePairsByKindAndKeepsIds) {
    OverlayLayout user = OverlayLayout::empty();
    OverlayElement power = OverlayElement::create(Power);
    // Only the user's side sets this ratio, while p1 leaves it unset, so a merge that copied the
    // field would erase it.
    power.aspect_ratio_override = 3.0f;
    OverlayElement anim = OverlayElement::create(Lottie);
    anim.lottie_config = LottieConfig{"confetti"};
    OverlayElement clock = OverlayElement::create(Clock);
    user.elements = {power, anim, clock};

    OverlayLayout preset = OverlayLayout::empty();
    OverlayElement p1 = OverlayElement::create(Power);
    p1.position = {0.3f, 0.4f};
    p1.anchor = Anchor::BottomRight;
    p1.visible = false;
    p1.style_override = style::StyleOverride{style::MetricStyle::Editorial};
    p1.style.accent_color = "#FF3B30";
    OverlayElement p2 = OverlayElement::create(Power);
    p2.lottie_config = LottieConfig{"x"};
    p2.aspect_ratio_override = 1.25f;
    OverlayElement pa = OverlayElement::create(Lottie);
    pa.lottie_config = LottieConfig{"preset_anim"};
    pa.position = {0.9f, 0.9f};
    preset.elements = {p1, p2, pa};

    merge_preset_into_layout(user, preset);
    ASSERT_EQ(user.elements.size(), 4u);
    const auto& merged = user.elements[0];
    // A paired element keeps its own id while taking position, anchor, visibility and styles from
    // the preset.
    EXPECT_EQ(merged.id, power.id);
    EXPECT_EQ(merged.position, p1.position);
    EXPECT_EQ(merged.anchor, Anchor::BottomRight);
    EXPECT_FALSE(merged.visible);
    EXPECT_EQ(merged.style_override, p1.style_override);
    EXPECT_EQ(merged.style, p1.style);
    EXPECT_EQ(merged.aspect_ratio_override, 3.0f);  // kept

    EXPECT_EQ(user.elements[1].id, anim.id);
    // The animation is the user's content and survives, although position comes from the preset.
    EXPECT_EQ(user.elements[1].lottie_config->animation_id, "confetti");
    EXPECT_EQ(user.elements[1].position, pa.position);
    EXPECT_EQ(user.elements[2], clock);

    const auto& added = user.elements[3];
    EXPECT_EQ(added.overlay_type, Power);
    // The appended copy gets a new id, different from its source and from the element already
    // there. It drops the preset's animation but carries the aspect override over.
    EXPECT_NE(added.id, p2.id);
    EXPECT_NE(added.id, power.id);
    EXPECT_FALSE(added.lottie_config);
    EXPECT_EQ(added.aspect_ratio_override, 1.25f);

    const OverlayLayout before = user;
    merge_preset_into_layout(user, OverlayLayout::empty());
    EXPECT_EQ(user, before);
}

TEST(LayoutOperations, ExportCopies) {
    OverlayLayout l = OverlayLayout::empty();
    l.name = "x";
    for (auto k : {SpeedGauge, GhostDelta, Clock, RiderBoard, StatCard}) l.elements.push_back(OverlayElement::create(k));
    EXPECT_EQ(layout_for_export(l), l);
    // The flag splits the layout in two: true keeps the comparison kinds, false the rest. The five
    // elements divide into 3 and 2, each part in the original order, with ids and layout name
    // retained.
    const OverlayLayout cmp = layout_for_comparison_pass(l, true);
    const OverlayLayout rest = layout_for_comparison_pass(l, false);
    EXPECT_EQ(kinds(cmp), (std::vector{GhostDelta, RiderBoard, StatCard}));
    EXPECT_EQ(kinds(rest), (std::vector{SpeedGauge, Clock}));
    EXPECT_EQ(cmp.elements[0].id, l.elements[1].id);
    EXPECT_EQ(rest.name, "x");
}

// A ride 1 km north swaying 200 m either side, then 1 km east swaying as much: the halves are
// tall or wide, the whole near square.
overlay::profiles::RouteProfile north_then_east() {
    std::vector<telemetry::TelemetryPoint> points;
    for (int i = 0; i <= 200; ++i) {
        // Over each half of the ride the sine runs through one full cycle, reaching 200 m on both
        // sides. It is zero at f = 0.5, so both branches meet at 1000 m north and 0 m east without
        // a jump.
        const double f = i / 200.0, sway = 200.0 * std::sin(f * 4 * M_PI);
        // The first half spans about 400 m by 1000 m, a width over height of 0.4, and the second
        // 1000 m by 400 m, or 2.5. Together they cover about 1200 m by 1200 m.
        const double n = f < 0.5 ? 2000.0 * f : 1000.0 + sway, e = f < 0.5 ? sway : 2000.0 * (f - 0.5);
        telemetry::TelemetryPoint p;
        p.latitude = 46.0 + n / 111'320.0;
        // A degree of longitude shrinks with the cosine of the latitude, about 0.6947 at 46
        // degrees. Without that factor the ride would come out too narrow.
        p.longitude = 7.0 + e / (111'320.0 * 0.6947);
        // Point 100 lies at 1000 m of 2000 m, so the middle by distance is also the middle by
        // point count and falls on the turn.
        p.distance_m = 10.0 * i;
        points.push_back(p);
    }
    return *overlay::profiles::RouteProfile::build(points, {});
}

// Every route map takes the shape of the route it draws, whatever brought the ride: turned by its
// own or the layout's rotation, a mini map's cut to the range when it keeps to it; a track map
// draws the lap. The shape a ride gave it at its load (what a save writes) stays as it was; a tile
// map takes none.
TEST(LayoutOperations, RouteMapsTakeTheShapeOfTheRouteTheyDraw) {
    const auto ride = north_then_east();
    auto lap = ride.sub_path(0.5f, 1.0f);  // an outline wider than tall
    ASSERT_TRUE(lap);
    // These bounds keep the outcomes apart: tall means below 0.6, wide above 1.6, and the whole
    // ride must lie between them.
    ASSERT_GT(ride.aspect, 0.6f);
    ASSERT_LT(ride.aspect, 1.6f);
    enum class Is { Ride, Tall, Wide, None };
    // The defaults describe a mini map drawing the whole ride, so a case names only what differs.
    // Designated initialisers must follow the order of these fields, so moving a field can break
    // the table below.
    struct Case {
        const char* name;
        OverlayType kind = MiniMap;
        bool shaped = true;  // a Strava ride gave it a shape at its load
        std::optional<float> own_rotation = std::nullopt;
        float layout_rotation = 0.0f;
        std::optional<bool> own_trim = std::nullopt;
        // Start and end as fractions of the ride; unset stands for no range at all.
        std::optional<std::pair<float, float>> range = std::nullopt;
        bool has_route = true;
        Is expected = Is::Ride;
    };
    // A quarter turn swaps the sides, so the first half goes from about 0.4 to 2.5. The element's
    // own rotation replaces the layout's: -270 equals 90 degrees, and the 45 of the layout is not
    // added. A NaN rotation gives the same shape as no turn. An empty range such as 0.5 to 0.5
    // falls back to the whole ride.
    const Case cases[] = {
        {.name = "whole ride"},
        {.name = "first half, cut to the range", .range = std::pair{0.0f, 0.5f}, .expected = Is::Tall},
        {.name = "second half", .range = std::pair{0.5f, 1.0f}, .expected = Is::Wide},
        {.name = "not kept to the range", .own_trim = false, .range = std::pair{0.0f, 0.5f}},
        {.name = "first half turned by the layout",
         .layout_rotation = 90.0f,
         .range = std::pair{0.0f, 0.5f},
         .expected = Is::Wide},
        {.name = "turned a quarter back by its own",
         .own_rotation = -270.0f,
         .layout_rotation = 45.0f,
         .range = std::pair{0.0f, 0.5f},
         .expected = Is::Wide},
        {.name = "a whole turn", .own_rotation = 360.0f, .range = std::pair{0.0f, 0.5f}, .expected = Is::Tall},
        {.name = "not a number", .own_rotation = std::nanf(""), .range = std::pair{0.0f, 0.5f}, .expected = Is::Tall},
        {.name = "an empty range draws the whole", .range = std::pair{0.5f, 0.5f}},
        {.name = "no route", .range = std::pair{0.0f, 0.5f}, .has_route = false, .expected = Is::None},
        {.name = "a map no ride shaped at its load", .shaped = false, .range = std::pair{0.0f, 0.5f}, .expected = Is::Tall},
        {.name = "a track map no ride shaped", .kind = TrackMap, .shaped = false, .expected = Is::Wide},
        {.name = "a tile map draws no route's shape", .kind = TileMap, .expected = Is::None},
        {.name = "a track map draws the lap, never cut", .kind = TrackMap, .range = std::pair{0.0f, 0.5f}, .expected = Is::Wide},
    };
    constexpr float kStored = 0.3f;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto e = OverlayElement::create(c.kind);
        e.size = {0.12f, std::nullopt};
        if (c.shaped) e.aspect_ratio_override = kStored;
        e.style.minimap_rotation = c.own_rotation;
        e.style.minimap_trim_to_clip = c.own_trim;
        auto clock = OverlayElement::create(Clock);
        // The clock comes first to show that an element which is not a map receives no shape.
        std::vector<OverlayElement> elements = {clock, e};
        style::OverlayStyles styles;
        styles.minimap_rotation = c.layout_rotation;
        const auto* route = c.has_route ? &ride : nullptr;
        // Only the track map is handed the lap outline; for the other kinds the pointer is null.
        const auto* outline = c.kind == TrackMap ? &*lap : nullptr;
        const bool changed = fit_route_map_shapes(elements, styles, route, outline, c.range);
        const auto& fitted = elements[1];
        const auto shape = fitted.drawn_route_shape.value;
        // The elements start without a drawn shape, so the call reports a change exactly when one
        // was set.
        EXPECT_EQ(changed, shape.has_value());
        EXPECT_FALSE(elements[0].drawn_route_shape.value);
        EXPECT_EQ(fitted.aspect_ratio_override, e.aspect_ratio_override);
        // NaN never equals itself, so comparing whole elements would fail for the NaN rotation
        // whatever the call did. In the other cases the elements compare equal although one has a
        // drawn shape, so equality leaves that field out.
        if (!(c.own_rotation && std::isnan(*c.own_rotation))) {
            EXPECT_EQ(fitted, e) << "what the element is stays";
        }
        // The checks after this dereference the shape, so cases without one end here.
        if (c.expected == Is::None) {
            EXPECT_FALSE(shape);
            continue;
        }
        ASSERT_TRUE(shape);
        if (c.expected == Is::Ride) {
            EXPECT_NEAR(*shape, ride.aspect, 0.02f);
        } else if (c.expected == Is::Tall) {
            EXPECT_LT(*shape, 0.6f);
        } else {
            EXPECT_GT(*shape, 1.6f);
        }
        // The box takes the drawn shape inside the square the width gives, not the stored one.
        const auto box = fitted.sized_box(1000.0f, 1000.0f, std::nullopt, std::nullopt);
        // The drawn ratio is held between 1:4 and 4:1. A width of 0.12 in a 1000-pixel frame makes
        // a 120-pixel square, so a shape of 0.4 gives about 48 by 120 and 2.5 about 120 by 48.
        // Using the stored 0.3 would miss the ratio.
        EXPECT_NEAR(box.w / box.h, std::clamp(*shape, 0.25f, 4.0f), 1e-3f);
        EXPECT_NEAR(std::fmax(box.w, box.h), 120.0f, 1e-2f);
        EXPECT_NEAR(fitted.effective_aspect_ratio(std::nullopt, std::nullopt), *shape, 1e-6f);
        // Fitted again from the same inputs: nothing changes.
        EXPECT_FALSE(fit_route_map_shapes(elements, styles, route, outline, c.range));
    }
}

}  // namespace
}  // namespace corvanta::compositor::layout
