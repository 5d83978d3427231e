#include "app/views/kit/controls.h"

#include <gtest/gtest.h>

#include "app/views/look/button_style.h"
#include "kit_test_support.h"

namespace corvanta::app::views {
namespace {

namespace bs = button_style;
using testing::buttons_of;
using testing::expect_colour;
using testing::names;
using testing::nodes_where;
using ui::testing::ViewHarness;

std::vector<SegmentedOption> three() {
    return {{"Alpha", Message{Message::Noop{}}},
            {"Beta", Message{Message::Sidebar{SidebarMessage{SidebarMessage::ToggleLeftSidebar{}}}}},
            {"Gamma", Message{Message::Sidebar{SidebarMessage{SidebarMessage::ToggleRightSidebar{}}}}}};
}

// The fixed 1-px boxes between options, in order.
std::vector<ui::Node*> dividers(ui::Node& root) {
    return nodes_where(root, [](const ui::Node& n) {
        return n.kind == ui::Kind::Container && n.width.kind == ui::Length::Kind::Fixed && n.width.value == 1;
    });
}

ui::Node* pill(ui::Node& root) {
    auto found = nodes_where(root, [](const ui::Node& n) {
        return n.kind == ui::Kind::Container && n.container.background && *n.container.background == bs::ACCENT;
    });
    return found.size() == 1 ? found.front() : nullptr;
}

TEST(SegmentedControl, MidwayLabelsAndDividersFollowTheSelection) {
    const auto options = three();
    ViewHarness h(segmented_control(options, 2, 1.5f), {400, 200});
    expect_colour(*h.find("Alpha")->text.color, {0.65f, 0.65f, 0.68f, 1});
    expect_colour(*h.find("Beta")->text.color, {0.825f, 0.825f, 0.84f, 1});
    expect_colour(*h.find("Gamma")->text.color, {0.825f, 0.825f, 0.84f, 1});
    auto d = dividers(h.root());
    ASSERT_EQ(d.size(), 2u);
    EXPECT_TRUE(d[0]->container.background.has_value());   // between 0 and 1: neither is selected
    EXPECT_FALSE(d[1]->container.background.has_value());  // beside the selected option: invisible
    EXPECT_EQ(d[1]->bounds.width, 1);                      // but it keeps its place
}

TEST(SegmentedControl, FullWidthPillSpansOneShareAtThePosition) {
    const auto options = three();
    struct Case {
        float position, left;
    } cases[] = {{1.5f, 198}, {0, 0}, {-3, 0}, {7, 264}};
    for (const auto& c : cases) {
        ViewHarness h(segmented_control(options, 1, c.position), {400, 200});
        const ui::Rect frame = h.root().bounds;
        EXPECT_EQ(frame.height, 40);
        ui::Node* p = pill(h.root());
        ASSERT_NE(p, nullptr);
        EXPECT_NEAR(p->bounds.width, 132, 0.01) << c.position;  // (400 - 4) / 3
        EXPECT_NEAR(p->bounds.x - frame.x - 2, c.left, 0.01) << c.position;
        EXPECT_EQ(p->bounds.height, 32);
    }
}

TEST(SegmentedControl, CompactGeometry) {
    const auto all = three();
    const std::vector<SegmentedOption> options(all.begin(), all.begin() + 2);
    for (std::size_t i : {0u, 1u}) {
        ViewHarness h(compact_segmented_control(options, i, static_cast<float>(i)), {400, 200});
        const ui::Rect frame = h.root().bounds;
        EXPECT_EQ(frame.width, 117 + 4);
        EXPECT_EQ(frame.height, 34);
        ui::Node* p = pill(h.root());
        ASSERT_NE(p, nullptr);
        auto b = buttons_of(h.root());
        ASSERT_EQ(b.size(), 2u);
        // The pill lies under the selected option; the options share the strip.
        EXPECT_NEAR(p->bounds.x, b[i]->bounds.x, 1.0);
        EXPECT_NEAR(p->bounds.right(), b[i]->bounds.right(), 1.0);
        EXPECT_NEAR(b[0]->bounds.width, b[1]->bounds.width, 0.01);
        EXPECT_GE(b[i]->bounds.width, 57);
    }
}

TEST(SegmentedControl, PressingTheSelectedOptionEmitsAgain) {
    const auto options = three();
    ViewHarness h(segmented_control(options, 1, 1), {400, 200});
    EXPECT_EQ(names(h.click<Message>("Beta")), std::vector<std::string_view>{"Sidebar"});
    EXPECT_EQ(names(h.click<Message>("Alpha")), std::vector<std::string_view>{"Noop"});
}

TEST(SegmentedControl, SingleOptionPillCoversTheStrip) {
    std::vector<SegmentedOption> one{{"Only", Message{Message::Noop{}}}};
    ViewHarness h(segmented_control(one, 0, 0), {300, 100});
    EXPECT_TRUE(dividers(h.root()).empty());
    EXPECT_NEAR(pill(h.root())->bounds.width, 296, 0.01);
}

ui::Node* knob(ui::Node& root) {
    auto k = nodes_where(root, [](const ui::Node& n) {
        return n.kind == ui::Kind::Container && n.width.kind == ui::Length::Kind::Fixed && n.width.value == 20;
    });
    return k.size() == 1 ? k.front() : nullptr;
}

TEST(ToggleSwitch, ColoursAndKnobFollowT) {
    struct Case {
        float t;
        float knob_left;
        ui::Color track, border, knob;
    } cases[] = {
        {0.5f, 11, {1.0f, 0.71f, 0.605f, 0.565f}, {0.14f, 0.14f, 0.155f, 0.5f}, {0.825f, 0.825f, 0.84f, 1}},
        {-2.0f, 2, {1, 1, 1, 0.13f}, bs::BORDER, bs::TEXT_MUTED},
        {5.0f, 20, bs::ACCENT, {0, 0, 0, 0}, {1, 1, 1, 1}},
        {NAN, 2, {1, 1, 1, 0.13f}, bs::BORDER, bs::TEXT_MUTED},
    };
    for (const auto& c : cases) {
        ViewHarness h(toggle_switch(c.t), {200, 100});
        ui::Node& track = h.root();
        EXPECT_EQ(track.bounds.width, 42);
        EXPECT_EQ(track.bounds.height, 24);
        expect_colour(*track.container.background, c.track);
        expect_colour(track.container.border.color, c.border);
        ui::Node* k = knob(track);
        ASSERT_NE(k, nullptr);
        EXPECT_NEAR(k->bounds.x - track.bounds.x, c.knob_left, 1e-4) << c.t;
        expect_colour(*k->container.background, c.knob);
    }
}

TEST(ToggleSwitch, ButtonWithoutMessageIsInert) {
    ViewHarness inert(toggle_switch_button(1, std::nullopt), {200, 100});
    auto r = inert.root().bounds;
    EXPECT_TRUE(inert.input_any(ui::PointerPressed{r.center()}).empty());
    EXPECT_TRUE(inert.input_any(ui::PointerReleased{r.center()}).empty());

    ViewHarness live(toggle_switch_button(1, Message{Message::Noop{}}), {200, 100});
    auto c = live.root().bounds.center();
    std::vector<std::any> sent = live.input_any(ui::PointerMoved{c});
    for (const ui::InputEvent& e : {ui::InputEvent{ui::PointerPressed{c}}, ui::InputEvent{ui::PointerReleased{c}}}) {
        auto more = live.input_any(e);
        sent.insert(sent.end(), more.begin(), more.end());
    }
    EXPECT_EQ(ui::testing::messages_of<Message>(sent).size(), 1u);
}

TEST(ToggleRow, LabelClickEmitsAndTheSwitchSitsAtTheRightEdge) {
    ViewHarness h(toggle_row("Snap to grid", "Keeps overlays aligned", 1, Message{Message::Noop{}}, 10, 12), {300, 200});
    EXPECT_EQ(names(h.click<Message>("Snap to grid")), std::vector<std::string_view>{"Noop"});
    EXPECT_EQ(names(h.click<Message>("Keeps overlays aligned")), std::vector<std::string_view>{"Noop"});
    const ui::Rect row = h.root().bounds;
    EXPECT_EQ(row.width, 300);
    auto tracks = nodes_where(h.root(), [](const ui::Node& n) { return n.width.value == 42 && n.kind == ui::Kind::Container; });
    ASSERT_EQ(tracks.size(), 1u);
    EXPECT_EQ(tracks[0]->bounds.right(), row.right() - 12);
    EXPECT_EQ(h.find("Snap to grid")->text.size, 12);

    ViewHarness small(toggle_row("Hold", std::nullopt, 0, Message{Message::Noop{}}, 10, 0, 10), {300, 200});
    EXPECT_EQ(small.find("Hold")->text.size, 10);
}

}  // namespace
}  // namespace corvanta::app::views
