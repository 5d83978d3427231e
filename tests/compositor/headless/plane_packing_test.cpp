#include "compositor/headless/plane_packing.h"

#include <gtest/gtest.h>
#include <numeric>

#include "compositor/headless/frame_inputs.h"
#include "core/panic.h"

namespace corvanta::compositor::headless {
namespace {

TEST(PlanePacking, RowsOutOfPaddedStaging) {
    std::vector<std::uint8_t> src(256 * 3);
    std::iota(src.begin(), src.end(), 0);
    std::vector<std::uint8_t> dst = {9, 9, 9};
    pack_plane_rows(dst, src, 200, 3, 256);
    ASSERT_EQ(dst.size(), 600u);
    EXPECT_EQ(dst[199], 199);
    EXPECT_EQ(dst[200], static_cast<std::uint8_t>(256));  // the 56 padding bytes are dropped
    // A tight plane gives the same bytes as the row-by-row path.
    std::vector<std::uint8_t> tight;
    pack_plane_rows(tight, src, 256, 3, 256);
    EXPECT_EQ(tight, src);
    pack_plane_rows(dst, src, 200, 0, 256);
    EXPECT_TRUE(dst.empty());
}

TEST(PlanePacking, ShortSourceIsABrokenInvariant) {
    std::vector<std::uint8_t> src(300), dst;
    EXPECT_THROW(pack_plane_rows(dst, src, 200, 2, 256), Panic);
}

TEST(PlanePacking, StagingPollErrorTexts) {
    EXPECT_EQ(staging_poll_error("Y upload", StagingPollOutcome::Success, "x"), std::nullopt);
    EXPECT_EQ(staging_poll_error("V upload", StagingPollOutcome::ChannelClosed, kChannelClosedText),
              "V upload buffer channel error: receiving on a closed channel");
    EXPECT_EQ(staging_poll_error("U output", StagingPollOutcome::MapFailed, "lost"), "U output buffer map error: lost");
}

TEST(OverlayCacheKey, TimesAndProgressConversions) {
    EXPECT_EQ(key_millis(1.0004), 1000);
    EXPECT_EQ(key_millis(1.0006), 1000);
    EXPECT_EQ(key_millis(1.001), 1000);  // 1.001 x 1000 is just below 1001
    EXPECT_EQ(key_millis(1.002), 1002);
    EXPECT_EQ(key_millis(std::nan("")), 0);
    EXPECT_EQ(key_millis(1e300), INT64_MAX);
    EXPECT_EQ(key_millis(-1e300), INT64_MIN);
    EXPECT_EQ(key_thousandths(-0.5f), 0u);
    EXPECT_EQ(key_thousandths(std::nanf("")), 0u);
    EXPECT_EQ(key_thousandths(0.2505f), 250u);
    EXPECT_EQ(key_thousandths(1e10f), 4294967295u);

    FrameInputs in;
    in.timeline_time = 2.0;
    in.segment_state = SegmentStateRef{2, 1, true, nullptr};
    const auto key = build_overlay_cache_key(std::nullopt, in);
    EXPECT_EQ(key.overlay_ms, 2000);
    EXPECT_EQ(key.active_segments, 2u);
    EXPECT_TRUE(key.segment_display);
    EXPECT_EQ(build_overlay_cache_key(5.5, in).overlay_ms, 5500);
    in.heading = 10.0;
    EXPECT_EQ(build_overlay_cache_key(std::nullopt, in), key);
    in.sample = telemetry::TelemetryPoint{};
    EXPECT_NE(build_overlay_cache_key(std::nullopt, in), key);
}

}  // namespace
}  // namespace corvanta::compositor::headless
