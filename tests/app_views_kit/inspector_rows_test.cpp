/*
 * Checks the inspector's row helpers at three levels: plain lookups and styles, the messages that
 * laid-out rows send when clicked, and the callbacks that turn a slider or option value into a
 * parameter message. Clicks go through a harness that lays the row out and finds its target by the
 * visible text. Changing a label therefore breaks these tests as well.
 */
#include "app/views/inspector_rows.h"

#include <gtest/gtest.h>

#include "kit_test_support.h"

namespace corvanta::app::views {
namespace {

using compositor::layout::OverlayType;
using testing::names;
using ui::testing::ViewHarness;

TEST(InspectorRows, FadeAnimationKeys) {
    struct Case {
        OverlayType kind;
        std::optional<std::string_view> in;
        std::optional<std::string_view> out;
    };
    // Several kinds share one pair of keys: AverageSpeed and SectionAvgSpeed both use avg_speed.
    // The last three have no fade, which shows as no value rather than an empty key.
    const Case cases[] = {
        {OverlayType::AverageSpeed, "avg_speed.fade_in", "avg_speed.fade_out"},
        {OverlayType::SectionAvgSpeed, "avg_speed.fade_in", "avg_speed.fade_out"},
        {OverlayType::MiniMap, "route_map.fade_in", "route_map.fade_out"},
        {OverlayType::TrainingStress, "tss.fade_in", "tss.fade_out"},
        {OverlayType::RideDuration, "timer.fade_in", "timer.fade_out"},
        {OverlayType::LapTimer, std::nullopt, std::nullopt},
        {OverlayType::GhostDelta, std::nullopt, std::nullopt},
        {OverlayType::SpeedTrail, std::nullopt, std::nullopt},
    };
    for (const auto& c : cases) {
        // The flag picks the direction, true for fade-in. The cast lets the enum be printed.
        EXPECT_EQ(inspector::fade_animation_key(c.kind, true), c.in) << static_cast<int>(c.kind);
        EXPECT_EQ(inspector::fade_animation_key(c.kind, false), c.out) << static_cast<int>(c.kind);
    }
}

TEST(InspectorRows, ValueRowWithReset) {
    const Message edit{Message::Noop{}};
    // A different kind of message from `edit`, so the names returned by the clicks show which
    // button was hit.
    const Message reset{Message::Sidebar{SidebarMessage{SidebarMessage::ToggleLeftSidebar{}}}};
    ViewHarness with(inspector::value_row_with_reset("Base Line", "Custom", edit, reset), {400, 100});
    EXPECT_EQ(names(with.click<Message>("Use Default")), std::vector<std::string_view>{"Sidebar"});
    EXPECT_EQ(names(with.click<Message>("Custom")), std::vector<std::string_view>{"Noop"});
    // Without a reset message the button is left out altogether, not just disabled.
    ViewHarness without(inspector::value_row_with_reset("Base Line", "Style Default", edit, std::nullopt), {400, 100});
    EXPECT_FALSE(without.exists("Use Default"));
}

TEST(InspectorRows, KelvoParameterCallbacks) {
    // A gtest ASSERT can't be used here because it returns void from the enclosing function. The
    // lambda uses EXPECT, checks each pointer itself, and falls back to an empty parameter that
    // fails the later comparisons.
    const auto value_of = [](const Message& m) {
        const auto* k = get_if<Message::Kelvo>(&m);
        EXPECT_TRUE(k);
        const auto* p = k ? get_if<KelvoMessage::SetParameter>(&k->message) : nullptr;
        EXPECT_TRUE(p);
        return p ? *p : KelvoMessage::SetParameter{};
    };
    const auto integer = inspector::kelvo::on_integer_changed("overlay-1", "size");
    // Halves round away from zero, so 2.5 sends 3 and -2.5 sends -3. NaN sends 0.
    for (const auto& [slider, sent] :
         {std::pair{2.5f, std::int64_t{3}}, std::pair{-2.5f, std::int64_t{-3}}, std::pair{std::nanf(""), std::int64_t{0}}}) {
        const auto p = value_of(integer(slider));
        EXPECT_EQ(p.overlay_id, "overlay-1");
        EXPECT_EQ(p.parameter_id, "size");
        EXPECT_EQ(p.value, KelvoParameterValue::integer(sent)) << slider;
    }
    // 0.25 is exact in both float and double, so the widened value compares equal; 0.1 would not.
    EXPECT_EQ(value_of(inspector::kelvo::on_number_changed("o", "p")(0.25f)).value, KelvoParameterValue::number(0.25));
    EXPECT_EQ(value_of(inspector::kelvo::on_option_selected("o", "p")("Neon")).value, KelvoParameterValue::text("Neon"));
}

TEST(InspectorRows, SelectableTileStyle) {
    const ui::ContainerStyle on = selectable_tile_style(true);
    const ui::ContainerStyle off = selectable_tile_style(false);
    ASSERT_TRUE(on.background);
    testing::expect_colour(*on.background, {0.14f, 0.14f, 0.16f, 1.0f});
    testing::expect_colour(on.border.color, {1.0f, 0.42f, 0.21f, 1.0f});
    EXPECT_FALSE(off.background);
    testing::expect_colour(off.border.color, {0, 0, 0, 0});
    // Both states keep a border of width 1, transparent when off, so selecting a tile doesn't
    // change its size.
    for (const auto& s : {on, off}) {
        EXPECT_FLOAT_EQ(s.border.width, 1.0f);
        EXPECT_EQ(s.border.radius, ui::Radius(6.0f));
        EXPECT_FALSE(s.text_color);
    }
}

}  // namespace
}  // namespace corvanta::app::views
