// The speed gauge and average speed panels: units, the dial maximum, the look list, the angular
// side gauge sections and the display rows each look keeps.
#include "app/views/inspector/speed_panels.h"

#include <cmath>
#include <gtest/gtest.h>

#include "app/message/style_message.h"
#include "app/state/editor_view_state.h"
#include "app/views/inspector/angular_gauge_sections.h"
#include "app/views/inspector/generic_panel.h"
#include "app/views/inspector/overlay_panel.h"
#include "panel_test_support.h"

namespace corvanta::app::views::inspector {
namespace {

using compositor::style::AngularSideGaugeLook;
using compositor::style::SpeedometerStyle;
using compositor::style::SpeedUnit;
using compositor::style::StyleOverride;
using project::DisplayUnitSystem;
using testing::element;
using testing::first;
using testing::first_row;
using testing::state_with;

// The look sits in the element's own style_override, so tests using this helper get the angular
// sections whatever the document's global styles say.
OverlayElement angular(OverlayType kind) {
    auto e = element(kind);
    e.style_override = StyleOverride{AngularSideGaugeLook{}};
    return e;
}

// With no element in the state there is nothing to place or to give a unit, so UNITS and POSITION
// & SIZE must stay away. The look and decimal presses still have to produce messages, because they
// act on the whole kind.
TEST(SpeedGaugePanel, WithoutAGaugeOffersElevenLooksAndKindWideMessages) {
    auto s = state_with({});
    auto h = testing::harness(speed_gauge_panel(s));
    EXPECT_TRUE(
        testing::all_of(h, {"Speed Gauge", "MAX SPEED", "STYLE", "Modern", "Flight Corridor", "DISPLAY", "Decimal"}).empty());
    EXPECT_FALSE(h.exists("Angular Side Gauge"));
    EXPECT_FALSE(h.exists("UNITS"));
    EXPECT_FALSE(h.exists("POSITION & SIZE"));
    // Label and enumerator differ here: the button reads "Retro Pixel" while the style it sends is
    // PixelGlow. Renaming one does not rename the other.
    const auto look = first<StyleMessage::ChangeSpeedGaugeStyle>(h.click<Message>("Retro Pixel"));
    ASSERT_TRUE(look);
    EXPECT_EQ(look->value, SpeedometerStyle::PixelGlow);
    EXPECT_TRUE(first<StyleMessage::ToggleSpeedDecimal>(h.click<Message>("Decimal")));
}

// Walks one element through three states: nothing stored, editor open, and a stored maximum. A new
// harness is built after each change, since the section is laid out from the state it is given at
// that moment.
TEST(SpeedGaugePanel, MaxSpeedShowsAutoTheConvertedValueOrTheEditor) {
    auto s = state_with({element(OverlayType::SpeedGauge)});
    s.document.overlay.unit_system = 1;  // imperial: the units the editor draws with
    // The reference points into the state's own element list, so later writes through e are what
    // the section reads. Adding or removing elements in this test could leave it dangling.
    auto& e = s.document.overlay.layout.elements[0];
    {
        auto h = testing::harness(max_speed_section(s, &e));
        EXPECT_EQ(testing::picked(h.root(), {"Auto", "Custom"}), std::vector<std::string>{"Auto"});
        // The space after the last escape matters: a hex escape takes in every hex digit that
        // follows, so without it the "d" of "does" would become part of the character code.
        EXPECT_TRUE(h.exists("Visual dial scale only \xE2\x80\x94 does not change the speed shown."));
        EXPECT_TRUE(first<StyleMessage::EditMaxSpeed>(h.click<Message>("Custom")));
        EXPECT_TRUE(first<StyleMessage::ResetMaxSpeed>(h.click<Message>("Auto")));
    }
    // Empty text with the open flag set. The element still has no stored maximum, so it is the
    // open editor alone that moves the picked choice from "Auto" to "Custom", and the empty text
    // lets the placeholder show.
    s.editor.max_speed_input = {"", true};
    {
        auto h = testing::harness(max_speed_section(s, &e));
        EXPECT_EQ(testing::picked(h.root(), {"Auto", "Custom"}), std::vector<std::string>{"Custom"});
        EXPECT_EQ(testing::placeholders(h.root()), std::vector<std::string>{"120"});
        EXPECT_TRUE(h.exists("mph"));
        // Pressing Save sends the message even while the text is empty. What becomes of the value
        // is not checked here.
        EXPECT_TRUE(first<StyleMessage::SetMaxSpeed>(h.click<Message>("Save")));
    }
    // The editor has to be closed first, or the section would go on showing the input instead of
    // the stored value. The element's own Kmh then wins over the imperial document: 33.333 m/s
    // times 3.6 is 119.9988, shown as "120 km/h".
    s.editor.max_speed_input = {};
    e.style.speed_unit = SpeedUnit::Kmh;
    e.style.speed_gauge_max_mps = 33.333;
    auto h = testing::harness(max_speed_section(s, &e));
    EXPECT_TRUE(h.exists("120 km/h"));
}

TEST(SpeedGaugePanel, MaximumTextPerUnitKeepsMachReadable) {
    const struct {
        double mps;
        SpeedUnit unit;
        // Decides what Auto means, as the two Auto rows show: the same speed reads "120" when
        // false and "75" when true.
        bool imperial;
        // An empty optional means there is no text to show, which is what a NaN speed must give
        // instead of a printed "nan".
        std::optional<std::string> text;
    } cases[] = {
        {33.333, SpeedUnit::Kmh, false, "120"},
        {33.333, SpeedUnit::Auto, false, "120"},
        {33.333, SpeedUnit::Auto, true, "75"},
        {33.333, SpeedUnit::Knots, false, "65"},
        {33.333, SpeedUnit::Ms, false, "33"},
        {102.0877, SpeedUnit::Mach, false, "0.3000"},
        {std::nan(""), SpeedUnit::Kmh, false, std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(max_speed_text(c.mps, c.unit, c.imperial), c.text) << c.mps;
    // Edit then Save of a Mach maximum gives back the stored speed, not 0 clamped to 1 m/s.
    const double stored = 55.0;
    // 55 m/s is about Mach 0.16163, written as "0.1616", which multiplies back to about 54.991.
    // Four decimals can be off by half a step, 0.00005 times 340.29 or about 0.017 m/s, so the
    // 0.02 tolerance below just covers the rounding.
    const double back = std::stod(*max_speed_text(stored, SpeedUnit::Mach, false)) * 340.29228686527705;
    EXPECT_NEAR(back, stored, 0.02);
}

TEST(SpeedGaugePanel, AngularElementShowsItsSectionsWithDefaults) {
    auto s = state_with({angular(OverlayType::SpeedGauge)});
    // Relies on state_with having selected the element; dereferencing an empty selection would be
    // undefined behaviour.
    const auto id = *s.editor.selected_overlay;
    auto h = testing::harness(overlay_inspector(s, id));
    EXPECT_TRUE(
        testing::all_of(h, {"SIDE", "VARIANT", "FILL", "REACTIVE EFFECTS", "Fill Opacity", "Effect Intensity", "Set"}).empty());
    EXPECT_EQ(testing::picked(h.root(), {"Angular Side Gauge", "Modern"}), std::vector<std::string>{"Angular Side Gauge"});
    // Fill Opacity and Effect Intensity have no stored level here, and both read as full.
    EXPECT_EQ(testing::count(h.root(), "100%"), 2u);
    EXPECT_FALSE(h.exists("Reset Fill"));
    EXPECT_FALSE(h.exists("Start Color"));
    // Shown state = the opposite of what a press asks for.
    const auto side = first<StyleMessage::ChangeGaugeSide>(h.click<Message>("Right"));
    ASSERT_TRUE(side);
    EXPECT_EQ(side->choice, 1);
    // A press asks for false, so reactive effects, sparks and border sweep are on by default.
    // Continuous Neon asks for true, so it starts off.
    EXPECT_FALSE(first_row<StyleToggle::ToggleGaugeReactiveEffects>(h.click<Message>("Reactive Effects"))->on);
    EXPECT_FALSE(first_row<StyleToggle::ToggleGaugeSparks>(h.click<Message>("Sparks"))->on);
    EXPECT_FALSE(first_row<StyleToggle::ToggleGaugeBorderFlash>(h.click<Message>("Border Sweep"))->on);
    EXPECT_TRUE(first<StyleMessage::ToggleGaugeContinuousNeon>(h.click<Message>("Continuous Neon"))->on);
    const auto opacity = first<StyleMessage::ChangeGaugeFillOpacity>(h.slide<Message>("gauge-fill-opacity", 0.35));
    ASSERT_TRUE(opacity);
    EXPECT_FLOAT_EQ(opacity->level, 0.35f);
    // Angular: only Decimal in DISPLAY, and no typography or colours.
    EXPECT_TRUE(h.exists("Decimal"));
    EXPECT_FALSE(h.exists("Dual Units"));
    EXPECT_FALSE(h.exists("Bold Labels"));
    EXPECT_FALSE(h.exists("Loading fonts..."));
    // Several switches share this message type, so finding the message does not prove which switch
    // was pressed. The option field does.
    const auto snap = first<StyleMessage::ToggleOverlayOption>(h.click<Message>("Snap to Grid"));
    ASSERT_TRUE(snap);
    EXPECT_EQ(snap->option, OverlayOptionToggle::Snap);
}

// Without a stored config the side comes from the kind: a speed gauge sits left, a power gauge
// right. Levels are rounded, so 0.996 gives "100%" and not "99%", and held within 0 to 1. A
// missing level counts as full, and so does NaN, which a plain clamp would let through because it
// compares false with both bounds.
TEST(SpeedGaugePanel, GaugeDefaultsFollowTheKindAndLevelsRound) {
    EXPECT_EQ(gauge_config_for(element(OverlayType::SpeedGauge)).handedness, compositor::style::GaugeHandedness::Left);
    EXPECT_EQ(gauge_config_for(element(OverlayType::Power)).handedness, compositor::style::GaugeHandedness::Right);
    const std::pair<std::optional<float>, const char*> levels[] = {
        {0.004f, "0%"},          {0.996f, "100%"}, {0.35f, "35%"}, {std::nullopt, "100%"},
        {std::nanf(""), "100%"}, {1.7f, "100%"},   {-0.2f, "0%"},
    };
    for (const auto& [level, text] : levels) EXPECT_EQ(level_percent(effective_level(level)), text);
}

TEST(SpeedGaugePanel, FillColoursFollowTheFillMode) {
    auto e = angular(OverlayType::SpeedGauge);
    compositor::style::AngularSideGaugeConfig c;
    c.fill_mode = compositor::style::GaugeFillMode::Gradient;
    // Not a readable colour. The section must still draw both colour rows and open the chooser
    // when the stored text cannot be parsed.
    c.fill_start_color = "bad";
    e.style.angular_side_gauge = c;
    auto s = state_with({e});
    auto h = testing::harness(angular_gauge_fill_section(s.editor, e));
    EXPECT_TRUE(
        testing::all_of(h, {"Start Color", "End Color", "Direction", "Along Fill", "Across Gauge", "Reset Fill"}).empty());
    const auto custom = first<StyleMessage::ChooseGaugeFillColor>(h.click<Message>("Custom..."));
    ASSERT_TRUE(custom);
    // With a start and an end colour on show, the target tells the chooser which of them to edit;
    // this press lands on target 0.
    EXPECT_EQ(custom->target, 0);
}

// The look is set on the element itself, not in the global styles. Here ApexChronograph keeps
// "Decimal" beside "Precision: 0.1", whereas speed_gauge_options, driven by the global style,
// drops "Decimal" for that look.
TEST(SpeedGaugePanel, DisplayRowsDependOnTheLook) {
    struct Case {
        SpeedometerStyle look;
        std::vector<const char*> shown, hidden;
    };
    const Case cases[] = {
        {SpeedometerStyle::Cyberpunk, {"Decimal", "Dual Units", "Bold Labels", "Dark Background"}, {"Precision: 0.1"}},
        {SpeedometerStyle::ApexChronograph, {"Decimal", "Precision: 0.1"}, {"Dual Units", "Bold Labels", "Dark Background"}},
        {SpeedometerStyle::VoxelLuxe, {"Decimal", "3D DIGITAL", "Face Color"}, {"Dual Units", "Bold Labels", "Dark Background"}},
        {SpeedometerStyle::Editorial, {"Decimal"}, {"Dual Units", "Bold Labels", "Dark Background"}},
    };
    for (const auto& c : cases) {
        auto e = element(OverlayType::SpeedGauge);
        e.style.speedometer_style = c.look;
        auto s = state_with({e});
        auto h = testing::harness(speed_gauge_panel(s));
        // The look's number and the label go into the failure text, since one loop covers every
        // row of the table.
        for (auto t : c.shown) EXPECT_TRUE(h.exists(t)) << static_cast<int>(c.look) << " " << t;
        for (auto t : c.hidden) EXPECT_FALSE(h.exists(t)) << static_cast<int>(c.look) << " " << t;
    }
}

// The element keeps its default Auto unit throughout. Just the document's unit system changes, and
// the label in brackets must follow it when the picker is built again.
TEST(SpeedGaugePanel, UnitPickerNamesAutoByTheUnitSystem) {
    auto s = state_with({element(OverlayType::SpeedGauge)});
    const auto& e = s.document.overlay.layout.elements[0];
    s.document.overlay.unit_system = 1;  // imperial: the units the editor draws with
    auto h = testing::harness(speed_unit_picker(s, e));
    EXPECT_EQ(testing::picked(h.root(), {"Auto (mph)", "Mach"}), std::vector<std::string>{"Auto (mph)"});
    const auto mach = first<StyleMessage::ChangeSpeedUnit>(h.click<Message>("Mach"));
    ASSERT_TRUE(mach);
    EXPECT_EQ(mach->unit, SpeedUnit::Mach);
    s.document.overlay.unit_system = 0;  // metric: the units the editor draws with
    EXPECT_TRUE(testing::harness(speed_unit_picker(s, e)).exists("Auto (km/h)"));
}

TEST(SpeedGraphOptions, GenericPanelShowsUnitsAndGraphForAnElement) {
    auto s = state_with({element(OverlayType::SpeedGraph)});
    auto h = testing::harness(overlay_inspector(s, *s.editor.selected_overlay));
    EXPECT_TRUE(testing::all_of(h, {"UNITS", "GRAPH", "Line Color", "Dot Color", "Line Thickness"}).empty());
    EXPECT_FALSE(h.exists("Use Default"));
    EXPECT_EQ(testing::picked(h.root(), {"Thin", "Medium", "Thick", "X-Thick"}), std::vector<std::string>{"Medium"});
    const auto thick = first_row<StyleChoice::ChangeSpeedGraphLineThickness>(h.click<Message>("X-Thick"));
    ASSERT_TRUE(thick);
    // The choice is the zero-based place in the thickness list: Thin 0, Medium 1, Thick 2, X-Thick
    // 3.
    EXPECT_EQ(thick->choice, 3);

    // Storing a single colour brings up "Use Default", which was absent before. Because the line
    // colour stays unset, the press can be tied to the dot colour's row, and an empty colour in
    // the message means going back to the default.
    s.document.overlay.layout.elements[0].style.speed_graph_dot_color = "#112233";
    auto stored = testing::harness(overlay_inspector(s, *s.editor.selected_overlay));
    const auto reset = first<StyleMessage::Colour>(stored.click<Message>("Use Default"));
    ASSERT_TRUE(reset);
    EXPECT_EQ(reset->row, StyleColour::ChangeSpeedGraphDotColor);
    EXPECT_FALSE(reset->color.has_value());

    // The selection goes before the elements, so it does not name one that is gone. generic_panel
    // is then called directly, since overlay_inspector needs an element id.
    s.editor.selected_overlay.reset();
    s.document.overlay.layout.elements.clear();
    EXPECT_FALSE(testing::harness(generic_panel(s, OverlayType::SpeedGraph)).exists("GRAPH"));
}

// One panel serves two kinds. The section kind swaps the range, progress bar and delta rows for a
// window choice, and the second half checks that AverageSpeed still has them.
TEST(AvgSpeedPanel, SectionKindShowsTheWindowInsteadOfRangeAndBar) {
    auto s = state_with({element(OverlayType::SectionAvgSpeed)});
    auto h = testing::harness(avg_speed_panel(s, OverlayType::SectionAvgSpeed));
    EXPECT_TRUE(testing::all_of(h, {"SECTION", "Auto", "0.1 km", "0.1 mi", "UNITS", "MAX SPEED"}).empty());
    EXPECT_FALSE(h.exists("RANGE"));
    EXPECT_FALSE(h.exists("Progress Bar"));
    EXPECT_FALSE(h.exists("Speed Delta"));
    const auto window = first<StyleMessage::SetSectionWindow>(h.click<Message>("0.1 mi"));
    ASSERT_TRUE(window);
    // The message carries the number of the choice, not a distance: 2 stands for "0.1 mi".
    EXPECT_EQ(window->value, 2);

    auto avg = state_with({element(OverlayType::AverageSpeed)});
    auto a = testing::harness(avg_speed_panel(avg, OverlayType::AverageSpeed));
    EXPECT_TRUE(testing::all_of(a, {"RANGE", "Whole Ride", "Clip Range", "Progress Bar", "Speed Delta"}).empty());
    const auto decimal = first<StyleMessage::ToggleOverlayOption>(a.click<Message>("Decimal"));
    ASSERT_TRUE(decimal);
    EXPECT_EQ(decimal->option, OverlayOptionToggle::Decimal);
}

}  // namespace
}  // namespace corvanta::app::views::inspector
