#include <algorithm>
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
    for (auto& e : l.elements) e.id = {};
    return l;
}

const OverlayElement& first(const OverlayLayout& l, OverlayType k) {
    return *std::find_if(l.elements.begin(), l.elements.end(), [&](const auto& e) { return e.overlay_type == k; });
}

TEST(DefaultLayouts, BuiltTwiceEqualExceptIds) {
    for (auto build : {cycling_default_layout, motorsport_default_layout, no_telemetry_default_layout}) {
        const OverlayLayout a = build();
        const OverlayLayout b = build();
        EXPECT_EQ(without_ids(a), without_ids(b));
        std::set<ElementId> ids;
        for (const auto& e : a.elements) ids.insert(e.id);
        for (const auto& e : b.elements) ids.insert(e.id);
        EXPECT_EQ(ids.size(), a.elements.size() * 2);
        for (const auto& e : a.elements) EXPECT_FALSE(e.size.height.has_value());
        EXPECT_EQ(a.author, "Corvanta");
        EXPECT_EQ(a.version, "1.0");
    }
}

TEST(DefaultLayouts, ShownAndHiddenElements) {
    const OverlayLayout cycling = cycling_default_layout();
    EXPECT_EQ(cycling.name, "Cycling Default");
    EXPECT_EQ(cycling.elements.size(), 22u);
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
    EXPECT_EQ(kinds(none), kinds(cycling));
    EXPECT_EQ(shown(none), (std::vector{SegmentBanner, SegmentProgress, SegmentResult}));
}

TEST(DefaultLayouts, DefaultValueIsNoTelemetry) {
    const OverlayLayout l;
    EXPECT_EQ(l.name, "No Telemetry");
    EXPECT_EQ(l.elements.size(), 22u);
    EXPECT_TRUE(OverlayLayout::empty().elements.empty());
}

TEST(LayoutOperations, EnableOnAnEmptyLayoutAddsEveryKindAndWarnsPerMissingEntry) {
    testing::ScopedCapture capture;
    OverlayLayout l = OverlayLayout::empty();
    enable_telemetry_overlays(l, std::nullopt);

    ASSERT_EQ(l.elements.size(), kOverlayTypeCount);
    for (std::size_t i = 0; i < kOverlayTypeCount; ++i) EXPECT_EQ(l.elements[i].overlay_type, overlay_type_at(i));
    const OverlayLayout cycling = cycling_default_layout();
    for (const auto& e : l.elements) {
        SCOPED_TRACE(stored_name(e.overlay_type));
        auto in_cycling = std::find_if(cycling.elements.begin(), cycling.elements.end(),
                                       [&](const auto& c) { return c.overlay_type == e.overlay_type; });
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

    std::set<std::string> warned;
    int posts = 0;
    bool enabled_event = false;
    for (const auto& ev : capture.events()) {
        if (ev.target == "overlay_visibility_debug" && ev.level == log::Level::Warn &&
            ev.message.starts_with("enable_telemetry_overlays: no cycling_default entry")) {
            warned.insert(ev.field("overlay"));
            EXPECT_EQ(ev.field("current_visible"), "false");
        }
        posts += ev.message == "post enable_telemetry_overlays";
        enabled_event |=
            ev.message == "Telemetry overlays enabled" && ev.target == "corvanta::compositor::layout::overlay_layout";
    }
    EXPECT_EQ(warned.size(), 47u);
    for (const char* quiet : {"lottie", "clock", "segment_banner", "segment_progress", "segment_result", "speed_gauge"})
        EXPECT_EQ(warned.count(quiet), 0u) << quiet;
    EXPECT_EQ(posts, 69);
    EXPECT_TRUE(enabled_event);

    // A second call changes nothing.
    const OverlayLayout once = l;
    enable_telemetry_overlays(l, std::nullopt);
    EXPECT_EQ(l, once);
}

TEST(LayoutOperations, EnableKeepsAUserShownElementOfAKindWithoutEntry) {
    OverlayLayout l = OverlayLayout::empty();
    OverlayElement pace = OverlayElement::create(Pace);
    l.elements.push_back(pace);
    enable_telemetry_overlays(l, telemetry::SportType::Running);
    EXPECT_TRUE(l.elements.front().visible);
    EXPECT_EQ(l.elements.front().id, pace.id);
}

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
    std::sort(visible_kinds.begin(), visible_kinds.end());
    EXPECT_EQ(visible_kinds,
              (std::vector{SpeedGauge, SpeedGauge, GForce, LapCounter, LapTimer, LapTimes, LeanAngle, SectorTimes, TrackMap}));
    for (const auto& ev : capture.events()) EXPECT_NE(ev.level, log::Level::Warn) << ev.message;
}

TEST(LayoutOperations, DisableHidesOnlyTelemetryKinds) {
    OverlayLayout l = cycling_default_layout();
    for (auto& e : l.elements) e.visible = true;
    disable_telemetry_overlays(l);
    EXPECT_EQ(shown(l), (std::vector{Clock, SegmentBanner, SegmentProgress, SegmentResult, Lottie}));
    EXPECT_EQ(first(l, Power).position, first(cycling_default_layout(), Power).position);
}

TEST(LayoutOperations, MergePairsByKindAndKeepsIds) {
    OverlayLayout user = OverlayLayout::empty();
    OverlayElement power = OverlayElement::create(Power);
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
    EXPECT_EQ(merged.id, power.id);
    EXPECT_EQ(merged.position, p1.position);
    EXPECT_EQ(merged.anchor, Anchor::BottomRight);
    EXPECT_FALSE(merged.visible);
    EXPECT_EQ(merged.style_override, p1.style_override);
    EXPECT_EQ(merged.style, p1.style);
    EXPECT_EQ(merged.aspect_ratio_override, 3.0f);  // kept

    EXPECT_EQ(user.elements[1].id, anim.id);
    EXPECT_EQ(user.elements[1].lottie_config->animation_id, "confetti");
    EXPECT_EQ(user.elements[1].position, pa.position);
    EXPECT_EQ(user.elements[2], clock);

    const auto& added = user.elements[3];
    EXPECT_EQ(added.overlay_type, Power);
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
    const OverlayLayout cmp = layout_for_comparison_pass(l, true);
    const OverlayLayout rest = layout_for_comparison_pass(l, false);
    EXPECT_EQ(kinds(cmp), (std::vector{GhostDelta, RiderBoard, StatCard}));
    EXPECT_EQ(kinds(rest), (std::vector{SpeedGauge, Clock}));
    EXPECT_EQ(cmp.elements[0].id, l.elements[1].id);
    EXPECT_EQ(rest.name, "x");
}

}  // namespace
}  // namespace corvanta::compositor::layout
