#include <gtest/gtest.h>

#include "common/log_capture.h"
#include "fixture.h"

using namespace corvanta::test::timeline_widget;

TEST(TimelineGestures, ScrubSeeksAtOnceThenThrottlesAndEndsWithTheLastTime) {
    tw::TimelineCanvas c = three_clips();
    corvanta::test::LogCapture logs;
    Driver d{c};
    EXPECT_DOUBLE_EQ(as<tw::event::ScrubTo>(d.press(162, 10)).time, 5);  // ruler press: seeks at once
    d.now_ms = 10;
    EXPECT_DOUBLE_EQ(as<tw::event::ScrubTo>(d.move(172, 10)).time, 6);  // the first move always seeks
    d.now_ms = 75;                                                       // 65 ms later: throttled
    auto throttled = d.feed(corvanta::ui::PointerMoved{{182, 10}});
    ASSERT_TRUE(throttled);
    EXPECT_TRUE(throttled->captured);
    EXPECT_FALSE(throttled->message);
    d.now_ms = 76;  // 66 ms: seeks again
    EXPECT_DOUBLE_EQ(as<tw::event::ScrubTo>(d.move(192, 10)).time, 8);
    d.now_ms = 80;
    EXPECT_FALSE(d.move(900, 10));                               // past the end: clamped, throttled
    EXPECT_DOUBLE_EQ(*as<tw::event::ScrubEnded>(d.release(0, 0)).time, 30);  // release anywhere
    EXPECT_FALSE(d.in.scrubbing);
    EXPECT_FALSE(d.in.last_seek);

    EXPECT_EQ(logs.with_message("timeline scrub event (emitting seek)").size(), 2u);
    EXPECT_EQ(logs.with_message("timeline scrub event (throttled)").size(), 2u);
    const auto done = logs.with_message("timeline scrub complete");
    ASSERT_EQ(done.size(), 1u);
    EXPECT_EQ(done[0].target, "perf");
    EXPECT_EQ(done[0].level, corvanta::log::Level::Trace);
    EXPECT_EQ(done[0].field("final_time"), "30");

    // a press never followed by a move ends without a time; left of the origin clamps to 0
    EXPECT_DOUBLE_EQ(as<tw::event::ScrubTo>(d.press(150, 10)).time, 3.8);
    EXPECT_FALSE(as<tw::event::ScrubEnded>(d.release(150, 10)).time);
}

TEST(TimelineGestures, OnlyPointerEventsInsideStartGestures) {
    tw::TimelineCanvas c = three_clips();
    Driver d{c};
    d.bounds = {100, 50, 1000, 300};  // window coordinates: the canvas starts at (100, 50)
    EXPECT_DOUBLE_EQ(as<tw::event::ScrubTo>(d.press(262, 60)).time, 5);
    EXPECT_FALSE(d.move(2000, 60));  // outside: ignored, the scrub stays
    EXPECT_TRUE(d.in.scrubbing);
    EXPECT_TRUE(d.release(2000, 60));
    EXPECT_FALSE(d.press(50, 60));   // outside
    EXPECT_FALSE(d.release(50, 60)); // nothing active
    // a middle press is ignored
    EXPECT_FALSE(d.feed(corvanta::ui::PointerPressed{{400, 60}, corvanta::ui::MouseButton::Middle}));
}

TEST(TimelineGestures, FitRequestUsesUpTheEventThatMeetsIt) {
    tw::TimelineCanvas c = three_clips();
    c.request_fit();
    Driver d{c};
    auto a = d.feed(corvanta::ui::PointerPressed{{262, 10}, corvanta::ui::MouseButton::Left});
    ASSERT_TRUE(a);
    EXPECT_FALSE(a->captured);
    EXPECT_FLOAT_EQ(as<tw::event::FitToWidth>(a->message).width, 888);
    EXPECT_FALSE(d.in.scrubbing);  // the press was swallowed
    EXPECT_TRUE(std::holds_alternative<tw::event::ScrubTo>(*d.press(262, 10)));
}
