/*
 * Renders three zone widgets from one shared sample into a recording frame and searches the
 * recorded texts for the expected values and zone names, or for the setup prompts that appear
 * without thresholds. Showing a prompt still counts as having rendered.
 */
#include <algorithm>
#include <gtest/gtest.h>

#include "compositor/drawing/recording_frame.h"
#include "compositor/layout/overlay_layout.h"
#include "compositor/renders/metric_readouts.h"

namespace corvanta::compositor::renders {
namespace {

using layout::OverlayElement;
using layout::OverlayType;
using style::MetricStyle;

// Matches a text run as a whole, so a number drawn together with its unit in one run would not be
// found by the number alone.
bool has(const drawing::RecordingFrame& f, const std::string& text) {
    const auto ops = f.ops_of<drawing::TextOp>();
    return std::any_of(ops.begin(), ops.end(), [&](const drawing::TextOp& op) { return op.run.content == text; });
}

TEST(ZoneRenders, SamplesAndThresholdsReachTheWidgets) {
    style::OverlayStyles styles;
    telemetry::TelemetryPoint sample;
    sample.heart_rate_bpm = 171;
    sample.power_w = 250;
    std::map<telemetry::TelemetryTrackId, telemetry::TelemetryPoint> riders;
    const drawing::ElementStyleContext ctx;
    struct Case {
        OverlayType kind;
        bool thresholds;
        std::vector<std::string> want;
    };
    const Case cases[] = {
        {OverlayType::HeartRateZone, true, {"171", "101%", "Zone 5", "VO2max"}},
        {OverlayType::HeartRateZone, false, {"HR Zones", "Set Max HR in Inspector"}},
        {OverlayType::PowerZones, true, {"250", "100%", "Zone 4", "THRESHOLD"}},
        {OverlayType::PowerZones, false, {"Power Zones", "Set FTP in Inspector"}},
        {OverlayType::TimeInZones, true, {"TIME IN ZONES", "1:00", "Z4"}},
        {OverlayType::TimeInZones, false, {"Time in Zones", "Set FTP in Inspector"}},
    };
    for (const auto& c : cases) {
        ReadoutInputs in;
        in.styles = &styles;
        in.current_sample = &sample;
        in.rider_samples = &riders;
        // The zones count against the maximum with its offset: 190 - 20.
        in.max_hr_offset = -20;
        // With the offset the maximum is 170, and 171 / 170 rounds to 101%; against 190 it would
        // be 90%. The offset is set in each row, so an offset without a maximum must still lead to
        // the prompt.
        if (c.thresholds) {
            in.max_hr = 190;
            in.ftp = 250;
            telemetry::ZoneReading z;
            // The seconds are indexed from 0 while current_zone counts from 1, so index 3 holds
            // the minute shown for Z4.
            z.zone_seconds[3] = 60;
            z.total_seconds = 60;
            z.current_zone = 4;
            in.zone = z;
        }
        drawing::RecordingFrame frame;
        const OverlayElement e = OverlayElement::create(c.kind);
        const ReadoutTarget t{frame, {0, 0, 300, 200}, 1.0f, e, ctx, MetricStyle::Modern};
        EXPECT_TRUE(render_readout(in, t));
        for (const auto& want : c.want) EXPECT_TRUE(has(frame, want)) << want << " kind " << static_cast<int>(c.kind);
    }
}

}  // namespace
}  // namespace corvanta::compositor::renders
