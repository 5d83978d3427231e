/*
 * Checks the inspector's small builders by their results: label texts, picker options with the
 * messages they send, and the animation card's colours and borders. Pickers are driven through a
 * view harness that selects an option by index and returns the messages produced, so the link from
 * option position to the choice number in the message is tested as a user would trigger it.
 */
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "app/message/style_message.h"
#include "app/views/inspector_builders.h"
#include "ui/testing/harness.h"

namespace corvanta::app::views {
namespace {

TEST(ShellBuilders, ScaleFactorLabel) {
    const std::pair<float, const char*> rows[] = {{1.5f, "1.5x"},    {2.0f, "2.0x"},   {0.75f, "0.75x"},
                                                  {1.257f, "1.26x"}, {10.0f, "10.0x"}, {0.0f, "0.0x"}};
    for (const auto& [factor, text] : rows) EXPECT_EQ(scale_factor_label(factor), text) << factor;
}

// Zero reads as "Auto" and positive offsets get a plus sign. -128 is the lowest value an int8
// holds, where negating it in the same type would not fit.
TEST(ShellBuilders, ZoomOffsetLabel) {
    const std::pair<std::int8_t, const char*> rows[] = {{0, "Auto"}, {1, "+1"}, {5, "+5"}, {-3, "-3"}, {-128, "-128"}};
    // The cast makes a failure print a number; an int8 would be streamed as a character.
    for (const auto& [offset, text] : rows) EXPECT_EQ(zoom_offset_label(offset), text) << int(offset);
}

// The picker's options in order, and the message each choice sends.
template <class Make>
std::vector<Message> choose_each(Make make, std::size_t count, std::vector<std::string>& labels) {
    // The id is set before the harness is built, since select finds the picker by it.
    ui::Element picker = make();
    picker.id("picker");
    labels = picker.node().options;
    ui::testing::ViewHarness h(picker);
    std::vector<Message> sent;
    for (std::size_t i = 0; i < count; ++i) {
        auto m = h.select<Message>("picker", i);
        EXPECT_EQ(m.size(), 1u);
        // A choice that sends nothing is left out of the list, so later messages would move down
        // one place; the size check above reports that case.
        if (!m.empty()) sent.push_back(m.front());
    }
    return sent;
}

TEST(ShellBuilders, ChoiceListsOfferEveryValueInOrderAndSendTheElementId) {
    ElementId id{};
    // A non-zero byte sets this id apart from a default one, so a picker that dropped the id would
    // fail the comparison.
    id.bytes[0] = 42;
    std::vector<std::string> labels;

    auto shadows = choose_each([&] { return three_d_digital_shadow_picker(id, VoxelLuxeAmount::Subtle); }, 5, labels);
    EXPECT_EQ(labels, (std::vector<std::string>{"Off", "Minimal", "Subtle", "Balanced", "Strong"}));
    for (std::size_t i = 0; i < shadows.size(); ++i) {
        const auto* m = style_row_if<StyleChoice::ChangeThreeDDigitalShadow>(shadows[i]);
        ASSERT_TRUE(m) << i;
        EXPECT_EQ(m->id, id);
        // The number sent is the option's position: picking "Subtle", at index 2, must send choice
        // 2.
        EXPECT_EQ(m->choice, i);
    }
    auto reflections = choose_each([&] { return three_d_digital_reflection_picker(id, VoxelLuxeAmount::Off); }, 5, labels);
    ASSERT_TRUE(style_row_if<StyleChoice::ChangeThreeDDigitalReflection>(reflections.back()));
    EXPECT_EQ(style_row_if<StyleChoice::ChangeThreeDDigitalReflection>(reflections.back())->choice, 4);

    auto animations = choose_each([&] { return retro_pixel_animations_picker(id, PixelAnimationAmount::Arcade); }, 4, labels);
    EXPECT_EQ(labels, (std::vector<std::string>{"Off", "Minimal", "Standard", "Arcade"}));
    ASSERT_TRUE(style_row_if<StyleChoice::ChangeRetroPixelAnimations>(animations[2]));
    EXPECT_EQ(style_row_if<StyleChoice::ChangeRetroPixelAnimations>(animations[2])->choice, 2);

    auto fonts = choose_each([&] { return pixel_font_picker(id, PixelFontChoice::Classic); }, 3, labels);
    EXPECT_EQ(labels.size(), 3u);
    ASSERT_TRUE(style_row_if<StyleChoice::ChangeRetroPixelFont>(fonts[1]));
    EXPECT_EQ(style_row_if<StyleChoice::ChangeRetroPixelFont>(fonts[1])->id, id);
}

TEST(ShellBuilders, PickerShowsTheCurrentValueAndHasTheListMetrics) {
    ui::Element p = pixel_font_picker(ElementId{}, PixelFontChoice::Upheaval);
    // Upheaval is the last of the three fonts, so the selected index is 2.
    EXPECT_EQ(p.node().selected, 2u);
    EXPECT_EQ(p.node().width, ui::Length::fixed(150));
    EXPECT_EQ(p.node().text.size, 12);
}

// Hovering changes only the background, and selection only the border's colour and its width from
// 1 to 2. The fourth row shows that the two combine without affecting each other.
TEST(ShellBuilders, AnimationCardStyle) {
    struct Row {
        bool hovered, selected;
        ui::Color background, border;
        float width;
    } rows[] = {
        {false, false, {0.18f, 0.18f, 0.20f, 1}, {0.20f, 0.20f, 0.22f, 1}, 1},
        {true, false, {0.14f, 0.14f, 0.16f, 1}, {0.20f, 0.20f, 0.22f, 1}, 1},
        {false, true, {0.18f, 0.18f, 0.20f, 1}, {1.0f, 0.42f, 0.21f, 1}, 2},
        {true, true, {0.14f, 0.14f, 0.16f, 1}, {1.0f, 0.42f, 0.21f, 1}, 2},
    };
    for (const auto& r : rows) {
        const auto s = animation_card_style(r.hovered, r.selected);
        EXPECT_EQ(s.background, r.background) << r.hovered << r.selected;
        EXPECT_EQ(s.border.color, r.border) << r.hovered << r.selected;
        EXPECT_EQ(s.border.width, r.width) << r.hovered << r.selected;
        EXPECT_EQ(s.border.radius, ui::Radius(6));
        EXPECT_FALSE(s.text_color);
    }
}

}  // namespace
}  // namespace corvanta::app::views
