/*
 * Pins down what style_members() and style_member() return: a member's key and section, the
 * options it offers for a given layout, the message an option sends and the option marked as
 * current. One test compares the whole table with kRows by index, after the string helpers have
 * turned labels and icons into short texts. The tests after it build small layouts with
 * layout_of() and element(), wrap them in a StyleContext and look at the marked option. Together
 * they show where a current value comes from: an overlay's override, its own style, the
 * layout-wide styles or a default.
 */
#include "app/views/kit/style_members.h"

#include <gtest/gtest.h>

#include "app/message/style_message.h"
#include "app/views/look/icons.h"
#include "kit_test_support.h"

namespace corvanta::app::views {
namespace {

namespace st = compositor::style;
using compositor::layout::OverlayElement;
using compositor::layout::OverlayLayout;
using compositor::segment_overlay::ThemeType;
using K = OverlayType;

// One letter per icon so a member's icons read as a word.
char icon_code(const std::optional<std::string_view>& svg) {
    if (!svg) return '-';
    // Icons are told apart by their whole SVG text, so two icons with the same text would both
    // read as the first letter.
    const std::pair<std::string_view, char> table[] = {
        {icons::clapperboard(), 'C'}, {icons::trend(), 'T'},      {icons::dashed_frame(), 'F'},    {icons::lightning(), 'L'},
        {icons::document(), 'D'},     {icons::sparkles(), 'S'},   {icons::game_controller(), 'G'}, {icons::gauge(), 'V'},
        {icons::heart_pulse(), 'H'},  {icons::folded_map(), 'M'}, {icons::line_chart(), 'X'},      {icons::compass(), 'O'},
        {icons::globe(), 'B'},        {icons::motorcycle(), 'K'}, {icons::target(), 'R'}};
    for (const auto& [s, c] : table)
        if (s == *svg) return c;
    // No word in kRows holds a '?', so an icon missing from the table above fails the comparison
    // and shows its place in the word.
    return '?';
}

std::string labels_of(const std::vector<StyleOptionItem>& items) {
    std::string out;
    for (const auto& i : items) out += (out.empty() ? "" : "|") + std::string(i.label);
    return out;
}

// Letter n stands for option n, and an option without an icon still adds a dash, so the word is as
// long as the list.
std::string icons_of(const std::vector<StyleOptionItem>& items) {
    std::string out;
    for (const auto& i : items) out += icon_code(i.icon);
    return out;
}

// The order of these definitions matters. Globals like these are initialised from top to bottom
// within a source file, so a list moved above the one it extends would be built from a string that
// does not exist yet. kRows copies them and has to come last.
const std::string kMetric7 = "Modern|Gradient|LED|Cyberpunk|Minimal|Editorial|Race Broadcast";
const std::string kMetric9 = kMetric7 + "|3D Digital|Retro Pixel";
const std::string kMetric11 = kMetric9 + "|Apex|Anime";
const std::string kSpeedo = kMetric9 + "|Apex Chronograph|Flight Corridor";
const std::string kFive = "Modern|Gradient|LED|Cyberpunk|Minimal";

struct Row {
    std::string_view key, section;
    std::string labels;
    std::string icons;
    std::string_view message;  // of every option but a trailing "Angular Side Gauge"
};

// The order is part of the expectation, because TheWholeTable compares row i with member i. A key
// alone does not name a row: speed_gauge.style stands here under UNITS and again under STYLE.
const Row kRows[] = {
    {"route_map.style", "STYLE", kFive, "MTFLD", "ChangeRouteMapStyle"},
    {"segment_banner.theme", "THEME", kFive, "CTFLD", "ChangeSegmentStyle"},
    {"global.overlay_theme", "THEME", kSpeedo, "-----------", "ChangeOverlayTheme"},
    {"lean_angle.style", "STYLE", "Modern|Minimal|Cyberpunk", "KKK", "ChangeLeanAngleStyle"},
    {"power_zone.style", "STYLE", kMetric7, "LTFLDDC", "ChangePowerZoneStyle"},
    {"kilojoules.style", "STYLE", kMetric9, "LTFLDDCSG", "ChangeKilojoulesStyle"},
    {"elevation_gain_loss.style", "STYLE", kMetric7, "CTFLDDC", "ChangeElevationGainLossStyle"},
    {"elevation.style", "STYLE", kMetric9, "CTFLDDCSG", "ChangeElevationStyle"},
    {"sector.reference", "REFERENCE", "Best|Last", "--", "ChangeSectorReference"},
    {"wbal.style", "STYLE", kMetric7, "LTFLDDC", "ChangeWbalStyle"},
    {"avg_power.style", "STYLE", kMetric9, "LTFLDDCSG", "ChangeAvgPowerStyle"},
    {"elevation_graph.style", "STYLE",
     "Modern|Gradient|Segmented|Cyberpunk|Minimal|Race Broadcast|3D Digital|Retro Pixel|Apex|Anime", "XTFLDCSGSS",
     "ChangeElevationGraphStyle"},
    {"tile_map.marker_size", "", "Extra Small|Small|Medium|Large|Extra Large", "BBBBB", "ChangeMarkerSize"},
    {"temperature.style", "STYLE", kMetric9, "CTFLDDCSG", "ChangeTemperatureStyle"},
    {"g_force.style", "STYLE", "Modern|Segmented LED|Cyberpunk|Minimal", "RRRR", "ChangeGForceStyle"},
    {"power_to_weight.style", "STYLE", kMetric9, "LTFLDDCSG", "ChangePowerToWeightStyle"},
    {"tss.style", "STYLE", kMetric9, "LTFLDDCSG", "ChangeTssStyle"},
    {"segment_result.theme", "THEME", kFive, "CTFLD", "ChangeSegmentStyle"},
    {"avg_pace.style", "STYLE", kMetric9, "VTFLDDCSG", "ChangeAvgPaceStyle"},
    {"speed_gauge.style", "UNITS", "Auto (km/h)|km/h|mph|knots|m/s|Mach", "------", "ChangeSpeedUnit"},
    {"normalized_power.style", "STYLE", kMetric9, "LTFLDDCSG", "ChangeNormalizedPowerStyle"},
    {"heart_rate_graph.style", "STYLE", "Modern|Gradient|Segmented|Cyberpunk|Minimal", "HTFLD", "ChangeHeartRateGraphStyle"},
    {"time_in_zones.style", "STYLE", kMetric7, "LTFLDDC", "ChangeTimeInZonesStyle"},
    {"segment_progress.theme", "THEME", kFive, "CTFLD", "ChangeSegmentStyle"},
    {"pace_vs_target.style", "STYLE", kMetric9, "VTFLDDCSG", "ChangePaceVsTargetStyle"},
    {"power_graph.style", "STYLE", "Modern|Gradient|Segmented|Cyberpunk|Minimal|Editorial", "LTFLDD", "ChangePowerGraphStyle"},
    {"clock.style", "STYLE", kMetric9, "CTFLDDDDG", "ChangeClockStyle"},
    {"pace.style", "STYLE", kMetric9, "VTFLDDCSG", "ChangePaceStyle"},
    {"heart_rate_zone.style", "STYLE", kMetric7, "CTFLDDC", "ChangeHeartRateZoneStyle"},
    {"variability_index.style", "STYLE", kMetric9, "LTFLDDCSG", "ChangeVariabilityIndexStyle"},
    {"motorsport.panel_style", "PANEL", "Filled|Outline", "--", "ChangePanelStyle"},
    {"speed_graph.line_width", "", "Thin|Medium|Thick|X-Thick", "----", "ChangeSpeedGraphLineThickness"},
    {"timer.style", "STYLE", kMetric9, "CTFLDDCSG", "ChangeTimerStyle"},
    {"splits.style", "STYLE", "Modern|Gradient|LED|Cyberpunk|Minimal|3D Digital", "VTFLDS", "ChangeSplitsStyle"},
    {"grade.style", "STYLE", kMetric9, "CTFLDDCSG", "ChangeGradeStyle"},
    {"compass.style", "STYLE", "Modern|Gradient|LED|Cyberpunk", "OTFL", "ChangeCompassStyle"},
    {"tile_map.style", "STYLE", "Streets|Satellite|Dark", "BCB", "ChangeTileMapStyle"},
    {"cadence.style", "STYLE", kMetric11, "CTFLDDCSGSS", "ChangeCadenceStyle"},
    {"heart_rate.style", "STYLE", kMetric11, "CTFLDDCSGSS", "ChangeHeartRateStyle"},
    {"distance.style", "STYLE", kMetric9, "CTFLDDCSG", "ChangeDistanceStyle"},
    {"finish_projection.style", "STYLE", kMetric9, "VTFLDDCSG", "ChangeFinishProjectionStyle"},
    {"grade_adjusted_pace.style", "STYLE", kMetric9, "VTFLDDCSG", "ChangeGradeAdjustedPaceStyle"},
    {"avg_speed.style", "STYLE", kSpeedo, "-----------", "ChangeSpeedGaugeStyle"},
    {"route_map.route_width", "", "Thin|Medium|Thick|X-Thick", "----", "ChangeRouteMapLineThickness"},
    {"speed_gauge.style", "STYLE", kSpeedo + "|Angular Side Gauge", "------------", "ChangeOverlaySpeedGaugeStyle"},
    {"power.style", "STYLE", kMetric11 + "|Angular Side Gauge", "CTFLDDCSGSSV", "ChangePowerStyle"},
};

// Keeps the given order, which tests rely on: some members take their value from the first overlay
// of a kind.
OverlayLayout layout_of(std::initializer_list<OverlayElement> elements) {
    OverlayLayout l = OverlayLayout::empty();
    l.elements = elements;
    return l;
}

// Tests with two overlays of one kind tell them apart by id, so two calls must give different ids.
OverlayElement element(K kind) { return OverlayElement::create(kind); }

TEST(StyleMembers, TheWholeTable) {
    // Power has to be present, since power.style gets its twelfth option from it. What is absent
    // counts too: with no AverageSpeed overlay, avg_speed.style sends ChangeSpeedGaugeStyle, as
    // its row says.
    const OverlayLayout layout = layout_of({element(K::SpeedGauge), element(K::Power)});
    const st::OverlayStyles styles;
    const StyleContext ctx{layout, styles};
    const auto members = style_members();
    // Has to stop the test on a mismatch: the loop runs to members.size(), and a longer table
    // would index past the end of kRows.
    ASSERT_EQ(members.size(), std::size(kRows));
    for (std::size_t i = 0; i < members.size(); ++i) {
        const Row& row = kRows[i];
        SCOPED_TRACE(row.key);
        EXPECT_EQ(members[i].key, row.key);
        EXPECT_EQ(members[i].section, row.section);
        const auto items = members[i].options(ctx);
        EXPECT_EQ(labels_of(items), row.labels);
        EXPECT_EQ(icons_of(items), row.icons);
        const bool gauge = !items.empty() && items.back().label == "Angular Side Gauge";
        for (std::size_t o = 0; o < items.size(); ++o) {
            // The trailing gauge option has its own message. For power.style, options 0 to 10 must
            // send ChangePowerStyle and option 11 SelectAngularSideGauge.
            const auto expected = gauge && o + 1 == items.size() ? std::string_view("SelectAngularSideGauge") : row.message;
            EXPECT_EQ(variant_name(items[o].message), expected) << o;
        }
    }
}

// Returns a pointer into items, so the vector must outlive it, or null when nothing is marked. Two
// marks fail the running test without stopping it, and the later one is returned.
const StyleOptionItem* marked(const std::vector<StyleOptionItem>& items) {
    const StyleOptionItem* found = nullptr;
    for (const auto& i : items)
        if (i.selected) {
            EXPECT_EQ(found, nullptr) << "two options marked";
            found = &i;
        }
    return found;
}

// The list dies on return and the result is a view, so a label's text must live outside the list,
// as a literal does.
std::string_view marked_label(const StyleMember& m, const StyleContext& c) {
    const auto items = m.options(c);
    const auto* i = marked(items);
    return i ? i->label : std::string_view("(none)");
}

// Small stands for 0.35. A scale of 0.345 is 0.005 away and still matches, while 0.33 is 0.02 away
// and leaves the list without a mark.
TEST(StyleMembers, MarkerScaleMatchesWithinOneHundredth) {
    const st::OverlayStyles styles;
    const StyleMember& member = *style_member("tile_map.marker_size");
    struct Case {
        float scale;
        std::string_view label;
    } cases[] = {{0.345f, "Small"}, {0.33f, "(none)"}, {3.0f, "Extra Large"}, {0.05f, "Extra Small"}, {1.0f, "Large"}};
    for (const auto& c : cases) {
        auto map = element(K::TileMap);
        map.style.tilemap_marker_scale = c.scale;
        const auto layout = layout_of({map});
        EXPECT_EQ(marked_label(member, {layout, styles}), c.label) << c.scale;
    }
    auto global = st::OverlayStyles{};
    global.tilemap_marker_scale = 0.5f;
    // This overlay has no scale of its own, so the layout-wide 0.5 decides.
    const auto no_own = layout_of({element(K::TileMap)});
    EXPECT_EQ(marked_label(member, {no_own, global}), "Medium");
    // Index 1 is Small, and its message carries that option's 0.35, not the current 0.5. Plain
    // auto copies the message, so it does not depend on how long the list lives.
    const auto sent = member.options({no_own, global})[1].message;
    EXPECT_EQ(style_row_if<StyleLevel::ChangeMarkerSize>(sent)->value, 0.35f);
}

// The list offers Streets, Satellite and Dark. Outdoors is a valid value without an option, and no
// other option may be marked in its place.
TEST(StyleMembers, OutdoorsMarksNothing) {
    auto map = element(K::TileMap);
    map.style.tilemap_style = st::TileMapStyle::Outdoors;
    const auto layout = layout_of({map});
    const st::OverlayStyles styles;
    EXPECT_EQ(marked_label(*style_member("tile_map.style"), {layout, styles}), "(none)");
}

TEST(StyleMembers, SpeedUnitFollowsTheUnitSystem) {
    const auto gauge = element(K::SpeedGauge);
    const auto layout = layout_of({gauge});
    const st::OverlayStyles styles;
    // The section is needed here because the member under STYLE has the same key.
    const StyleMember& member = *style_member("speed_gauge.style", "UNITS");
    const StyleContext imperial{layout, styles, gauge.id, st::UnitSystem::Imperial};
    const auto items = member.options(imperial);
    EXPECT_EQ(items.front().label, "Auto (mph)");
    EXPECT_TRUE(items.front().selected);
    const auto* msg = get_if<StyleMessage::ChangeSpeedUnit>(&items.front().message);
    EXPECT_EQ(msg->id, gauge.id);
    // The unit system changes the label alone: the message still says Auto, not mph.
    EXPECT_EQ(msg->unit, st::SpeedUnit::Auto);
    EXPECT_EQ(member.options({layout, styles, gauge.id})[0].label, "Auto (km/h)");
}

TEST(StyleMembers, AngularSideGaugeOption) {
    const st::OverlayStyles styles;
    const StyleMember& power = *style_member("power.style");
    const auto none = layout_of({element(K::HeartRate)});
    EXPECT_EQ(power.options({none, styles}).size(), 11u);

    auto overlay = element(K::Power);
    // Power comes second, so the id checked below shows that the option targets the Power overlay
    // and not simply the first element.
    const auto with = layout_of({element(K::HeartRate), overlay});
    auto items = power.options({with, styles});
    ASSERT_EQ(items.size(), 12u);
    EXPECT_EQ(items.back().label, "Angular Side Gauge");
    EXPECT_EQ(get_if<StyleMessage::SelectAngularSideGauge>(&items.back().message)->id, overlay.id);
    EXPECT_EQ(marked_label(power, {with, styles}), "Modern");

    // The earlier layout holds a copy of the overlay from before this change, so a new layout is
    // built to see the override.
    overlay.style_override = st::StyleOverride{st::AngularSideGaugeLook{}};
    const auto chosen = layout_of({overlay});
    // marked() fails on two marks, so this also shows that Modern has lost its mark.
    EXPECT_EQ(marked_label(power, {chosen, styles}), "Angular Side Gauge");
}

// The inspected banner is the second, with Cyberpunk, yet LED from the first is marked.
// route_map.style differs: it follows the inspected map, as CurrentValueRules checks.
TEST(StyleMembers, SegmentThemeIsDecidedByTheFirstOfItsKind) {
    auto first = element(K::SegmentBanner), second = element(K::SegmentBanner);
    first.style_override = st::StyleOverride{ThemeType::LED};
    second.style_override = st::StyleOverride{ThemeType::Cyberpunk};
    const auto layout = layout_of({first, second});
    const st::OverlayStyles styles;
    const StyleMember& member = *style_member("segment_banner.theme");
    EXPECT_EQ(marked_label(member, {layout, styles, second.id}), "LED");
    const auto plain = layout_of({element(K::SegmentBanner)});
    // Without an override on the banner, the theme passed as the fifth context value decides.
    EXPECT_EQ(marked_label(member, {plain, styles, std::nullopt, st::UnitSystem::Metric, ThemeType::Minimal}), "Minimal");
    const auto options = member.options({layout, styles});
    // Index 2 is LED. Three members send ChangeSegmentStyle, so the message has to name the banner
    // kind.
    const auto* msg = get_if<StyleMessage::ChangeSegmentStyle>(&options[2].message);
    EXPECT_EQ(msg->kind, K::SegmentBanner);
    EXPECT_EQ(msg->style, st::StyleOverride{ThemeType::LED});
}

TEST(StyleMembers, CurrentValueRules) {
    st::OverlayStyles styles;
    styles.minimap_style = st::MiniMapStyle::Minimal;
    // Two members read this value. In pace.style the overlay's override wins over it, while
    // avg_pace.style marks it although its overlay has an override too.
    styles.pace_style = st::MetricStyle::Cyberpunk;

    auto splits = element(K::Splits);
    // splits.style offers no Editorial, and Minimal is expected to be marked for it. Compare
    // tile_map.style, where a value without an option leaves no mark.
    splits.style_override = st::StyleOverride{st::MetricStyle::Editorial};
    auto map = element(K::MiniMap), second_map = element(K::MiniMap);
    second_map.style.minimap_style = st::MiniMapStyle::Led;
    auto pace = element(K::Pace);
    pace.style_override = st::StyleOverride{st::MetricStyle::Minimal};
    auto avg_pace = element(K::AveragePace);
    avg_pace.style_override = st::StyleOverride{st::MetricStyle::Minimal};
    const auto layout = layout_of({splits, map, second_map, pace, avg_pace, element(K::LeanAngle)});

    const StyleContext none{layout, styles};
    EXPECT_EQ(marked_label(*style_member("splits.style"), none), "Minimal");
    EXPECT_EQ(marked_label(*style_member("route_map.style"), none), "Minimal");  // first map has no own style
    // The inspected id selects the second map, whose own LED wins over the layout-wide Minimal.
    EXPECT_EQ(marked_label(*style_member("route_map.style"), {layout, styles, second_map.id}), "LED");
    EXPECT_EQ(marked_label(*style_member("pace.style"), none), "Minimal");        // override consulted
    EXPECT_EQ(marked_label(*style_member("avg_pace.style"), none), "Cyberpunk");  // layout-wide only
    // From here on defaults apply: nothing above sets a value for these members, and the last
    // three have no overlay in the layout, yet one option is still marked.
    EXPECT_EQ(marked_label(*style_member("lean_angle.style"), none), "Modern");
    EXPECT_EQ(marked_label(*style_member("sector.reference"), none), "Best");
    EXPECT_EQ(marked_label(*style_member("motorsport.panel_style"), none), "Filled");
    EXPECT_EQ(marked_label(*style_member("speed_graph.line_width"), none), "Medium");
}

// One member serves more than one overlay kind. The inspected id decides the list, 7 looks for
// ElevationGain and 9 for DroneForwardSpeed, but the message type stays the same.
TEST(StyleMembers, SharedMetricPanelOffersTheInspectedKindsLooks) {
    const st::OverlayStyles styles;
    const auto gain = element(K::ElevationGain), speed = element(K::DroneForwardSpeed);
    const auto layout = layout_of({gain, speed});
    const StyleMember& member = *style_member("elevation_gain_loss.style");
    EXPECT_EQ(member.options({layout, styles, gain.id}).size(), 7u);
    EXPECT_EQ(member.options({layout, styles, speed.id}).size(), 9u);
    EXPECT_EQ(variant_name(member.options({layout, styles, speed.id})[0].message), "ChangeElevationGainLossStyle");
}

// With an AverageSpeed overlay present, the message switches from ChangeSpeedGaugeStyle, seen in
// TheWholeTable, to the form that carries an overlay id. No inspected id is needed for that.
TEST(StyleMembers, SpeedometerMessageNeedsAnOverlayOfTheKind) {
    const st::OverlayStyles styles;
    const auto avg = element(K::AverageSpeed);
    const auto with = layout_of({avg});
    const StyleMember& member = *style_member("avg_speed.style");
    const auto items = member.options({with, styles});
    // Option 3 is Cyberpunk, and the message's choice is the position in the list, so it must be 3
    // as well.
    const auto* msg = get_if<StyleMessage::ChangeOverlaySpeedGaugeStyle>(&items[3].message);
    ASSERT_NE(msg, nullptr);
    EXPECT_EQ(msg->id, avg.id);
    EXPECT_EQ(msg->choice, 3);
}

}  // namespace
}  // namespace corvanta::app::views
