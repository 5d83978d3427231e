/*
 * Pins how overlay kinds appear in JSON: as a bare string, as an object with one key, as map keys,
 * and in the error for an unknown name. The first test runs the shared round-trip check; the
 * others fix single names, one numeric position and the order used when writing.
 */
#include "compositor/layout/overlay_type.h"

#include <gtest/gtest.h>
#include <map>

#include "core/json/enum_checks.h"

namespace corvanta::compositor::layout {
namespace {

TEST(OverlayType, EveryKindRoundTrips) { json::test::expect_text_table_round_trips<OverlayType>(); }

TEST(OverlayType, VariantOrderAndNames) {
    EXPECT_EQ(*json::read_document<OverlayType>("\"speed_gauge\""), OverlayType::SpeedGauge);
    // The number is pinned apart from the name: a kind inserted ahead of this one would shift it
    // even though the names still round-trip.
    EXPECT_EQ(static_cast<int>(OverlayType::SpeedGauge), 5);
    EXPECT_EQ(*json::read_document<OverlayType>("{\"speed_gauge\": null}"), OverlayType::SpeedGauge);
    EXPECT_EQ(json::to_text(OverlayType::SpeedTrail), "speed_trail");
    EXPECT_EQ(json::to_text(OverlayType::GForce), "g_force");
    EXPECT_FALSE(json::read_document<OverlayType>("{\"speed_gauge\": 1}"));
}

TEST(OverlayType, RetiredNamesAreUnknownOutsideTheLayoutReader) {
    EXPECT_TRUE(is_retired_overlay_type_name("gap_tower"));
    EXPECT_FALSE(is_retired_overlay_type_name("clock"));
    auto r = json::read_document<OverlayType>("\"gap_tower\"");
    ASSERT_FALSE(r);
    const auto& m = r.error().message;
    // With position 0, rfind can match only at the start, so this is a prefix test.
    EXPECT_EQ(m.rfind("unknown variant `gap_tower`, expected one of `ghost_delta`, `climb_profile`, ", 0), 0u);
    EXPECT_TRUE(m.ends_with("`lottie`, `speed_trail`"));
}

TEST(OverlayType, KindKeyedMapsUseTheNamesAndKeepTheLaterValue) {
    // The second clock replaces the first, so three entries give a size of 2.
    auto m = json::read_document<std::map<OverlayType, bool>>("{\"clock\": true, \"compass\": false, \"clock\": false}");
    ASSERT_TRUE(m) << m.error().to_string();
    EXPECT_EQ(m->size(), 2u);
    EXPECT_FALSE(m->at(OverlayType::Clock));
    // Written in variant order.
    EXPECT_EQ(*json::write_document(*m), "{\n  \"compass\": false,\n  \"clock\": false\n}");
    auto bad = json::read_document<std::map<OverlayType, bool>>("{\"mini_sector\": true}");
    ASSERT_FALSE(bad);
    EXPECT_EQ(bad.error().message.rfind("unknown variant `mini_sector`", 0), 0u);
}

}  // namespace
}  // namespace corvanta::compositor::layout
