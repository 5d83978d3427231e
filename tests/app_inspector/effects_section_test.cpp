// The 3D Digital / Retro Pixel controls: which rows each kind and look gets, their resolved
// defaults, the particle thresholds and the colour resets.
#include "app/views/inspector/effects_section.h"

#include <gtest/gtest.h>

#include "app/message/style_message.h"
#include "kelvo/flame/volumetric_flame.h"
#include "panel_test_support.h"

namespace corvanta::app::views::inspector {
namespace {

using compositor::style::MetricStyle;
using compositor::style::PixelFontChoice;
using compositor::style::SpeedometerStyle;
using compositor::style::SpeedUnit;
using compositor::style::StyleOverride;
using testing::element;
using testing::first;
using testing::first_row;
using testing::state_with;

// The look goes into the element's own style, not the kind-wide styles. Tests go on editing the
// returned element after the state is built: state_with({e}) holds a copy, so a later change to e
// reaches the section through its second argument alone.
OverlayElement gauge(SpeedometerStyle look) {
    auto e = element(OverlayType::SpeedGauge);
    e.style.speedometer_style = look;
    return e;
}

TEST(EffectsSection, SpeedGaugeIn3DDigitalShowsColoursAmountsEnergyFlameAndWindStreaks) {
    auto e = gauge(SpeedometerStyle::VoxelLuxe);
    auto s = state_with({e});
    auto h = testing::harness(voxel_luxe_section(s, e));
    EXPECT_TRUE(testing::all_of(h, {"Face Color", "Label Color", "Side Color", "Rim Color", "Ground Shadow", "Reflection",
                                    "Energy Flame", "Wind Streaks"})
                    .empty());
    // Nothing but the look is set on the element yet, so both values are resolved defaults. The
    // whole list is compared, so a third pick list, such as a font row, would fail here too.
    EXPECT_EQ(testing::pick_list_values(h.root()), (std::vector<std::string>{"Balanced", "Balanced"}));
    EXPECT_FALSE(h.exists("Font"));
    EXPECT_FALSE(h.exists("Full wind at"));  // the groups open only while on
    EXPECT_FALSE(h.exists("Full flame at"));
    // An unset flag counts as off, so the first click asks for on. The message carries the new
    // state and is not applied to s or e here, which keeps this click from affecting the next one.
    const auto toggle = first_row<StyleToggle::ToggleThreeDDigitalWindStreaks>(h.click<Message>("Wind Streaks"));
    ASSERT_TRUE(toggle);
    EXPECT_TRUE(toggle->on);
    const auto flame = first_row<StyleToggle::ToggleThreeDDigitalEnergyFlame>(h.click<Message>("Energy Flame"));
    ASSERT_TRUE(flame);
    EXPECT_TRUE(flame->on);
    EXPECT_EQ(flame->id, e.id);

    // Switched on, the flame offers its peak and its colour.
    e.style.voxel_luxe_flame_enabled = true;
    auto lit = testing::harness(voxel_luxe_section(s, e));
    EXPECT_TRUE(testing::all_of(lit, {"Full flame at", "Flame Color"}).empty());
    EXPECT_EQ(testing::placeholders(lit.root()), std::vector<std::string>{"auto"});
    // With the flame group alone open there is one input to type into. The leading blank is
    // dropped, and 45 arrives as an unsigned number.
    const auto* peak = style_row_if<StyleNumber::ChangeThreeDDigitalFlamePeak>(testing::typed(lit.root(), " 45"));
    ASSERT_TRUE(peak);
    EXPECT_EQ(peak->value, 45u);

    // Unset the flame again before the wind goes on, so that the single "auto" placeholder
    // expected below belongs to the wind group. With both groups open the list could not tell
    // whose it is. The "kn" label comes from the speed unit set here.
    e.style.voxel_luxe_flame_enabled.reset();
    e.style.voxel_luxe_wind_enabled = true;
    e.style.speed_unit = SpeedUnit::Knots;
    auto on = testing::harness(voxel_luxe_section(s, e));
    EXPECT_TRUE(on.exists("Full wind at"));
    EXPECT_TRUE(on.exists("Wind Color"));
    EXPECT_TRUE(on.exists("kn"));
    EXPECT_EQ(testing::placeholders(on.root()), std::vector<std::string>{"auto"});
}

// The swatch of a colour row: the first 16 px square after its name.
std::optional<ui::Color> swatch_after(ui::Node& root, std::string_view name) {
    // Both variables outlive the single callback: seen stays true once the name has passed, so
    // squares that come earlier in the tree are skipped, and found makes later callbacks return at
    // once, so the first match is kept. A name that is not in the tree gives an empty result.
    bool seen = false;
    std::optional<ui::Color> found;
    ui::visit(root, [&](ui::Node& n) {
        if (found) return false;
        if (n.kind == ui::Kind::Text && n.text.content == name) seen = true;
        // The 16 px test reads laid-out bounds, so the root must come from a harness that has
        // placed the view. The border and background tests keep out plain spacers of the same
        // size.
        if (seen && n.kind == ui::Kind::Container && n.container.border.width == 1 && n.container.background &&
            n.bounds.width == 16 && n.bounds.height == 16)
            found = n.container.background;
        return true;
    });
    return found;
}

// Until a colour is chosen the swatch shows the colour the flame burns with, not the chooser's
// starting colour; a chosen colour shows as chosen.
TEST(EffectsSection, TheFlameSwatchShowsTheColourTheFlameBurns) {
    auto e = gauge(SpeedometerStyle::VoxelLuxe);
    e.style.voxel_luxe_flame_enabled = true;
    auto s = state_with({e});
    auto h = testing::harness(voxel_luxe_section(s, e));
    const auto shown = swatch_after(h.root(), "Flame Color");
    ASSERT_TRUE(shown);
    // The flame's own palette is built from its colour k as a = 0.5 + 0.275 k.
    const kelvo::flame::FlameTuning burning;
    // Solving a = 0.5 + 0.275 k for k gives (a - 0.5) / 0.275: a palette value of 0.775 would mean
    // a full channel, 1.0. Taking a from a default FlameTuning ties the swatch to the flame
    // itself, not to a colour copied into the test.
    EXPECT_NEAR(shown->r, (burning.palette_a[0] - 0.5f) / 0.275f, 0.01f);
    EXPECT_NEAR(shown->g, (burning.palette_a[1] - 0.5f) / 0.275f, 0.01f);
    EXPECT_NEAR(shown->b, (burning.palette_a[2] - 0.5f) / 0.275f, 0.01f);

    e.style.voxel_luxe_flame_color = "#33B2FF";
    auto chosen = testing::harness(voxel_luxe_section(s, e));
    const auto blue = swatch_after(chosen.root(), "Flame Color");
    ASSERT_TRUE(blue);
    // Channels run from 0 to 1: FF is 255 / 255 = 1.0 and 33 is 51 / 255 = 0.2.
    EXPECT_NEAR(blue->b, 1.0f, 0.01f);
    EXPECT_NEAR(blue->r, 0.2f, 0.01f);
}

TEST(EffectsSection, TypedThresholdsKeepOnlyPositiveWholeNumbers) {
    auto e = gauge(SpeedometerStyle::VoxelLuxe);
    e.style.voxel_luxe_wind_enabled = true;
    auto s = state_with({e});
    auto h = testing::harness(voxel_luxe_section(s, e));
    // One leading blank or plus sign is accepted, but the rest must be digits to the end, so "12a"
    // gives nothing instead of 12. 4294967296 is 2^32, one more than 32 unsigned bits hold, and
    // must come out empty instead of wrapping to 0.
    const std::pair<std::string, std::optional<std::uint32_t>> cases[] = {
        {" 12", 12u},        {"+12", 12u},         {"12", 12u},           {"0", std::nullopt},
        {"", std::nullopt},  {"-3", std::nullopt}, {"12a", std::nullopt}, {"4294967296", std::nullopt},
        {"+", std::nullopt},
    };
    for (const auto& [text, want] : cases) {
        const auto m = testing::typed(h.root(), text);
        const auto* peak = style_row_if<StyleNumber::ChangeThreeDDigitalWindPeak>(m);
        // Text that is no valid threshold still sends the message, with an empty value. Checking
        // the message apart from its value tells "cleared" from "nothing sent".
        ASSERT_TRUE(peak) << text;
        EXPECT_EQ(peak->value, want) << "'" << text << "'";
        EXPECT_EQ(peak->id, e.id);
    }
}

TEST(EffectsSection, RetroPixelGaugeShowsFontRowsAndBothParticleGroups) {
    auto e = gauge(SpeedometerStyle::PixelGlow);
    auto s = state_with({e});
    auto h = testing::harness(voxel_luxe_section(s, e));
    EXPECT_TRUE(testing::all_of(h, {"Font", "Animations", "Shooting Stars", "Pixel Fire", "Ground Shadow"}).empty());
    EXPECT_FALSE(h.exists("Wind Streaks"));
    EXPECT_FALSE(h.exists("Energy Flame"));
    EXPECT_FALSE(h.exists("Inner Fill"));
    // The order matters: the third entry is the font, which the check on index 2 below relies on.
    EXPECT_EQ(testing::pick_list_values(h.root()), (std::vector<std::string>{"Balanced", "Balanced", "Upheaval", "Off"}));

    e.style.voxel_luxe_pixel_font = PixelFontChoice::Zuvodori;
    e.style.voxel_luxe_pixel_fire_enabled = true;
    auto bitline = testing::harness(voxel_luxe_section(s, e));
    // The list shows a display name that differs from the enumerator: Zuvodori reads "Bitline".
    EXPECT_EQ(testing::pick_list_values(bitline.root())[2], "Bitline");
    EXPECT_TRUE(bitline.exists("Inner Fill"));
    EXPECT_EQ(testing::count(bitline.root(), "Transparent"), 1u);  // no reset while no inner colour is set
    // Each particle group opens on its own flag: the fire is on and the stars are unset, so one
    // threshold row shows.
    EXPECT_TRUE(bitline.exists("Fire above"));
    EXPECT_FALSE(bitline.exists("Stars above"));
    EXPECT_EQ(testing::placeholders(bitline.root()), (std::vector<std::string>{"always", "auto"}));
}

TEST(EffectsSection, UseDefaultClearsTheSlotThroughTheChangeMessage) {
    auto e = gauge(SpeedometerStyle::VoxelLuxe);
    e.style.voxel_luxe_side_color = "not a colour";  // shown with the default swatch, still resettable
    auto s = state_with({e});
    auto h = testing::harness(voxel_luxe_section(s, e));
    // A reset is the ordinary colour change with no colour in it. Target 2 is the side colour's
    // slot, the one slot filled above.
    const auto reset = first<StyleMessage::ChangeThreeDDigitalColor>(h.click<Message>("Use Default"));
    ASSERT_TRUE(reset);
    EXPECT_FALSE(reset->color.has_value());
    EXPECT_EQ(reset->target, 2);
    EXPECT_EQ(reset->id, e.id);
    EXPECT_EQ(testing::count(h.root(), "Use Default"), 1u);
}

TEST(EffectsSection, ElevationGraphIn3DDigitalHasExactlyFiveColourRows) {
    auto e = element(OverlayType::ElevationGraph);
    e.style.elevation_graph_style = compositor::style::ElevationGraphStyle::VoxelLuxe;
    auto s = state_with({e});
    auto h = testing::harness(voxel_luxe_section(s, e));
    // "Custom..." stands once in each colour row, so counting it catches a sixth row that a check
    // of the five names would miss.
    EXPECT_EQ(testing::count(h.root(), "Custom..."), 5u);
    EXPECT_TRUE(testing::all_of(h, {"Upcoming", "Completed", "Side Color", "Rim Color", "Label Color"}).empty());
    EXPECT_FALSE(h.exists("Ground Shadow"));
    EXPECT_FALSE(h.exists("Font"));
}

TEST(EffectsSection, MetricKindsGetTheSectionOnlyInTheTwoLooks) {
    struct Case {
        const char* name;
        OverlayType kind;
        std::optional<MetricStyle> own;
        std::optional<const char*> title;
    };
    // The last four rows must give no section: one has a look outside the two, and three are kinds
    // that do not get the section even when their look is 3D Digital.
    const Case cases[] = {
        {"heart rate 3D", OverlayType::HeartRate, MetricStyle::VoxelLuxe, "3D DIGITAL"},
        {"cadence retro", OverlayType::Cadence, MetricStyle::RetroPixel, "RETRO PIXEL"},
        {"heart rate modern", OverlayType::HeartRate, MetricStyle::Modern, std::nullopt},
        {"zone 3D", OverlayType::HeartRateZone, MetricStyle::VoxelLuxe, std::nullopt},
        {"elevation gain 3D", OverlayType::ElevationGain, MetricStyle::VoxelLuxe, std::nullopt},
        {"segment banner 3D", OverlayType::SegmentBanner, MetricStyle::VoxelLuxe, std::nullopt},
    };
    for (const auto& c : cases) {
        auto e = element(c.kind);
        // The override has to be in place before state_with copies the element, since
        // metric_voxel_luxe_section is given the state and a kind, not the element.
        if (c.own) e.style_override = StyleOverride{*c.own};
        auto s = state_with({e});
        const auto section = metric_voxel_luxe_section(s, c.kind);
        // Stopping on a mismatch matters: past this line a present section guarantees a title, so
        // both can be dereferenced.
        ASSERT_EQ(section.has_value(), c.title.has_value()) << c.name;
        if (!section) continue;
        auto h = testing::harness(*section);
        EXPECT_TRUE(h.exists(*c.title)) << c.name;
        EXPECT_TRUE(h.exists("Ground Shadow")) << c.name;
        EXPECT_FALSE(h.exists("Wind Streaks")) << c.name;
        // Compared as two booleans, so the font row must be there in Retro Pixel and must be
        // absent in 3D Digital.
        EXPECT_EQ(h.exists("Font"), *c.own == MetricStyle::RetroPixel) << c.name;
    }
    EXPECT_FALSE(metric_voxel_luxe_section(state_with({}), OverlayType::HeartRate));  // no element of the kind
}

}  // namespace
}  // namespace corvanta::app::views::inspector
