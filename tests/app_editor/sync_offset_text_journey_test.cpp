// The offset the timeline and the clip inspector read after nudges that come back to where they
// started: no sign of a difference that is not there.
#include <gtest/gtest.h>

#include "journey_steps.h"
#include "menu_driving.h"
#include "ui/tree_query.h"

namespace corvanta::app {
namespace {

using namespace editor_testing;

class SyncOffsetText : public ::testing::Test {
protected:
    void SetUp() override { opener->duration = 20; }
    std::shared_ptr<ScriptedOpener> opener = std::make_shared<ScriptedOpener>();
    FakeZenity zenity;
};

// The text inside the element with the id.
std::string text_of(JourneyDriver& d, std::string_view id) {
    ui::Node* n = d.find(id);
    return n ? n->text.content : std::string("(not shown)");
}

TEST_F(SyncOffsetText, NudgesThereAndBackReadZeroWithoutASign) {
    JourneyDriver d(journey_editor(opener));
    open_clip_and_ride(d, zenity, make_clip("offset_text.mp4", 2), make_gpx("offset_text.gpx", 60));
    ASSERT_EQ(text_of(d, "timeline.offset"), "+0.0s");
    struct Case {
        const char* name;
        std::vector<std::string> presses;  // the timeline's nudge buttons, then back
    };
    const Case cases[] = {
        {"three tenths down and up", {"-0.1", "-0.1", "-0.1", "+0.1", "+0.1", "+0.1"}},
        {"tenths up past a second and down", {"+0.1", "+0.1", "+0.1", "+1.0", "-0.1", "-0.1", "-0.1", "-1.0"}},
        {"a second down in tenths", {"-0.1", "-0.1", "-0.1", "-0.1", "-0.1", "-0.1", "-0.1", "-0.1", "-0.1", "-0.1", "+1.0"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        for (const auto& p : c.presses) ASSERT_TRUE(d.click("timeline.nudge." + p));
        EXPECT_EQ(text_of(d, "timeline.offset"), "+0.0s");
    }
    // The [ and ] keys the same way.
    for (int i = 0; i < 3; ++i) press(d, '[');
    EXPECT_EQ(text_of(d, "timeline.offset"), "-0.3s");
    for (int i = 0; i < 3; ++i) press(d, ']');
    EXPECT_EQ(text_of(d, "timeline.offset"), "+0.0s");

    // The clip's inspector reads the same.
    const auto clip = clip_bar_point(d, 0);
    ASSERT_TRUE(clip);
    d.click(*clip);
    ui::Node* inspector = d.find("tour_right_sidebar");
    ASSERT_TRUE(inspector && ui::find_by_text(*inspector, "Telemetry Offset")) << "the clip's inspector";
    EXPECT_TRUE(ui::find_by_text(*inspector, "+0.0s"));
    EXPECT_FALSE(ui::find_by_text(*inspector, "-0.0s"));
}

}  // namespace
}  // namespace corvanta::app
