// The ranges the export dialog says before an export: what a plain and a detailed picture take at a
// constant quality, and what an overlay over transparency takes between an empty frame and its
// overlays drawn in full detail.
#include "export/size_estimate.h"

#include <cmath>
#include <cstdint>
#include <gtest/gtest.h>
#include <limits>

namespace corvanta::export_ {
namespace {

TEST(SizeEstimate, ConstantQualitySpansPlainToDetailedPicturesAndGrowsWithTheTier) {
    // 10 s of 1080p30: 622 million pixels.
    const auto t0 = constant_quality_range(0, 1920, 1080, 30, 10);
    const auto t2 = constant_quality_range(2, 1920, 1080, 30, 10);
    EXPECT_EQ(t0.low, std::uint64_t(1920.0 * 1080 * 300 * 0.04 / 8));
    EXPECT_EQ(t0.high, std::uint64_t(1920.0 * 1080 * 300 * 2.05 / 8));
    EXPECT_GT(t2.low, t0.low);
    EXPECT_GT(t2.high, t0.high);
    EXPECT_EQ(constant_quality_range(7, 1920, 1080, 30, 10).high, t2.high) << "tiers past the top read as the top";
    struct Edge {
        const char* name;
        double fps, seconds;
    } edges[] = {{"no time", 30, 0}, {"negative time", 30, -4}, {"NaN time", 30, std::nan("")}};
    for (const auto& e : edges) {
        const auto r = constant_quality_range(1, 1920, 1080, e.fps, e.seconds);
        EXPECT_EQ(r.low, 0u) << e.name;
        EXPECT_EQ(r.high, 0u) << e.name;
    }
    EXPECT_EQ(constant_quality_range(1, 1920, 1080, std::nan(""), 10).high, constant_quality_range(1, 1920, 1080, 30, 10).high)
        << "an unknown rate reads as 30 fps";
    EXPECT_EQ(constant_quality_range(2, 65535, 65535, 1e9, 1e12).high, std::numeric_limits<std::uint64_t>::max());
}

TEST(SizeEstimate, AnOverlayTakesAnEmptyFrameAndAtMostItsShareDrawnInFull) {
    const double px = 1920.0 * 1080 * 30 * 10;
    struct Case {
        OverlayForm form;
        double share;
        double low_bits, high_bits;  // a pixel
    } cases[] = {
        {OverlayForm::ProRes4444, 0.0, 0.12, 0.12},     {OverlayForm::ProRes4444, 0.25, 0.12, 0.12 + 0.25 * 7},
        {OverlayForm::ProRes4444, 3.0, 0.12, 0.12 + 7}, {OverlayForm::Png, 0.5, 0.03, 0.03 + 0.5 * 4},
        {OverlayForm::Png, -1.0, 0.03, 0.03},           {OverlayForm::Png, std::nan(""), 0.03, 0.03 + 4},
    };
    for (const auto& c : cases) {
        const auto r = overlay_size_range(c.form, 1920, 1080, 30, 10, c.share);
        EXPECT_EQ(r.low, std::uint64_t(px * c.low_bits / 8)) << c.share;
        EXPECT_EQ(r.high, std::uint64_t(px * c.high_bits / 8)) << c.share;
    }
}

}  // namespace
}  // namespace corvanta::export_
