// A look, a scope or the race goal's Clear clicked in the inspector changes the document, one undo
// step, and the inspector then shows the new value.
#include <gtest/gtest.h>

#include "app/state/editor_view_state.h"
#include "app/update.h"
#include "app/views/inspector/overlay_panel.h"
#include "app/views/inspector/panel_rows.h"
#include "app/views/inspector/readout_panels.h"
#include "app/views/look/button_style.h"
#include "compositor/renders/readout_formats.h"
#include "inspector_test_support.h"

namespace corvanta::app::views::inspector {
namespace {

namespace st = compositor::style;
using testing::element;
using testing::state_with;

std::optional<std::string> selected_label(const AppState& s, std::string_view key) {
    for (const auto& item : member_options(s, key))
        if (item.selected) return std::string(item.label);
    return std::nullopt;
}

// Every look member clicked on another of its options: the click's message picks that option.
TEST(InspectorClicks, ALookClickedIsTheLookShownAfterwards) {
    const std::pair<std::string_view, OverlayType> cases[] = {
        {"elevation_graph.style", OverlayType::ElevationGraph},
        {"power_graph.style", OverlayType::PowerGraph},
        {"heart_rate_graph.style", OverlayType::HeartRateGraph},
        {"route_map.style", OverlayType::MiniMap},
        {"g_force.style", OverlayType::GForce},
        {"lean_angle.style", OverlayType::LeanAngle},
        {"motorsport.panel_style", OverlayType::LapTimer},
        {"sector.reference", OverlayType::SectorTimes},
        {"grade.style", OverlayType::Gradient},
        {"elevation_gain_loss.style", OverlayType::ElevationGainLoss},
    };
    for (const auto& [key, kind] : cases) {
        AppState s = state_with({element(kind)});
        const auto before = selected_label(s, key);
        std::string other;
        for (const auto& item : member_options(s, key))
            if (!item.selected && item.enabled) {
                other = std::string(item.label);
                break;
            }
        ASSERT_FALSE(other.empty()) << key;
        const auto clicked = testing::harness(member_picker(s, key)).click<Message>(other);
        ASSERT_EQ(clicked.size(), 1u) << key;
        (void)update_dispatch(s, clicked.front());
        EXPECT_EQ(selected_label(s, key), other) << key << " was " << before.value_or("none");
        EXPECT_EQ(::corvanta::testing::undo_depth(s), 1u) << key;
    }
}

// The looks a row marks ("●", the name in the value colour) in the panel's STYLE section.
std::vector<std::string> marked(const AppState& s, std::initializer_list<std::string_view> looks) {
    auto h = testing::harness(overlay_inspector(s, *s.editor.selected_overlay));
    std::vector<std::string> out;
    ui::visit(h.root(), [&](ui::Node& n) {
        if (n.kind != ui::Kind::Text || n.text.size != 12 || !n.text.color || !(*n.text.color == button_style::TEXT)) return true;
        for (auto l : looks)
            if (n.text.content == l) out.emplace_back(n.text.content);
        return true;
    });
    return out;
}

// Every panel whose STYLE section lists the metric looks: a look clicked there is the look the
// panel marks afterwards, in one undo step, with the looks synced and independent.
TEST(InspectorClicks, AMetricLookClickedInTheStyleSectionIsMarkedAfterwards) {
    const OverlayType kinds[] = {
        OverlayType::HeartRate,         OverlayType::HeartRateZone,    OverlayType::Cadence,     OverlayType::Temperature,
        OverlayType::Elevation,         OverlayType::Gradient,         OverlayType::Pace,        OverlayType::AveragePace,
        OverlayType::FinishProjection,  OverlayType::PaceVsTarget,     OverlayType::PowerZones,  OverlayType::NormalizedPower,
        OverlayType::AveragePower,      OverlayType::VariabilityIndex, OverlayType::Kilojoules,  OverlayType::PowerToWeight,
        OverlayType::TrainingStress,    OverlayType::WbalGauge,        OverlayType::TimeInZones, OverlayType::ElevationGain,
        OverlayType::ElevationGainLoss,
    };
    for (const bool synced : {true, false}) {
        for (const auto kind : kinds) {
            SCOPED_TRACE(std::string(compositor::layout::display_name(kind)) + (synced ? " synced" : " independent"));
            AppState s = state_with({element(kind)});
            s.document.overlay.styles.sync_metric_styles = synced;
            ASSERT_EQ(marked(s, {"Modern", "LED"}), std::vector<std::string>{"Modern"});
            const auto clicked = testing::harness(overlay_inspector(s, *s.editor.selected_overlay)).click<Message>("LED");
            ASSERT_EQ(clicked.size(), 1u);
            (void)update_dispatch(s, clicked.front());
            EXPECT_EQ(marked(s, {"Modern", "LED"}), std::vector<std::string>{"LED"});
            EXPECT_EQ(::corvanta::testing::undo_depth(s), 1u);
        }
    }
}

// The power readouts' scope buttons: the one not in use is the scope stored afterwards.
TEST(InspectorClicks, AScopeClickedIsStored) {
    using Scope = st::CumulativeScope;
    struct Case {
        OverlayType kind;
        std::optional<Scope> st::InstanceStyle::*own;
        Scope st::OverlayStyles::*global;
    };
    const Case cases[] = {
        {OverlayType::NormalizedPower, &st::InstanceStyle::normalized_power_scope, &st::OverlayStyles::normalized_power_scope},
        {OverlayType::AveragePower, &st::InstanceStyle::average_power_scope, &st::OverlayStyles::average_power_scope},
        {OverlayType::VariabilityIndex, &st::InstanceStyle::variability_index_scope, &st::OverlayStyles::variability_index_scope},
        {OverlayType::Kilojoules, &st::InstanceStyle::kilojoules_scope, &st::OverlayStyles::kilojoules_scope},
        {OverlayType::TrainingStress, &st::InstanceStyle::tss_scope, &st::OverlayStyles::tss_scope},
    };
    for (const auto& c : cases) {
        AppState s = state_with({element(c.kind)});
        const auto scope = [&] {
            return (s.document.overlay.layout.elements[0].style.*c.own).value_or(s.document.overlay.styles.*c.global);
        };
        // The button of the scope not in use.
        const Scope next = scope() == Scope::WholeRide ? Scope::ExportedRange : Scope::WholeRide;
        const auto id = s.document.overlay.layout.elements[0].id;
        const auto clicked =
            testing::harness(overlay_inspector(s, id)).click<Message>(next == Scope::WholeRide ? "Whole Ride" : "Clip Range");
        ASSERT_EQ(clicked.size(), 1u) << int(c.kind);
        (void)update_dispatch(s, clicked.front());
        EXPECT_EQ(scope(), next) << int(c.kind);
        EXPECT_EQ(::corvanta::testing::undo_depth(s), 1u) << int(c.kind);
    }
}

TEST(InspectorClicks, RaceGoalClearTakesTheGoalTimeAwayInOneStep) {
    AppState s = state_with({element(OverlayType::FinishProjection)});
    s.document.overlay.target_finish_seconds = 3599;
    const auto clicked = testing::harness(race_goal_section(s)).click<Message>("Clear");
    ASSERT_EQ(clicked.size(), 1u);
    (void)update_dispatch(s, clicked.front());
    EXPECT_FALSE(s.document.overlay.target_finish_seconds);
    EXPECT_EQ(::corvanta::testing::undo_depth(s), 1u);
    EXPECT_TRUE(testing::harness(race_goal_section(s)).exists("Not set"));
}

// The goal typed in the race goal's field: the finish readout's own parser reads it, and the
// handler keeps what lies from 30 s to 30 h.
TEST(InspectorClicks, RaceGoalTimeTypedIsReadByTheReadoutsParser) {
    struct Case {
        const char* typed;
        std::optional<std::uint32_t> stored;
    } cases[] = {
        {"+5", 300u},                  // a leading plus is a number
        {" 1:05 ", 65u},               // spaces at the ends go
        {"90:00", 5400u},              // minutes are not bounded by 59
        {"0:20", std::nullopt},        // below 30 s
        {"30:00:01", std::nullopt},    // above 30 h
        {"4294967296", std::nullopt},  // beyond the readout's range
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        AppState s = state_with({element(OverlayType::FinishProjection)});
        s.document.overlay.target_distance_m = 10000;  // a preset distance: the goal's is the one "Set"
        const auto dispatch = [&](const std::vector<Message>& sent) {
            for (const auto& m : sent) (void)update_dispatch(s, m);
        };
        dispatch(testing::harness(race_goal_section(s)).click<Message>("Set"));
        ASSERT_TRUE(s.editor.race_goal_time_input.editing);
        dispatch(testing::harness(race_goal_section(s)).type<Message>("inline_edit.Goal time", c.typed));
        dispatch(testing::harness(race_goal_section(s)).click<Message>("Save"));
        EXPECT_EQ(s.document.overlay.target_finish_seconds, c.stored);
        if (c.stored) {
            EXPECT_TRUE(testing::harness(race_goal_section(s)).exists(compositor::renders::format_elapsed_seconds(*c.stored)));
        }
    }
}

// The rider weight of the W/kg readout, set from its STYLE section: "Configure Weight", the
// weight typed in the field, "Save"; the block then reads the weight in the display unit.
TEST(InspectorClicks, RiderWeightTypedInTheWkgOptionsIsStored) {
    struct Case {
        std::uint8_t units;
        const char* typed;
        float kg;
        const char* shown;
    } cases[] = {{0, "66", 66.0f, "66.0 kg"}, {1, "145.5", 66.0f, "145.5 lbs"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        AppState s = state_with({element(OverlayType::PowerToWeight)});
        s.document.overlay.unit_system = c.units;
        const auto view = [&] { return testing::harness(overlay_inspector(s, *s.editor.selected_overlay)); };
        const auto dispatch = [&](const std::vector<Message>& sent) {
            for (const auto& m : sent) (void)update_dispatch(s, m);
        };
        dispatch(view().click<Message>("Configure Weight"));
        ASSERT_TRUE(view().exists("rider_weight.input"));  // the editor is open
        dispatch(view().type<Message>("rider_weight.input", c.typed));
        dispatch(view().click<Message>("Save"));
        ASSERT_TRUE(s.document.overlay.rider_weight_kg);
        EXPECT_NEAR(*s.document.overlay.rider_weight_kg, c.kg, 0.05f);
        EXPECT_TRUE(view().exists(c.shown));
        EXPECT_TRUE(view().exists("Edit"));
    }
}

}  // namespace
}  // namespace corvanta::app::views::inspector
