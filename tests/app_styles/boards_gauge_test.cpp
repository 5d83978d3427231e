/*
 * Sends style messages to a small editor state and checks two things: what the handlers store on
 * the element and how many undo steps they leave behind. The tests that use a state build it with
 * styled_state, address elements by position through id_of, send one message at a time and read
 * the element back. A message that would change nothing must leave the undo depth alone, so many
 * checks repeat a message or send one that cannot apply. An unset optional stands for the default,
 * and several checks require a value to go back to unset instead of storing the default. The last
 * test needs no state and calls the top speed calculation directly.
 */
#include <cmath>

#include "app/handlers/style_gauge.h"
#include "app/message/style_message.h"
#include "app/state/editor_view_state.h"
#include "style_fixture.h"

namespace corvanta::app::style_testing {
namespace {

using C = corvanta::telemetry::RiderBoardColumn;
namespace st = compositor::style;

// Runs one table against both the rider board and the stat card, which keep separate lists but
// must follow the same rules. Columns arrive as bytes: 0 is Speed, 2 is Power, 7 is Temperature,
// and 8 is past the end and ignored. Adding 7 and then 0 to a list holding Power gives Speed,
// Power, Temperature, so the order comes from the column and not from when it was added.
TEST(BoardColumns, ListsStayOrderedAndKeepTheirLastColumn) {
    struct Step {
        std::uint8_t column;
        bool add;
    };
    struct Case {
        const char* name;
        std::optional<std::vector<C>> stored;
        std::vector<Step> steps;
        // Unset means the list must still equal `stored`, which is how the rows that change
        // nothing are written.
        std::optional<std::vector<C>> expected;
        std::size_t snapshots;
    };
    // An unset list counts as the five default columns. Removing one has to write out the
    // remaining four, while adding Speed, which the default already shows, must leave the list
    // unset.
    const Case cases[] = {
        {"only column stays", std::vector<C>{C::Power}, {{2, false}}, std::vector<C>{C::Power}, 0},
        {"default five lose one", std::nullopt, {{1, false}}, std::vector<C>{C::Speed, C::Power, C::HeartRate, C::Cadence}, 1},
        {"adds go in column order",
         std::vector<C>{C::Power},
         {{7, true}, {0, true}},
         std::vector<C>{C::Speed, C::Power, C::Temperature},
         2},
        {"adding a present column", std::nullopt, {{0, true}}, std::nullopt, 0},
        {"unknown column", std::nullopt, {{8, true}}, std::nullopt, 0},
    };
    for (const auto& c : cases) {
        for (OverlayType kind : {OverlayType::RiderBoard, OverlayType::StatCard}) {
            AppState s = styled_state({kind});
            auto& field =
                kind == OverlayType::RiderBoard ? element(s, 0).style.rider_board_columns : element(s, 0).style.stat_card_columns;
            // Written straight into the element, so the starting list adds no undo step and the
            // depth below counts the sent messages alone.
            field = c.stored;
            for (const auto& step : c.steps) {
                if (kind == OverlayType::RiderBoard)
                    send(s, StyleMessage::ChangeRiderBoardMetrics{id_of(s, 0), step.column, step.add});
                else
                    send(s, StyleMessage::ChangeStatCardMetrics{id_of(s, 0), step.column, step.add});
            }
            // Looked up afresh after the messages instead of through `field`, so the check doesn't
            // depend on the element staying at the same address.
            const auto& after =
                kind == OverlayType::RiderBoard ? element(s, 0).style.rider_board_columns : element(s, 0).style.stat_card_columns;
            EXPECT_EQ(after, c.expected ? c.expected : c.stored) << c.name;
            EXPECT_EQ(undo_depth(s), c.snapshots) << c.name;
        }
    }
}

// Decimals are capped before they are compared with the stored value: 5 is stored as 2, then 9
// also becomes 2 and makes no step. An id that belongs to no element makes none either, so the
// depth stays at 1. For units, byte 0 clears the element's own choice, 1 is metric and 2 is
// imperial.
TEST(BoardColumns, DecimalsCapAtTwoAndUnitsFollowTheChoice) {
    AppState s = styled_state({OverlayType::RiderBoard, OverlayType::DistanceLeft});
    const ElementId board = id_of(s, 0);
    send(s, StyleMessage::Choose{StyleChoice::ChangeRiderBoardDecimals, board, 5});
    EXPECT_EQ(element(s, 0).style.rider_board_decimals, 2);
    send(s, StyleMessage::Choose{StyleChoice::ChangeRiderBoardDecimals, board, 9});  // still 2: nothing
    send(s, StyleMessage::Choose{StyleChoice::ChangeRiderBoardDecimals, ElementId::new_v4(), 1});
    EXPECT_EQ(undo_depth(s), 1u);

    send(s, StyleMessage::Choose{StyleChoice::ChangeRiderBoardUnits, board, 2});
    EXPECT_EQ(element(s, 0).style.rider_board_unit_system, st::UnitSystem::Imperial);
    send(s, StyleMessage::Choose{StyleChoice::ChangeRiderBoardUnits, board, 0});
    EXPECT_FALSE(element(s, 0).style.rider_board_unit_system);
    send(s, StyleMessage::Choose{StyleChoice::ChangeDistanceUnits, id_of(s, 1), 1});
    EXPECT_EQ(element(s, 1).style.distance_unit_system, st::UnitSystem::Metric);
    EXPECT_EQ(last_label(s), "Change Distance Units");
}

// Toggles an option the second gauge has not set itself, so the new value must be the opposite of
// what it falls back to. Decimal falls back to the document's true and becomes false; bold labels
// fall back to the document's false and become true. Icon labels take the first gauge's true and
// become false.
TEST(LabelToggles, EachOptionFlipsFromItsFallback) {
    struct Case {
        OverlayOptionToggle option;
        const char* label;
    };
    const Case cases[] = {
        {OverlayOptionToggle::Decimal, "Toggle Decimal"},        {OverlayOptionToggle::DualUnits, "Toggle Dual Units"},
        {OverlayOptionToggle::Background, "Toggle Background"},  {OverlayOptionToggle::BoldLabels, "Toggle Bold Labels"},
        {OverlayOptionToggle::IconLabels, "Toggle Icon Labels"}, {OverlayOptionToggle::Snap, "Toggle Snap"}};
    for (const auto& c : cases) {
        AppState s = styled_state({OverlayType::SpeedGauge, OverlayType::SpeedGauge});
        s.document.overlay.styles.speed_show_decimal = true;
        s.document.overlay.styles.overlay_bold_labels = false;
        element(s, 0).icon_labels = true;  // the first of the kind answers for the second
        send(s, StyleMessage::ToggleOverlayOption{id_of(s, 1), c.option});
        const auto& e = element(s, 1);
        EXPECT_EQ(last_label(s), c.label);
        switch (c.option) {
            case OverlayOptionToggle::Decimal: EXPECT_EQ(e.style.show_decimal, false); break;
            case OverlayOptionToggle::DualUnits: EXPECT_EQ(e.style.show_dual_units, true); break;
            case OverlayOptionToggle::Background: EXPECT_EQ(e.style.theme_bg_visible, false); break;
            case OverlayOptionToggle::BoldLabels: EXPECT_EQ(e.bold_labels, true); break;
            case OverlayOptionToggle::IconLabels: EXPECT_EQ(e.icon_labels, false); break;
            case OverlayOptionToggle::Snap: EXPECT_TRUE(e.snap_disabled); break;
        }
    }
}

// Byte 255 means no style. The gauge has no speedometer style stored at this point, yet the first
// 255 must still count as a change, because it clears the override that choosing the angular gauge
// set. The second 255 finds nothing left to clear and adds no step.
TEST(SpeedometerStyle, SameStyleStillLeavesTheAngularGauge) {
    AppState s = styled_state({OverlayType::SpeedGauge, OverlayType::AverageSpeed});
    const ElementId gauge = id_of(s, 0);
    send(s, StyleMessage::SelectAngularSideGauge{gauge});
    ASSERT_TRUE(element(s, 0).style_override);
    ASSERT_TRUE(element(s, 0).style.angular_side_gauge);
    EXPECT_EQ(element(s, 0).style.angular_side_gauge->reaction_intensity, 1.0f);
    send(s, StyleMessage::SelectAngularSideGauge{gauge});  // already on it
    EXPECT_EQ(undo_depth(s), 1u);

    send(s, StyleMessage::ChangeOverlaySpeedGaugeStyle{gauge, 255});  // no style, as stored
    EXPECT_FALSE(element(s, 0).style_override);
    EXPECT_EQ(undo_depth(s), 2u);
    send(s, StyleMessage::ChangeOverlaySpeedGaugeStyle{gauge, 255});
    EXPECT_EQ(undo_depth(s), 2u);
    send(s, StyleMessage::ChangeOverlaySpeedGaugeStyle{id_of(s, 1), 7});
    EXPECT_EQ(element(s, 1).style.speedometer_style, SpeedometerStyle::VoxelLuxe);
    EXPECT_EQ(target(s, "avg_speed.style"), 1.0f);
}

// Side 1 is what a power gauge uses anyway, so choosing it stores nothing and makes no step. Fill
// 2 stores a gauge with its two colours, and resetting the fill leaves only defaults, so the whole
// optional is dropped again. Those are the two steps; the variant sent to the cadence element is
// ignored.
TEST(AngularGauge, RowsStoreNothingForTheKindDefault) {
    AppState s = styled_state({OverlayType::Power, OverlayType::Cadence});
    const ElementId power = id_of(s, 0);
    send(s, StyleMessage::ChangeGaugeSide{power, 1});  // power is right-handed already
    EXPECT_EQ(undo_depth(s), 0u);
    send(s, StyleMessage::ChangeGaugeFill{power, 2});
    ASSERT_TRUE(element(s, 0).style.angular_side_gauge);
    EXPECT_EQ(element(s, 0).style.angular_side_gauge->fill_start_color, "#00D8FF");
    EXPECT_EQ(element(s, 0).style.angular_side_gauge->fill_end_color, "#6757FF");
    send(s, StyleMessage::ResetGaugeFill{power});
    EXPECT_FALSE(element(s, 0).style.angular_side_gauge);  // back to the default: nothing stored
    EXPECT_EQ(last_label(s), "Reset Gauge Fill");
    send(s, StyleMessage::ChangeGaugeVariant{id_of(s, 1), 2});  // not a gauge kind
    EXPECT_EQ(undo_depth(s), 2u);
}

// The threshold is three quarters of the gauge's top speed, in metres per second. With no
// settings, metric cycling tops out at 60 km/h, giving 0.75 * 60 / 3.6 = 12.5; an own top speed of
// 20 gives 15. In Mach the top is 0.08 times the speed of sound at the current altitude: -50 m
// counts as sea level (about 340.29 m/s), and 12000 m uses the constant value above the
// tropopause.
TEST(AngularGauge, ContinuousNeonDefaultsToThreeQuartersOfTheTopSpeed) {
    struct Case {
        const char* name;
        std::optional<st::SpeedUnit> unit;
        std::optional<double> altitude;
        std::optional<double> top;
        double expected;
    };
    const Case cases[] = {
        {"auto metric cycling", std::nullopt, std::nullopt, std::nullopt, 0.75 * 60 / 3.6},
        {"own top speed", std::nullopt, std::nullopt, 20.0, 15.0},
        {"mach at sea level", st::SpeedUnit::Mach, -50.0, std::nullopt, 0.75 * 0.08 * std::sqrt(288.15 * 401.87)},
        {"mach above the tropopause", st::SpeedUnit::Mach, 12000.0, std::nullopt, 0.75 * 0.08 * 295.06801842964956},
    };
    for (const auto& c : cases) {
        AppState s = styled_state({OverlayType::SpeedGauge});
        s.document.overlay.unit_system = 0;
        const ElementId id = id_of(s, 0);
        send(s, StyleMessage::SelectAngularSideGauge{id});
        // Unit, top speed and altitude must be in place before the toggle is sent, since the
        // default threshold is worked out from them at that moment and then stored.
        element(s, 0).style.speed_unit = c.unit;
        element(s, 0).style.speed_gauge_max_mps = c.top;
        telemetry::TelemetryPoint p;
        p.elevation_m = c.altitude;
        s.overlay_canvas.current_sample = p;
        send(s, StyleMessage::ToggleGaugeContinuousNeon{true, id});
        const auto& g = element(s, 0).style.angular_side_gauge;
        ASSERT_TRUE(g && g->continuous_neon_threshold_mps) << c.name;
        EXPECT_NEAR(*g->continuous_neon_threshold_mps, c.expected, 1e-9) << c.name;
        const auto depth = undo_depth(s);
        send(s, StyleMessage::ToggleGaugeContinuousNeon{true, id});  // on with a valid threshold: nothing
        EXPECT_EQ(undo_depth(s), depth) << c.name;
    }
}

// The text and commit messages carry no element id, so an Edit message has to come first to open
// the editor for a given gauge. Speed text keeps its digits and first dot, turning "3x6.5.1" into
// "36.51", while the watt field drops dots too, turning "45.5" into "455". Speed is typed in the
// display unit and stored in metres per second: 36 km/h becomes 10.
TEST(AngularGauge, ThresholdEditorsParseConvertAndStayOpenOnBadText) {
    AppState s = styled_state({OverlayType::SpeedGauge, OverlayType::Power});
    s.document.overlay.unit_system = 0;
    const ElementId gauge = id_of(s, 0), power = id_of(s, 1);
    send(s, StyleMessage::SelectAngularSideGauge{gauge});
    send(s, StyleMessage::SelectAngularSideGauge{power});
    send(s, StyleMessage::EditGaugeNeonActivationSpeed{gauge});
    ASSERT_TRUE(s.editor.neon_speed_editor.open);
    send(s, StyleMessage::Text{StyleText::GaugeNeonActivationSpeedInput, "3x6.5.1"});
    EXPECT_EQ(s.editor.neon_speed_editor.text, "36.51");
    send(s, StyleMessage::Text{StyleText::GaugeNeonActivationSpeedInput, "0"});
    send(s, StyleMessage::SetGaugeNeonActivationSpeed{});  // zero: stays open
    EXPECT_TRUE(s.editor.neon_speed_editor.open);
    send(s, StyleMessage::Text{StyleText::GaugeNeonActivationSpeedInput, "36"});
    send(s, StyleMessage::SetGaugeNeonActivationSpeed{});
    EXPECT_FALSE(s.editor.neon_speed_editor.open);
    EXPECT_NEAR(*element(s, 0).style.angular_side_gauge->continuous_neon_threshold_mps, 10.0, 1e-12);

    send(s, StyleMessage::ToggleGaugePowerSurge{true, power});  // no FTP: half the gauge maximum
    EXPECT_EQ(element(s, 1).style.angular_side_gauge->power_surge_threshold_watts,
              0.5f * s.document.overlay.styles.max_power_display);
    send(s, StyleMessage::EditGaugePowerSurgeThreshold{power});
    EXPECT_EQ(s.editor.power_surge_editor.text, std::to_string(s.document.overlay.styles.max_power_display / 2));
    send(s, StyleMessage::Text{StyleText::GaugePowerSurgeThresholdInput, "45.5"});
    EXPECT_EQ(s.editor.power_surge_editor.text, "455");
    send(s, StyleMessage::SetGaugePowerSurgeThreshold{});
    EXPECT_EQ(element(s, 1).style.angular_side_gauge->power_surge_threshold_watts, 455.0f);
    // A stray commit on a closed editor changes nothing.
    const auto depth = undo_depth(s);
    send(s, StyleMessage::SetGaugePowerSurgeThreshold{});
    EXPECT_EQ(undo_depth(s), depth);
}

// An own top speed wins over everything, even with Mach and an altitude given. Otherwise the sport
// and unit system pick it: 40 mph for imperial cycling, 25 km/h for metric running.
TEST(GaugeTopSpeed, GivenDefaultAndMach) {
    using handlers::ui::styles::gauge_max_speed_mps;
    using U = st::SpeedUnit;
    EXPECT_EQ(gauge_max_speed_mps(33.0, U::Mach, true, SportType::Motorsport, 5000.0), 33.0);
    EXPECT_NEAR(*gauge_max_speed_mps(std::nullopt, U::Auto, true, SportType::Cycling, {}), 40 / 2.236936, 1e-12);
    EXPECT_NEAR(*gauge_max_speed_mps(std::nullopt, U::Auto, false, SportType::Running, {}), 25 / 3.6, 1e-12);
    // Dividing by the drone's top of Mach 0.15 leaves the speed of sound itself. Without an
    // altitude it is the sea level value, compared loosely because 340.29 is rounded; just above
    // 11000 m it already equals the constant used at 12000 m.
    EXPECT_NEAR(*gauge_max_speed_mps(std::nullopt, U::Mach, false, SportType::Drone, std::nullopt) / 0.15, 340.29, 0.005);
    EXPECT_NEAR(*gauge_max_speed_mps(std::nullopt, U::Mach, false, SportType::Drone, 11000.5) / 0.15, 295.06801842964956, 1e-9);
    // Knots with the metric flag still take the km/h figure, 250 / 3.6, or about 69.4 m/s.
    EXPECT_NEAR(*gauge_max_speed_mps(std::nullopt, U::Knots, false, SportType::Motorsport, {}), 250 / 3.6, 1e-9);
}

}  // namespace
}  // namespace corvanta::app::style_testing
