/*
 * Advances UiAnimations by hand with tick(), so that the value after a step can be computed and
 * compared. An animation is started under a key with its target first and its starting value
 * second, moves on each tick, and is dropped once it settles. Reads then fall back to a resting
 * value: 1 for value(), the caller's own for value_or(), and 1 or 0 for switch_value().
 */
#include "app/ui_animations/ui_animations.h"

#include <gtest/gtest.h>

namespace corvanta::app {
namespace {

TEST(UiAnimations, ReadsWithoutAnEntry) {
    UiAnimations a;
    EXPECT_EQ(a.value("clock.style"), 1.0f);
    EXPECT_EQ(a.value_or("speed_gauge.visibility_mode", 2.0f), 2.0f);
    EXPECT_EQ(a.switch_value("speed_gauge.snap_to_grid", true), 1.0f);
    EXPECT_EQ(a.switch_value("speed_gauge.snap_to_grid", false), 0.0f);
    EXPECT_EQ(a.element_value_or("overlay_list.reorder", AnimationItemId{}, 38.0f), 38.0f);
    EXPECT_FALSE(a.is_running());
}

TEST(UiAnimations, EasedAndSpringSteps) {
    UiAnimations a;
    a.ease_to("drawer.preset_library", 1.0f, 0.0f);
    a.spring_to("clock.style", 1.0f, 0.35f);
    a.tick();
    // One tick covers 0.24 of the way from 0 to 1.
    EXPECT_FLOAT_EQ(a.value("drawer.preset_library"), 0.24f);
    // velocity = (0 + 0.16 * 0.65) * 0.62, value = 0.35 + velocity
    EXPECT_FLOAT_EQ(a.value("clock.style"), 0.35f + 0.16f * 0.65f * 0.62f);
    // A start on a running entry keeps its value.
    a.ease_to("drawer.preset_library", 0.0f, 1.0f);
    // The second ease_to names 1 as its start, yet the value stays at 0.24, so reversing midway
    // causes no jump.
    EXPECT_FLOAT_EQ(a.value("drawer.preset_library"), 0.24f);
}

TEST(UiAnimations, SettledEntriesAreRemoved) {
    UiAnimations a;
    a.spring_to("global.units", 1.0f, 0.0f);
    a.ease_to("drawer.add_overlay", 0.0f, 1.0f);
    int ticks = 0;
    // The cap ends the loop if an entry never settles; ticks would then be 1000 and the check
    // below fails instead of the test hanging.
    while (a.is_running() && ticks < 1000) {
        a.tick();
        ++ticks;
    }
    EXPECT_LT(ticks, 100);
    EXPECT_FALSE(a.entry("global.units"));
    EXPECT_EQ(a.value("global.units"), 1.0f);
    EXPECT_EQ(a.switch_value("drawer.add_overlay", false), 0.0f);
}

TEST(UiAnimations, ElementEntriesAnswerOnlyForTheirTarget) {
    UiAnimations a;
    AnimationItemId one{}, two{};
    // The two ids differ in element 15 alone, so a comparison that stopped earlier would take them
    // for the same item.
    two[15] = 1;
    a.ease_element_to("overlay_list.reorder", one, 38.0f, 0.0f);
    a.tick();
    // The entry runs from 0 to 38, so one tick gives 9.12. The value passed to the read is both
    // the target to match and the fallback when it doesn't.
    EXPECT_FLOAT_EQ(a.element_value_or("overlay_list.reorder", one, 38.0f), 38.0f * 0.24f);
    EXPECT_EQ(a.element_value_or("overlay_list.reorder", one, -38.0f), -38.0f);  // another target
    EXPECT_EQ(a.element_value_or("overlay_list.reorder", two, 38.0f), 38.0f);    // another item
    EXPECT_EQ(a.value("overlay_list.reorder"), 1.0f);                            // not a plain key
    // The switch read names no target of 38, and still gets the running 9.12 and not the resting
    // 0.
    EXPECT_FLOAT_EQ(a.element_switch_value("overlay_list.reorder", one, false), 38.0f * 0.24f);
}

}  // namespace
}  // namespace corvanta::app
