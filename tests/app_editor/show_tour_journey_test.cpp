// Help > Show Tour starts the tour of the screen the user is on from its first step, whether it was
// finished or skipped before.
#include <gtest/gtest.h>

#include "app/app.h"
#include "app/views/look/button_style.h"
#include "menu_driving.h"
#include "ui/tree_query.h"

namespace corvanta::app {
namespace {

using namespace editor_testing;

// The look of the tour card's button that reads `label`, as it is drawn at rest.
ui::ButtonStyle card_button_look(Driver& d, std::string_view label) {
    ui::Node* text = d.find(label);
    EXPECT_NE(text, nullptr) << label;
    if (!text) return {};
    const ui::Node* b = ui::find_ancestor(d.runtime().tree(), text, [](const ui::Node& n) { return bool(n.button_style); });
    EXPECT_NE(b, nullptr) << label;
    return b ? b->button_style(ui::Theme{}, ui::Status::Active) : ui::ButtonStyle{};
}

TEST(ShowTour, HelpShowTourStartsTheScreensTourFromItsFirstStep) {
    auto opener = std::make_shared<ScriptedOpener>();
    FakeZenity zenity;
    JourneyDriver d(journey_editor(opener));  // a returning user: every tour finished
    ASSERT_FALSE(d.find("Skip tour"));

    ASSERT_TRUE(click_menu(d, "Help", "Show Tour"));
    ASSERT_TRUE(d.find("Welcome to Corvanta"));
    ASSERT_TRUE(d.click("Next"));
    ASSERT_TRUE(d.find("Open a Video"));
    // The card's actions in the editor's accent, Back as plain text in the card's text colour.
    const ui::ButtonStyle next = card_button_look(d, "Next");
    EXPECT_EQ(next.background, std::optional<ui::Color>(views::button_style::ACCENT));
    EXPECT_EQ(next.text_color, views::button_style::WHITE);
    const ui::ButtonStyle back = card_button_look(d, "Back");
    EXPECT_FALSE(back.background);
    EXPECT_EQ(back.text_color, (ui::Color{0.78f, 0.78f, 0.82f, 1.0f}));
    ASSERT_TRUE(d.click("Skip tour"));
    EXPECT_FALSE(d.find("Open a Video"));
    ASSERT_TRUE(click_menu(d, "Help", "Show Tour"));
    EXPECT_TRUE(d.find("Welcome to Corvanta")) << "a skipped tour starts over";
    ASSERT_TRUE(d.click("Skip tour"));

    zenity.answer_video(make_clip("tour_clip.mp4", 1));
    ASSERT_TRUE(d.click("Open Video"));
    ASSERT_TRUE(run_until(d, [](const AppState& s) { return s.document.timeline.clips.size() == 1; }));
    ASSERT_FALSE(d.find("Skip tour"));
    ASSERT_TRUE(click_menu(d, "Help", "Show Tour"));
    EXPECT_TRUE(d.find("Video Preview")) << "the editor's own tour";
    EXPECT_FALSE(d.find("Welcome to Corvanta"));
    ASSERT_TRUE(d.click("Next"));
    ASSERT_TRUE(d.find("Files & Clips"));
    ASSERT_TRUE(d.click("Skip tour"));
    ASSERT_TRUE(click_menu(d, "Help", "Show Tour"));
    EXPECT_TRUE(d.find("Video Preview"));
}

}  // namespace
}  // namespace corvanta::app
