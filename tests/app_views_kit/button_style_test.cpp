#include "app/views/look/button_style.h"

#include <cmath>
#include <gtest/gtest.h>

#include "kit_test_support.h"

namespace corvanta::app::views {
namespace {

namespace bs = button_style;
using testing::expect_colour;
using ui::Status;

constexpr Status kAll[] = {Status::Active, Status::Hovered, Status::Pressed, Status::Disabled};

ui::ButtonStyle at(const ui::ButtonStyleFn& f, Status s) { return f(ui::Theme{}, s); }

TEST(ButtonStyle, PrimaryAndDangerShadowsPerStatus) {
    struct Case {
        ui::ButtonStyleFn style;
        Status status;
        ui::Color background;
        ui::Color shadow;
        float offset_y, blur;
    } cases[] = {
        {bs::primary, Status::Active, bs::ACCENT, {0, 0, 0, 0.18f}, 1, 3},
        {bs::primary, Status::Hovered, bs::ACCENT_HOVER, {0, 0, 0, 0.22f}, 2, 5},
        {bs::primary, Status::Pressed, bs::ACCENT_PRESSED, {0, 0, 0, 0}, 0, 0},
        {bs::primary, Status::Disabled, bs::SURFACE, {0, 0, 0, 0}, 0, 0},
        {bs::danger, Status::Active, bs::DANGER, bs::DANGER.with_alpha(0.3f), 2, 8},
        {bs::danger, Status::Hovered, {1.0f, 0.45f, 0.5f, 1}, bs::DANGER.with_alpha(0.4f), 4, 12},
        {bs::danger, Status::Pressed, {0.8f, 0.28f, 0.32f, 1}, {0, 0, 0, 0}, 0, 0},
        {bs::danger, Status::Disabled, bs::SURFACE, {0, 0, 0, 0}, 0, 0},
    };
    for (const auto& c : cases) {
        const auto s = at(c.style, c.status);
        ASSERT_TRUE(s.background);
        expect_colour(*s.background, c.background);
        expect_colour(s.shadow.color, c.shadow);
        EXPECT_EQ(s.shadow.offset.y, c.offset_y);
        EXPECT_EQ(s.shadow.blur_radius, c.blur);
        expect_colour(s.text_color, c.status == Status::Disabled ? bs::TEXT_DISABLED : bs::WHITE);
        EXPECT_EQ(s.border.radius.corners[0], 6);
    }
}

TEST(ButtonStyle, OptionTileAlphaFollowsTheWeight) {
    struct Case {
        float w;
        Status status;
        ui::Color background;
    } cases[] = {
        {1.0f, Status::Hovered, bs::accent(0.065f)},
        {0.5f, Status::Hovered, bs::accent(0.065f * 0.675f)},
        {0.35f, Status::Hovered, bs::accent(0.065f * 0.5775f)},
        {1.0f, Status::Active, bs::accent(0.045f)},
        {1.0f, Status::Pressed, bs::accent(0.085f)},
        {0.0f, Status::Hovered, bs::white(0.03f)},
        {0.0f, Status::Pressed, bs::white(0.05f)},
        {0.0f, Status::Active, {0, 0, 0, 0}},
        {NAN, Status::Hovered, bs::white(0.03f)},
    };
    for (const auto& c : cases) expect_colour(*bs::option_tile_at(c.w, c.status).background, c.background);
}

TEST(ButtonStyle, SelectedPartnersKeepShapeAndOnlyGhostSelectedReacts) {
    for (Status s : kAll) {
        EXPECT_EQ(at(bs::ghost_selected, s).border.radius.corners[0], at(bs::ghost, s).border.radius.corners[0]);
        EXPECT_EQ(at(bs::nav_selected, s).border.radius.corners[0], at(bs::nav, s).border.radius.corners[0]);
    }
    expect_colour(*at(bs::ghost_selected, Status::Active).background, bs::accent(0.08f));
    expect_colour(*at(bs::ghost_selected, Status::Hovered).background, bs::accent(0.12f));
    expect_colour(*at(bs::ghost_selected, Status::Pressed).background, bs::accent(0.15f));
    for (auto style : {ui::ButtonStyleFn(bs::nav_selected), ui::ButtonStyleFn(bs::accent_outline)}) {
        const auto active = at(style, Status::Active);
        for (Status s : {Status::Hovered, Status::Pressed}) {
            expect_colour(*at(style, s).background, *active.background);
            expect_colour(at(style, s).border.color, active.border.color);
        }
        EXPECT_EQ(at(style, Status::Disabled).border.width, 0);
    }
    EXPECT_EQ(at(bs::accent_outline, Status::Active).border.width, 1.5f);
    EXPECT_EQ(at(bs::nav_selected, Status::Active).border.width, 1.0f);
}

TEST(ButtonStyle, BordersThatShowOnlyWhileHovered) {
    for (const auto& style : {bs::selectable_chip(false), ui::ButtonStyleFn(bs::edit_link)}) {
        EXPECT_EQ(at(style, Status::Active).border.color.a, 0);
        EXPECT_GT(at(style, Status::Hovered).border.color.a, 0);
        EXPECT_EQ(at(style, Status::Pressed).border.color.a, 0);
    }
    expect_colour(at(bs::edit_link, Status::Hovered).border.color, bs::accent(0.28f));
}

TEST(ButtonStyle, SelectedSwatchThatIsDisabledDrawsDisabled) {
    const auto selected = at(bs::selectable_swatch(true), Status::Disabled);
    const auto plain = at(bs::selectable_swatch(false), Status::Disabled);
    expect_colour(*selected.background, *plain.background);
    expect_colour(selected.border.color, bs::BORDER_SUBTLE);
    expect_colour(selected.text_color, bs::TEXT_DISABLED);
    expect_colour(at(bs::selectable_swatch(true), Status::Pressed).border.color, bs::accent(0.72f));
}

TEST(ButtonStyle, ContentOnlyStylesGiveOpaqueBlackText) {
    for (auto style : {ui::ButtonStyleFn(bs::hover_fill), ui::ButtonStyleFn(bs::plain)})
        for (Status s : kAll) {
            expect_colour(at(style, s).text_color, {0, 0, 0, 1});
            EXPECT_TRUE(at(style, s).snap);
        }
}

TEST(ButtonStyle, TextFieldBorderByStatus) {
    using ui::InputStatus;
    expect_colour(bs::text_field({}, InputStatus::Active).border.color, bs::BORDER);
    expect_colour(bs::text_field({}, InputStatus::Hovered).border.color, bs::BORDER_HOVER);
    expect_colour(bs::text_field({}, InputStatus::Focused).border.color, bs::ACCENT);
    expect_colour(bs::text_field({}, InputStatus::Disabled).background, bs::white(0.025f));
    expect_colour(bs::text_field({}, InputStatus::Disabled).value, bs::TEXT_DISABLED);
    expect_colour(bs::bare_text_field({}, InputStatus::Focused).value, bs::TEXT);
    expect_colour(bs::bare_text_field({}, InputStatus::Active).value, bs::TEXT_MUTED);
}

}  // namespace
}  // namespace corvanta::app::views
