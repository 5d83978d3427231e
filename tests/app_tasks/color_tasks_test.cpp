/*
 * Runs the colour chooser tasks to completion against a fake chooser and reads the messages they
 * deliver. The chooser is a plain callable that returns a colour, returns nothing for a cancel, or
 * throws, so no dialog opens. The text form sends a message only when a colour was picked, while
 * the optional form sends one message either way. Colour text and slot titles are compared with
 * fixed values.
 */
#include "app/tasks/color_tasks.h"

#include <gtest/gtest.h>
#include <stdexcept>
#include <variant>

#include "task_runner.h"

namespace corvanta::app::tasks {
namespace {

struct TextPicked {
    int element = 0;
    std::string text;
};
struct ColorPicked {
    int element = 0;
    std::optional<ui::Color> color;
};
using Msg = std::variant<TextPicked, ColorPicked>;

// The returned callable runs later, so it holds the pick by value and only a bare pointer to the
// caller's string; that string must live until the task has run. Title and hex are joined with a
// bar so one comparison checks both.
ColorChooser answering(std::optional<ui::Rgb8> pick, std::string* seen = nullptr) {
    return [pick, seen](const std::string& title, const std::string& hex) {
        if (seen) *seen = title + "|" + hex;
        return pick;
    };
}

TEST(ColorText, WritesTheChosenChannelsExactly) {
    struct Row {
        ui::Rgb8 in;
        const char* out;
    } rows[] = {{{255, 128, 0}, "#FF8000"},
                {{255, 107, 53}, "#FF6B35"},
                {{0, 0, 0}, "#000000"},
                {{10, 11, 12}, "#0A0B0C"},
                {{255, 255, 255}, "#FFFFFF"}};
    for (const auto& r : rows) EXPECT_EQ(color_text(r.in), r.out);
    // Every 8-bit value survives the float round trip.
    for (int v = 0; v < 256; ++v) {
        auto b = static_cast<std::uint8_t>(v);
        // hex_color is the integer reference, so a channel that lost one step on the way through
        // float would show up, such as 127 printed as 7E and not 7F.
        EXPECT_EQ(color_text({b, b, b}), ui::hex_color({b, b, b})) << v;
    }
}

TEST(ColorTasks, PickGivesTextOrColourForm) {
    std::string seen;
    auto t = color_text_task<Msg>(
        "Choose Speed Graph Dot Color", "#102030",
        [](std::string s) {
            return TextPicked{7, std::move(s)};
        },
        answering(ui::Rgb8{255, 128, 0}, &seen));
    auto m = test::run_jobs(t);
    ASSERT_EQ(m.size(), 1u);
    EXPECT_EQ(std::get<TextPicked>(m[0]).text, "#FF8000");
    EXPECT_EQ(std::get<TextPicked>(m[0]).element, 7);
    EXPECT_EQ(seen, "Choose Speed Graph Dot Color|#102030");

    auto c = color_task<Msg>(
        "Choose Route Map Dot Color", "#FFFFFF",
        [](std::optional<ui::Color> col) {
            return ColorPicked{3, col};
        },
        answering(ui::Rgb8{255, 128, 0}));
    auto cm = test::run_jobs(c);
    ASSERT_EQ(cm.size(), 1u);
    auto col = std::get<ColorPicked>(cm[0]).color;
    ASSERT_TRUE(col);
    EXPECT_FLOAT_EQ(col->r, 1.0f);
    // 128 / 255 is 0.50196; scaling by 256 would give 0.5 and fail the tolerance.
    EXPECT_NEAR(col->g, 0.50196f, 1e-5);
    EXPECT_FLOAT_EQ(col->b, 0.0f);
    EXPECT_FLOAT_EQ(col->a, 1.0f);
}

TEST(ColorTasks, CancelOrFailedChooserChangesNothing) {
    ColorChooser throwing = [](const std::string&, const std::string&) -> std::optional<ui::Rgb8> {
        throw std::runtime_error("chooser crashed");
    };
    // Both ways of getting no colour pass through the same checks, so an exception from the
    // chooser has to end up looking exactly like a cancel.
    for (ColorChooser chooser : {answering(std::nullopt), throwing}) {
        auto t = color_text_task<Msg>(
            "t", "#000000",
            [](std::string s) {
                return TextPicked{1, std::move(s)};
            },
            chooser);
        EXPECT_TRUE(test::run_jobs(t).empty());  // no text-form message: nothing can reset the colour

        auto c = color_task<Msg>(
            "t", "#000000",
            [](std::optional<ui::Color> col) {
                return ColorPicked{9, col};
            },
            chooser);
        auto cm = test::run_jobs(c);
        ASSERT_EQ(cm.size(), 1u);
        EXPECT_EQ(std::get<ColorPicked>(cm[0]).element, 9);  // context values still arrive
        EXPECT_FALSE(std::get<ColorPicked>(cm[0]).color.has_value());
    }
}

TEST(ColorTasks, SlotTitles) {
    EXPECT_EQ(gauge_fill_color_title(0), "Choose Gauge Fill Start Color");
    EXPECT_EQ(gauge_fill_color_title(1), "Choose Gauge Fill End Color");
    // Only the start and end slots have a title; an index past them gives nullopt, not a default
    // text.
    EXPECT_EQ(gauge_fill_color_title(2), std::nullopt);
    EXPECT_EQ(three_d_digital_color_title(4, false), "Choose Elevation Label Color");
    EXPECT_EQ(three_d_digital_color_title(3, true), "Rim/glow color");
    EXPECT_EQ(three_d_digital_splits_color_title(5), "Choose 3D Digital Splits Active Color");
}

}  // namespace
}  // namespace corvanta::app::tasks
