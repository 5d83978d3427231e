/*
 * Renders style_picker() in a ViewHarness 300 wide and 400 high and checks the resulting tree:
 * separators, check marks, text and hover colours, and what a click sends. options() builds the
 * list from a row of selected flags, and separators() and marks() find the nodes to measure. The
 * second argument of style_picker() is the progress of the selected look, so a row's appearance
 * depends on its flag and that number together.
 */
#include "app/views/kit/style_picker.h"

#include <gtest/gtest.h>

#include "app/views/look/button_style.h"
#include "app/views/look/icons.h"
#include "kit_test_support.h"

namespace corvanta::app::views {
namespace {

namespace bs = button_style;
using testing::buttons_of;
using testing::expect_colour;
using testing::names;
using testing::nodes_where;
using ui::testing::ViewHarness;

// Takes at most four flags, as a fifth would read past kLabels.
std::vector<StyleOptionItem> options(std::initializer_list<bool> selected) {
    static constexpr std::string_view kLabels[] = {"Modern", "Gradient", "LED", "Cyberpunk"};
    std::vector<StyleOptionItem> out;
    std::size_t i = 0;
    for (bool s : selected) out.push_back({Message{Message::Noop{}}, kLabels[i++], std::nullopt, icons::lightning(), s});
    return out;
}

// Separators are recognised by their background alone, so another container in BORDER_SUBTLE would
// be counted too.
std::vector<ui::Node*> separators(ui::Node& root) {
    return nodes_where(root, [](const ui::Node& n) {
        return n.kind == ui::Kind::Container && n.container.background && *n.container.background == bs::BORDER_SUBTLE;
    });
}

// The check mark (or its 17 x 17 stand-in) is the last child of each option row.
std::vector<ui::Node*> marks(ui::Node& root) {
    std::vector<ui::Node*> out;
    for (ui::Node* b : buttons_of(root)) out.push_back(&b->children.front().node().children.back().node());
    return out;
}

TEST(StylePicker, SeparatorsSpanTheList) {
    // Three options give two lines, since a line stands between rows and not after the last. An
    // empty list or a single option gives none.
    ViewHarness h(style_picker(options({false, true, false}), 1), {300, 400});
    auto seps = separators(h.root());
    ASSERT_EQ(seps.size(), 2u);
    for (auto* s : seps) {
        EXPECT_EQ(s->bounds.width, 300);  // the frame has no padding: the line runs across
        EXPECT_EQ(s->bounds.height, 1);
    }
    ViewHarness empty(style_picker({}, 1), {300, 400});
    EXPECT_TRUE(buttons_of(empty.root()).empty());
    EXPECT_TRUE(separators(empty.root()).empty());
    ViewHarness one(style_picker(options({true}), 1), {300, 400});
    EXPECT_TRUE(separators(one.root()).empty());
}

// The expected sizes fit 15 + 2 x progress: 0.05 gives 15.1 and 1 gives 17. Progress is held to
// the range 0 to 1, so 7 looks like 1 and -1 like 0. Without a mark the space stays 17 wide.
TEST(StylePicker, CheckMarkAppearsAboveWeightPointZeroFour) {
    struct Case {
        float progress;
        bool mark;
        float size;
    } cases[] = {{0.04f, false, 17}, {0.05f, true, 15.1f}, {1.0f, true, 17},
                 {7.0f, true, 17},   {0.0f, false, 17},    {-1.0f, false, 17}};
    for (const auto& c : cases) {
        ViewHarness h(style_picker(options({false, true}), c.progress), {300, 400});
        auto m = marks(h.root());
        ASSERT_EQ(m.size(), 2u);
        EXPECT_EQ(m[0]->kind, ui::Kind::Space);
        EXPECT_EQ(m[1]->kind, c.mark ? ui::Kind::Svg : ui::Kind::Space) << c.progress;
        EXPECT_NEAR(m[1]->bounds.width, c.size, 1e-4) << c.progress;
    }
}

TEST(StylePicker, WeightDrivesColoursAndTile) {
    ViewHarness h(style_picker(options({false, true}), 0.5f), {300, 400});
    expect_colour(*h.find("Modern")->text.color, bs::TEXT_MUTED);
    expect_colour(*h.find("Gradient")->text.color, {0.8f, 0.8f, 0.82f, 1});
    auto b = buttons_of(h.root());
    // At half progress the selected row's hover tint is 0.065 x 0.675, about 0.044, while the
    // unselected row has white at 0.03.
    expect_colour(*testing::style_of(*b[1], ui::Status::Hovered).background, bs::accent(0.065f * 0.675f));
    expect_colour(*testing::style_of(*b[0], ui::Status::Hovered).background, bs::white(0.03f));

    ViewHarness full(style_picker(options({false, true}), 2), {300, 400});
    expect_colour(*full.find("Gradient")->text.color, bs::TEXT);
    expect_colour(option_icon_colour(1), bs::ACCENT);
}

TEST(StylePicker, AtRestProgressZeroLooksUnselectedButStillEmits) {
    // Both flags are true: the picker takes them as given and does not enforce a single choice.
    ViewHarness h(style_picker(options({true, true}), 0), {300, 400});
    expect_colour(*h.find("Modern")->text.color, bs::TEXT_MUTED);
    expect_colour(*h.find("Gradient")->text.color, bs::TEXT_MUTED);
    EXPECT_EQ(names(h.click<Message>("Modern")), std::vector<std::string_view>{"Noop"});
    ViewHarness both(style_picker(options({true, true}), 1), {300, 400});
    auto m = marks(both.root());
    EXPECT_EQ(m[0]->kind, ui::Kind::Svg);
    EXPECT_EQ(m[1]->kind, ui::Kind::Svg);
    EXPECT_EQ(names(both.click<Message>("Modern")), std::vector<std::string_view>{"Noop"});  // selected: emits again
}

TEST(StylePicker, OptionWithoutIconStartsAtThePadding) {
    std::vector<StyleOptionItem> items{{Message{Message::Noop{}}, "Best", std::nullopt, std::nullopt, true}};
    ViewHarness h(style_picker(std::move(items), 1), {300, 400});
    // The padding is 14 on both sides: the label starts there when no icon precedes it, and the
    // mark ends at 300 - 14 = 286.
    EXPECT_EQ(h.rect("Best")->x, 14);
    EXPECT_NEAR(marks(h.root())[0]->bounds.right(), 300 - 14, 1e-4);
}

}  // namespace
}  // namespace corvanta::app::views
