/*
 * Pins down two comparisons that decide whether a frame is drawn again. Signatures are built from
 * a sample, a float, four doubles and an optional auxiliary record, and the gate compares each new
 * signature with what earlier calls left in it, so the order of the calls in the redraw test
 * matters. The last test covers equality of the samples themselves, including NaN, signed zero and
 * optional sub-records.
 */
#include "compositor/headless/frame_signature.h"

#include <gtest/gtest.h>
#include <limits>

namespace corvanta::compositor::headless {
namespace {

using telemetry::TelemetryPoint;
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

TEST(FrameSignature, QuantisesToThousandthsTowardZero) {
    // 2.5015 gives 2501 where rounding would give 2502, and -1.0015 gives -1001 where a floor
    // would give -1002. NaN becomes 0, and values beyond the 64-bit range stop at its ends.
    const std::pair<double, std::int64_t> doubles[] = {{2.5, 2500}, {2.5004, 2500},     {2.5015, 2501},     {-1.0015, -1001},
                                                       {kNaN, 0},   {1e300, INT64_MAX}, {-1e300, INT64_MIN}};
    for (const auto& [in, want] : doubles) EXPECT_EQ(quantise_double(in), want) << in;
    // The unsigned result has no room for negatives, so -0.5 becomes 0; 1.0e7 times 1000 is 1e10,
    // past the 32-bit maximum, and stops there.
    const std::pair<float, std::uint32_t> singles[] = {
        {-0.5f, 0u}, {1.0e7f, 4294967295u}, {std::numeric_limits<float>::quiet_NaN(), 0u}, {1.25f, 1250u}};
    for (const auto& [in, want] : singles) EXPECT_EQ(quantise_single(in), want) << in;
}

TEST(FrameSignature, RedrawOnlyWhenTheSignatureChanges) {
    TelemetryPoint p;
    p.speed_mps = 5.0;
    LayerRedrawGate gate;
    // A new gate has nothing to compare with, so the first signature asks for a draw.
    EXPECT_TRUE(gate.needs_redraw(make_frame_signature(p, 1.0f, {2.5, 0, 0, 0}, std::nullopt)));
    // below a thousandth: same layer
    EXPECT_FALSE(gate.needs_redraw(make_frame_signature(p, 1.0f, {2.5004, 0, 0, 0}, std::nullopt)));
    EXPECT_TRUE(gate.needs_redraw(make_frame_signature(p, 1.0f, {2.5015, 0, 0, 0}, std::nullopt)));
    // absent auxiliary input reads as all zeros
    EXPECT_FALSE(gate.needs_redraw(make_frame_signature(p, 1.0f, {2.5015, 0, 0, 0}, SignatureAux{})));
    EXPECT_TRUE(gate.needs_redraw(make_frame_signature(p, 1.0f, {2.5015, 0, 0, 0}, SignatureAux{0, 0, 1})));
    // Losing the sample counts as a change, while two absent samples in a row match.
    EXPECT_TRUE(gate.needs_redraw(make_frame_signature(std::nullopt, 1.0f, {2.5015, 0, 0, 0}, SignatureAux{0, 0, 1})));
    EXPECT_FALSE(gate.needs_redraw(make_frame_signature(std::nullopt, 1.0f, {2.5015, 0, 0, 0}, SignatureAux{0, 0, 1})));

    // a sample with a NaN channel never matches, so such frames are always redrawn
    TelemetryPoint nan_speed;
    nan_speed.speed_mps = kNaN;
    EXPECT_TRUE(gate.needs_redraw(make_frame_signature(nan_speed, 0.0f, {}, std::nullopt)));
    // This second, identical call is the one that shows the NaN rule; the call before it also
    // differed by having a sample at all.
    EXPECT_TRUE(gate.needs_redraw(make_frame_signature(nan_speed, 0.0f, {}, std::nullopt)));
}

// The sample equality the preview and the export skip work on.
TEST(SampleEquality, FloatingChannelsCompareAsNumbersAndSubRecordsByPresence) {
    TelemetryPoint a;
    a.speed_mps = kNaN;
    // NaN is unequal to itself, so even an exact clone differs.
    EXPECT_FALSE(a == a.clone());

    TelemetryPoint zero, neg_zero;
    zero.speed_mps = 0.0;
    neg_zero.speed_mps = -0.0;
    // The two zeros differ in their sign bit, so a bytewise comparison would fail here.
    EXPECT_TRUE(zero == neg_zero);

    TelemetryPoint with_drone = zero;
    with_drone.drone = telemetry::DroneTelemetry{};
    // A sub-record that is present with nothing set still differs from an absent one.
    EXPECT_FALSE(with_drone == zero);
    TelemetryPoint other_drone = with_drone;
    other_drone.drone->gimbal_pitch = -0.0;
    EXPECT_FALSE(with_drone == other_drone);  // absent and present channel differ
    with_drone.drone->gimbal_pitch = 0.0;
    EXPECT_TRUE(with_drone == other_drone);

    TelemetryPoint lap_a, lap_b;
    lap_a.motorsport = telemetry::MotorsportTelemetry{.lap_number = 3};
    lap_b.motorsport = telemetry::MotorsportTelemetry{.lap_number = 4};
    EXPECT_FALSE(lap_a == lap_b);

    // copies are independent
    TelemetryPoint copy = with_drone.clone();
    copy.drone->gimbal_pitch = 12.0;
    // Still the 0.0 set above: the clone holds its own drone record rather than sharing one.
    EXPECT_EQ(with_drone.drone->gimbal_pitch, 0.0);
}

}  // namespace
}  // namespace corvanta::compositor::headless
