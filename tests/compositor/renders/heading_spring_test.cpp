/*
 * Drives the spring that turns a heading towards a target, with angles in degrees and time in
 * seconds. A step changes angle and velocity in place and divides its time into short sub-steps,
 * whose count is tested separately. Near the target the spring snaps, which is why several tests
 * can demand exact equality.
 */
#include "compositor/motion/heading_spring.h"

#include <chrono>
#include <gtest/gtest.h>

namespace corvanta::compositor::motion {
namespace {

TEST(HeadingSpring, TurnsAlongTheShorterArc) {
    // From 350 to 10 is 20 degrees through north and 340 the other way. The 120 frames cover two
    // seconds, enough to come to rest.
    HeadingSpring s{350, 0};
    bool crossed_north = false;
    for (int frame = 0; frame < 120; ++frame) {
        heading_spring_step(s, 10, 1.0 / 60);
        EXPECT_TRUE(s.angle >= 0 && s.angle < 360);
        EXPECT_FALSE(s.angle > 20 && s.angle < 340) << "went the long way: " << s.angle;
        if (s.angle < 180) crossed_north = true;
    }
    EXPECT_TRUE(crossed_north);
    EXPECT_EQ(s.angle, 10);
    EXPECT_EQ(s.velocity, 0);
}

TEST(HeadingSpring, SubStepsAreAtMostOneHundredTwentiethOfASecond) {
    struct Row {
        double dt;
        int steps;
    } rows[] = {{1.0, 120}, {0.25, 30}, {0.001, 1}, {1.0 / 120, 1}, {10.0, 1200}, {3600.0, 1200}, {0.0, 0}, {-1.0, 0}};
    // A started sub-step counts in full, so 0.001 s takes one. The count stops at 1200, which is
    // ten seconds' worth, and zero or negative time takes none.
    for (const auto& r : rows) EXPECT_EQ(heading_sub_steps(r.dt), r.steps) << r.dt;
}

TEST(HeadingSpring, ANegativeTargetIsNormalised) {
    HeadingSpring a{200, 0}, b{200, 0};
    heading_spring_step(a, -90, 0.1);
    heading_spring_step(b, 270, 0.1);
    EXPECT_DOUBLE_EQ(a.angle, b.angle);
    EXPECT_DOUBLE_EQ(a.velocity, b.velocity);
    // -90 is the same direction as 270, and from 200 the shorter way there is 70 degrees upwards.
    EXPECT_GT(a.angle, 200);
}

TEST(HeadingSpring, SnapsOntoTheTargetWhenCloseAndSlow) {
    HeadingSpring s{100.04, 0.3};
    heading_spring_step(s, 100, 0.001);
    EXPECT_EQ(s.angle, 100);
    EXPECT_EQ(s.velocity, 0);

    // The same distance from the target as above, so the speed alone prevents the snap.
    HeadingSpring fast{100.04, 50};
    heading_spring_step(fast, 100, 0.001);
    EXPECT_NE(fast.velocity, 0) << "a fast needle is not stopped";
}

TEST(HeadingSpring, NothingMovesWithoutTimeOrMass) {
    HeadingSpring s{30, 5};
    heading_spring_step(s, 90, 0);
    // The third parameter is the mass. Zero cannot serve as a divisor for the acceleration, so the
    // step must leave the state as it was.
    heading_spring_step(s, 90, 0.1, SpringParams{170, 26, 0});
    EXPECT_EQ(s.angle, 30);
    EXPECT_EQ(s.velocity, 5);
}

TEST(HeadingSpring, AnHourLongStepReturnsAtOnceAndSettles) {
    HeadingSpring s{0, 0};
    const auto start = std::chrono::steady_clock::now();
    // The hour is cut to 1200 sub-steps, which bounds the work yet suffices to settle exactly on
    // the target.
    heading_spring_step(s, 123, 3600);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1));
    EXPECT_EQ(s.angle, 123);
}

}  // namespace
}  // namespace corvanta::compositor::motion
