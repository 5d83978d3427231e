// The timeline's playhead badge reads the time the header does, also when an hour of video fits
// the window and a seek moves the playhead by less than a pixel.
#include <cmath>
#include <fmt/format.h>
#include <gtest/gtest.h>
#include <string>

#include "journey_steps.h"
#include "menu_driving.h"
#include "ui/timeline/program.h"

namespace corvanta::app {
namespace {

using namespace editor_testing;
namespace tw = ui::timeline;

class PlayheadBadgeJourney : public ::testing::Test {
protected:
    void SetUp() override { opener->duration = 3600; }
    std::shared_ptr<ScriptedOpener> opener = std::make_shared<ScriptedOpener>();
    FakeZenity zenity;
};

// The window's next frame of the timeline, and whether it is the drawing of the timeline as it is
// now (a fresh copy drawn from scratch).
struct TimelineFrame {
    int width = 0, height = 0;
    void draw(const tw::TimelineCanvas& tc) const { (void)tw::ensure_drawn(tc, tw::TimelineInteraction{}, width, height, 1); }
    bool shows_now(const tw::TimelineCanvas& tc) const {
        draw(tc);
        tw::TimelineCanvas fresh = tc;
        draw(fresh);
        return tw::cached_pixels(tc) == tw::cached_pixels(fresh);
    }
};

TEST_F(PlayheadBadgeJourney, ASeekUnderOnePixelRedrawsTheBadgeWithTheHeadersTime) {
    JourneyDriver d(journey_editor(opener));
    open_clip_and_ride(d, zenity, make_clip("badge_hour.mp4", 2), make_gpx("badge_hour.gpx", 60));
    const auto& tc = d.state().editor.timeline_canvas;
    for (int i = 0; i < 40 && tc.pixels_per_second >= 0.5f; ++i)
        if (!d.click("zoom.out")) break;
    const float pps = tc.pixels_per_second;
    ASSERT_LT(pps, 0.5f) << "the hour should fit the window";
    const auto widget = placed_and_shown(d, "timeline.widget");
    ASSERT_TRUE(widget);
    const TimelineFrame frame{static_cast<int>(widget->first.width), static_cast<int>(widget->first.height)};
    ASSERT_GT(frame.width, 200);
    ASSERT_TRUE(frame.shows_now(tc));

    // Whole seconds that the playhead covers within nine tenths of a pixel.
    const int seconds = static_cast<int>(std::floor(0.9 / pps));
    ASSERT_GE(seconds, 1);
    ASSERT_TRUE(d.click("header.playhead"));
    ASSERT_TRUE(d.click("header.timecode_input"));
    d.type(std::to_string(seconds));
    d.key(ui::keys::Return);
    ASSERT_NEAR(d.state().playhead_time, seconds, 1e-9);
    const std::string shown = fmt::format("{}:{:02}", seconds / 60, seconds % 60);
    ui::Node* header = d.find("header.playhead");
    ASSERT_TRUE(header);
    EXPECT_TRUE(ui::find_by_text(*header, shown)) << "the header reads " << shown;
    EXPECT_EQ(tc.playhead_text(tc.position), shown);
    EXPECT_TRUE(frame.shows_now(tc)) << "the badge still reads the time before the seek";
}

}  // namespace
}  // namespace corvanta::app
