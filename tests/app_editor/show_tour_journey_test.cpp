// Help > Show Tour starts the tour of the screen the user is on from its first step, whether it was
// finished or skipped before.
#include <gtest/gtest.h>

#include "app/app.h"
#include "menu_driving.h"

namespace corvanta::app {
namespace {

using namespace editor_testing;

TEST(ShowTour, HelpShowTourStartsTheScreensTourFromItsFirstStep) {
    auto opener = std::make_shared<ScriptedOpener>();
    FakeZenity zenity;
    JourneyDriver d(journey_editor(opener));  // a returning user: every tour finished
    ASSERT_FALSE(d.find("Skip tour"));

    ASSERT_TRUE(click_menu(d, "Help", "Show Tour"));
    ASSERT_TRUE(d.find("Welcome to Corvanta"));
    ASSERT_TRUE(d.click("Next"));
    ASSERT_TRUE(d.find("Open a Video"));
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
